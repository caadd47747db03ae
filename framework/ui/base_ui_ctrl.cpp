#include "framework/ui/base_ui_ctrl.h"

#include "framework/core/dispatchers.h"
#include "framework/core/red_dot_dispatcher.h"

namespace pelorim {

void BaseUICtrl::Open(const std::any& arg) {
    if (uint32_t id = OpenMsgId(); id != 0)
        UICtrlMsgDispatcher::Instance()->Dispatch(id, arg);
    else
        OnOpenUI(arg);
}

void BaseUICtrl::Close(const std::any& arg) {
    if (uint32_t id = CloseMsgId(); id != 0)
        UICtrlMsgDispatcher::Instance()->Dispatch(id, arg);
    else
        OnCloseUI(arg);
}

void BaseUICtrl::FetchRefs() {
    BaseCtrl::FetchRefs();
    redDotDispatcher_ = RedDotDispatcher::Instance();
}

void BaseUICtrl::ReleaseRefs() {
    BaseCtrl::ReleaseRefs();
    redDotDispatcher_ = nullptr;
}

}  // namespace pelorim
