// Click input on an object as plain callbacks: enter, exit, down, up, click, double click and
// long press; a connector that forwards its own object's clicks to a listener elsewhere, and a
// penetrater that passes presses on to the objects below.
//
// Long press: a press held for `longPressDuration` seconds of scaled game time fires
// `onLongPress` once (with the listener's object); the release then calls `onClickUp` and
// `onLongPressUp`, and the click that follows is not reported when `onLongPress` has a handler.
// Leaving the object cancels the press. A click with click count 2 also calls `onDblClick`
// before `onClick`.
#pragma once

#include "engine/collider.h"
#include "engine/event_data.h"
#include "framework/components/event_handler_list.h"
#include "framework/components/listener_lookup.h"

namespace pelorim {

class ClickListener : public engine::Component,
                      public ListenerLookup<ClickListener>,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
  public:
    PointerEventHandler onPointerEnter;
    PointerEventHandler onPointerExit;
    PointerEventHandler onClickDown;
    PointerEventHandler onClickUp;
    PointerEventHandler onClick;
    PointerEventHandler onDblClick;
    EngineObjectHandler onLongPress;
    PointerEventHandler onLongPressUp;
    float longPressDuration = 1;
    bool isPressing = false;
    bool isLongPressed = false;
    float pressTime = 0;
    engine::Ref<engine::BoxCollider2D> boxCollider2D;
    engine::Ref<engine::BoxCollider> boxCollider;

    engine::BoxCollider2D* GetBoxCollider2D() { return CachedCollider(*this, boxCollider2D); }
    engine::BoxCollider* GetBoxCollider() { return CachedCollider(*this, boxCollider); }
    void ClearAllEvent();

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void Update() override;
    void OnDestroy() override { ClearAllEvent(); }
};

// Forwards enter, exit, down, up and click of its own object to `listener`, which then runs its
// press state and long press for this object. Without a listener every event is ignored.
class ClickConnector : public engine::Component,
                       public ComponentLookup<ClickConnector>,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler {
  public:
    engine::Ref<ClickListener> listener;

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
};

// Passes pointer down, up and click on to the objects below the pointer.
class ClickPenetrater : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler {
  public:
    bool isPenetrateOnce = true;

    static ClickPenetrater* Add(engine::GameObject* obj) {
        return ComponentLookup<ClickPenetrater>::Get(obj);
    }
    static ClickPenetrater* Add(engine::Component* c) {
        return ComponentLookup<ClickPenetrater>::Get(c);
    }
    static void Remove(engine::GameObject* obj) { RemoveComponentOf<ClickPenetrater>(obj); }
    static void Remove(engine::Component* c) { Remove(c ? c->gameObject() : nullptr); }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
};

}  // namespace pelorim
