/*
 * Builds frame-by-frame waits as coroutines and hands them to the engine's routine scheduler, with
 * this component as their owner. WaitForFrames starts its routine itself, while StartJobUntil only
 * returns one for the caller to start.
 */
#include "framework/core/coroutine_mgr.h"

#include "engine/engine.h"

namespace pelorim {

namespace {

// With 2 frames it waits at loop 0 and 1 and calls at loop 2. The parameters are taken by value
// because the coroutine outlives the call that made it.
engine::Routine FramesRoutine(int frames, std::function<void()> func) {
    for (int loop = 0;; ++loop) {
        if (loop >= frames) {
            if (func) func();
            co_return;
        }
        co_await engine::WaitForNextFrame();
    }
}

// An empty condition counts as already met, so the action then runs without any wait.
engine::Routine UntilRoutine(std::function<bool()> funtion, std::function<void()> action) {
    while (funtion && !funtion()) co_await engine::WaitForNextFrame();
    if (action) action();
}

engine::Routine UntilRoutineWith(std::function<bool()> funtion,
                                 std::function<void(const std::any&)> action, std::any obj) {
    while (funtion && !funtion()) co_await engine::WaitForNextFrame();
    if (action) action(obj);
}

}  // namespace

engine::RoutineHandle CoroutineMgr::StartRoutine(engine::Routine routine) {
    return engine::Engine::Get().routines().Start(this, std::move(routine));
}

void CoroutineMgr::StopRoutine(engine::RoutineHandle handle) {
    engine::Engine::Get().routines().Stop(handle);
}

void CoroutineMgr::StopRoutine(const engine::Routine& routine) {
    engine::Engine::Get().routines().Stop(routine);
}

void CoroutineMgr::StopAllRoutine() {
    // Does nothing when there is no current engine, so OnDestroy can call it then too.
    if (auto* eng = engine::Engine::Current()) eng->routines().StopAll(this);
}

engine::RoutineHandle CoroutineMgr::WaitForFrames(int frames, std::function<void()> action) {
    return StartRoutine(FramesRoutine(frames, std::move(action)));
}

engine::Routine CoroutineMgr::StartJobUntil(std::function<bool()> condition,
                                            std::function<void()> action) {
    return UntilRoutine(std::move(condition), std::move(action));
}

engine::Routine CoroutineMgr::StartJobUntil(std::function<bool()> condition,
                                            std::function<void(const std::any&)> action,
                                            std::any obj) {
    return UntilRoutineWith(std::move(condition), std::move(action), std::move(obj));
}

}  // namespace pelorim
