#include "framework/ui/base_ctrl.h"

#include "framework/core/dispatchers.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

void ModuleRefs::Fetch() {
    moduleMgr = ModuleMgr::Instance();
    modelMsgDispatcher = ModelMsgDispatcher::Instance();
    intMsgDispatcher = IntMsgDispatcher::Instance();
    ctrlMsgDispatcher = CtrlMsgDispatcher::Instance();
    uiCtrlMsgDispatcher = UICtrlMsgDispatcher::Instance();
    dataChangeDispatcher = DataChangeDispatcher::Instance();
    gameMsgDispatcher = GameMsgDispatcher::Instance();
}

void BaseCtrl::Construct() {
    if (!isEnable_) return;
    OnConstruct();
    isConstructed_ = true;
}

void BaseCtrl::Init() {
    if (!isEnable_) return;
    FetchRefs();
    AddListener();
    AddNetListener();
    OnInit();
}

void BaseCtrl::StartUp() {
    if (!isEnable_) return;
    OnStartUp();
}

void BaseCtrl::ReadData() {
    OnReadData();
}

void BaseCtrl::StartGame() {
    if (!isEnable_) return;
    OnStartGame();
}

void BaseCtrl::Dispose() {
    if (!isEnable_) return;
    RemoveListener();
    RemoveNetListener();
    subs_.Clear();
    OnDispose();
    ReleaseRefs();
    isConstructed_ = false;
}

}  // namespace pelorim
