// A wait object for frame-spanning routines that runs a task on a background worker thread:
// `keepWaiting` answers true until the task has ended, and a routine that waits on it resumes on
// the main thread in the first frame after that, where it may read what the task wrote.
//
// The running flag is cleared with release order and read with acquire order, so everything the
// task wrote is visible once `keepWaiting` reads false. The task must not touch engine objects.
// A task that ends by an exception also clears the flag; the failure is logged and kept in
// `error()`. The worker holds its own share of the state, so the wait object may go first.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace pelorim {

enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

class WaitForThreadTask {
  public:
    WaitForThreadTask(std::function<void()> taskFunc, ThreadPriority priority);
    ~WaitForThreadTask();
    WaitForThreadTask(const WaitForThreadTask&) = delete;
    WaitForThreadTask& operator=(const WaitForThreadTask&) = delete;

    bool keepWaiting() const { return state_->running.load(std::memory_order_acquire); }
    // Stops waiting at once. The worker cannot be cut off inside the task: it finishes on its own,
    // and nobody waits for its results any more.
    void Stop();

    ThreadPriority priority() const { return priority_; }
    // The task's exception, when it ended by one (read once `keepWaiting` is false).
    std::exception_ptr error() const;

  private:
    struct State {
        std::atomic<bool> running{true};
        mutable std::mutex errorMutex;
        std::exception_ptr error;
    };
    std::shared_ptr<State> state_;
    ThreadPriority priority_;
};

}  // namespace pelorim
