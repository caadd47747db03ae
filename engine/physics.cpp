/*
 * Answers 3D queries by a plain scan: each ray or sphere query gathers the enabled box colliders
 * of active objects on the masked layers, then tests their world bounds one after another. Nothing
 * is kept between calls, so a query sees the scene as it stands at that moment. ClosestPoint works
 * apart from this: it takes one collider and a pose from the caller, and looks at neither layers
 * nor the enabled flag.
 */
#include "engine/physics.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/layers.h"

namespace engine {

namespace {

std::vector<BoxCollider*> LiveColliders(int32_t mask) {
    std::vector<BoxCollider*> out;
    for (GameObject* g : Engine::Get().AllObjects()) {
        if (!g->activeInHierarchy() || !LayerMask::Contains(mask, g->layer())) continue;
        for (BoxCollider* c : g->GetComponents<BoxCollider>())
            if (c->enabled()) out.push_back(c);
    }
    return out;
}

// std::clamp needs lo <= hi on each axis; its result is undefined otherwise.
Vector3 ClampToBox(Vector3 p, Vector3 lo, Vector3 hi) {
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

bool TouchesSphere(const Collider& c, Vector3 center, float radius) {
    Bounds b = c.bounds();
    // A center inside the box clamps to itself, giving distance 0. Touching counts: for a box
    // ending at x = 1, a center at x = 3 and radius 2, the distance is exactly 2 and passes.
    return Vector3::Distance(ClampToBox(center, b.min(), b.max()), center) <= radius;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask) {
    bool found = false;
    for (BoxCollider* c : LiveColliders(layerMask)) {
        float d = IntersectRay(c->bounds(), ray);
        // A negative distance means a miss. hit.distance is read only once `found` is set, so what
        // the caller left in `hit` has no influence; of two equal distances the first one met
        // stays.
        if (d < 0 || d > maxDistance || (found && d >= hit.distance)) continue;
        hit = {c, ray.GetPoint(d), d};
        found = true;
    }
    return found;
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                             int32_t layerMask) {
    size_t n = 0;
    for (BoxCollider* c : LiveColliders(layerMask)) {
        // A full buffer ends the scan, so the results are the first hits met, not the nearest
        // ones. Testing before the write also makes an empty span return 0.
        if (n == results.size()) break;
        float d = IntersectRay(c->bounds(), ray);
        if (d < 0 || d > maxDistance) continue;
        results[n++] = {c, ray.GetPoint(d), d};
    }
    return static_cast<int>(n);
}

bool Physics::CheckSphere(Vector3 center, float radius, int32_t layerMask) {
    auto all = LiveColliders(layerMask);
    return std::any_of(all.begin(), all.end(),
                       [&](const BoxCollider* c) { return TouchesSphere(*c, center, radius); });
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                   int32_t layerMask) {
    size_t n = 0;
    for (BoxCollider* c : LiveColliders(layerMask)) {
        if (n == results.size()) break;
        if (TouchesSphere(*c, center, radius)) results[n++] = c;
    }
    return static_cast<int>(n);
}

Vector3 Physics::ClosestPoint(Vector3 point, const Collider& collider, Vector3 position,
                              Quaternion rotation) {
    // Only the scale comes from the collider's transform; position and rotation are the caller's.
    const Vector3 scale = collider.transform()->lossyScale();
    Bounds local;
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        local = Bounds(Vector3::Scale(box->center(), scale), Vector3::Scale(box->size(), scale));
    } else if (auto* box2 = dynamic_cast<const BoxCollider2D*>(&collider)) {
        local = Bounds(Vector3::Scale({box2->offset().x, box2->offset().y, 0}, scale),
                       Vector3::Scale({box2->size().x, box2->size().y, 0}, scale));
    }
    Vector3 lo = local.min(), hi = local.max();
    // A negative scale turns a box inside out; keep its corners ordered.
    local.SetMinMax(Min(lo, hi), Max(lo, hi));
    // The point is moved into the box's unrotated frame, clamped there and moved back. With no
    // rotation, a box of size 2 at x = 5 and a point at x = 9: 4 in the box frame, clamped to 1,
    // returned as 6.
    Vector3 inBox = rotation.Inverse() * (point - position);
    return position + rotation * ClampToBox(inBox, local.min(), local.max());
}

}  // namespace engine
