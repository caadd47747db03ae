#include "framework/components/wait_for_thread_task.h"

#include <thread>

#include "engine/debug.h"

namespace pelorim {

WaitForThreadTask::WaitForThreadTask(std::function<void()> taskFunc, ThreadPriority priority)
    : state_(std::make_shared<State>()), priority_(priority) {
    // Thread priorities are the platform's to grant; a desktop host runs every worker at its
    // default priority.
    std::thread worker([state = state_, task = std::move(taskFunc)] {
        try {
            if (task) task();
        } catch (const std::exception& e) {
            std::lock_guard lock(state->errorMutex);
            state->error = std::current_exception();
            engine::Debug::LogError(std::string("[WaitForThreadTask]Task failed: ") + e.what());
        } catch (...) {
            std::lock_guard lock(state->errorMutex);
            state->error = std::current_exception();
            engine::Debug::LogError("[WaitForThreadTask]Task failed");
        }
        state->running.store(false, std::memory_order_release);
    });
    // A background worker: it does not hold the process open.
    worker.detach();
}

WaitForThreadTask::~WaitForThreadTask() = default;

void WaitForThreadTask::Stop() {
    state_->running.store(false, std::memory_order_release);
}

std::exception_ptr WaitForThreadTask::error() const {
    std::lock_guard lock(state_->errorMutex);
    return state_->error;
}

}  // namespace pelorim
