// The pointer-event system: scripted pointer input (presses, moves, releases and scrolls, as a
// test or host injects them) becomes touches for the frame and, through the current EventSystem,
// raycasts and pointer events on the objects under the pointer.
//
// Input given between frames is delivered during the next frame: touches change at its start,
// events go out in the EventSystem's update, in the order the input was given. A press and its
// release given before one frame are both delivered in that frame.
//
// Per pointer, in that order: a press sends exit/enter as the pointer moves onto the hit object,
// pointer down (to the first object up the parents that takes it), then initialise-potential-drag
// to the drag handler. A move sends exit/enter, begin drag once the pointer is `pixelDragThreshold`
// pixels from where it went down, then drag. A release sends pointer up, click when the pointer
// is still over the pressed object and no drag moved the press elsewhere, drop and end drag after
// a drag, then exit from everything entered (a lifted finger hovers nothing). Presses on the same
// object less than 0.3 s of real time apart count up `clickCount`.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/event_data.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// One injected pointer action.
struct PointerAction {
    enum class Kind { Press, Move, Release, Scroll };
    Kind kind = Kind::Press;
    int pointerId = 0;
    Vector2 position;
    Vector2 scrollDelta;
};

struct PointerInput {
    static void Press(Vector2 screenPos, int pointerId = 0);
    static void Move(Vector2 screenPos, int pointerId = 0);
    // Lifts the pointer where it last was.
    static void Release(int pointerId = 0);
    static void Scroll(Vector2 screenPos, Vector2 delta);

    // The touches of the current frame: fingers down, and those lifted in this frame (Ended).
    static int touchCount();
    static Touch GetTouch(int index);
    // The screen position of the first pointer (the mouse) as of the current frame: where it was
    // last pressed, moved or scrolled, (0, 0) before any input.
    static Vector3 mousePosition();
    // The actions delivered in the current frame, in the order given.
    static const std::vector<PointerAction>& frameActions();
};

class EventSystem : public Cloneable<EventSystem> {
  public:
    bool sendNavigationEvents = true;
    // How far (in pixels) a pressed pointer moves before the press becomes a drag.
    int pixelDragThreshold = 10;

    EventSystem() = default;
    // A copy takes the settings only; pointers and the selection belong to the original.
    EventSystem(const EventSystem& o)
        : Cloneable(o),
          sendNavigationEvents(o.sendNavigationEvents),
          pixelDragThreshold(o.pixelDragThreshold) {}

    // The event system that handles input: the one enabled last, or null.
    static EventSystem* current();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Asks every active raycaster and orders the hits front to back: higher camera depth first,
    // then higher raycaster priorities, sorting layer and order, graphic depth, then nearer.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Sends deselect to the old selection and select to the new one.
    void SetSelectedGameObject(GameObject* obj);
    bool IsPointerOverGameObject(int pointerId = 0) const;

  private:
    PointerEventData& DataFor(int pointerId);
    void Deliver(const PointerAction& action);
    void UpdateCurrentRaycast(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void ProcessPress(PointerEventData& data);
    void ProcessMove(PointerEventData& data);
    void ProcessRelease(PointerEventData& data);

    Ref<GameObject> selected_;
    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
};

// The input module that sits beside the event system on its object; the event system itself reads
// the scripted input.
class StandaloneInputModule : public Cloneable<StandaloneInputModule> {
  public:
    bool forceModuleActive = false;
};

}  // namespace engine
