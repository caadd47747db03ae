/*
 * Fires callbacks after a delay, a number of times or on every frame, all from one Update pass.
 * Each holding gets a growing number; timed ones also get a heap entry carrying the record's
 * stamp, while every-frame ones sit in a set. Update gathers what is due from both into due_,
 * sorts it by number and runs the callbacks from that snapshot. Re-arming or switching a record
 * does not search the heap: it raises the stamp, which makes older entries stale, and an enabled
 * record is then queued afresh in each timer named in holders_.
 */
#include "framework/core/timer.h"

#include <algorithm>
#include <cmath>

#include "framework/core/log_util.h"

namespace pelorim {

namespace {
// Update counts down before it compares with 0, so a start of 0 would become -1, which is
// INFINITE_LOOP, and -2 would only move further from 0.
bool ValidRepeatCount(int32_t count) {
    return count > 0 || count == Timer::INFINITE_LOOP;
}

// Dropping stale queue entries in bulk once they outnumber the holdings keeps the queue within a
// constant factor of the record list, at O(1) amortised a push.
constexpr size_t kQueueSlack = 32;
}  // namespace

// The first trigger time is fixed here, not when the record joins a list, so time spent between
// the two counts towards the delay.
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
    // Switching off needs this too: the new stamp voids the waiting entry, and Queue then refuses
    // the disabled record.
    Rearmed();
}

void TimerRecord::Rearmed() {
    // The stamp rises before queueing because Queue copies it; in the other order the new entries
    // would be stale at once.
    ++stamp_;
    for (Timer* holder : holders_) holder->QueueHoldings(*this);
}

// Only the owner lets go, and of one holding; other timers holding the record keep it.
void TimerRecord::Dispose() {
    if (Timer* owner = owner_.get()) owner->RemoveTimer(this);
}

// The record is returned even when AddTimer did not keep it. For a timed interval of 0 or less the
// callback has then already run once, whatever the count.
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
    // Checked ahead of Make, which would hand back a record even after AddTimer had refused it.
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
    // The everyFrame flag carries the interval of 0 past the check in AddTimer that would run the
    // callback on the spot.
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
    const uint64_t seq = ++lastSeq_;
    records_.emplace(seq, record);
    // For a record already held here try_emplace changes nothing; the new number goes to the end
    // of later, and holders_ still names this timer once.
    auto [held, fresh] = places_.try_emplace(record.get(), Holdings{seq, {}});
    if (fresh)
        record->holders_.push_back(this);
    else
        held->second.later.push_back(seq);
    if (record->everyFrame_)
        everyFrame_.insert(seq);
    else
        Queue(*record, seq);
}

void Timer::RemoveTimer(const TimerRecord* record) {
    auto it = places_.find(record);
    if (it == places_.end()) return;
    // The first holding goes, as a walk of the list in order would find it first.
    Holdings& holdings = it->second;
    const uint64_t seq = holdings.first;
    everyFrame_.erase(seq);
    auto held = records_.find(seq);
    // The list's pointer may be the last one, so it is moved out to keep the record alive while
    // holders_ is edited below.
    TimerRecordPtr keep = std::move(held->second);
    records_.erase(held);
    if (holdings.later.empty()) {
        places_.erase(it);
        std::erase(keep->holders_, this);
    } else {
        // The next oldest holding moves up: first 4 with later {7, 9} becomes first 7 with later
        // {9}.
        holdings.first = holdings.later.front();
        holdings.later.erase(holdings.later.begin());
    }
    // Its queue entries are stale now: their holding is gone.
}

void Timer::Queue(const TimerRecord& record, uint64_t seq) {
    // A trigger time that is not a number is never reached; it stays out of the ordered queue.
    if (!record.enabled_ || record.everyFrame_ || std::isnan(record.triggerTime_)) return;
    queue_.push_back(Armed{record.triggerTime_, record.stamp_, seq});
    std::push_heap(queue_.begin(), queue_.end());
    // With 10 holdings the limit is 52, so the 53rd entry sets off the sweep.
    if (queue_.size() > 2 * records_.size() + kQueueSlack) DropStaleEntries();
}

void Timer::QueueHoldings(const TimerRecord& record) {
    auto it = places_.find(&record);
    if (it == places_.end()) return;
    Queue(record, it->second.first);
    for (uint64_t seq : it->second.later) Queue(record, seq);
}

// Numbers are not reused, so an entry left by a removed holding cannot match a later one.
bool Timer::IsCurrent(const Armed& armed) const {
    auto it = records_.find(armed.seq);
    return it != records_.end() && it->second->stamp_ == armed.stamp;
}

void Timer::DropStaleEntries() {
    std::erase_if(queue_, [this](const Armed& a) { return !IsCurrent(a); });
    // Erasing from the middle breaks the heap order that push_heap and pop_heap rely on.
    std::make_heap(queue_.begin(), queue_.end());
}

void Timer::ReleaseAll() {
    // Records can outlive this timer through pointers kept elsewhere; a later SetEnabled would
    // otherwise reach it through holders_.
    for (auto& [seq, record] : records_) std::erase(record->holders_, this);
    places_.clear();
    records_.clear();
    everyFrame_.clear();
    queue_.clear();
}

Timer::~Timer() {
    ReleaseAll();
}

void Timer::ClearAll() {
    ReleaseAll();
    due_.clear();
}

void Timer::Update() {
    if (records_.empty()) return;
    due_.clear();
    // The timed records due now, from the front of the queue (the clock read for each), then in
    // the order of the list together with the enabled every-frame records.
    while (!queue_.empty() && queue_.front().trigger <= CurrentTime()) {
        std::pop_heap(queue_.begin(), queue_.end());
        const Armed armed = queue_.back();
        queue_.pop_back();
        if (IsCurrent(armed)) due_.push_back(Due{armed.seq, records_.at(armed.seq), armed, true});
    }
    for (uint64_t seq : everyFrame_) {
        const TimerRecordPtr& r = records_.at(seq);
        if (r->enabled_) due_.push_back(Due{seq, r, Armed{}, false});
    }
    // The heap yields trigger order, but firing follows the order of adding: if number 3 was due
    // at 1.0 and number 1 at 1.5, number 1 still fires first.
    std::sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) { return a.seq < b.seq; });
    due_.erase(std::unique(due_.begin(), due_.end(),
                           [](const Due& a, const Due& b) { return a.seq == b.seq; }),
               due_.end());

    // The index lives outside the try so that the handler knows which record failed. The loop
    // rereads the size each turn, so a callback's ClearAll, which empties due_, ends it.
    size_t i = 0;
    try {
        for (; i < due_.size(); ++i) {
            // This copy keeps the record alive when its own callback clears due_.
            TimerRecordPtr r = due_[i].record;
            bool finished = false;
            if (r->repeatCount_ != INFINITE_LOOP) {
                // A count of 3 shows the callbacks 2, 1 and 0 firings left, as the countdown comes
                // first.
                finished = --r->repeatCount_ == 0;
                if (finished) RemoveTimer(r.get());
            }
            if (!finished && !r->everyFrame_) {
                // Re-arming precedes the callback, so a callback that disables its record has the
                // last word, and one that throws leaves it armed. With interval 2 and trigger 10,
                // a firing at 10.5 sets 12.5, not 12.
                r->triggerTime_ = CurrentTime() + r->interval_;
                r->Rearmed();
            }
            if (r->callback_) r->callback_(*r);
        }
    } catch (...) {
        // The records after the failing one have not fired: they wait in the queue again with
        // the trigger time they had, unless a callback has re-armed or removed them meanwhile.
        for (size_t j = i + 1; j < due_.size(); ++j)
            if (due_[j].fromQueue && IsCurrent(due_[j].armed)) {
                // Every-frame records need no such step, since the next pass reads them from
                // everyFrame_ again.
                queue_.push_back(due_[j].armed);
                std::push_heap(queue_.begin(), queue_.end());
            }
        throw;
    }
}

}  // namespace pelorim
