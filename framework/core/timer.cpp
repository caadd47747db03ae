#include "framework/core/timer.h"

#include <algorithm>

#include "framework/core/log_util.h"

namespace pelorim {

namespace {
bool ValidRepeatCount(int32_t count) {
    return count > 0 || count == Timer::INFINITE_LOOP;
}
}  // namespace

TimerRecord::TimerRecord(Timer* owner, int32_t repeatCount, float interval, Callback callback,
                         std::vector<std::any> args, bool everyFrame)
    : owner_(owner),
      repeatCount_(repeatCount),
      interval_(interval),
      callback_(std::move(callback)),
      args_(std::move(args)),
      triggerTime_(owner ? owner->GetTriggerTime(interval) : interval),
      everyFrame_(everyFrame) {}

void TimerRecord::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on && !everyFrame_) triggerTime_ = owner_ ? owner_->GetTriggerTime(interval_) : interval_;
}

void TimerRecord::Dispose() {
    if (Timer* owner = owner_.get()) owner->RemoveTimer(this);
}

TimerRecordPtr Timer::Make(int32_t count, float interval, TimerRecord::Callback callback,
                           std::vector<std::any> args, bool everyFrame) {
    auto record = std::make_shared<TimerRecord>(this, count, interval, std::move(callback),
                                                std::move(args), everyFrame);
    AddTimer(record);
    return record;
}

TimerRecordPtr Timer::AddTimer(float delay, TimerRecord::Callback callback,
                               std::vector<std::any> args) {
    return Make(1, delay, std::move(callback), std::move(args), false);
}

TimerRecordPtr Timer::AddRepeatTimer(int32_t count, float interval, TimerRecord::Callback callback,
                                     std::vector<std::any> args) {
    if (!ValidRepeatCount(count)) {
        LogUtil::LogWarningFormat(
            "[Timer]AddRepeatTimer refused: repeat count {0} is neither positive nor -1", count);
        return nullptr;
    }
    return Make(count, interval, std::move(callback), std::move(args), false);
}

TimerRecordPtr Timer::AddLoopTimer(float interval, TimerRecord::Callback callback,
                                   std::vector<std::any> args) {
    return Make(INFINITE_LOOP, interval, std::move(callback), std::move(args), false);
}

TimerRecordPtr Timer::AddFrameUpdateTimer(TimerRecord::Callback callback,
                                          std::vector<std::any> args) {
    return Make(INFINITE_LOOP, 0, std::move(callback), std::move(args), true);
}

void Timer::AddTimer(const TimerRecordPtr& record) {
    if (!record) return;
    if (!ValidRepeatCount(record->repeatCount_)) {
        LogUtil::LogWarningFormat(
            "[Timer]AddTimer refused: repeat count {0} is neither positive nor -1",
            record->repeatCount_);
        return;
    }
    if (!record->everyFrame_ && record->interval_ <= 0) {
        if (record->callback_) record->callback_(*record);
        return;
    }
    records_.push_back(record);
}

void Timer::RemoveTimer(const TimerRecord* record) {
    auto it = std::find_if(records_.begin(), records_.end(),
                           [record](auto& r) { return r.get() == record; });
    if (it != records_.end()) records_.erase(it);
}

bool Timer::Contains(const TimerRecord* record) const {
    return std::any_of(records_.begin(), records_.end(),
                       [record](auto& r) { return r.get() == record; });
}

void Timer::ClearAll() {
    records_.clear();
    due_.clear();
}

void Timer::Update() {
    if (records_.empty()) return;
    due_.clear();
    for (auto& r : records_)
        if (r->enabled_ && (r->everyFrame_ || r->triggerTime_ <= CurrentTime())) due_.push_back(r);
    for (size_t i = 0; i < due_.size(); ++i) {
        TimerRecordPtr r = due_[i];
        bool finished = false;
        if (r->repeatCount_ != INFINITE_LOOP) {
            finished = --r->repeatCount_ == 0;
            if (finished) RemoveTimer(r.get());
        }
        if (!finished && !r->everyFrame_) r->triggerTime_ = CurrentTime() + r->interval_;
        if (r->callback_) r->callback_(*r);
    }
}

}  // namespace pelorim
