// The shared references every module base takes at its Init and drops at its Dispose.
#pragma once

namespace pelorim {

class ModuleMgr;
class ModelMsgDispatcher;
class IntMsgDispatcher;
class CtrlMsgDispatcher;
class UICtrlMsgDispatcher;
class DataChangeDispatcher;
class GameMsgDispatcher;

struct ModuleRefs {
    ModuleMgr* moduleMgr = nullptr;
    ModelMsgDispatcher* modelMsgDispatcher = nullptr;
    IntMsgDispatcher* intMsgDispatcher = nullptr;
    CtrlMsgDispatcher* ctrlMsgDispatcher = nullptr;
    UICtrlMsgDispatcher* uiCtrlMsgDispatcher = nullptr;
    DataChangeDispatcher* dataChangeDispatcher = nullptr;
    GameMsgDispatcher* gameMsgDispatcher = nullptr;

    // Takes each reference from its singleton.
    void Fetch();
    void Release() { *this = ModuleRefs{}; }
};

}  // namespace pelorim
