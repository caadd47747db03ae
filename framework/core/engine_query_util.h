// Small static helpers over the engine's layers, 3D physics queries, colliders and particles.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/collider.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace engine {
class Camera;
class SortingGroup;
}  // namespace engine

namespace pelorim {

class LayerUtil {
  public:
    // The bit of the named layer: 1 shifted left by its layer number taken modulo 32. A name of no
    // layer (number -1) wraps to the top bit.
    static int32_t GetLayerMask(std::string_view layerName);
    static int32_t AddLayerToMask(int32_t mask, std::string_view layerName) {
        return mask | GetLayerMask(layerName);
    }
    static engine::SortingGroup* AddSortingGroup(engine::GameObject* obj);
};

class PhysicsUtil {
  public:
    static engine::Vector3 ClosestPoint(engine::Vector3 point, const engine::Collider& collider,
                                        engine::Vector3 position, engine::Quaternion rotation);
    // Whether the ray from the camera through the pointer's position, over an unlimited distance,
    // first hits a collider of the target object.
    static bool IsClickOn(const engine::Camera* camera, int32_t layerMask,
                          const engine::GameObject* target);
    // The same with a caller-given hit buffer; the first entry of the buffer is tested.
    static bool IsClickOnNonAlloc(std::span<engine::RaycastHit> hits, const engine::Camera* camera,
                                  int32_t layerMask, const engine::GameObject* target);
    static bool CheckSphere(engine::Vector3 center, float radius, int32_t layerMask);
    static int OverlapSphereNonAlloc(engine::Vector3 center, float radius,
                                     std::span<engine::Collider*> results, int32_t layerMask);
};

class ColliderUtil {
  public:
    // The box collider's centre through the transform's position, rotation and world scale.
    static engine::Vector3 GetWorldCenter(const engine::Transform* transform,
                                          const engine::BoxCollider* collider);
};

class ParticleUtil {
  public:
    // Every particle system on the object and its active children goes back to time 0 and plays
    // (each on its own, not its children).
    static void Restart(engine::GameObject* obj);
};

}  // namespace pelorim
