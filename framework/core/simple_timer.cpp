#include "framework/core/simple_timer.h"

#include <algorithm>
#include <cmath>

namespace pelorim {

namespace {
// Stale queue entries are dropped in bulk once they outnumber the pending entries, which keeps
// the queue within a constant factor of the table at O(1) amortised a push.
constexpr size_t kStaleEntrySlack = 32;
}  // namespace

void SimpleTimer::AddTimer(float delay, Action callback) {
    if (!callback) return;
    if (delay <= 0) {
        callback();
        return;
    }
    const Pending pending{CurrentTime() + delay, ++lastStamp_};
    pending_.Put(callback, pending);
    // A trigger time that is not a number is never reached; it stays out of the ordered queue.
    if (!std::isnan(pending.trigger))
        Queue(Armed{pending.trigger, pending.stamp, pending_.PlaceOf(callback)});
}

void SimpleTimer::RemoveTimer(const Action& callback) {
    if (callback) pending_.Erase(callback);  // its queue entry is stale from now on
}

bool SimpleTimer::IsCurrent(const Armed& armed) {
    const Pending* pending = pending_.ValueAt(armed.place);
    return pending && pending->stamp == armed.stamp;
}

void SimpleTimer::Queue(const Armed& armed) {
    queue_.push_back(armed);
    std::push_heap(queue_.begin(), queue_.end());
    if (queue_.size() > 2 * pending_.size() + kStaleEntrySlack) {
        std::erase_if(queue_, [this](const Armed& a) { return !IsCurrent(a); });
        std::make_heap(queue_.begin(), queue_.end());
    }
}

void SimpleTimer::ClearAll() {
    pending_.Clear();
    queue_.clear();
    due_.clear();
}

void SimpleTimer::Update() {
    if (pending_.empty()) return;
    due_.clear();
    while (!queue_.empty() && queue_.front().trigger <= CurrentTime()) {
        std::pop_heap(queue_.begin(), queue_.end());
        const Armed armed = queue_.back();
        queue_.pop_back();
        if (IsCurrent(armed)) due_.push_back(Due{*pending_.KeyAt(armed.place), armed});
    }
    // Table order: the order of the places.
    std::sort(due_.begin(), due_.end(),
              [](const Due& a, const Due& b) { return a.armed.place < b.armed.place; });
    size_t i = 0;
    try {
        for (; i < due_.size(); ++i) {
            // Removed or set anew by an earlier callback of this pass: not due any more.
            if (!IsCurrent(due_[i].armed)) continue;
            Action callback = due_[i].callback;
            pending_.Erase(callback);
            callback();
        }
    } catch (...) {
        // The callbacks after the failing one keep their entries; their times wait in the queue
        // again unless a callback has set or removed them meanwhile.
        for (size_t j = i + 1; j < due_.size(); ++j)
            if (IsCurrent(due_[j].armed)) Queue(due_[j].armed);
        throw;
    }
}

}  // namespace pelorim
