/*
 * Steps the engine in fixed slices of game time and checks on which frame each timer callback
 * runs. The first half is a table of cases: each arranges timers, steps some frames and compares
 * the complete list of firings. The fixture tests after it change timers between frames or from
 * inside a running callback, and cover pauses, failures, shared holders and use before Init.
 * Expected strings follow from the clock: a delay of d seconds set at frame n is due at frame n +
 * d / 0.25, so 1 s set at frame 0 gives "@4".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/core/timer_mgr.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

constexpr float kDt = 0.25f;  // exact in binary, so clock readings add up exactly

// Records "<label>@<frame>" for every firing.
struct Fired {
    // Kept in firing order, so comparing the whole list checks order, frame and the absence of
    // extra firings at once.
    std::vector<std::string> list;
    // Keeps one int alive per Action, because its address serves as the Action's owner. While all
    // of them live, no two addresses are equal, so two Actions from Simple never share an owner.
    std::vector<std::unique_ptr<int>> owners;
    // The frame is read when the callback runs, not when the timer is added. A firing inside the
    // add call, before any frame is stepped, is noted as "@0".
    void Note(const std::string& label) {
        list.push_back(label + "@" + std::to_string(engine::Time::frameCount()));
    }
    // The lambda keeps a pointer to this object, so a Fired must stay in place for as long as
    // timers may still call it.
    Action Simple(const std::string& label) {
        owners.push_back(std::make_unique<int>(0));
        return Action(owners.back().get(), [this, label] { Note(label); });
    }
    TimerRecord::Callback Record(const std::string& label) {
        return [this, label](TimerRecord&) { Note(label); };
    }
};

// One row of the table: arrange adds the timers at frame 0, frames is how many steps follow, and
// fired is the exact list expected afterwards.
struct TimerCase {
    // Becomes part of the test's name, so it must be unique in the table and use letters and
    // digits without spaces.
    const char* name;
    std::function<void(Fired&)> arrange;
    int frames;
    std::vector<std::string> fired;
};

class TimerCases : public FrameworkTest, public ::testing::WithParamInterface<TimerCase> {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Create calls made before Init return null, as CreatingBeforeInitIsRefused shows, so this
        // must come before arrange runs.
        TimerMgr::Instance()->Init();
    }
};

SimpleTimer* Simple(TimeSource s) {
    return TimerMgr::Instance()->CreateSimpleTimer("T", s);
}
Timer* Timed(TimeSource s) {
    return TimerMgr::Instance()->CreateTimer("T", s);
}

TEST_P(TimerCases, FireAsDocumented) {
    Fired fired;
    GetParam().arrange(fired);
    // Stepping more frames than the last expected firing needs is what exposes a surplus one: the
    // repeat case ends at frame 12 but runs 16.
    eng().StepFrames(GetParam().frames, kDt);
    EXPECT_EQ(fired.list, GetParam().fired);
}

const TimerCase kTimerCases[] = {
    {"SimpleZeroDelayRunsInsideTheCall",
     [](Fired& f) { Simple(TimeSource::Time)->AddTimer(0, f.Simple("f")); },
     2,
     {"f@0"}},
    {"SimpleReAddKeepsOneEntryWithTheNewTime",
     [](Fired& f) {
         // The same Action is added twice. The 2 s entry would fire at frame 8, but the second add
         // replaces its time, leaving 5 / 0.25 = frame 20. The four frames after that would show a
         // leftover duplicate.
         auto* t = Simple(TimeSource::Time);
         Action a = f.Simple("f");
         t->AddTimer(2, a);
         t->AddTimer(5, a);
     },
     24,
     {"f@20"}},
    {"SimpleOnTheNullClockNeverFires",
     [](Fired& f) { Simple(TimeSource::Null)->AddTimer(0.1f, f.Simple("f")); },
     8,
     {}},
    {"RepeatThreeTimesThenGone",
     [](Fired& f) { Timed(TimeSource::Time)->AddRepeatTimer(3, 1, f.Record("r")); },
     16,
     {"r@4", "r@8", "r@12"}},
    {"LoopWithIntervalZeroFiresOnceAtOnceAndIsNotKept",
     [](Fired& f) { Timed(TimeSource::Time)->AddLoopTimer(0, f.Record("l")); },
     3,
     {"l@0"}},
    {"EveryFrameRecordFiresEachFrameEvenOnTheNullClock",
     [](Fired& f) { Timed(TimeSource::Null)->AddFrameUpdateTimer(f.Record("e")); },
     3,
     {"e@1", "e@2", "e@3"}},
    {"DelayedRecordOnTheNullClockNeverFires",
     [](Fired& f) { Timed(TimeSource::Null)->AddTimer(0.5f, f.Record("d")); },
     8,
     {}},
    {"TimeScaleZeroFreezesOnlyTheScaledClock",
     [](Fired& f) {
         // With the scale at 0 the scaled clock stands still, so its 0.5 s never pass. The other
         // two clocks still gain 0.25 s a frame and reach 0.5 s at frame 2.
         engine::Time::set_timeScale(0);
         Simple(TimeSource::Time)->AddTimer(0.5f, f.Simple("scaled"));
         Simple(TimeSource::UnscaledTime)->AddTimer(0.5f, f.Simple("unscaled"));
         Timed(TimeSource::RealtimeSinceStartup)->AddTimer(0.5f, f.Record("real"));
     },
     8,
     {"unscaled@2", "real@2"}},
    {"RepeatCountZeroOrBelowMinusOneIsRefused",
     [](Fired& f) {
         // A refused add returns null and stores nothing, which Count confirms before any frame
         // runs. The frames stepped afterwards then show that neither callback was called.
         auto* t = Timed(TimeSource::Time);
         EXPECT_EQ(t->AddRepeatTimer(0, 0.25f, f.Record("zero")), nullptr);
         EXPECT_EQ(t->AddRepeatTimer(-2, 0.25f, f.Record("minus2")), nullptr);
         EXPECT_EQ(t->Count(), 0u);
     },
     4,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Timers, TimerCases, ::testing::ValuesIn(kTimerCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Timers : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        TimerMgr::Instance()->Init();
    }
    Fired fired_;
};

TEST_F(Timers, RefusedRepeatCountsAreWarned) {
    Timed(TimeSource::Time)->AddRepeatTimer(0, 1, fired_.Record("x"));
    EXPECT_TRUE(
        log_.Contains("[Timer]AddRepeatTimer refused: repeat count 0 is neither positive nor -1"));
}

// Enabling counts the full interval again from the current clock; time spent disabled is neither
// credited nor caught up. Enabled at clock 11 with an interval of 5, the record is due at 16,
// which is frame 4 + 40 + 19 + 1 = 64.
TEST_F(Timers, ARecordDisabledAndEnabledAgainRestartsItsCountdown) {
    Timer* t = Timed(TimeSource::Time);
    TimerRecordPtr r = t->AddLoopTimer(5, fired_.Record("loop"));
    eng().StepFrames(4, kDt);  // clock 1
    r->SetEnabled(false);
    eng().StepFrames(40, kDt);  // clock 11: disabled through the 5 s mark
    EXPECT_TRUE(fired_.list.empty());
    r->SetEnabled(true);  // due at 16
    // Enabling a record that is already enabled must leave its due time alone.
    r->SetEnabled(true);  // no change
    // Clock 15.75, one step short of the due time, so an early firing would show here.
    eng().StepFrames(19, kDt);
    EXPECT_TRUE(fired_.list.empty());
    eng().StepFrames(1, kDt);
    EXPECT_EQ(fired_.list, (std::vector<std::string>{"loop@64"}));
}

// A pass keeps to the records it started with: one disposed during the pass still gets its call,
// and one added during it waits for the next frame. ClearAll is stronger and also cancels calls
// still to come in the running pass.
TEST_F(Timers, TimerPassChangesMadeByCallbacks) {
    Timer* t = Timed(TimeSource::Time);
    // Captured by reference and filled in after the first timer is added. That works because the
    // callback does not run until frames are stepped.
    TimerRecordPtr second;
    t->AddTimer(0.25f, [&](TimerRecord&) {
        fired_.Note("first");
        second->Dispose();  // still fires in this pass, then never again
        t->AddFrameUpdateTimer(fired_.Record("added"));
    });
    second = t->AddLoopTimer(0.25f, fired_.Record("second"));
    eng().StepFrames(3, kDt);
    EXPECT_EQ(fired_.list, (std::vector<std::string>{"first@1", "second@1", "added@2", "added@3"}));

    // Removes the every-frame record left from the first half, which would otherwise add its own
    // firings to the list below.
    t->ClearAll();
    fired_.list.clear();
    // Added at frame 3, clock 0.75, so both timers are due at clock 1, frame 4. The first one
    // clears the timer before the second gets its turn.
    t->AddTimer(0.25f, [&](TimerRecord&) {
        fired_.Note("clears");
        t->ClearAll();
    });
    t->AddTimer(0.25f, fired_.Record("never"));
    eng().StepFrames(2, kDt);
    EXPECT_EQ(fired_.list, (std::vector<std::string>{"clears@4"}));
}

// An exception ends the pass of the component it came from and is logged, while the other
// component still gets its own pass. Records that were due but not reached stay due and fire on
// the following frame, here frame 2 instead of 1.
TEST_F(Timers, AFailingCallbackEndsThePassAndTheRestFireNextFrame) {
    Timer* t = Timed(TimeSource::Time);
    // Limits the callback to a single throw, so a further call could not end the second pass as
    // well.
    bool thrown = false;
    t->AddTimer(0.25f, [&](TimerRecord&) {
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("timer boom");
        }
    });
    t->AddTimer(0.25f, fired_.Record("later"));
    SimpleTimer* s = Simple(TimeSource::Time);
    // This one throws whenever it is called. That "simple-later" is reached at frame 2 means the
    // failed entry did not run again ahead of it.
    s->AddTimer(0.25f, [] { throw std::runtime_error("simple boom"); });
    s->AddTimer(0.25f, fired_.Simple("simple-later"));
    eng().StepFrames(2, kDt);
    // The two components' passes run in no fixed order.
    std::sort(fired_.list.begin(), fired_.list.end());
    EXPECT_EQ(fired_.list, (std::vector<std::string>{"later@2", "simple-later@2"}));
    EXPECT_TRUE(log_.ContainsSubstring("timer boom"));
    EXPECT_TRUE(log_.ContainsSubstring("simple boom"));
    // The record that threw is gone too: a failure does not leave a one-shot record behind for
    // another try.
    EXPECT_EQ(t->Count(), 0u);
}

// Unlike a Timer, a SimpleTimer applies removals and new times at once, even to entries due in the
// running pass. An entry re-added by its own callback waits for its new time: "again" is due at
// 0.25, then 0.5, 0.75 and 1.
TEST_F(Timers, SimpleTimerPassChangesMadeByCallbacks) {
    SimpleTimer* s = Simple(TimeSource::Time);
    Action b = fired_.Simple("b");
    Action c = fired_.Simple("c");
    Action again;
    // The Action captures its own variable by reference in order to re-add itself, so the variable
    // must exist first and outlive the passes.
    again = Action(&again, [&] {
        fired_.Note("again");
        s->AddTimer(0.25f, again);
    });
    // The address of b is used here merely as an owner distinct from the other Actions. It is not
    // the owner that b itself carries.
    s->AddTimer(0.25f, Action(&b, [&] {
                    fired_.Note("a");
                    s->RemoveTimer(b);     // b was due in this pass: removed, it never runs
                    // Counted from the clock of the running pass: 0.25 + 0.5 = 0.75, which is
                    // frame 3.
                    s->AddTimer(0.5f, c);  // c was due too: it runs at its new time instead
                }));
    s->AddTimer(0.25f, b);
    s->AddTimer(0.25f, c);
    s->AddTimer(0.25f, again);
    eng().StepFrames(2, kDt);
    EXPECT_EQ(fired_.list, (std::vector<std::string>{"a@1", "again@1", "again@2"}));
    EXPECT_TRUE(s->IsPending(again));
    EXPECT_FALSE(s->IsPending(b));
    EXPECT_TRUE(s->IsPending(c));
    eng().StepFrames(2, kDt);
    EXPECT_EQ(fired_.list.back(), "again@4");
    // Counted instead of looked up by position, since "again" fires on frame 3 as well and the
    // order of the two is not under test.
    EXPECT_EQ(std::count(fired_.list.begin(), fired_.list.end(), "c@3"), 1);
}

// An added entry waits until the next pass takes it in. Before that it can be neither seen nor
// removed by name, yet its delay already runs from the add: 0.5 s added at clock 0 fires at frame
// 2.
TEST_F(Timers, HeavyEntriesBecomeVisibleAtTheNextPass) {
    HeavyTimer* h = TimerMgr::Instance()->CreateHeavyTimer("H", TimeSource::Time);
    EXPECT_TRUE(h->AddTimer("a", 0.5f, [&] { fired_.Note("a"); }));
    EXPECT_FALSE(h->IsRunning("a"));
    // False because there is nothing to remove yet. The waiting entry is untouched and still fires
    // below.
    EXPECT_FALSE(h->RemoveTimer("a"));
    eng().StepFrames(1, kDt);
    EXPECT_TRUE(h->IsRunning("a"));
    EXPECT_FLOAT_EQ(h->GetTimerLeft("a"), 0.25f);
    eng().StepFrames(1, kDt);
    EXPECT_EQ(fired_.list, (std::vector<std::string>{"a@2"}));
    EXPECT_TRUE(h->IsRunning("a"));  // fired, with 0 left, until the next pass
    EXPECT_EQ(h->GetTimerLeft("a"), 0.0f);
    eng().StepFrames(1, kDt);
    EXPECT_FALSE(h->IsRunning("a"));
    EXPECT_EQ(fired_.list.size(), 1u);
}

// Pausing by prefix postpones the due time by the length of the pause. Box_1 is due at 1 s, is
// held from 0.25 to 2.25 and so fires at 3 s, frame 12, the same frame as the unpaused "other".
TEST_F(Timers, HeavyPrefixesPausesAndRestarts) {
    HeavyTimer* h = TimerMgr::Instance()->CreateHeavyTimer("H", TimeSource::Time);
    h->AddRepeatTimer("box_1", 1, [&] { fired_.Note("box_1"); });
    h->AddTimer("box_2", 2, [&] { fired_.Note("box_2"); });
    h->AddTimer("other", 3, [&] { fired_.Note("other"); });
    eng().StepFrames(1, kDt);  // clock 0.25
    // A prefix that matches no entry reads as 0, the same value as an entry with no time left.
    EXPECT_EQ(h->GetTimerLeftWithPrefix("x"), 0.0f);
    // This is box_1's remaining time, 1 - 0.25; box_2 still has 1.75 left.
    EXPECT_FLOAT_EQ(h->GetTimerLeftWithPrefix("box"), 0.75f);
    h->BreakTimerWithPrefix("box");
    eng().StepFrames(8, kDt);  // clock 2.25, paused for 2 s
    EXPECT_EQ(fired_.list, (std::vector<std::string>{}));
    EXPECT_EQ(h->GetTimerLeft("box_1"), 0.0f);  // falls on while paused
    h->ResumeTimerWithPrefix("box");
    eng().StepFrames(3, kDt);  // 0.75 s of unpaused time after 0.25: box_1 due
    EXPECT_EQ(fired_.list, (std::vector<std::string>{"box_1@12", "other@12"}));

    // The name box_2 is cleared and reused before another pass runs, and the new entry must
    // survive that clear. It is added at clock 3, so it is due at 3.25, frame 13.
    h->ClearTimerWithPrefix("box");
    h->AddTimer("box_2", 0.25f, [&] { fired_.Note("box_2-restarted"); });
    eng().StepFrames(2, kDt);  // restarted from the clock at the add
    EXPECT_EQ(fired_.list.back(), "box_2-restarted@13");
    EXPECT_FALSE(h->IsRunning("box_1"));
}

// False from AddTimer means nothing was queued, not that nothing ran: a delay of 0 calls back
// inside the add with its arguments and still returns false. An empty name and a repeat interval
// of 0 are refused without a call.
TEST_F(Timers, HeavyRefusalsAndClearInsideACallback) {
    HeavyTimer* h = TimerMgr::Instance()->CreateHeavyTimer("H", TimeSource::Time);
    std::vector<std::any> seen;
    EXPECT_FALSE(h->AddTimer("", 1, [&] { fired_.Note("nameless"); }));
    EXPECT_FALSE(h->AddTimer("now", 0, [&](std::vector<std::any>& args) { seen = args; }, {7}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(h->AddRepeatTimer("r", 0, [&] { fired_.Note("r"); }));
    EXPECT_TRUE(log_.Contains("[HeavyTimer]Add Repeat Timer Error: Time is Not Greater Than Zero"));

    h->AddTimer("a", 0.25f, [&] {
        fired_.Note("a");
        // Drops b, which is due in this same pass. The entry added right after the clear is kept
        // and fires 0.25 s later, at frame 2.
        h->ClearAll();
        h->AddTimer("after-clear", 0.25f, [&] { fired_.Note("after-clear"); });
    });
    h->AddTimer("b", 0.25f, [&] { fired_.Note("b"); });
    eng().StepFrames(1, kDt);  // a fires and clears: b never runs
    EXPECT_FALSE(h->IsRunning("b"));
    eng().StepFrames(2, kDt);
    EXPECT_EQ(fired_.list, (std::vector<std::string>{"a@1", "after-clear@2"}));
}

TEST_F(Timers, SharedHoldersKeepNineTimersEachAndRemakeDestroyedOnes) {
    std::set<engine::Component*> all;
    std::set<std::string> names;
    // ASSERT_NE leaves just this lambda on failure, so a null is reported and kept out of the set
    // while the test goes on.
    auto note = [&](TimerBase* t) {
        ASSERT_NE(t, nullptr);
        all.insert(t);
        names.insert(t->timerName());
    };
    note(TimerUtil::GetSimpleTimer());
    note(TimerUtil::GetTimer());
    note(TimerUtil::GetHeavyTimer());
    note(TimerUtil::GetUnscaledSimpleTimer());
    note(TimerUtil::GetUnscaledTimer());
    note(TimerUtil::GetUnscaledHeavyTimer());
    note(TimerUtil::GetRealtimeSimpleTimer());
    note(TimerUtil::GetRealtimeTimer());
    note(TimerUtil::GetRealtimeHeavyTimer());
    note(GPTimerUtil::GetTimer());
    // Nine timers from TimerUtil, three kinds on three clocks, plus one from GPTimerUtil. A
    // smaller set would mean two getters share a component.
    EXPECT_EQ(all.size(), 10u);
    EXPECT_TRUE(names.count("TimerUtil_RealtimeSinceStartup"));
    EXPECT_TRUE(names.count("GPTimerUtil_Time"));
    EXPECT_EQ(TimerUtil::GetTimer(), TimerUtil::GetTimer());
    EXPECT_EQ(TimerUtil::GetUnscaledTimer()->source(), TimeSource::UnscaledTime);

    Timer* first = TimerUtil::GetTimer();
    first->Destroy();
    // Lets the destruction finish before the getter is asked again. The new timer is not compared
    // with first, since an address may be reused.
    Frame();
    Timer* second = TimerUtil::GetTimer();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject()->name(), "Timers");
}

// A record added to a second timer is held by both: whichever pass finds it due first fires and
// re-arms it, and the other then sees the new trigger time. Each timer lets go of it on its own,
// and a destroyed holder is forgotten by the record.
TEST_F(Timers, ARecordHeldByTwoTimersFiresOncePerIntervalAndLeavesEachOnItsOwn) {
    Timer* a = Timed(TimeSource::Time);
    Timer* b = Timed(TimeSource::Time);
    TimerRecordPtr r = a->AddLoopTimer(1, fired_.Record("r"));
    // Both timers now hold one record. If each pass fired it separately, every due frame would
    // appear twice in the list.
    b->AddTimer(r);
    EXPECT_TRUE(b->Contains(r.get()));
    eng().StepFrames(12, kDt);
    EXPECT_EQ(fired_.list, (std::vector<std::string>{"r@4", "r@8", "r@12"}));

    b->RemoveTimer(r.get());
    EXPECT_EQ(b->Count(), 0u);
    EXPECT_EQ(a->Count(), 1u);
    eng().StepFrames(4, kDt);
    EXPECT_EQ(fired_.list.back(), "r@16");

    Timer* c = Timed(TimeSource::Time);
    c->AddTimer(r);
    c->Destroy();
    // Completes the destruction of c and also counts as frame 17, bringing the clock to 4.25.
    Frame(kDt);
    r->SetEnabled(false);  // tells only the timers that still hold it
    // Re-enabling restarts the interval at clock 4.25, so the record is due at 5.25, frame 21,
    // instead of frame 20.
    r->SetEnabled(true);
    eng().StepFrames(4, kDt);
    EXPECT_EQ(fired_.list.back(), "r@21");
    a->RemoveTimer(r.get());
    eng().StepFrames(8, kDt);
    // The firings at frames 4, 8, 12, 16 and 21; with no holder left, the record stays silent.
    EXPECT_EQ(fired_.list.size(), 5u);
}

TEST_F(Timers, CreatingBeforeInitIsRefused) {
    // SetUp has already initialised the manager, so that one is destroyed first. The next Instance
    // call then yields a manager on which Init has not run.
    engine::Object::DestroyImmediate(TimerMgr::Instance()->gameObject());
    EXPECT_EQ(TimerMgr::Instance()->CreateTimer("x", TimeSource::Time), nullptr);
    EXPECT_TRUE(log_.Contains("[TimerMgr]CreateTimer Error: TimerMgr is not initialised"));
}

}  // namespace
