/*
 * Answers small questions about layers, pointer hits, overlaps and collider positions, mostly by
 * forwarding to the engine. Both click tests build their ray from the pointer position at the
 * moment of the call and then compare the hit collider's object with the target by address. No
 * state is kept between calls.
 */
#include "framework/core/engine_query_util.h"

#include "engine/camera.h"
#include "engine/event_system.h"
#include "engine/layers.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"

namespace pelorim {

int32_t LayerUtil::GetLayerMask(std::string_view layerName) {
    // Layer 5 gives 32. An unknown name gives -1, which the remainder leaves at -1 and the bit
    // mask turns into 31, so the result is the sign bit alone, INT32_MIN.
    const int layer = engine::LayerMask::NameToLayer(layerName) % 32;
    // The shift count wraps like the engine's own integer shifts (-1 -> 31), never undefined.
    return static_cast<int32_t>(uint32_t{1} << (static_cast<unsigned>(layer) & 31u));
}

engine::SortingGroup* LayerUtil::AddSortingGroup(engine::GameObject* obj) {
    return obj->AddComponent<engine::SortingGroup>();
}

engine::Vector3 PhysicsUtil::ClosestPoint(engine::Vector3 point, const engine::Collider& collider,
                                          engine::Vector3 position, engine::Quaternion rotation) {
    return engine::Physics::ClosestPoint(point, collider, position, rotation);
}

namespace {
engine::Ray PointerRay(const engine::Camera* camera) {
    return camera->ScreenPointToRay(engine::PointerInput::mousePosition());
}
}  // namespace

bool PhysicsUtil::IsClickOn(const engine::Camera* camera, int32_t layerMask,
                            const engine::GameObject* target) {
    engine::RaycastHit hit;
    // The hit is read only once Raycast has reported one. The target itself must match: a hit on a
    // collider of its child object gives false.
    return engine::Physics::Raycast(PointerRay(camera), hit, engine::Physics::kInfinity,
                                    layerMask) &&
           hit.collider->gameObject() == target;
}

bool PhysicsUtil::IsClickOnNonAlloc(std::span<engine::RaycastHit> hits,
                                    const engine::Camera* camera, int32_t layerMask,
                                    const engine::GameObject* target) {
    const int count = engine::Physics::RaycastNonAlloc(PointerRay(camera), hits,
                                                       engine::Physics::kInfinity, layerMask);
    return count > 0 && hits[0].collider->gameObject() == target;
}

bool PhysicsUtil::CheckSphere(engine::Vector3 center, float radius, int32_t layerMask) {
    return engine::Physics::CheckSphere(center, radius, layerMask);
}

int PhysicsUtil::OverlapSphereNonAlloc(engine::Vector3 center, float radius,
                                       std::span<engine::Collider*> results, int32_t layerMask) {
    return engine::Physics::OverlapSphereNonAlloc(center, radius, results, layerMask);
}

engine::Vector3 ColliderUtil::GetWorldCenter(const engine::Transform* transform,
                                             const engine::BoxCollider* collider) {
    // The centre is scaled along the local axes, then rotated, then moved. Without rotation,
    // centre (1, 0, 0), scale 2 and position (10, 0, 0) give (12, 0, 0).
    return transform->position() +
           transform->rotation() *
               engine::Vector3::Scale(transform->lossyScale(), collider->center());
}

void ParticleUtil::Restart(engine::GameObject* obj) {
    for (engine::ParticleSystem* ps : obj->GetComponentsInChildren<engine::ParticleSystem>()) {
        // Children's systems are in the list already, so Play need not pass the call on to them.
        ps->set_time(0);
        ps->Play(false);
    }
}

}  // namespace pelorim
