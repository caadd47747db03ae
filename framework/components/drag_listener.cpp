/*
 * Empties the drag listener's handler lists and sends the penetrater's drag events to
 * EventPassUtil, each under its own trigger type.
 */
#include "framework/components/drag_listener.h"

#include "framework/components/event_pass_util.h"

namespace pelorim {

using engine::EventTriggerType;

// OnDestroy relies on this to drop the handlers, so a handler list added to the class needs a line
// here too.
void DragListener::ClearAllEvent() {
    onInitializePotentialDrag.Clear();
    onBeginDrag.Clear();
    onDrag.Clear();
    onEndDrag.Clear();
    onDrop.Clear();
    onClickDown.Clear();
    onClickUp.Clear();
    onClick.Clear();
    onUpdateSelect.Clear();
}

void DragPenetrater::OnBeginDrag(engine::PointerEventData& e) {
    EventPassUtil::PassDragEvent(e, EventTriggerType::BeginDrag, isPenetrateOnce);
}
void DragPenetrater::OnDrag(engine::PointerEventData& e) {
    EventPassUtil::PassDragEvent(e, EventTriggerType::Drag, isPenetrateOnce);
}
void DragPenetrater::OnEndDrag(engine::PointerEventData& e) {
    EventPassUtil::PassDragEvent(e, EventTriggerType::EndDrag, isPenetrateOnce);
}

}  // namespace pelorim
