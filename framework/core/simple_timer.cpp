#include "framework/core/simple_timer.h"

namespace pelorim {

void SimpleTimer::AddTimer(float delay, Action callback) {
    if (!callback) return;
    if (delay <= 0) {
        callback();
        return;
    }
    pending_.Put(callback, CurrentTime() + delay);
}

void SimpleTimer::RemoveTimer(const Action& callback) {
    if (callback) pending_.Erase(callback);
}

void SimpleTimer::ClearAll() {
    pending_.Clear();
    due_.clear();
}

void SimpleTimer::Update() {
    if (pending_.empty()) return;
    due_.clear();
    pending_.ForEach([this](const Action& callback, float triggerTime) {
        if (triggerTime <= CurrentTime()) due_.push_back(callback);
    });
    for (size_t i = 0; i < due_.size(); ++i) {
        Action callback = due_[i];
        pending_.Erase(callback);
        callback();
    }
}

}  // namespace pelorim
