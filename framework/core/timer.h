// Timer: a list of records with repeat counts, enable switches and every-frame records, fired by
// the component's once-a-frame pass.
//
// A record is due when it is enabled and every-frame, or when the clock (read for each record)
// has reached its trigger time; it fires at most once a frame, and a repeating record is re-armed
// from the clock at its firing, so missed intervals are not made up. During a pass:
// - records added join the list and are first examined in the next frame;
// - a record that an earlier callback disabled or removed still fires in this pass (a removed,
//   unfinished record fires this once more and then never again);
// - ClearAll ends the rest of the pass.
// A failing callback ends the pass (the engine logs it); the records after it keep their count
// and trigger time and fire in the next pass. Main thread only.
//
// Costs: adding, removing and finding a record are O(1); a pass costs O(log n) for each timed
// record that is due (armed records wait in a queue ordered by trigger time) plus one step for
// each every-frame record, however many records wait. A record may be held by several timers, and
// by one timer more than once (each holding fires); it tells every timer that holds it when its
// trigger time or enable switch changes, so that their queues follow.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "framework/core/timer_base.h"

namespace pelorim {

class Timer;

class TimerRecord {
  public:
    using Callback = std::function<void(TimerRecord&)>;

    TimerRecord(Timer* owner, int32_t repeatCount, float interval, Callback callback,
                std::vector<std::any> args, bool everyFrame);
    TimerRecord(const TimerRecord&) = delete;
    TimerRecord& operator=(const TimerRecord&) = delete;

    Timer* owner() const { return owner_.get(); }
    // Firings left; -1 for an endless record.
    int32_t repeatCount() const { return repeatCount_; }
    float interval() const { return interval_; }
    // The creator's context, read back by the callback.
    std::vector<std::any>& args() { return args_; }
    float triggerTime() const { return triggerTime_; }
    bool enabled() const { return enabled_; }
    bool everyFrame() const { return everyFrame_; }

    // Switching a timed record on restarts its countdown from now (time spent off is not
    // credited); setting the present state does nothing.
    void SetEnabled(bool on);
    // Takes the record out of its owner.
    void Dispose();

  private:
    friend class Timer;
    // A new trigger time or enable state: every holding timer queues the record afresh.
    void Rearmed();

    engine::Ref<Timer> owner_;
    std::vector<Timer*> holders_;  // the timers whose list holds the record, each once
    uint64_t stamp_ = 0;           // changes with each new trigger time or enable state
    int32_t repeatCount_;
    float interval_;
    Callback callback_;
    std::vector<std::any> args_;
    float triggerTime_;
    bool enabled_ = true;
    bool everyFrame_;
};

using TimerRecordPtr = std::shared_ptr<TimerRecord>;

class Timer final : public TimerBase {
  public:
    static constexpr int32_t INFINITE_LOOP = -1;

    // One-shot record (repeat count 1).
    TimerRecordPtr AddTimer(float delay, TimerRecord::Callback callback,
                            std::vector<std::any> args = {});
    // A count of 0 or below -1 is refused with a warning (null result): it could never end.
    TimerRecordPtr AddRepeatTimer(int32_t count, float interval, TimerRecord::Callback callback,
                                  std::vector<std::any> args = {});
    TimerRecordPtr AddLoopTimer(float interval, TimerRecord::Callback callback,
                                std::vector<std::any> args = {});
    // Fires every frame; interval 0.
    TimerRecordPtr AddFrameUpdateTimer(TimerRecord::Callback callback,
                                       std::vector<std::any> args = {});
    // A null record is ignored; a timed record with an interval <= 0 is not kept: its callback
    // runs at once with the record. Otherwise the record is appended.
    void AddTimer(const TimerRecordPtr& record);
    void RemoveTimer(const TimerRecord* record);
    bool Contains(const TimerRecord* record) const { return places_.count(record) != 0; }
    size_t Count() const { return records_.size(); }
    // now + interval on this timer's clock.
    float GetTriggerTime(float interval) const { return CurrentTime() + interval; }

    Timer() = default;
    ~Timer() override;
    void ClearAll() override;
    void Update() override;

  private:
    friend class TimerRecord;

    // A queue entry: holding `seq` of a record was armed for `trigger` when the record's stamp
    // was `stamp`. It is stale once the holding is gone or the record has been re-armed or
    // switched since; stale entries are skipped when they come up, or dropped in bulk.
    struct Armed {
        float trigger;
        uint64_t stamp;
        uint64_t seq;
        // std::push_heap keeps the largest first; the earliest trigger must come first.
        bool operator<(const Armed& o) const {
            return trigger != o.trigger ? trigger > o.trigger : seq > o.seq;
        }
    };
    struct Due {
        uint64_t seq;
        TimerRecordPtr record;
        Armed armed;  // the entry it came from (timed records)
        bool fromQueue;
    };

    TimerRecordPtr Make(int32_t count, float interval, TimerRecord::Callback callback,
                        std::vector<std::any> args, bool everyFrame);
    void Queue(const TimerRecord& record, uint64_t seq);
    // Queues every holding of the record here (called by TimerRecord::Rearmed).
    void QueueHoldings(const TimerRecord& record);
    bool IsCurrent(const Armed& armed) const;
    void DropStaleEntries();
    void ReleaseAll();

    // Each holding of a record gets a number that only grows, so that the numbers give the order
    // of the record list.
    std::unordered_map<uint64_t, TimerRecordPtr> records_;
    // A record's holdings here, in order; nearly always one, which needs no vector.
    struct Holdings {
        uint64_t first;
        std::vector<uint64_t> later;
    };
    std::unordered_map<const TimerRecord*, Holdings> places_;
    std::set<uint64_t> everyFrame_;
    std::vector<Armed> queue_;  // a heap: the earliest trigger first
    uint64_t lastSeq_ = 0;
    std::vector<Due> due_;
};

}  // namespace pelorim
