#include "framework/components/event_pass_util.h"

#include "engine/camera.h"
#include "engine/event_system.h"

namespace pelorim {

using engine::EventSystem;
using engine::PointerEventData;

namespace {
bool g_passing = false;

template <class R>
void SetEnabled(R* raycaster, bool enabled) {
    if (raycaster && raycaster->enabled() != enabled) raycaster->set_enabled(enabled);
}
}  // namespace

engine::Physics2DRaycaster* EventPassUtil::GetOrAddRaycaster2D(engine::Camera* camera) {
    return camera ? camera->gameObject()->GetOrAddComponent<engine::Physics2DRaycaster>() : nullptr;
}
engine::Physics2DRaycaster* EventPassUtil::GetRaycaster2D(engine::Camera* camera) {
    return camera ? camera->GetComponent<engine::Physics2DRaycaster>() : nullptr;
}
engine::PhysicsRaycaster* EventPassUtil::GetRaycaster3D(engine::Camera* camera) {
    return camera ? camera->GetComponent<engine::PhysicsRaycaster>() : nullptr;
}
engine::GraphicRaycaster* EventPassUtil::GetGraphicRaycaster(engine::Camera* camera) {
    return camera ? camera->GetComponent<engine::GraphicRaycaster>() : nullptr;
}

void EventPassUtil::SetRaycaster2DEnabled(engine::Physics2DRaycaster* r, bool on) {
    SetEnabled(r, on);
}
void EventPassUtil::SetRaycaster2DEnabled(engine::Camera* camera, bool on) {
    SetEnabled(GetRaycaster2D(camera), on);
}
void EventPassUtil::SetRaycaster3DEnabled(engine::PhysicsRaycaster* r, bool on) {
    SetEnabled(r, on);
}
void EventPassUtil::SetGraphicRaycasterEnabled(engine::GraphicRaycaster* r, bool on) {
    SetEnabled(r, on);
}

void EventPassUtil::SimulateClick(engine::GameObject* obj) {
    PointerEventData data(EventSystem::current());
    engine::ExecuteEvents::Execute(obj, data, engine::EventTriggerType::PointerClick);
}

std::vector<engine::RaycastResult> EventPassUtil::RaycastAll(float x, float y) {
    std::vector<engine::RaycastResult> hits;
    EventSystem* es = EventSystem::current();
    if (!es) return hits;
    PointerEventData data(es);
    data.position = {x, y};
    es->RaycastAll(data, hits);
    return hits;
}

bool EventPassUtil::IsTouchOverNothing() {
    return GetTouchedObject() == nullptr;
}

engine::GameObject* EventPassUtil::GetTouchedObject() {
    if (engine::PointerInput::touchCount() == 0) return nullptr;
    engine::Vector2 p = engine::PointerInput::GetTouch(0).position;
    auto hits = RaycastAll(p.x, p.y);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}

void EventPassUtil::PassPointerEvent(const PointerEventData& e, engine::EventTriggerType kind,
                                     bool once) {
    Pass(e, kind, once, false);
}

void EventPassUtil::PassDragEvent(const PointerEventData& e, engine::EventTriggerType kind,
                                  bool once) {
    Pass(e, kind, once, true);
}

void EventPassUtil::Pass(const PointerEventData& e, engine::EventTriggerType kind, bool once,
                         bool asDrag) {
    EventSystem* es = EventSystem::current();
    if (!es || g_passing) return;
    engine::GameObject* current = e.pointerCurrentRaycast.gameObject.get();
    std::vector<engine::RaycastResult> hits;
    es->RaycastAll(e, hits);
    g_passing = true;
    struct Reset {
        ~Reset() { g_passing = false; }
    } reset;
    for (auto& hit : hits) {
        engine::GameObject* obj = hit.gameObject.get();
        if (!obj || obj == current) continue;
        PointerEventData passed(es);
        passed.rawPointerPress = obj;
        if (asDrag) {
            passed.pointerDrag = obj;
        } else {
            passed.pointerPress = obj;
        }
        engine::ExecuteEvents::Execute(obj, passed, kind);
        if (once) break;
    }
}

}  // namespace pelorim
