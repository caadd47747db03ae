// Every kind of pointer and selection event on an object as plain callbacks (an event trigger
// whose hooks call the fields), a connector that forwards its own object's events to a listener
// elsewhere, and a penetrater that passes presses, drags and scrolls on to the objects below.
// The hooks a connector or penetrater does not take over keep the trigger's own entries.
#pragma once

#include "engine/collider.h"
#include "engine/event_trigger.h"
#include "framework/components/event_handler_list.h"
#include "framework/components/listener_lookup.h"

namespace pelorim {

class EventListener : public engine::EventTrigger, public ListenerLookup<EventListener> {
  public:
    using E = engine::PointerEventData;
    using B = engine::BaseEventData;

    PointerEventHandler onClickDown;
    PointerEventHandler onClickUp;
    PointerEventHandler onClick;
    PointerEventHandler onInitializePotentialDrag;
    PointerEventHandler onBeginDrag;
    PointerEventHandler onDrag;
    PointerEventHandler onEndDrag;
    PointerEventHandler onDrop;
    PointerEventHandler onPointerEnter;
    PointerEventHandler onPointerExit;
    PointerEventHandler onScroll;
    BaseEventHandler onSubmit;
    BaseEventHandler onSelect;
    BaseEventHandler onDeselect;
    BaseEventHandler onUpdateSelect;
    engine::Ref<engine::BoxCollider2D> boxCollider2D;
    engine::Ref<engine::BoxCollider> boxCollider;

    engine::BoxCollider2D* GetBoxCollider2D() { return CachedCollider(*this, boxCollider2D); }
    engine::BoxCollider* GetBoxCollider() { return CachedCollider(*this, boxCollider); }
    void ClearAllEvent();

    void OnPointerDown(E& e) override { onClickDown.Invoke(e); }
    void OnPointerUp(E& e) override { onClickUp.Invoke(e); }
    void OnPointerClick(E& e) override { onClick.Invoke(e); }
    void OnInitializePotentialDrag(E& e) override { onInitializePotentialDrag.Invoke(e); }
    void OnBeginDrag(E& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(E& e) override { onDrag.Invoke(e); }
    void OnEndDrag(E& e) override { onEndDrag.Invoke(e); }
    void OnDrop(E& e) override { onDrop.Invoke(e); }
    void OnPointerEnter(E& e) override { onPointerEnter.Invoke(e); }
    void OnPointerExit(E& e) override { onPointerExit.Invoke(e); }
    void OnScroll(E& e) override { onScroll.Invoke(e); }
    void OnSubmit(B& e) override { onSubmit.Invoke(e); }
    void OnSelect(B& e) override { onSelect.Invoke(e); }
    void OnDeselect(B& e) override { onDeselect.Invoke(e); }
    void OnUpdateSelected(B& e) override { onUpdateSelect.Invoke(e); }
    void OnDestroy() override { ClearAllEvent(); }
};

class EventConnector : public engine::EventTrigger, public ComponentLookup<EventConnector> {
  public:
    using E = engine::PointerEventData;
    using B = engine::BaseEventData;

    engine::Ref<EventListener> listener;

    void OnPointerEnter(E& e) override { Forward(&EventListener::OnPointerEnter, e); }
    void OnPointerExit(E& e) override { Forward(&EventListener::OnPointerExit, e); }
    void OnPointerDown(E& e) override { Forward(&EventListener::OnPointerDown, e); }
    void OnPointerUp(E& e) override { Forward(&EventListener::OnPointerUp, e); }
    void OnPointerClick(E& e) override { Forward(&EventListener::OnPointerClick, e); }
    void OnBeginDrag(E& e) override { Forward(&EventListener::OnBeginDrag, e); }
    void OnDrag(E& e) override { Forward(&EventListener::OnDrag, e); }
    void OnEndDrag(E& e) override { Forward(&EventListener::OnEndDrag, e); }
    void OnScroll(E& e) override { Forward(&EventListener::OnScroll, e); }
    void OnSubmit(B& e) override { Forward(&EventListener::OnSubmit, e); }
    void OnSelect(B& e) override { Forward(&EventListener::OnSelect, e); }
    void OnDeselect(B& e) override { Forward(&EventListener::OnDeselect, e); }
    void OnUpdateSelected(B& e) override { Forward(&EventListener::OnUpdateSelected, e); }

  private:
    template <class Data>
    void Forward(void (EventListener::*hook)(Data&), Data& e) {
        if (EventListener* l = listener.get()) (l->*hook)(e);
    }
};

class EventPenetrater : public engine::EventTrigger {
  public:
    using E = engine::PointerEventData;

    bool isPenetrateOnce = true;

    static EventPenetrater* Get(engine::GameObject* obj) {
        return ComponentLookup<EventPenetrater>::Get(obj);
    }
    static EventPenetrater* Get(engine::Component* c) {
        return ComponentLookup<EventPenetrater>::Get(c);
    }
    static void Remove(engine::GameObject* obj) { RemoveComponentOf<EventPenetrater>(obj); }
    static void Remove(engine::Component* c) { Remove(c ? c->gameObject() : nullptr); }

    void OnPointerDown(E& e) override;
    void OnPointerUp(E& e) override;
    void OnPointerClick(E& e) override;
    void OnBeginDrag(E& e) override;
    void OnDrag(E& e) override;
    void OnEndDrag(E& e) override;
    void OnScroll(E& e) override;
};

}  // namespace pelorim
