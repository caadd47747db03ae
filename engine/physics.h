// 3D physics queries over the box colliders of active objects: rays, sphere checks and overlaps,
// and the closest point of a collider. A collider is hit through its world box (the box that holds
// it after its transform); triggers count like any other collider. Layer masks select by the
// collider object's layer (-1: every layer).
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "engine/collider.h"
#include "engine/geometry.h"

namespace engine {

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    float distance = 0;
};

struct Physics {
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int32_t kAllLayers = -1;

    // The nearest hit within maxDistance along the ray.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = kAllLayers);
    // Fills the buffer with hits (in no particular order) up to its size; returns the count.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results,
                               float maxDistance = kInfinity, int32_t layerMask = kAllLayers);
    // Whether any collider touches the sphere.
    static bool CheckSphere(Vector3 center, float radius, int32_t layerMask = kAllLayers);
    // Fills the buffer with the colliders that touch the sphere, up to its size; returns the count.
    static int OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                     int32_t layerMask = kAllLayers);
    // The point of the collider, placed at that position and rotation (its own scale kept), that
    // is nearest to the point; the point itself when it lies inside.
    static Vector3 ClosestPoint(Vector3 point, const Collider& collider, Vector3 position,
                                Quaternion rotation);
};

}  // namespace engine
