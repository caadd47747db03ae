#include "framework/components/event_listener.h"

#include "framework/components/event_pass_util.h"

namespace pelorim {

using engine::EventTriggerType;

void EventListener::ClearAllEvent() {
    for (PointerEventHandler* h :
         {&onClickDown, &onClickUp, &onClick, &onInitializePotentialDrag, &onBeginDrag, &onDrag,
          &onEndDrag, &onDrop, &onPointerEnter, &onPointerExit, &onScroll})
        h->Clear();
    for (BaseEventHandler* h : {&onSubmit, &onSelect, &onDeselect, &onUpdateSelect}) h->Clear();
}

void EventPenetrater::OnPointerDown(E& e) {
    EventPassUtil::PassPointerEvent(e, EventTriggerType::PointerDown, isPenetrateOnce);
}
void EventPenetrater::OnPointerUp(E& e) {
    EventPassUtil::PassPointerEvent(e, EventTriggerType::PointerUp, isPenetrateOnce);
}
void EventPenetrater::OnPointerClick(E& e) {
    EventPassUtil::PassPointerEvent(e, EventTriggerType::PointerClick, isPenetrateOnce);
}
void EventPenetrater::OnBeginDrag(E& e) {
    EventPassUtil::PassDragEvent(e, EventTriggerType::BeginDrag, isPenetrateOnce);
}
void EventPenetrater::OnDrag(E& e) {
    EventPassUtil::PassDragEvent(e, EventTriggerType::Drag, isPenetrateOnce);
}
void EventPenetrater::OnEndDrag(E& e) {
    EventPassUtil::PassDragEvent(e, EventTriggerType::EndDrag, isPenetrateOnce);
}
void EventPenetrater::OnScroll(E& e) {
    EventPassUtil::PassDragEvent(e, EventTriggerType::Scroll, isPenetrateOnce);
}

}  // namespace pelorim
