// Pointer and selection events: the records handed to handlers, the handler interfaces that
// components implement, and ExecuteEvents, which delivers one kind of event to an object.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class EventSystem;
class BaseRaycaster;

// One hit of a raycast: the object, the raycaster that found it and what orders it.
struct RaycastResult {
    Ref<GameObject> gameObject;
    BaseRaycaster* module = nullptr;
    float distance = 0;
    int index = 0;
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector2 screenPosition;
    bool isValid() const { return gameObject && module; }
};

class BaseEventData {
  public:
    explicit BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}
    virtual ~BaseEventData() = default;
    BaseEventData(const BaseEventData&) = default;
    BaseEventData& operator=(const BaseEventData&) = default;

    EventSystem* eventSystem() const { return eventSystem_; }
    GameObject* selectedObject() const;
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

  private:
    EventSystem* eventSystem_;
    bool used_ = false;
};

// The state of one pointer (a finger or the mouse) as the event system tracks it. Fields keep
// their defaults (zero position, no objects, click count 0) until the event system fills them.
class PointerEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;

    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    float clickTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;
    // The object under the pointer that received enter, and every object it entered.
    Ref<GameObject> pointerEnter;
    std::vector<Ref<GameObject>> hovered;
    // The object that took the press (its down or click handler), the object actually hit, the
    // previous press, and the object that takes the drag.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
};

// Handler interfaces: a component receives an event kind by implementing its interface.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
struct IUpdateSelectedHandler {
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& e) = 0;
};
struct ISubmitHandler {
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& e) = 0;
};

// The kinds of event, also the ids of an event trigger's entries.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
};

struct ExecuteEvents {
    // Calls every handler of the kind on the object's active, enabled components (not its
    // parents'); a pointer kind needs a PointerEventData. A handler's exception is logged and the
    // others still run. Returns whether the object had a handler.
    static bool Execute(GameObject* target, BaseEventData& data, EventTriggerType kind);
    // Delivers to the first object from `root` up its parents that has a handler; returns it.
    static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data,
                                        EventTriggerType kind);
    // The first object from `root` up its parents that has a handler of the kind, or null.
    static GameObject* GetEventHandler(GameObject* root, EventTriggerType kind);
    static bool CanHandle(const GameObject* obj, EventTriggerType kind);
};

}  // namespace engine
