/*
 * Turns queued pointer actions into touches, raycasts and handler calls. Actions wait in one state
 * object until a hook at the start of the frame latches them; the current event system's update
 * then replays that same list, one action at a time. Each replay refreshes the pointer's own
 * record, raycasts at the new position and runs the step for its kind, which reaches handlers
 * through ExecuteEvents. Moves and releases act on the handlers that the press stored in the
 * record, so the records have to outlive the frame.
 */
#include "engine/event_system.h"

#include <algorithm>
#include <stdexcept>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/raycasters.h"

namespace engine {

namespace {

constexpr float kClickWindowSeconds = 0.3f;

// Input given between frames, and the touches and actions of the current frame.
struct PointerState {
    // The hook captures `this`, so the state must keep its address for as long as the engine can
    // run the hook.
    explicit PointerState(Engine& eng) {
        eng.AddFrameHook(FramePhase::EarlyUpdate, [this] { Latch(); });
    }
    void Latch() {
        // Lifted touches go first, before new input is applied, so an Ended touch stays readable
        // for the whole frame in which it was lifted.
        std::erase_if(touches, [](const Touch& t) {
            return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        });
        for (Touch& t : touches) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
        }
        frame = std::move(queued);
        // A moved-from vector has no guaranteed contents, hence the clear. Input that handlers
        // inject later in the frame lands in `queued` and waits for the next latch, so `frame`
        // does not change while Update iterates over it.
        queued.clear();
        for (const PointerAction& a : frame) Apply(a);
    }
    void Apply(const PointerAction& a) {
        if (a.pointerId == 0) mouse = a.position;
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.fingerId == a.pointerId; });
        switch (a.kind) {
            case PointerAction::Kind::Press:
                // A finger id has at most one touch. Pressing an id that is already listed, even
                // one lifted earlier in this frame, restarts that touch as Began.
                if (it == touches.end()) {
                    touches.push_back({a.pointerId, a.position, {}, TouchPhase::Began});
                } else {
                    *it = {a.pointerId, a.position, {}, TouchPhase::Began};
                }
                break;
            case PointerAction::Kind::Move:
                if (it != touches.end()) {
                    // Several moves in one frame add up: from (0, 0) to (3, 0) and then (5, 0)
                    // gives a delta of (5, 0).
                    it->deltaPosition = it->deltaPosition + (a.position - it->position);
                    it->position = a.position;
                    // A touch that was pressed and moved in one frame still reads as Began, so the
                    // start of the press is not lost.
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            case PointerAction::Kind::Release:
                if (it != touches.end()) it->phase = TouchPhase::Ended;
                break;
            case PointerAction::Kind::Scroll:
                break;
        }
    }
    // Where each pointer was last put, so that a release happens there.
    std::map<int, Vector2> lastPosition;
    std::vector<PointerAction> queued;
    std::vector<PointerAction> frame;
    std::vector<Touch> touches;
    // Where the first pointer was at the start of the frame.
    Vector2 mouse;
    Ref<EventSystem> current;
};

PointerState& State() {
    return Engine::Get().Service<PointerState>();
}

void Queue(PointerAction a) {
    auto& s = State();
    // A release has no position of its own and takes the one recorded by the last press or move at
    // the time of queueing. Scrolls leave that record alone, so scrolling elsewhere does not shift
    // where the pointer is lifted.
    if (a.kind == PointerAction::Kind::Release) {
        a.position = s.lastPosition[a.pointerId];
    } else if (a.kind != PointerAction::Kind::Scroll) {
        s.lastPosition[a.pointerId] = a.position;
    }
    s.queued.push_back(a);
}

bool CameraDepth(const RaycastResult& r, float& depth) {
    Camera* cam = r.module ? r.module->eventCamera() : nullptr;
    if (!cam) return false;
    depth = cam->depth();
    return true;
}

// Whether hit a lies in front of hit b.
bool InFront(const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module) {
        float da = 0, db = 0;
        // Camera depth decides only when both raycasters have a camera and the depths differ;
        // otherwise the priorities do. Hits of one raycaster skip this block and are ordered by
        // the fields below.
        if (CameraDepth(a, da) && CameraDepth(b, db) && da != db) return da > db;
        if (a.module->sortOrderPriority() != b.module->sortOrderPriority())
            return a.module->sortOrderPriority() > b.module->sortOrderPriority();
        if (a.module->renderOrderPriority() != b.module->renderOrderPriority())
            return a.module->renderOrderPriority() > b.module->renderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* obj) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Ref<GameObject>& r) { return r.get() == obj; });
}

}  // namespace

void PointerInput::Press(Vector2 p, int id) {
    Queue({PointerAction::Kind::Press, id, p, {}});
}
void PointerInput::Move(Vector2 p, int id) {
    Queue({PointerAction::Kind::Move, id, p, {}});
}
void PointerInput::Release(int id) {
    Queue({PointerAction::Kind::Release, id, {}, {}});
}
void PointerInput::Scroll(Vector2 p, Vector2 d) {
    Queue({PointerAction::Kind::Scroll, 0, p, d});
}

int PointerInput::touchCount() {
    return static_cast<int>(State().touches.size());
}

Touch PointerInput::GetTouch(int index) {
    auto& t = State().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw std::out_of_range("Index out of bounds.");
    return t[static_cast<size_t>(index)];
}

Vector3 PointerInput::mousePosition() {
    Vector2 p = State().mouse;
    return {p.x, p.y, 0};
}

const std::vector<PointerAction>& PointerInput::frameActions() {
    return State().frame;
}

// ---- EventSystem ----

EventSystem* EventSystem::current() {
    Engine* eng = Engine::Current();
    return eng ? eng->Service<PointerState>().current.get() : nullptr;
}

void EventSystem::OnEnable() {
    State().current = this;
}

void EventSystem::OnDisable() {
    auto& s = State();
    // Disabling an older system must not unset one enabled later. When the current one is
    // disabled, no other takes over until its own OnEnable runs.
    if (s.current.get() == this) s.current = nullptr;
}

void EventSystem::Update() {
    // With two systems enabled, this keeps each action from being delivered twice.
    if (current() != this) return;
    for (const PointerAction& a : PointerInput::frameActions()) Deliver(a);
    // Read after the actions, so an object selected by a handler in this frame gets its first
    // update call in the same frame.
    if (GameObject* sel = selected_.get()) {
        BaseEventData data(this);
        ExecuteEvents::Execute(sel, data, EventTriggerType::UpdateSelected);
    }
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    for (GameObject* g : Engine::Get().AllObjects()) {
        if (!g->activeInHierarchy()) continue;
        for (BaseRaycaster* r : g->GetComponents<BaseRaycaster>())
            if (r->enabled()) r->Raycast(data, results);
    }
    // The sort is stable, so hits that tie on everything keep the order in which they were
    // collected.
    std::stable_sort(results.begin(), results.end(), InFront);
}

void EventSystem::SetSelectedGameObject(GameObject* obj) {
    if (selected_.get() == obj) return;
    BaseEventData data(this);
    if (GameObject* old = selected_.get())
        ExecuteEvents::Execute(old, data, EventTriggerType::Deselect);
    // Changed between the two calls: a deselect handler still sees the old object as selected, a
    // select handler already sees the new one.
    selected_ = obj;
    if (obj) ExecuteEvents::Execute(obj, data, EventTriggerType::Select);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second->pointerEnter;
}

PointerEventData& EventSystem::DataFor(int pointerId) {
    // The record is created on first use and then kept, which lets click counts and the last press
    // carry over from one press to the next.
    auto& slot = pointers_[pointerId];
    if (!slot) {
        slot = std::make_unique<PointerEventData>(this);
        slot->pointerId = pointerId;
    }
    return *slot;
}

void EventSystem::UpdateCurrentRaycast(PointerEventData& data) {
    std::vector<RaycastResult> hits;
    RaycastAll(data, hits);
    // With no hit the result is reset, so moving onto empty space counts as leaving the old
    // object.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::Deliver(const PointerAction& a) {
    PointerEventData& data = DataFor(a.pointerId);
    data.Reset();
    // Must come before `position` is overwritten. A press may land anywhere, so it has no delta; a
    // move from (200, 50) to (203, 54) gives (3, 4).
    data.delta = a.kind == PointerAction::Kind::Press ? Vector2{} : a.position - data.position;
    data.position = a.position;
    UpdateCurrentRaycast(data);
    switch (a.kind) {
        case PointerAction::Kind::Press:
            ProcessPress(data);
            break;
        case PointerAction::Kind::Move:
            ProcessMove(data);
            break;
        case PointerAction::Kind::Release:
            ProcessRelease(data);
            break;
        case PointerAction::Kind::Scroll:
            data.scrollDelta = a.scrollDelta;
            ExecuteEvents::ExecuteHierarchy(data.pointerCurrentRaycast.gameObject.get(), data,
                                            EventTriggerType::Scroll);
            // Cleared again so that later events of this pointer do not carry an old scroll
            // amount.
            data.scrollDelta = {};
            break;
    }
}

// If either side is null, everything entered gets an exit first. Otherwise only the branches that
// differ are told: moving from A to its sibling B under one panel sends exit to A and enter to B,
// and nothing to the panel.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    if (!newEnter || !data.pointerEnter) {
        // Leave from the entered object up through its parents, then whatever else was entered.
        std::vector<GameObject*> order;
        for (GameObject* g = data.pointerEnter.get(); g; g = g->parent())
            if (Contains(data.hovered, g)) order.push_back(g);
        for (auto& h : data.hovered)
            if (GameObject* g = h.get();
                g && std::find(order.begin(), order.end(), g) == order.end())
                order.push_back(g);
        // `order` already holds the targets, so the list can be emptied before the first exit
        // handler runs.
        data.hovered.clear();
        for (GameObject* g : order) ExecuteEvents::Execute(g, data, EventTriggerType::PointerExit);
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.get() == newEnter) return;
    // Objects above both the old and the new one stay entered.
    GameObject* common = nullptr;
    if (GameObject* old = data.pointerEnter.get())
        for (GameObject* g = newEnter; g && !common; g = g->parent())
            if (old == g || old->transform()->IsChildOf(g->transform())) common = g;
    for (GameObject* g = data.pointerEnter.get(); g && g != common; g = g->parent()) {
        ExecuteEvents::Execute(g, data, EventTriggerType::PointerExit);
        std::erase_if(data.hovered, [&](const Ref<GameObject>& r) { return r.get() == g; });
    }
    // Set between the two loops, so exit handlers still see the old object here and enter handlers
    // see the new one.
    data.pointerEnter = newEnter;
    for (GameObject* g = newEnter; g && g != common; g = g->parent()) {
        if (Contains(data.hovered, g)) continue;
        data.hovered.push_back(g);
        ExecuteEvents::Execute(g, data, EventTriggerType::PointerEnter);
    }
}

void EventSystem::ProcessPress(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    // The press fields are filled before handlers run, so a handler can change them; clearing
    // `useDragThreshold`, for instance, makes the first move begin the drag.
    data.eligibleForClick = true;
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    HandleEnterExit(data, over);
    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy(over, data, EventTriggerType::PointerDown);
    // An object that only handles clicks must still count as pressed, or the release would find
    // nothing to click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler(over, EventTriggerType::PointerClick);
    float now = Time::unscaledTime();
    // The gap is measured from the previous press, not the first. Presses on one object at 1.0,
    // 1.2 and 1.6 s, each released before the next, give counts of 1, 2 and 1.
    if (pressed && pressed == data.lastPress.get() && now - data.clickTime < kClickWindowSeconds) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.pointerDrag = ExecuteEvents::GetEventHandler(over, EventTriggerType::Drag);
    if (GameObject* drag = data.pointerDrag.get())
        ExecuteEvents::Execute(drag, data, EventTriggerType::InitializePotentialDrag);
}

void EventSystem::ProcessMove(PointerEventData& data) {
    HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.get());
    GameObject* drag = data.pointerDrag.get();
    if (!drag) return;
    // Straight distance from the press point, not the path travelled. With a threshold of 10 and a
    // press at (100, 100), (106, 107) is about 9.2 away and does nothing, while (106, 108) is
    // exactly 10 and begins the drag.
    Vector2 moved = data.position - data.pressPosition;
    if (!data.dragging &&
        (!data.useDragThreshold || moved.Magnitude() >= static_cast<float>(pixelDragThreshold))) {
        ExecuteEvents::Execute(drag, data, EventTriggerType::BeginDrag);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // A drag that another object takes ends the press: no click will follow.
    if (GameObject* press = data.pointerPress.get(); press && press != drag) {
        ExecuteEvents::Execute(press, data, EventTriggerType::PointerUp);
        data.eligibleForClick = false;
        data.lastPress = data.pointerPress;
        // Pointer up has just been sent, so the press is cleared to keep ProcessRelease from
        // sending it again.
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute(drag, data, EventTriggerType::Drag);
}

void EventSystem::ProcessRelease(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    GameObject* press = data.pointerPress.get();
    if (press) ExecuteEvents::Execute(press, data, EventTriggerType::PointerUp);
    // A click needs the object that took the press to be the click handler found under the pointer
    // now. An object that handles both drag and click can still be clicked after a drag, because
    // ProcessMove keeps its press.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler(over, EventTriggerType::PointerClick);
    if (press && press == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute(press, data, EventTriggerType::PointerClick);
    GameObject* drag = data.pointerDrag.get();
    // Drop goes out while `pointerDrag` is still set, so the receiver can read what was dragged;
    // end drag follows.
    if (drag && data.dragging) ExecuteEvents::ExecuteHierarchy(over, data, EventTriggerType::Drop);
    data.eligibleForClick = false;
    // Skipped without a press, so the value that ProcessMove stored when a drag took over
    // survives.
    if (press) data.lastPress = data.pointerPress;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    if (drag && data.dragging) ExecuteEvents::Execute(drag, data, EventTriggerType::EndDrag);
    data.dragging = false;
    data.pointerDrag = nullptr;
    HandleEnterExit(data, nullptr);
}

}  // namespace engine
