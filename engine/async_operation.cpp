/*
 * Completes an operation once and runs its waiting callbacks in registration order.
 */
#include "engine/async_operation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (!callback) return;
    if (done_) {
        callback();
        return;
    }
    completed_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (done_) return;
    // Set first, so a callback registered by another callback runs immediately instead of being
    // queued.
    done_ = true;
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& cb : callbacks) cb();
}

}  // namespace engine
