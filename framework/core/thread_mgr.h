// ThreadMgr: runs actions on pool threads, at most `MaxAsyncThreads` at a time, and queues
// actions for the main thread, to run at its next drain or after a delay on the scaled game
// clock. The drain runs in the component's frame hook.
//
// - Immediate actions queued while a drain runs (also by the drained actions) run at the next
//   drain; timed actions found due run in queue order.
// - A failing action is logged and the rest of its batch still runs.
// - A failing pool job ends only that job; the running count falls all the same.
// The immediate and the timed list each have their own lock; the main thread copies under the
// lock and calls outside it, and no lock is taken inside another. The cap of eight jobs is soft:
// the test and the increment of the running count are two steps.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/thread_pool.h"
#include "framework/core/mgr.h"

namespace pelorim {

class ThreadMgr final : public BaseMonoMgr<ThreadMgr> {
  public:
    static constexpr int MaxAsyncThreads = 8;

    // Any thread. Waits (1 ms naps) while eight jobs run, then queues the action on the pool.
    void RunAsyncThread(std::function<void()> action);
    // Any thread. Same as RunMainThread(0, action).
    void RunMainThread(std::function<void()> action);
    // Any thread. Delay 0: the next drain; else the first drain at or after the game clock at
    // the call plus the delay (a worker reads the clock as of the frame's start).
    void RunMainThread(float delay, std::function<void()> action);

    // Pool jobs started and not yet finished.
    int RunningCount() const { return running_.load(); }

    void Awake() override;
    void Update() override;
    // Lets the queued jobs finish, then stops the pool threads.
    void OnDestroy() override;

  private:
    struct TimedAction {
        float dueTime;
        std::function<void()> action;
    };
    static void RunGuarded(const std::function<void()>& action);

    std::unique_ptr<engine::ThreadPool> pool_;
    std::atomic<int> running_{0};
    std::atomic<float> gameClock_{0};
    int clockHook_ = 0;
    std::mutex immediateLock_;
    std::vector<std::function<void()>> immediate_;
    std::vector<std::function<void()>> drain_;
    std::mutex timedLock_;
    std::vector<TimedAction> timed_;
    std::vector<TimedAction> due_;
};

}  // namespace pelorim
