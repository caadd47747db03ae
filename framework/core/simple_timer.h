// SimpleTimer: at most one pending call per callback, fired by the component's once-a-frame pass.
//
// A pass collects the callbacks due at its start (the clock read for each entry) in table order,
// then, for each in turn that still holds the entry it was due with, removes its entry and calls
// it. So during a pass:
// - a due callback that an earlier callback removed does not run (one that an earlier callback
//   set to a new time runs at that time instead);
// - a callback that adds itself again gets a fresh entry for a later frame;
// - ClearAll empties the due list too and ends the pass.
// A failing callback ends the pass (the engine logs it); the due callbacks after it keep their
// entries and fire in the next pass. Main thread only.
//
// Costs: adding and removing a callback are O(1) (plus O(log n) to queue its time); a pass costs
// O(log n) for each entry that is due, however many entries wait: pending times wait in a queue
// ordered by trigger time, and the due entries are put back in table order.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/action.h"
#include "framework/core/slot_map.h"
#include "framework/core/timer_base.h"

namespace pelorim {

class SimpleTimer final : public TimerBase {
  public:
    // A null callback is ignored; delay <= 0 calls it at once, inside this call; otherwise its
    // one entry is due at now + delay (an entry already pending takes the new time).
    void AddTimer(float delay, Action callback);
    void RemoveTimer(const Action& callback);
    bool IsPending(const Action& callback) const { return pending_.Contains(callback); }
    size_t PendingCount() const { return pending_.size(); }

    void ClearAll() override;
    void Update() override;

  private:
    struct Pending {
        float trigger;
        uint64_t stamp;  // new for each time set, so that older queue entries are known stale
    };
    // A queue entry: the entry at `place` was set to `trigger` with `stamp`.
    struct Armed {
        float trigger;
        uint64_t stamp;
        size_t place;
        // std::push_heap keeps the largest first; the earliest trigger must come first.
        bool operator<(const Armed& o) const {
            return trigger != o.trigger ? trigger > o.trigger : place > o.place;
        }
    };
    struct Due {
        Action callback;
        Armed armed;
    };

    bool IsCurrent(const Armed& armed);
    void Queue(const Armed& armed);

    SlotMap<Action, Pending> pending_;
    std::vector<Armed> queue_;  // a heap: the earliest trigger first
    uint64_t lastStamp_ = 0;
    std::vector<Due> due_;
};

}  // namespace pelorim
