// Drag input on an object as plain callbacks, a connector that forwards its own object's drags
// to a listener elsewhere, and a penetrater that passes drags on to the objects below.
#pragma once

#include "engine/collider.h"
#include "engine/event_data.h"
#include "framework/components/event_handler_list.h"
#include "framework/components/listener_lookup.h"

namespace pelorim {

// Keeps no press or drag state: each event runs its own handler list at once, and nothing is
// filtered or held back. A click is therefore reported whether or not a drag came before it, and a
// handler that cares must track that itself.
class DragListener : public engine::Component,
                     public ListenerLookup<DragListener>,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler,
                     public engine::IDropHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler,
                     public engine::IUpdateSelectedHandler {
  public:
    PointerEventHandler onInitializePotentialDrag;
    PointerEventHandler onBeginDrag;
    PointerEventHandler onDrag;
    PointerEventHandler onEndDrag;
    PointerEventHandler onDrop;
    PointerEventHandler onClickDown;
    PointerEventHandler onClickUp;
    PointerEventHandler onClick;
    // Takes the base event type because OnUpdateSelected delivers BaseEventData, so its handlers
    // get no pointer data.
    BaseEventHandler onUpdateSelect;
    // Starts empty and is handed to CachedCollider by its getter; read the collider through the
    // getter, not from this field.
    engine::Ref<engine::BoxCollider2D> boxCollider2D;
    engine::Ref<engine::BoxCollider> boxCollider;

    engine::BoxCollider2D* GetBoxCollider2D() { return CachedCollider(*this, boxCollider2D); }
    engine::BoxCollider* GetBoxCollider() { return CachedCollider(*this, boxCollider); }
    void ClearAllEvent();

    void OnInitializePotentialDrag(engine::PointerEventData& e) override {
        onInitializePotentialDrag.Invoke(e);
    }
    void OnBeginDrag(engine::PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(engine::PointerEventData& e) override { onDrag.Invoke(e); }
    void OnEndDrag(engine::PointerEventData& e) override { onEndDrag.Invoke(e); }
    void OnDrop(engine::PointerEventData& e) override { onDrop.Invoke(e); }
    void OnPointerDown(engine::PointerEventData& e) override { onClickDown.Invoke(e); }
    void OnPointerUp(engine::PointerEventData& e) override { onClickUp.Invoke(e); }
    void OnPointerClick(engine::PointerEventData& e) override { onClick.Invoke(e); }
    void OnUpdateSelected(engine::BaseEventData& e) override { onUpdateSelect.Invoke(e); }
    // A subclass that overrides this must call it, or the handlers stay registered after the
    // component is destroyed.
    void OnDestroy() override { ClearAllEvent(); }
};

// Forwards begin drag, drag and end drag of its own object to `listener`; without one, nothing.
class DragConnector : public engine::Component,
                      public ComponentLookup<DragConnector>,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
  public:
    // Only the three drag events below are forwarded; potential drag, drop, click and selection
    // events on the connector's object do not reach this listener.
    engine::Ref<DragListener> listener;

    void OnBeginDrag(engine::PointerEventData& e) override {
        // The reference is read anew for each event, so if the listener goes away after the begin,
        // the remaining drag and end events are simply dropped. The call goes to the listener's
        // virtual method rather than its handler list, so a subclass's override also runs.
        if (DragListener* l = listener.get()) l->OnBeginDrag(e);
    }
    void OnDrag(engine::PointerEventData& e) override {
        if (DragListener* l = listener.get()) l->OnDrag(e);
    }
    void OnEndDrag(engine::PointerEventData& e) override {
        if (DragListener* l = listener.get()) l->OnEndDrag(e);
    }
};

// Passes begin drag, drag and end drag on to the objects below the pointer.
class DragPenetrater : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
  public:
    // Read at each event, so a change made during a drag applies from the next event on.
    bool isPenetrateOnce = true;

    // Add takes an object and Get a component, but both go through the same ComponentLookup.
    static DragPenetrater* Add(engine::GameObject* obj) {
        return ComponentLookup<DragPenetrater>::Get(obj);
    }
    static DragPenetrater* Get(engine::Component* c) {
        return ComponentLookup<DragPenetrater>::Get(c);
    }
    static void Remove(engine::GameObject* obj) { RemoveComponentOf<DragPenetrater>(obj); }
    // The test keeps a null component from being dereferenced; the object overload then receives
    // null.
    static void Remove(engine::Component* c) { Remove(c ? c->gameObject() : nullptr); }

    // These three are defined in the source file, which keeps the event passing header out of this
    // one.
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
};

}  // namespace pelorim
