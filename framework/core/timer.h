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
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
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
    engine::Ref<Timer> owner_;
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
    bool Contains(const TimerRecord* record) const;
    size_t Count() const { return records_.size(); }
    // now + interval on this timer's clock.
    float GetTriggerTime(float interval) const { return CurrentTime() + interval; }

    void ClearAll() override;
    void Update() override;

  private:
    TimerRecordPtr Make(int32_t count, float interval, TimerRecord::Callback callback,
                        std::vector<std::any> args, bool everyFrame);

    std::vector<TimerRecordPtr> records_;
    std::vector<TimerRecordPtr> due_;
};

}  // namespace pelorim
