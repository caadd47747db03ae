/*
 * Delivers UI events to the components of an object by testing at run time which handler
 * interfaces they implement. Dispatch maps an event kind to an interface and its method, and
 * Invoke does the cast and the call. The same path with null data only asks whether a component
 * would handle the kind, which lets the search up the parents pick a receiver before anything is
 * delivered.
 */
#include "engine/event_data.h"

#include <memory>

#include "engine/debug.h"
#include "engine/event_system.h"

namespace engine {

namespace {

template <class Handler, class Data, class Call>
bool Invoke(Component* c, BaseEventData* data, Call call) {
    // A component handles a kind simply by inheriting its interface; no registration is involved.
    auto* h = dynamic_cast<Handler*>(c);
    if (!h) return false;
    if (!data) return true;  // only asking whether it handles the kind
    // Resolved at compile time, because pointer methods take PointerEventData and the others the
    // base type, so only the matching call compiles.
    if constexpr (std::is_same_v<Data, PointerEventData>) {
        auto* p = dynamic_cast<PointerEventData*>(data);
        // A pointer kind sent with plain base data counts as handled, though the method is not
        // called.
        if (!p) return true;
        (h->*call)(*p);
    } else {
        (h->*call)(*data);
    }
    return true;
}

// Delivers `kind` to one component, or with null data only answers whether it handles it.
bool Dispatch(Component* c, BaseEventData* d, EventTriggerType kind) {
    using P = PointerEventData;
    using B = BaseEventData;
    switch (kind) {
        case EventTriggerType::PointerEnter:
            return Invoke<IPointerEnterHandler, P>(c, d, &IPointerEnterHandler::OnPointerEnter);
        case EventTriggerType::PointerExit:
            return Invoke<IPointerExitHandler, P>(c, d, &IPointerExitHandler::OnPointerExit);
        case EventTriggerType::PointerDown:
            return Invoke<IPointerDownHandler, P>(c, d, &IPointerDownHandler::OnPointerDown);
        case EventTriggerType::PointerUp:
            return Invoke<IPointerUpHandler, P>(c, d, &IPointerUpHandler::OnPointerUp);
        case EventTriggerType::PointerClick:
            return Invoke<IPointerClickHandler, P>(c, d, &IPointerClickHandler::OnPointerClick);
        case EventTriggerType::InitializePotentialDrag:
            return Invoke<IInitializePotentialDragHandler, P>(
                c, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
        case EventTriggerType::BeginDrag:
            return Invoke<IBeginDragHandler, P>(c, d, &IBeginDragHandler::OnBeginDrag);
        case EventTriggerType::Drag:
            return Invoke<IDragHandler, P>(c, d, &IDragHandler::OnDrag);
        case EventTriggerType::EndDrag:
            return Invoke<IEndDragHandler, P>(c, d, &IEndDragHandler::OnEndDrag);
        case EventTriggerType::Drop:
            return Invoke<IDropHandler, P>(c, d, &IDropHandler::OnDrop);
        case EventTriggerType::Scroll:
            return Invoke<IScrollHandler, P>(c, d, &IScrollHandler::OnScroll);
        // This kind and those below carry no pointer, so their handlers accept any event data.
        case EventTriggerType::UpdateSelected:
            return Invoke<IUpdateSelectedHandler, B>(c, d,
                                                     &IUpdateSelectedHandler::OnUpdateSelected);
        case EventTriggerType::Select:
            return Invoke<ISelectHandler, B>(c, d, &ISelectHandler::OnSelect);
        case EventTriggerType::Deselect:
            return Invoke<IDeselectHandler, B>(c, d, &IDeselectHandler::OnDeselect);
        case EventTriggerType::Submit:
            return Invoke<ISubmitHandler, B>(c, d, &ISubmitHandler::OnSubmit);
    }
    // Reached only by a value outside the listed kinds.
    return false;
}

}  // namespace

GameObject* BaseEventData::selectedObject() const {
    // Read from the event system at each call, so the answer follows later changes of selection.
    return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

// Sends the event to every active component of the target that handles it, not just the first, and
// returns whether at least one did. Parents are not tried here.
bool ExecuteEvents::Execute(GameObject* target, BaseEventData& data, EventTriggerType kind) {
    if (!target || target->IsDestroyed() || !target->activeInHierarchy()) return false;
    // Handlers may add or destroy components; walk a snapshot and skip what went.
    std::vector<std::weak_ptr<Object>> snapshot(target->components().begin(),
                                                target->components().end());
    bool handled = false;
    for (auto& weak : snapshot) {
        // The lock keeps the component alive through its own handler, even if that handler
        // destroys it. An expired entry gives null, which the check below skips.
        auto locked = weak.lock();
        auto* c = static_cast<Component*>(locked.get());
        if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        try {
            // The |= does not short-circuit, so later components receive the event even after one
            // has handled it.
            handled |= Dispatch(c, &data, kind);
        } catch (const std::exception& e) {
            // A handler that threw did receive the event, so it counts; the error is logged and
            // the remaining components still get their turn.
            handled = true;
            Debug::LogException(e.what(), c);
        }
    }
    return handled;
}

bool ExecuteEvents::CanHandle(const GameObject* obj, EventTriggerType kind) {
    if (!obj || obj->IsDestroyed() || !obj->activeInHierarchy()) return false;
    // Null data turns Dispatch into a pure question, so no handler runs here.
    for (auto& c : obj->components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled() && Dispatch(c.get(), nullptr, kind))
            return true;
    return false;
}

GameObject* ExecuteEvents::GetEventHandler(GameObject* root, EventTriggerType kind) {
    // Starts with root itself, so the nearest handler wins: for a label inside a button, a click
    // goes to the button if the label has no click handler.
    for (GameObject* g = root; g; g = g->parent())
        if (CanHandle(g, kind)) return g;
    return nullptr;
}

GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, BaseEventData& data,
                                            EventTriggerType kind) {
    GameObject* handler = GetEventHandler(root, kind);
    // The receiver is chosen before any handler runs, and the event stops there. The result is
    // that object whatever Execute answers, or null if nothing up the chain handles the kind.
    if (handler) Execute(handler, data, kind);
    return handler;
}

}  // namespace engine
