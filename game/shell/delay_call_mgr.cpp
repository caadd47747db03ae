#include "game/shell/delay_call_mgr.h"

#include "framework/core/coroutine_mgr.h"

namespace pelorim {

namespace {

// Both routines take their inputs by value: they outlive the call that started them.
engine::Routine DelayRoutine(float seconds, std::function<void()> action) {
    co_await engine::WaitForSeconds(seconds);
    if (action) action();
}

// A wait of nothing could end in the resume pass of the frame that is running; the next frame
// keeps the action out of the call in every case.
engine::Routine NextFrameRoutine(std::function<void()> action) {
    co_await engine::WaitForNextFrame();
    if (action) action();
}

}  // namespace

engine::RoutineHandle DelayCallMgr::DelayCall(float seconds, std::function<void()> action) {
    auto* host = CoroutineMgr::Instance();
    if (seconds <= 0) return host->StartRoutine(NextFrameRoutine(std::move(action)));
    return host->StartRoutine(DelayRoutine(seconds, std::move(action)));
}

void DelayCallMgr::StopDelayCall(const engine::RoutineHandle& handle) {
    if (handle) CoroutineMgr::Instance()->StopRoutine(handle);
}

}  // namespace pelorim
