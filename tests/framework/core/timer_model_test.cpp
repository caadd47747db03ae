// The timers against a plain model of their documented passes: a list walked in order each frame.
// Hundreds of records with equal and different trigger times, duplicates, removals, switches and
// failures, made both by callbacks during a pass and between frames, must fire in exactly the
// same frames and order as the model says.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/core/timer_mgr.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

constexpr float kDt = 0.25f;  // exact in binary: equal trigger times stay equal

// The real timer is created on this same clock, so both sides work out equal trigger times.
float Now() {
    return ReadClock(TimeSource::Time);
}

// What a firing does besides being noted; the same on both sides.
enum class Effect { None, RemoveOther, DisableOther, EnableOther, AddOther, Fail, ClearAll };

// The fixed script of one record. Both sides hold an equal copy, so a firing sets off the same
// change on each.
struct Plan {
    int32_t count;
    float interval;
    bool everyFrame;
    Effect effect;
    int other;  // the record the effect works on
};

// One side of the comparison: the timer under test or the model.
class TimerSide {
  public:
    virtual ~TimerSide() = default;
    virtual void Add(int id) = 0;
    virtual void Remove(int id) = 0;
    virtual void SetEnabled(int id, bool on) = 0;
    virtual void ClearAll() = 0;

    std::vector<std::string> fired;
    std::vector<Plan> plans;

  protected:
    void Fire(int id) {
        // Noted before the effect runs, so a firing that throws or clears everything still
        // appears; record 17 in frame 42 reads 17@42.
        fired.push_back(std::to_string(id) + "@" + std::to_string(engine::Time::frameCount()));
        const Plan& p = plans[size_t(id)];
        switch (p.effect) {
            case Effect::None:
                break;
            case Effect::RemoveOther:
                Remove(p.other);
                break;
            case Effect::DisableOther:
                SetEnabled(p.other, false);
                break;
            case Effect::EnableOther:
                SetEnabled(p.other, true);
                break;
            case Effect::AddOther:
                Add(p.other);
                break;
            case Effect::Fail:
                // Throws on the 1st, 4th, 7th firing and so on, so a repeating record is seen both
                // cutting a pass short and running through.
                if (++failures_[size_t(id)] % 3 == 1) throw std::runtime_error("planned failure");
                break;
            case Effect::ClearAll:
                ClearAll();
                break;
        }
    }
    // Indexed by record id, so ids must stay below 1000; the test uses 600.
    std::vector<int> failures_ = std::vector<int>(1000);
};

class RealTimer : public TimerSide {
  public:
    explicit RealTimer(Timer* timer) : timer_(timer) {}
    // Needs plans to be filled first, since it sizes records_ from them. Effects can name any
    // record, so each must be made before the first pass.
    void Make(int id) {
        const Plan& p = plans[size_t(id)];
        records_.resize(plans.size());
        records_[size_t(id)] = std::make_shared<TimerRecord>(
            timer_, p.count, p.interval, [this, id](TimerRecord&) { Fire(id); },
            std::vector<std::any>{}, p.everyFrame);
    }
    void Add(int id) override { timer_->AddTimer(records_[size_t(id)]); }
    void Remove(int id) override { timer_->RemoveTimer(records_[size_t(id)].get()); }
    // Goes to the record and not through the timer, so a record can be switched while the timer
    // does not hold it.
    void SetEnabled(int id, bool on) override { records_[size_t(id)]->SetEnabled(on); }
    void ClearAll() override { timer_->ClearAll(); }
    size_t Count() const { return timer_->Count(); }

  private:
    Timer* timer_;
    std::vector<TimerRecordPtr> records_;
};

// The documented pass, walking the whole list in order.
class ModelTimer : public TimerSide {
  public:
    // The list holds pointers to these, so a record that was added twice has one count and one
    // trigger shared by both holdings.
    struct Rec {
        int id;
        int32_t count;
        float interval, trigger;
        bool enabled = true, everyFrame;
    };
    void Make(int id) {
        const Plan& p = plans[size_t(id)];
        recs_.resize(plans.size());
        // The wait starts here and not in Add: a record with interval 0.5 made at clock 0 and
        // added at 3 is due in the next pass.
        recs_[size_t(id)] = std::make_shared<Rec>(
            Rec{id, p.count, p.interval, Now() + p.interval, true, p.everyFrame});
    }
    void Add(int id) override {
        // A finished record (count 0) is refused like a new one with that count.
        const int32_t count = recs_[size_t(id)]->count;
        if (count > 0 || count == Timer::INFINITE_LOOP) list_.push_back(recs_[size_t(id)]);
    }
    // Drops the first holding only and leaves due_ alone: a record already collected for the
    // running pass still fires.
    void Remove(int id) override {
        for (auto it = list_.begin(); it != list_.end(); ++it)
            if (*it == recs_[size_t(id)]) {
                list_.erase(it);
                return;
            }
    }
    void SetEnabled(int id, bool on) override {
        Rec& r = *recs_[size_t(id)];
        if (r.enabled == on) return;
        r.enabled = on;
        // Switching back on starts a full interval from now. A record that fires every frame does
        // not use its trigger.
        if (on && !r.everyFrame) r.trigger = Now() + r.interval;
    }
    void ClearAll() override {
        list_.clear();
        // Emptying due_ as well ends a running pass, whose loop reads the size afresh each round.
        due_.clear();
    }
    // Collects the due records first and fires them afterwards, so an addition made by a callback
    // takes effect in the next pass, even if its trigger has already passed.
    void Update() {
        if (list_.empty()) return;
        due_.clear();
        for (auto& r : list_)
            if (r->enabled && (r->everyFrame || r->trigger <= Now())) due_.push_back(r);
        // A failure ends the pass. Records behind it keep their count and trigger and so are
        // collected again next time.
        try {
            for (size_t i = 0; i < due_.size(); ++i) {
                auto r = due_[i];
                bool finished = false;
                if (r->count != Timer::INFINITE_LOOP) {
                    // The count falls and a finished record leaves the list before its callback
                    // runs, so the callback sees it gone and a failure does not give the firing
                    // back.
                    finished = --r->count == 0;
                    if (finished) Remove(r->id);
                }
                // Counted from the current clock, not the old trigger, so missed intervals are not
                // made up.
                if (!finished && !r->everyFrame) r->trigger = Now() + r->interval;
                Fire(r->id);
            }
        } catch (const std::runtime_error&) {
        }
    }
    size_t Count() const { return list_.size(); }

  private:
    std::vector<std::shared_ptr<Rec>> recs_, list_, due_;
};

class TimerModel : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        TimerMgr::Instance()->Init();
    }
};

TEST_F(TimerModel, TimerFiresAsTheListWalkDoes) {
    std::mt19937 rng(7);
    // Plain modulo on mt19937, whose sequence the standard fixes, gives the same plans with each
    // library; the standard distributions may differ.
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    constexpr int kRecords = 600;
    std::vector<Plan> plans;
    for (int i = 0; i < kRecords; ++i) {
        Plan p{};
        const int kind = pick(10);
        p.count = kind < 4 ? 1 : kind < 7 ? 1 + pick(4) : Timer::INFINITE_LOOP;
        p.everyFrame = pick(40) == 0;
        // Intervals run from 0.25 to 6 seconds in 24 steps, so among 600 records many come due in
        // the same frame and their order matters.
        p.interval = p.everyFrame ? 0 : kDt * float(1 + pick(24));
        const int effect = pick(1000);
        p.effect = effect < 700   ? Effect::None
                   : effect < 770 ? Effect::RemoveOther
                   : effect < 840 ? Effect::DisableOther
                   : effect < 900 ? Effect::EnableOther
                   : effect < 965 ? Effect::AddOther
                   : effect < 997 ? Effect::Fail
                                  : Effect::ClearAll;
        p.other = pick(kRecords);
        plans.push_back(p);
    }
    RealTimer real(TimerMgr::Instance()->CreateTimer("T", TimeSource::Time));
    ModelTimer model;
    real.plans = model.plans = plans;
    for (int id = 0; id < kRecords; ++id) {
        real.Make(id);
        model.Make(id);
    }
    // The other half can enter later, through AddOther or the changes between frames.
    for (int id = 0; id < kRecords / 2; ++id) {
        real.Add(id);
        model.Add(id);
        if (pick(10) == 0) {  // held twice: both holdings fire
            real.Add(id);
            model.Add(id);
        }
    }
    for (int frame = 0; frame < 160; ++frame) {
        // The step moves the clock and runs the real timer; the model must walk its list after it,
        // as it reads the same clock and frame number.
        eng().Step(kDt);
        model.Update();
        ASSERT_EQ(real.fired, model.fired) << "frame " << frame;
        ASSERT_EQ(real.Count(), model.Count()) << "frame " << frame;
        for (int change = 0; change < 6; ++change) {  // changes between frames
            // Drawn once per change, outside the loop over the sides, so both get the same
            // operation.
            const int id = pick(kRecords);
            TimerSide* sides[] = {&real, &model};
            const int what = pick(3);
            for (TimerSide* side : sides) {
                if (what == 0) side->Add(id);
                if (what == 1) side->Remove(id);
                if (what == 2) side->SetEnabled(id, frame % 2 == 0);
            }
        }
    }
    // Two empty logs would be equal too, so this makes sure that a good number of firings was
    // compared.
    EXPECT_GT(real.fired.size(), 1000u);
}

// The same for SimpleTimer, whose table keeps one entry per callback in places that are reused.
enum class SimpleEffect { None, AddSelf, AddOther, RemoveOther, Fail, ClearAll };

struct SimplePlan {
    float delay;
    SimpleEffect effect;
    int other;
};

class SimpleSide {
  public:
    virtual ~SimpleSide() = default;
    virtual void Add(int id, float delay) = 0;
    virtual void Remove(int id) = 0;
    virtual void ClearAll() = 0;

    std::vector<std::string> fired;
    std::vector<SimplePlan> plans;

  protected:
    void Fire(int id) {
        fired.push_back(std::to_string(id) + "@" + std::to_string(engine::Time::frameCount()));
        const SimplePlan& p = plans[size_t(id)];
        switch (p.effect) {
            case SimpleEffect::None:
                break;
            case SimpleEffect::AddSelf:
                // Plan delays are at least kDt, so this sets an entry and does not call Fire again
                // from within.
                Add(id, p.delay);
                break;
            case SimpleEffect::AddOther:
                Add(p.other, plans[size_t(p.other)].delay);
                break;
            case SimpleEffect::RemoveOther:
                Remove(p.other);
                break;
            case SimpleEffect::Fail:
                if (++failures_[size_t(id)] % 2 == 1) {
                    // Set before the throw, so the entry is pending again despite the failure; the
                    // next firing is an even one and passes without adding.
                    Add(id, p.delay);
                    throw std::runtime_error("planned failure");
                }
                break;
            case SimpleEffect::ClearAll:
                ClearAll();
                break;
        }
    }
    std::vector<int> failures_ = std::vector<int>(1000);
};

class RealSimple : public SimpleSide {
  public:
    // The actions point into owners_, so it gets its full size first and must not be resized
    // later.
    explicit RealSimple(SimpleTimer* timer, size_t n) : timer_(timer), owners_(n) {
        for (size_t id = 0; id < n; ++id)
            actions_.emplace_back(&owners_[id], [this, id] { Fire(int(id)); });
    }
    void Add(int id, float delay) override { timer_->AddTimer(delay, actions_[size_t(id)]); }
    void Remove(int id) override { timer_->RemoveTimer(actions_[size_t(id)]); }
    void ClearAll() override { timer_->ClearAll(); }
    size_t Count() const { return timer_->PendingCount(); }

  private:
    SimpleTimer* timer_;
    std::vector<char> owners_;  // one identity per callback
    std::vector<Action> actions_;
};

// The documented table: places in order, a freed place taken again by the next new entry (the
// most recently freed first), walked whole each pass; a due entry that an earlier callback of
// the pass removed or set anew is skipped.
class ModelSimple : public SimpleSide {
  public:
    void Add(int id, float delay) override {
        // Runs the callback inside the call and leaves a pending entry of the same id as it is.
        if (delay <= 0) {
            Fire(id);
            return;
        }
        const float trigger = Now() + delay;
        stamps_[id] = ++lastStamp_;
        for (auto& slot : slots_)
            if (slot && slot->first == id) {
                // A pending entry keeps its place, and with it its turn in the pass; it gets a new
                // trigger and stamp.
                slot->second = trigger;
                return;
            }
        // If places 2 and then 5 were freed, the next new entry takes 5 and the one after it 2.
        if (!free_.empty()) {
            slots_[free_.back()].emplace(id, trigger);
            free_.pop_back();
        } else {
            slots_.emplace_back(std::in_place, id, trigger);
        }
    }
    void Remove(int id) override {
        stamps_.erase(id);
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i] && slots_[i]->first == id) {
                // Emptied rather than erased, so that the indexes of later places and those in
                // free_ stay right.
                slots_[i].reset();
                free_.push_back(i);
                return;
            }
    }
    void ClearAll() override {
        slots_.clear();
        free_.clear();
        due_.clear();
        stamps_.clear();
    }
    void Update() {
        if (Count() == 0) return;
        due_.clear();
        for (auto& slot : slots_)
            if (slot && slot->second <= Now()) due_.emplace_back(slot->first, stamps_[slot->first]);
        // As in the other model, a failure leaves the remaining due entries in the table for the
        // next pass.
        try {
            for (size_t i = 0; i < due_.size(); ++i) {
                const auto [id, stamp] = due_[i];
                const auto current = stamps_.find(id);
                // If entry 3 was collected with stamp 8 and an earlier callback set it anew with
                // stamp 12, it is passed over now and waits for its new trigger.
                if (current == stamps_.end() || current->second != stamp) continue;
                // Freed before the callback, so one that adds itself again makes a new entry, in
                // the very place it just left.
                Remove(id);
                Fire(id);
            }
        } catch (const std::runtime_error&) {
        }
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& slot : slots_) n += slot.has_value();
        return n;
    }

  private:
    std::vector<std::optional<std::pair<int, float>>> slots_;
    std::vector<size_t> free_;
    std::vector<std::pair<int, uint64_t>> due_;
    std::map<int, uint64_t> stamps_;  // new for each time an entry is set
    uint64_t lastStamp_ = 0;
};

TEST_F(TimerModel, SimpleTimerFiresAsTheTableWalkDoes) {
    std::mt19937 rng(11);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    constexpr int kCallbacks = 500;
    std::vector<SimplePlan> plans;
    for (int i = 0; i < kCallbacks; ++i) {
        const int effect = pick(1000);
        plans.push_back(SimplePlan{kDt * float(1 + pick(20)),
                                   effect < 550   ? SimpleEffect::None
                                   : effect < 750 ? SimpleEffect::AddSelf
                                   : effect < 880 ? SimpleEffect::AddOther
                                   : effect < 970 ? SimpleEffect::RemoveOther
                                   : effect < 997 ? SimpleEffect::Fail
                                                  : SimpleEffect::ClearAll,
                                   pick(kCallbacks)});
    }
    RealSimple real(TimerMgr::Instance()->CreateSimpleTimer("S", TimeSource::Time), kCallbacks);
    ModelSimple model;
    real.plans = model.plans = plans;
    for (int id = 0; id < kCallbacks; ++id)
        if (pick(2) == 0) {
            real.Add(id, plans[size_t(id)].delay);
            model.Add(id, plans[size_t(id)].delay);
        }
    for (int frame = 0; frame < 160; ++frame) {
        eng().Step(kDt);
        model.Update();
        ASSERT_EQ(real.fired, model.fired) << "frame " << frame;
        ASSERT_EQ(real.Count(), model.Count()) << "frame " << frame;
        for (int change = 0; change < 8; ++change) {
            const int id = pick(kCallbacks);
            const float delay = kDt * float(pick(12));  // 0 now and then: runs inside the call
            const bool remove = pick(3) == 0;
            SimpleSide* sides[] = {&real, &model};
            for (SimpleSide* side : sides) {
                // Each side has its own try: when the real timer throws, the model must still get
                // the same call, or the two would drift apart.
                try {
                    if (remove)
                        side->Remove(id);
                    else
                        side->Add(id, delay);
                } catch (const std::runtime_error&) {
                    // A planned failure of a callback run inside the call reaches the caller.
                }
            }
        }
    }
    EXPECT_GT(real.fired.size(), 1000u);
}

}  // namespace
}  // namespace pelorim
