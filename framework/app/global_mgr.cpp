/*
 * Takes the registered managers through start and disposal in two passes each, so that one phase
 * is over for the whole list before the next begins.
 */
#include "framework/app/global_mgr.h"

#include <algorithm>

#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/scene_object_util.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

void GlobalMgr::AddMgr(IMgr* mgr) {
    if (!mgr || std::find(managers_.begin(), managers_.end(), mgr) != managers_.end()) return;
    managers_.push_back(mgr);
}

void GlobalMgr::StartUp() {
    LogUtil::Log("[GlobalMgr]StartUp Start");
    // Two loops, so a manager's StartUp can rely on the Init of managers later in the list.
    for (IMgr* m : managers_) m->Init();
    for (IMgr* m : managers_) m->StartUp();
    ModuleMgr::Instance()->StartUpAllModule();
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::StartUpDone);
    LogUtil::Log("[GlobalMgr]StartUp End");
}

void GlobalMgr::DisposeAll() {
    for (IMgr* m : managers_) m->DisposeBefore();
    for (IMgr* m : managers_) m->Dispose();
    SceneObjectUtil::Destroy(FrameObjects().MonoManager.get());
    managers_.clear();
}

void GlobalMgr::Dispose() {
    // Only forgets the pointers, so DisposeAll has to run first.
    managers_.clear();
    Singleton::Dispose();
}

}  // namespace pelorim
