// DelayCallMgr: runs an action once after a delay of scaled game time, and lets the caller cancel
// it. Each call is one frame-spanning routine on the engine object of CoroutineMgr, so pending
// calls go with that object at quit; the manager itself keeps no list of them.
//
// A delay of zero or less still runs the action on a later frame, never inside the call. Stopping
// a call whose action has run, or an empty handle, does nothing. Main thread only.
#pragma once

#include <functional>

#include "engine/routine.h"
#include "framework/core/mgr.h"

namespace pelorim {

class DelayCallMgr final : public BaseMgr<DelayCallMgr> {
  public:
    engine::RoutineHandle DelayCall(float seconds, std::function<void()> action);
    void StopDelayCall(const engine::RoutineHandle& handle);
};

}  // namespace pelorim
