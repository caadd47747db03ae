#include "framework/kernel/global_mgr.h"

#include <algorithm>

#include "framework/kernel/dispatchers.h"
#include "framework/kernel/log_util.h"
#include "framework/kernel/msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "framework/util/scene_object_util.h"

namespace pelorim {

void GlobalMgr::AddMgr(IMgr* mgr) {
    if (!mgr || std::find(managers_.begin(), managers_.end(), mgr) != managers_.end()) return;
    managers_.push_back(mgr);
}

void GlobalMgr::StartUp() {
    LogUtil::Log("[GlobalMgr]StartUp Start");
    for (IMgr* m : managers_) m->Init();
    for (IMgr* m : managers_) m->StartUp();
    ModuleMgr::Instance()->StartUpAllModule();
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::StartUpDone);
    LogUtil::Log("[GlobalMgr]StartUp End");
}

void GlobalMgr::DisposeAll() {
    for (IMgr* m : managers_) m->DisposeBefore();
    for (IMgr* m : managers_) m->Dispose();
    SceneObjectUtil::Destroy(FrameObjects.MonoManager.get());
    managers_.clear();
}

void GlobalMgr::Dispose() {
    managers_.clear();
    Singleton::Dispose();
}

}  // namespace pelorim
