/*
 * Finds what lies under a screen point and appends a result for each hit to the caller's list,
 * without clearing or sorting it. The two physics raycasters first need an active camera whose
 * viewport holds the point, then follow its ray to the colliders; the graphic one compares pixels
 * with rectangles directly. All three scan the enabled components of active objects, filter them
 * by layer through SeesLayer and build results with MakeHit.
 */
#include "engine/raycasters.h"

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/layers.h"
#include "engine/renderer.h"

namespace engine {

namespace {

// Sorting layers by name: "UI" draws over "Default".
int SortingLayerValue(const std::string& name) {
    // Any other name ranks with "Default" at 0.
    return name == "UI" ? 1 : 0;
}

// Gathers the enabled components of type C on active objects anew on each call, so objects
// switched off since the last one drop out.
template <class C>
std::vector<C*> LiveComponents() {
    std::vector<C*> out;
    for (GameObject* g : Engine::Get().AllObjects())
        if (g->activeInHierarchy())
            for (C* c : g->GetComponents<C>())
                if (c->enabled()) out.push_back(c);
    return out;
}

// `index` is the list's size before the hit is added, so it equals the hit's position in it and
// counts on from results already there.
RaycastResult MakeHit(GameObject* obj, BaseRaycaster* module, float distance, Vector3 world,
                      Vector2 screen, size_t index) {
    RaycastResult r;
    r.gameObject = obj;
    r.module = module;
    r.distance = distance;
    r.worldPosition = world;
    r.screenPosition = screen;
    r.index = static_cast<int>(index);
    // Only objects with a SpriteRenderer get sorting values; for others the result keeps its
    // defaults.
    if (auto* sr = obj->GetComponent<SpriteRenderer>()) {
        r.sortingLayer = SortingLayerValue(sr->sortingLayerName);
        r.sortingOrder = sr->sortingOrder;
    }
    return r;
}

// The camera's ray through the point, or nothing when the point is outside its viewport.
const Camera* CameraFor(const BaseRaycaster& caster, Vector2 screen) {
    const Camera* cam = caster.eventCamera();
    if (!cam || !cam->isActiveAndEnabled()) return nullptr;
    Rect px = cam->pixelRect();
    // The borders count as inside: for a viewport from x = 0 with width 100, both 0 and 100 pass.
    if (screen.x < px.x || screen.y < px.y || screen.x > px.x + px.width ||
        screen.y > px.y + px.height)
        return nullptr;
    return cam;
}

}  // namespace

Camera* BaseRaycaster::eventCamera() const {
    return GetComponent<Camera>();
}

bool BaseRaycaster::SeesLayer(int layer) const {
    const Camera* cam = eventCamera();
    // A layer must be in both masks: 0110 and 0011 leave only 0010. Without a camera, -1 has all
    // bits set, so the event mask alone decides.
    int32_t mask = eventMask_ & (cam ? cam->cullingMask() : -1);
    return LayerMask::Contains(mask, layer);
}

void PhysicsRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) {
    const Camera* cam = CameraFor(*this, data.position);
    if (!cam) return;
    Ray ray = cam->ScreenPointToRay({data.position.x, data.position.y, 0});
    // Hits are limited to the depth between the clip planes: near 1 and far 100 give a reach of
    // 99.
    float reach = cam->farClipPlane() - cam->nearClipPlane();
    for (BoxCollider* c : LiveComponents<BoxCollider>()) {
        if (!SeesLayer(c->gameObject()->layer())) continue;
        // A negative distance means the ray misses the box.
        float d = IntersectRay(c->bounds(), ray);
        if (d < 0 || d > reach) continue;
        out.push_back(
            MakeHit(c->gameObject(), this, d, ray.GetPoint(d), data.position, out.size()));
    }
}

void Physics2DRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) {
    const Camera* cam = CameraFor(*this, data.position);
    if (!cam) return;
    Ray ray = cam->ScreenPointToRay({data.position.x, data.position.y, 0});
    // A ray nearly parallel to the x-y plane never meets a collider's plane at a usable distance,
    // and the division below would be by almost zero.
    if (std::fabs(ray.direction.z) < 1e-6f) return;
    float reach = cam->farClipPlane() - cam->nearClipPlane();
    for (BoxCollider2D* c : LiveComponents<BoxCollider2D>()) {
        if (!SeesLayer(c->gameObject()->layer())) continue;
        // A 2D collider lies in the x-y plane at its object's depth.
        float d = (c->transform()->position().z - ray.origin.z) / ray.direction.z;
        // With the collider at z = 0, the ray starting at z = -10 and a direction z of 1, d is 10.
        // A negative d puts the plane behind the ray's start.
        if (d < 0 || d > reach) continue;
        Vector3 p = ray.GetPoint(d);
        // So far the ray is only known to cross the collider's plane; this tests whether it does
        // so within the collider's shape.
        if (!c->OverlapPoint({p.x, p.y})) continue;
        out.push_back(MakeHit(c->gameObject(), this, d, p, data.position, out.size()));
    }
}

// Works in screen pixels alone, so it needs no camera and checks no viewport; a camera on the
// object matters only through its culling mask.
void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) {
    for (Graphic* g : LiveComponents<Graphic>()) {
        if (!g->raycastTarget || !SeesLayer(g->gameObject()->layer())) continue;
        const Rect& r = g->screenRect;
        if (data.position.x < r.x || data.position.y < r.y || data.position.x > r.x + r.width ||
            data.position.y > r.y + r.height)
            continue;
        // There is no ray here, so distance is 0 and the world position is left at its default.
        // Depth is what tells overlapping graphics apart.
        RaycastResult hit = MakeHit(g->gameObject(), this, 0, {}, data.position, out.size());
        hit.depth = g->depth;
        out.push_back(hit);
    }
}

}  // namespace engine
