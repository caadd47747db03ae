/*
 * Runs coroutines on a live engine, one stepped frame at a time, and checks when they resume, what
 * ends them and what gets logged. Small coroutines are started on a component, frames are stepped,
 * and the marks, counters or reference counts they leave behind are compared. Start itself runs
 * the body up to its first wait, so a counter stands at 1 before the next frame is stepped. The
 * last test leaves routines aside and builds its own engine to check the clocks.
 */
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/application.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using pelorim::test::EngineTest;

namespace {

struct Host : Component {};

// Writes a mark before and after one wait of the given kind.
template <class Wait>
Routine MarkAround(std::vector<std::string>* marks, Wait wait) {
    marks->push_back("before");
    co_await wait;
    // The frame number in the mark pins the resume to one exact frame, such as "after@2".
    marks->push_back("after@" + std::to_string(Time::frameCount()));
}

Routine Count(int* counter) {
    // The loop has no exit, so this routine ends only when it is stopped or its host is destroyed.
    // It counts once inside Start and once in each later frame.
    for (;;) {
        ++*counter;
        co_await WaitForNextFrame();
    }
}

class Routines : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        host_ = GameObject::Create("Host")->AddComponent<Host>();
    }
    RoutineScheduler& sched() { return eng().routines(); }
    Host* host_ = nullptr;
    std::vector<std::string> marks_;
};

TEST_F(Routines, RunsToItsFirstWaitInsideStartAndResumesNextFrame) {
    Frame();  // frame 1
    sched().Start(host_, MarkAround(&marks_, WaitForNextFrame()));
    EXPECT_EQ(marks_, (std::vector<std::string>{"before"}));
    Frame();
    EXPECT_EQ(marks_, (std::vector<std::string>{"before", "after@2"}));
    EXPECT_EQ(sched().Count(host_), 0u);
}

TEST_F(Routines, EndOfFrameResumesInTheSameFrame) {
    struct Starter : Component {
        std::vector<std::string>* marks;
        void Update() override {
            // Starting from Update puts the wait inside a running frame, so the end of frame 1 is
            // still to come.
            if (Time::frameCount() == 1)
                Engine::Get().routines().Start(this, MarkAround(marks, WaitForEndOfFrame()));
        }
    };
    auto* s = GameObject::Create("S")->AddComponent<Starter>();
    // Update reads this pointer in the first frame, so it has to be set before Frame().
    s->marks = &marks_;
    Frame();
    EXPECT_EQ(marks_, (std::vector<std::string>{"before", "after@1"}));
}

TEST_F(Routines, ScaledSecondsFreezeWithTimeScaleZeroWhileRealSecondsGoOn) {
    std::vector<std::string> real;
    sched().Start(host_, MarkAround(&marks_, WaitForSeconds(0.5f)));
    sched().Start(host_, MarkAround(&real, WaitForSecondsRealtime(0.5f)));
    // Neither wait has used up time yet. Real time still moves by 0.1 s a frame, so that wait ends
    // at frame 5 (5 * 0.1 = 0.5).
    Time::set_timeScale(0);
    eng().StepFrames(40, 0.1f);
    EXPECT_EQ(marks_.size(), 1u);
    ASSERT_EQ(real.size(), 2u);
    EXPECT_EQ(real[1], "after@5");
    // The frozen 40 frames counted for nothing, so the scaled wait needs its full 0.5 s from here
    // and ends at frame 40 + 5 = 45.
    Time::set_timeScale(1);
    eng().StepFrames(5, 0.1f);
    ASSERT_EQ(marks_.size(), 2u);
    EXPECT_EQ(marks_[1], "after@45");
}

// A predicate that owns its state, awaited as a named wait, is released once with the routine.
Routine AwaitOwned(std::shared_ptr<bool> flag) {
    WaitUntil wait([flag] { return *flag; });
    co_await wait;
}

TEST_F(Routines, AnOwningPredicateIsReleasedOnceWhenTheRoutineEnds) {
    auto flag = std::make_shared<bool>(false);
    sched().Start(host_, AwaitOwned(flag));
    Frame();
    // The suspended routine holds its own copies, in the parameter and in the predicate's capture.
    EXPECT_GT(flag.use_count(), 1);
    *flag = true;
    Frame();
    Frame();
    EXPECT_EQ(sched().Count(host_), 0u);
    // Only the test's own pointer is left, so both copies went with the routine.
    EXPECT_EQ(flag.use_count(), 1);
}

TEST_F(Routines, WaitUntilAndFixedStep) {
    bool open = false;
    sched().Start(host_, MarkAround(&marks_, WaitUntil([&] { return open; })));
    Frame();
    Frame();
    EXPECT_EQ(marks_.size(), 1u);
    open = true;
    Frame();
    EXPECT_EQ(marks_.back(), "after@3");

    std::vector<std::string> fixed;
    sched().Start(host_, MarkAround(&fixed, WaitForFixedUpdate()));
    Frame(0.001f);  // no fixed step in this frame
    EXPECT_EQ(fixed.size(), 1u);
    Frame(0.05f);
    EXPECT_EQ(fixed.size(), 2u);
}

TEST_F(Routines, StopByHandleByRoutineAllAndByDestroyingTheHost) {
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = sched().Start(host_, Count(&a));
    // Kept in a variable because Stop(rb) below needs the same routine that was started.
    Routine rb = Count(&b);
    sched().Start(host_, rb);
    auto* other = GameObject::Create("Other")->AddComponent<Host>();
    sched().Start(other, Count(&c));
    Frame();
    // Each counter got 1 from Start and 1 from the frame: 3 * 2 = 6.
    EXPECT_EQ(a + b + c, 6);
    sched().Stop(ha);
    sched().Stop(rb);
    EXPECT_FALSE(sched().IsRunning(ha));
    Frame();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    Object::DestroyImmediate(other->gameObject());
    Frame();
    EXPECT_EQ(c, 3);

    sched().Start(host_, Count(&a));
    sched().Start(host_, Count(&b));
    // Both new routines already counted inside Start, taking a and b from 2 to 3; stopped before
    // the next frame, they add nothing more.
    sched().StopAll(host_);
    Frame();
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
}

TEST_F(Routines, RefusesAMissingHostAndASecondStart) {
    int n = 0;
    Routine r = Count(&n);
    EXPECT_TRUE(sched().Start(host_, r));
    EXPECT_FALSE(sched().Start(host_, r));
    EXPECT_FALSE(sched().Start(nullptr, Count(&n)));
    EXPECT_EQ(log_.CountOfType(LogType::Error), 2u);
    // Only the first Start ran the body. Making a Routine does not run it, and neither refused
    // start did.
    EXPECT_EQ(n, 1);
}

Routine StopsItself(RoutineScheduler* sched, const Component* host, int* steps) {
    ++*steps;
    co_await WaitForNextFrame();
    ++*steps;
    sched->StopAll(host);  // the frame is freed once this routine is suspended
    co_await WaitForNextFrame();
    ++*steps;
}

Routine Throws(int* steps) {
    ++*steps;
    co_await WaitForNextFrame();
    throw std::runtime_error("boom");
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    int thrower = 0, counter = 0, self = 0;
    sched().Start(host_, Throws(&thrower));
    sched().Start(host_, Count(&counter));
    // With a null host, the StopAll inside this routine must leave the routines on host_ running.
    sched().Start(GameObject::Create("H2")->AddComponent<Host>(),
                  StopsItself(&sched(), nullptr, &self));
    Frame();
    Frame();
    EXPECT_TRUE(log_.ContainsSubstring("boom (in a routine on Host)"));
    // One count from Start and one from each of two frames, although the other routine threw in
    // the first of them.
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(sched().Count(host_), 1u);
}

TEST_F(Routines, ARoutineMayStopItsOwnHostsRoutinesWhileRunning) {
    int steps = 0, counter = 0;
    sched().Start(host_, StopsItself(&sched(), host_, &steps));
    sched().Start(host_, Count(&counter));
    Frame();
    Frame();
    // The second step runs and calls StopAll, then the routine suspends and is not resumed for a
    // third.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(sched().Count(host_), 0u);
}

TEST(EngineClocks, RealtimeAdvancesWithinAFrameOnlyWhenAskedInTestMode) {
    pelorim::test::TempDir dir;
    // The directory is declared before the engine, so it is destroyed after it.
    Engine eng(pelorim::test::TestEngineConfig(dir.path()));
    eng.Step(0.1f);
    int64_t wall = eng.UtcNowMs();
    eng.AdvanceRealtime(0.25);
    // The float 0.1f is kept in the sum because the step was a float; a double 0.1 would differ by
    // more than this comparison allows.
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), 0.1f + 0.25);
    EXPECT_EQ(eng.UtcNowMs(), wall + 250);
    EXPECT_FLOAT_EQ(Time::time(), 0.1f);
    Handheld::Vibrate();
    EXPECT_EQ(eng.app().vibrations, 1);
}

}  // namespace
