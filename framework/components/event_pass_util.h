// Pass-through of pointer events to the objects below the pointer, raycast queries over the
// current event system, a simulated click and switches for the cameras' raycasters.
#pragma once

#include <vector>

#include "engine/event_data.h"
#include "engine/raycasters.h"

namespace engine {
class Camera;
}

namespace pelorim {

class EventPassUtil {
  public:
    static engine::Physics2DRaycaster* GetOrAddRaycaster2D(engine::Camera* camera);
    static engine::Physics2DRaycaster* GetRaycaster2D(engine::Camera* camera);
    static engine::PhysicsRaycaster* GetRaycaster3D(engine::Camera* camera);
    static engine::GraphicRaycaster* GetGraphicRaycaster(engine::Camera* camera);

    // Each changes the raycaster only when its state differs from the wanted one; a missing
    // raycaster (or camera) is left alone.
    static void SetRaycaster2DEnabled(engine::Physics2DRaycaster* raycaster, bool enabled);
    static void SetRaycaster2DEnabled(engine::Camera* camera, bool enabled);
    static void SetRaycaster3DEnabled(engine::PhysicsRaycaster* raycaster, bool enabled);
    static void SetGraphicRaycasterEnabled(engine::GraphicRaycaster* raycaster, bool enabled);

    // Delivers a click with a fresh record to the object's own handlers.
    static void SimulateClick(engine::GameObject* obj);
    // Every hit at the screen position, front to back; none without an event system.
    static std::vector<engine::RaycastResult> RaycastAll(float x, float y);
    // Whether nothing is hit at the first touch (true without a touch).
    static bool IsTouchOverNothing();
    // The front object at the first touch, or null.
    static engine::GameObject* GetTouchedObject();

    // Delivers the event kind (pointer down, up or click) with a fresh record to the objects
    // under the incoming record's position, except the one it hit; with `once`, to the nearest
    // only. A pass started from inside a passed-on event does nothing, so stacked penetraters
    // cannot hand an event back and forth for ever.
    static void PassPointerEvent(const engine::PointerEventData& eventData,
                                 engine::EventTriggerType kind, bool once);
    // The same for begin drag, drag, end drag and scroll; the fresh record carries the hit
    // object as the drag object.
    static void PassDragEvent(const engine::PointerEventData& eventData,
                              engine::EventTriggerType kind, bool once);

  private:
    static void Pass(const engine::PointerEventData& eventData, engine::EventTriggerType kind,
                     bool once, bool asDrag);
};

}  // namespace pelorim
