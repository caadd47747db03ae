// CoroutineMgr: starts and stops frame-spanning routines on its own component, and offers two
// ready-made routines. Its routines end with the component. Main thread only.
#pragma once

#include <any>
#include <functional>

#include "engine/routine.h"
#include "framework/core/mgr.h"

namespace pelorim {

class CoroutineMgr final : public BaseMonoMgr<CoroutineMgr> {
  public:
    // Runs the routine up to its first wait and returns its handle.
    engine::RoutineHandle StartRoutine(engine::Routine routine);
    void StopRoutine(engine::RoutineHandle handle);
    void StopRoutine(const engine::Routine& routine);
    void StopAllRoutine();

    // Calls the action after the given number of frames; with 0 (or fewer) inside this call.
    engine::RoutineHandle WaitForFrames(int frames, std::function<void()> action);

    // A routine (not started) that waits until the condition holds, testing it at once and then
    // once a frame, and then calls the action when there is one (with the argument).
    static engine::Routine StartJobUntil(std::function<bool()> condition,
                                         std::function<void()> action);
    static engine::Routine StartJobUntil(std::function<bool()> condition,
                                         std::function<void(const std::any&)> action, std::any obj);

    void OnDestroy() override { StopAllRoutine(); }
};

}  // namespace pelorim
