/*
 * Keeps the feature switch tables and four UI flags per engine, and turns some flag changes into
 * controller messages. Each setter stores its flag before it dispatches, so a listener that reads
 * the flag back sees the new value. Only one direction is announced: broadcasts allowed, update
 * panel closed, animation ended. The opposite changes and the transition flag are silent.
 */
#include "game/shell/feature_switches.h"

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/shell/ui_globals.h"

namespace pelorim {

FeatureSwitchesTable& FeatureSwitches() {
    return PerEngine<FeatureSwitchesTable>();
}

InitChainSwitchesTable& InitChainSwitches() {
    return PerEngine<InitChainSwitchesTable>();
}

namespace {

struct UIGlobalsState {
    bool broadcastAllowed = true;
    bool transitionAllowed = true;
    bool updatePanelShown = false;
    bool uiAnimationPlaying = false;
};

UIGlobalsState& State() {
    return PerEngine<UIGlobalsState>();
}

}  // namespace

bool UIGlobals::BroadcastAllowed() {
    return State().broadcastAllowed;
}

void UIGlobals::SetBroadcastAllowed(bool allowed) {
    State().broadcastAllowed = allowed;
    // Goes out on each call with true, even if broadcasts were already allowed, so listeners must
    // bear repeats.
    if (allowed) CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::BroadcastResume);
}

bool UIGlobals::TransitionAllowed() {
    return State().transitionAllowed;
}

void UIGlobals::SetTransitionAllowed(bool allowed) {
    State().transitionAllowed = allowed;
}

bool UIGlobals::UpdatePanelShown() {
    return State().updatePanelShown;
}

void UIGlobals::SetUpdatePanelShown(bool shown) {
    State().updatePanelShown = shown;
    if (shown) return;
    LogUtil::Log("我关闭了更新界面");
    // With the weak-network switch on, the closing is stored and logged but not announced.
    if (!FrameworkAppConfig().IsWeakNetworkEnabled)
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::UpdatePanelClosed);
}

bool UIGlobals::UIAnimationPlaying() {
    return State().uiAnimationPlaying;
}

void UIGlobals::SetUIAnimationPlaying(bool playing) {
    State().uiAnimationPlaying = playing;
    if (playing) return;
    LogUtil::Log("我停止了动画界面");
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::UIAnimationFinished);
}

}  // namespace pelorim
