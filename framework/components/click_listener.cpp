/*
 * Turns pointer events into callbacks and tracks a press with isPressing, isLongPressed and
 * pressTime. Pointer down starts the clock, Update polls it, and pointer up or exit ends the
 * press. The connector calls the same methods on another listener, so the press state lives there,
 * while the penetrater keeps no press state and hands each event to EventPassUtil.
 */
#include "framework/components/click_listener.h"

#include "engine/engine.h"
#include "framework/components/event_pass_util.h"

namespace pelorim {

using engine::EventTriggerType;
using engine::PointerEventData;

void ClickListener::ClearAllEvent() {
    onPointerEnter.Clear();
    onPointerExit.Clear();
    onClickDown.Clear();
    onClickUp.Clear();
    onClick.Clear();
    onDblClick.Clear();
    onLongPress.Clear();
    onLongPressUp.Clear();
}

void ClickListener::OnPointerEnter(PointerEventData& e) {
    onPointerEnter.Invoke(e);
}

void ClickListener::OnPointerExit(PointerEventData& e) {
    // Handlers run before the flags are reset, so they can still read whether a press or long
    // press was under way.
    onPointerExit.Invoke(e);
    isPressing = false;
    isLongPressed = false;
}

void ClickListener::OnPointerDown(PointerEventData& e) {
    onClickDown.Invoke(e);
    isPressing = true;
    isLongPressed = false;
    pressTime = engine::Time::time();
}

void ClickListener::Update() {
    if (!isPressing || isLongPressed) return;
    // With a duration of 1 and a press at 10.0, an Update at 10.9 returns and one at 11.0 fires.
    if (engine::Time::time() - pressTime < longPressDuration) return;
    // Set before the handlers run, so a reset they cause, for example through OnPointerExit, is
    // not overwritten.
    isLongPressed = true;
    onLongPress.Invoke(gameObject());
}

void ClickListener::OnPointerUp(PointerEventData& e) {
    onClickUp.Invoke(e);
    isPressing = false;
    if (isLongPressed) onLongPressUp.Invoke(e);
}

void ClickListener::OnPointerClick(PointerEventData& e) {
    if (onDblClick.HasHandler() && e.clickCount == 2) onDblClick.Invoke(e);
    // The press that fired a long press is not also a click; the flag outlives the pointer up
    // and clears on the next down or exit.
    if (onLongPress.HasHandler() && isLongPressed) return;
    onClick.Invoke(e);
}

// The long press is polled in the listener's own Update, so its handlers get the listener's
// object, not the connector's.
void ClickConnector::OnPointerEnter(PointerEventData& e) {
    if (ClickListener* l = listener.get()) l->OnPointerEnter(e);
}
void ClickConnector::OnPointerExit(PointerEventData& e) {
    if (ClickListener* l = listener.get()) l->OnPointerExit(e);
}
void ClickConnector::OnPointerDown(PointerEventData& e) {
    if (ClickListener* l = listener.get()) l->OnPointerDown(e);
}
void ClickConnector::OnPointerUp(PointerEventData& e) {
    if (ClickListener* l = listener.get()) l->OnPointerUp(e);
}
void ClickConnector::OnPointerClick(PointerEventData& e) {
    if (ClickListener* l = listener.get()) l->OnPointerClick(e);
}

void ClickPenetrater::OnPointerDown(PointerEventData& e) {
    EventPassUtil::PassPointerEvent(e, EventTriggerType::PointerDown, isPenetrateOnce);
}
void ClickPenetrater::OnPointerUp(PointerEventData& e) {
    EventPassUtil::PassPointerEvent(e, EventTriggerType::PointerUp, isPenetrateOnce);
}
void ClickPenetrater::OnPointerClick(PointerEventData& e) {
    EventPassUtil::PassPointerEvent(e, EventTriggerType::PointerClick, isPenetrateOnce);
}

}  // namespace pelorim
