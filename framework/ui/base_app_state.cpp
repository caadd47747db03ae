#include "framework/ui/base_app_state.h"

#include "engine/tween.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"

namespace pelorim {

void BaseAppState::Enter() {
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::ShowLoadingUI);
    OnEnter();
}

void BaseAppState::SwitchSceneComplete(const std::any& arg) {
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::StageSwitched, std::any(StateId()));
    OnSwitchSceneComplete(arg);
}

void BaseAppState::HideLoadingUI(bool delayed) {
    auto hide = [] { AppMsgDispatcher::Instance()->Dispatch(AppMsg::HideLoadingUI); };
    if (delayed) {
        engine::Tweens::DelayedCall(HideLoadingDelay, hide);
    } else {
        hide();
    }
}

}  // namespace pelorim
