/*
 * Steps tasks, task groups and action sequences through engine frames and checks when they run,
 * finish and report. A counting task stands in for real work: it finishes after a set number of
 * ticks, so the tests can say in which frame a result must arrive. Execute takes its first step at
 * once and leaves the rest to later frames, whereas Step moves a task on by hand. Sequences work
 * with callbacks instead: a step calls Finish to start the next one, and the finish action runs
 * after the last. Frames of 0.25 s keep the time sums exact in floating point.
 */
#include "framework/core/task.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/action_sequence.h"
#include "tests/support/engine_fixture.h"

namespace pelorim {
namespace {

using Calls = std::vector<std::string>;

// A task that finishes after a set number of ticks (0: in OnTaskStart), with the given result.
class CountingTask : public BaseTask {
  public:
    CountingTask(int ticksToFinish, bool succeed, Calls* calls = nullptr, std::string name = "")
        : ticksToFinish(ticksToFinish), succeed_(succeed), calls_(calls), name_(std::move(name)) {}
    // Public so that a test can change it between runs, as the sequential group test does.
    int ticksToFinish;
    // Starts add up over the life of the task, while ticks go back to 0 at each start, so a
    // restart shows in the first and not in the second.
    int starts = 0, ticks = 0;
    std::string Message() const override { return name_ + " failed"; }

  protected:
    void OnTaskStart() override {
        ++starts;
        ticks = 0;
        if (calls_) calls_->push_back(name_ + ".start");
        // Finishing here means that no tick follows, which is why the tests see 0 ticks for such a
        // task.
        if (ticksToFinish == 0) Finish(succeed_);
    }
    void OnTaskTick() override {
        ++ticks;
        if (calls_) calls_->push_back(name_ + ".tick");
        if (ticks >= ticksToFinish) Finish(succeed_);
    }

  private:
    bool succeed_;
    Calls* calls_;
    std::string name_;
};

class TaskTest : public test::EngineTest {};

TEST_F(TaskTest, ExecuteStepsOnceAFrameUntilTheTaskFinishes) {
    CountingTask task(3, true);
    std::vector<bool> results;
    task.Execute({}, [&](bool ok) { results.push_back(ok); });
    // The first tick happens inside Execute, so three ticks need two frames more.
    EXPECT_EQ(task.ticks, 1);
    EXPECT_TRUE(task.IsRunning());
    Frame(0.25f);
    EXPECT_EQ(task.ticks, 2);
    EXPECT_TRUE(results.empty());
    Frame(0.25f);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(task.Status(), TaskStatus::Success);
    EXPECT_EQ(task.Progress(), 1.0f);
    // Two frames of 0.25 s; the step inside Execute added no time.
    EXPECT_FLOAT_EQ(task.ElapsedTime(), 0.5f);
    Frame(0.25f);
    // After the finish a further frame neither ticks the task nor reports again.
    EXPECT_EQ(task.ticks, 3);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(TaskTest, AFinishInStartReportsAtOnceThenOnceMoreThenRestarts) {
    CountingTask task(0, true);
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    task.Execute({}, record);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(task.ticks, 0);
    // The task still holds its finished result, so this call reports it once more without a start.
    // The third call then starts it afresh.
    task.Execute({}, record);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(task.starts, 1);
    task.Execute({}, record);
    EXPECT_EQ(task.starts, 2);
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
}

TEST_F(TaskTest, FinishWhileIdleAndResetAndDestroyedTasks) {
    CountingTask task(5, false);
    // Finish has no effect on a task that is not running, so the status stays None.
    task.Finish(true);
    EXPECT_EQ(task.Status(), TaskStatus::None);
    EXPECT_EQ(task.Step({}), TaskStatus::Running);
    // A running task can be ended from outside, here after one tick of five.
    task.Finish(false);
    EXPECT_EQ(task.Status(), TaskStatus::Failure);
    EXPECT_EQ(task.Progress(), 0.0f);
    task.Reset();
    EXPECT_EQ(task.Status(), TaskStatus::None);

    bool called = false;
    {
        CountingTask shortLived(5, true);
        // The task dies at the end of the block with its frame stepping still pending. The frames
        // after it must not reach the dead object or its callback.
        shortLived.Execute({}, [&](bool) { called = true; });
    }
    Frame();
    Frame();
    EXPECT_FALSE(called);
}

TEST_F(TaskTest, SequentialGroupStopsAtTheFirstFailure) {
    Calls calls;
    auto first = std::make_shared<CountingTask>(1, true, &calls, "one");
    auto second = std::make_shared<CountingTask>(2, false, &calls, "two");
    auto third = std::make_shared<CountingTask>(1, true, &calls, "three");
    std::vector<std::string> reports;
    // The group reports to the callbacks that an earlier Execute stored in its children. That
    // Execute finishes at once (no routine is left) and its repeated report is taken here.
    for (auto& [task, name] : {std::pair{first, "one"}, std::pair{second, "two"}}) {
        // Zero ticks let Execute finish inside OnTaskStart. The real count is kept here and put
        // back after the reset, since the group needs it. The pair holds a copy of the pointer,
        // not of the task, so the changes reach the shared object.
        int ticks = std::exchange(task->ticksToFinish, 0);
        // The name is captured as its own std::string because the callback stays in the task after
        // this loop, and because two plain C strings cannot be joined with +.
        task->Execute({}, [&reports, name = std::string(name)](bool ok) {
            reports.push_back(name + (ok ? "+" : "-"));
        });
        // Uses up the repeated report that a finished task gives on its next step, so that the
        // group does not get it in place of a fresh run.
        task->Step({});
        task->Reset();
        task->ticksToFinish = ticks;
    }
    reports.clear();
    TaskGroup group(TaskGroupMode::RunInSequence);
    group.AddTask(first);
    group.AddTask(second);
    group.AddTask(third);
    // Starts as true, so that the false below can only come from the group's callback.
    bool result = true;
    calls.clear();
    group.Execute({}, [&](bool ok) { result = ok; });
    EXPECT_TRUE(group.IsRunning());
    // The first task finishes and the second takes its first tick inside Execute, so the group
    // goes on to the next child in the same step. This frame brings the second tick, which fails.
    Frame();
    EXPECT_FALSE(result);
    EXPECT_EQ(group.Status(), TaskStatus::Failure);
    EXPECT_EQ(reports, (Calls{"one+", "two-"}));
    EXPECT_EQ(third->starts, 0);
}

TEST_F(TaskTest, ParallelGroupSucceedsWhenAllChildrenHaveAndTakesAFailuresMessage) {
    auto quick = std::make_shared<CountingTask>(1, true);
    auto slow = std::make_shared<CountingTask>(3, true);
    TaskGroup group(TaskGroupMode::RunInParallel);
    group.AddTask(quick);
    group.AddTask(slow);
    bool done = false;
    group.Execute({}, [&](bool ok) { done = ok; });
    EXPECT_EQ(quick->starts, 1);
    // One of two children is done. The running one adds nothing, although it has taken one of its
    // three ticks.
    EXPECT_FLOAT_EQ(group.Progress(), 0.5f);
    Frame();
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
    // A finished child must not be stepped again while the group waits for the others, because
    // further steps would start it anew.
    EXPECT_EQ(quick->starts, 1);

    auto failing = std::make_shared<CountingTask>(2, false, nullptr, "net");
    TaskGroup failGroup(TaskGroupMode::RunInParallel);
    failGroup.AddTask(std::make_shared<CountingTask>(5, true));
    failGroup.AddTask(failing);
    EXPECT_EQ(failGroup.Step({}), TaskStatus::Running);
    // The second step fails the group at once, though the other child has had two of its five
    // ticks. The text comes from the Message of the child that failed.
    EXPECT_EQ(failGroup.Step({}), TaskStatus::Failure);
    EXPECT_EQ(failGroup.FailureText(), "net failed");

    TaskGroup empty(TaskGroupMode::RunInSequence);
    // With no child to wait for, the first step already succeeds.
    EXPECT_EQ(empty.Step({}), TaskStatus::Success);
}

class ActionSequenceTest : public test::EngineTest {};

TEST_F(ActionSequenceTest, ImmediateStepsRunInsideRunThenTheFinishAction) {
    Calls calls;
    ActionSequence seq([&] { calls.push_back("done"); });
    // A false condition drops its step, and the chain goes on as if it were not there. With a
    // second action given, that one runs in its place, so "3" appears and "no" does not.
    seq.Add([&](SequenceStep& s) { calls.push_back("1"), s.Finish(); })
        .Add(false, [&](SequenceStep& s) { calls.push_back("skipped"), s.Finish(); })
        .Add(true, [&](SequenceStep& s) { calls.push_back("2"), s.Finish(); })
        .Add(
            false, [&](SequenceStep& s) { calls.push_back("no"), s.Finish(); },
            [&](SequenceStep& s) { calls.push_back("3"), s.Finish(); });
    EXPECT_EQ(seq.Run(), &seq);
    EXPECT_EQ(calls, (Calls{"1", "2", "3", "done"}));
    calls.clear();
    // Running does not use the steps up: a second run goes through the same chain again.
    seq.Run();
    EXPECT_EQ(calls, (Calls{"1", "2", "3", "done"}));

    ActionSequence empty([&] { calls.push_back("never"); });
    empty.Run();
    // The count is still the four from the run above, so a sequence without steps does not call
    // its finish action.
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(ActionSequenceTest, AStepThatNeverFinishesStopsTheChain) {
    Calls calls;
    SequenceStep* held = nullptr;
    ActionSequence seq([&] { calls.push_back("done"); });
    seq.Add([&](SequenceStep& s) { held = &s; }).Add([&](SequenceStep& s) {
        calls.push_back("2"), s.Finish();
    });
    seq.Run();
    EXPECT_TRUE(calls.empty());
    // The step is still valid after Run has returned. Its late Finish runs the rest of the chain
    // inside this call, without a frame.
    held->Finish();
    EXPECT_EQ(calls, (Calls{"2", "done"}));
}

TEST_F(ActionSequenceTest, DelaysCountScaledTime) {
    Calls calls;
    ActionSequence seq;
    seq.Add([&](SequenceStep& s) { calls.push_back("1"), s.Finish(); })
        .AddDelay(1.5f)
        .Add([&](SequenceStep& s) { calls.push_back("2"), s.Finish(); });
    seq.Run();
    // Five frames make 1.25 s, just short of the 1.5 s delay; the sixth reaches it.
    for (int i = 0; i < 5; ++i) Frame(0.25f);
    EXPECT_EQ(calls, (Calls{"1"}));
    Frame(0.25f);  // 1.5 s after the first step
    EXPECT_EQ(calls, (Calls{"1", "2"}));

    calls.clear();
    // At a time scale of 0 the twenty frames add no scaled time, so the second step stays waiting.
    engine::Time::set_timeScale(0);
    seq.Run();
    for (int i = 0; i < 20; ++i) Frame(0.25f);
    EXPECT_EQ(calls, (Calls{"1"}));
}

TEST_F(ActionSequenceTest, AfterClearPendingWaitsDoNothingButADelayedActionStillRuns) {
    Calls calls;
    SequenceStep* finishLater = nullptr;
    ActionSequence seq([&] { calls.push_back("done"); });
    // This form delays the action itself, while FinishAfter and AddDelay below delay the finish.
    // Clear treats them differently.
    seq.Add(1.0f, [&](SequenceStep& s) { calls.push_back("delayed"), s.Finish(); });
    seq.Run();
    ActionSequence other([&] { calls.push_back("other done"); });
    other.Add([&](SequenceStep& s) { finishLater = &s, s.FinishAfter(0.5f); });
    other.Run();
    ActionSequence waiting([&] { calls.push_back("waiting done"); });
    waiting.AddDelay(0.5f);
    waiting.Run();
    seq.Clear();
    other.Clear();
    waiting.Clear();
    // Six frames make 1.5 s, past all three waits. The delayed action runs at 1.0 s, but its
    // Finish no longer leads anywhere, so "done" is missing, and the two pending finishes do
    // nothing.
    for (int i = 0; i < 6; ++i) Frame(0.25f);
    EXPECT_EQ(calls, (Calls{"delayed"}));
    EXPECT_NE(finishLater, nullptr);
}

TEST_F(ActionSequenceTest, FinishAfterAndRunAfterReplaceTheirPendingTime) {
    Calls calls;
    std::shared_ptr<SequenceStep> step;
    ActionSequence seq([&] { calls.push_back("done"); });
    seq.Add([&](SequenceStep& s) {
        calls.push_back("run");
        s.FinishAfter(0.25f);
        // Replaces the 0.25 s wait set just before. Had that one stayed, "done" would come a frame
        // after "run" instead of four.
        s.FinishAfter(1.0f);
    });
    seq.Run(0.5f);
    // Replaces the 0.5 s start. With both pending, "run" would appear a second time in the frames
    // below.
    seq.Run(0.25f);
    Frame(0.25f);
    EXPECT_EQ(calls, (Calls{"run"}));
    for (int i = 0; i < 3; ++i) Frame(0.25f);
    EXPECT_EQ(calls, (Calls{"run"}));
    Frame(0.25f);
    EXPECT_EQ(calls, (Calls{"run", "done"}));
}

TEST_F(ActionSequenceTest, CancelledOrDestroyedSequencesRunNothing) {
    Calls calls;
    ActionSequence seq([&] { calls.push_back("done"); });
    seq.Add([&](SequenceStep& s) { calls.push_back("1"), s.Finish(); });
    seq.Cancel();
    // A cancelled sequence answers a run with null, and steps added afterwards do not bring it
    // back.
    EXPECT_EQ(seq.Run(), nullptr);
    seq.Add([&](SequenceStep& s) { calls.push_back("again"), s.Finish(); });
    EXPECT_EQ(seq.Run(), nullptr);
    {
        // One sequence is destroyed with a delayed step pending, the other with a delayed start.
        // Unlike after Clear, the delayed action must not run here, since its owner is gone.
        auto gone = std::make_unique<ActionSequence>([&] { calls.push_back("gone done"); });
        gone->Add(0.25f, [&](SequenceStep& s) { calls.push_back("gone"), s.Finish(); });
        gone->Run();
        auto later = std::make_unique<ActionSequence>();
        later->Add([&](SequenceStep&) { calls.push_back("later"); });
        later->Run(0.25f);
    }
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ActionSequenceTest, AStepMayClearItsSequence) {
    Calls calls;
    ActionSequence seq([&] { calls.push_back("done"); });
    seq.Add([&](SequenceStep& s) {
           calls.push_back("1");
           s.Finish();
       })
        .Add([&](SequenceStep& s) {
            calls.push_back("2");
            // The second step runs inside the first one's Finish, so Clear is called while both
            // steps are still on the call stack. The step must outlive the Clear, as its Finish is
            // called next, and that call must not go on to the finish action.
            seq.Clear();
            s.Finish();
        });
    seq.Run();
    EXPECT_EQ(calls, (Calls{"1", "2"}));
}

}  // namespace
}  // namespace pelorim
