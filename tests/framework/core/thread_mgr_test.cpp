/*
 * Checks work handed to ThreadMgr in both directions: actions for the main thread wait in a queue
 * that is drained when the test steps a frame, while jobs given to RunAsyncThread run on other
 * threads, at most eight at a time. Frames are stepped by hand, so queue order and delays are
 * checked exactly. Worker progress has no such clock and is polled through Eventually, with Gate
 * holding jobs in place.
 */
#include "framework/core/thread_mgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

// Lets workers wait for the test, with a bound so a failing test cannot hang.
class Gate {
  public:
    void Open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_);
        cv_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Waits (bounded) until the condition holds; threads, not game logic, are waited for.
template <class Fn>
bool Eventually(Fn&& fn) {
    for (int i = 0; i < 10000; ++i) {
        if (fn()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fn();
}

class ThreadMgrTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        mgr_ = ThreadMgr::Instance();
    }
    ThreadMgr* mgr_ = nullptr;
    std::vector<std::string> calls_;
};

TEST_F(ThreadMgrTest, MainThreadActionsRunInOrderAtTheNextDrainAndAFailureSparesTheRest) {
    mgr_->RunMainThread([&] { calls_.push_back("a"); });
    mgr_->RunMainThread([&] {
        calls_.push_back("boom");
        throw std::runtime_error("bad action");
    });
    mgr_->RunMainThread(0, [&] {
        calls_.push_back("b");
        // Queued while the queue is being drained, so it is left for the second Frame.
        mgr_->RunMainThread([&] { calls_.push_back("queued-in-drain"); });
    });
    EXPECT_TRUE(calls_.empty());
    Frame();
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "boom", "b"}));
    EXPECT_TRUE(log_.Contains("[ThreadMgr]Main-thread action failed: bad action"));
    Frame();
    EXPECT_EQ(calls_.back(), "queued-in-drain");
}

TEST_F(ThreadMgrTest, DelayedActionsFollowTheScaledClock) {
    Frame(0.5f);
    // From clock 0.5 the two actions are due at 2.5 and 1.5; the last three frames run from 1.7 to
    // 2.6, past the first of these.
    mgr_->RunMainThread(2, [&] { calls_.push_back("late"); });
    mgr_->RunMainThread(1, [&] { calls_.push_back("early"); });
    eng().StepFrames(3, 0.3f);  // clock 1.4: "early" (due 1.5) not yet
    EXPECT_TRUE(calls_.empty());
    Frame(0.3f);
    EXPECT_EQ(calls_, (std::vector<std::string>{"early"}));
    engine::Time::set_timeScale(0);
    eng().StepFrames(30, 0.3f);
    EXPECT_EQ(calls_.size(), 1u);
    engine::Time::set_timeScale(1);
    eng().StepFrames(3, 0.3f);
    EXPECT_EQ(calls_, (std::vector<std::string>{"early", "late"}));
}

TEST_F(ThreadMgrTest, WorkerResultsComeBackThroughTheMainThreadQueue) {
    std::atomic<bool> posted{false};
    // Written inside Frame on this thread, so it needs no atomic. Its initial value names no
    // thread, so an action that never ran fails the check.
    std::thread::id ranOn;
    mgr_->RunAsyncThread([&] {
        mgr_->RunMainThread([&] { ranOn = std::this_thread::get_id(); });
        posted = true;
    });
    ASSERT_TRUE(Eventually([&] { return posted.load(); }));
    Frame();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ThreadMgrTest, ANinthJobWaitsUntilOneOfEightEnds) {
    Gate gate;
    std::atomic<int> active{0}, peak{0}, done{0};
    auto job = [&] {
        int now = ++active;
        // A failed exchange reloads p, so the loop ends once peak is at least now: with now 5 and
        // p 3, a 6 stored meanwhile by another job ends it.
        for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
        }
        gate.Wait();
        --active;
        ++done;
    };
    // The ninth call blocks its caller, so it needs a thread of its own; made here it would hold
    // up gate.Open.
    std::thread caller([&] {
        for (int i = 0; i < 9; ++i) mgr_->RunAsyncThread(job);
    });
    ASSERT_TRUE(Eventually([&] { return mgr_->RunningCount() == 8; }));
    // No job has ended, so the ninth cannot have been queued: the caller is still waiting.
    EXPECT_EQ(done.load(), 0);
    EXPECT_EQ(mgr_->RunningCount(), 8);
    gate.Open();
    caller.join();
    ASSERT_TRUE(Eventually([&] { return done.load() == 9; }));
    EXPECT_LE(peak.load(), 8);
    // done rises inside the job, which must still return before the manager's count can fall, so
    // that count is polled too.
    EXPECT_TRUE(Eventually([&] { return mgr_->RunningCount() == 0; }));
}

TEST_F(ThreadMgrTest, AFailingJobEndsOnlyItselfAndStillCountsDown) {
    std::atomic<bool> second{false};
    mgr_->RunAsyncThread([] { throw std::runtime_error("job failed"); });
    mgr_->RunAsyncThread([&] { second = true; });
    ASSERT_TRUE(Eventually([&] { return second.load() && mgr_->RunningCount() == 0; }));
    EXPECT_TRUE(Eventually([&] { return log_.ContainsSubstring("job failed"); }));
}

}  // namespace
