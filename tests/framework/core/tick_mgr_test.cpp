/*
 * Checks the order in which TickMgr calls its actions: fixed steps come before the frame phase and
 * late ones after it, and within a frame the plain list runs before the numbered levels from low
 * to high. Tests register labelled actions, step frames and compare the labels in calls_.
 * Callbacks may change the lists while they are walked, so a change can already show in the pass
 * that makes it.
 */
#include "framework/core/tick_mgr.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

class TickMgrTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        mgr_ = TickMgr::Instance();
    }
    Action Mark(const std::string& label, std::function<void()> extra = {}) {
        // Each action gets its own owner address, which stays put when owners_ grows because the
        // int lives on the heap.
        owners_.push_back(std::make_unique<int>(0));
        return Action(owners_.back().get(), [this, label, extra] {
            calls_.push_back(label);
            if (extra) extra();
        });
    }
    TickMgr* mgr_ = nullptr;
    std::vector<std::string> calls_;
    std::vector<std::unique_ptr<int>> owners_;
};

TEST_F(TickMgrTest, PhasesRunPlainListFirstThenLevelsInOrder) {
    mgr_->Add(Mark("late0"), TickPhase::LateFrame, 0);
    mgr_->Add(Mark("frame9"), TickPhase::Frame, 25);  // above 9 counts as 9
    mgr_->Add(Mark("frame3"), TickPhase::Frame, 3);
    mgr_->Add(Mark("plain"));
    mgr_->Add(Mark("fixed"), TickPhase::FixedStep, 0);
    Frame(0.01f);  // no fixed step yet
    EXPECT_EQ(calls_, (std::vector<std::string>{"plain", "frame3", "frame9", "late0"}));
    calls_.clear();
    // The two frames add up to 0.03 seconds, enough for one fixed step where 0.01 was not.
    Frame(0.02f);
    EXPECT_EQ(calls_, (std::vector<std::string>{"fixed", "plain", "frame3", "frame9", "late0"}));
}

TEST_F(TickMgrTest, RemoveTakesTheFirstOccurrenceAndAnEmptiedLevelIsFreed) {
    Action a = Mark("a");
    // 25, 9 and 12 all mean level 9, so the action is held there twice and the first Remove leaves
    // one holding.
    mgr_->Add(a, TickPhase::FixedStep, 25);
    mgr_->Add(a, TickPhase::FixedStep, 9);
    mgr_->Remove(a, TickPhase::FixedStep, 12);
    Frame(0.02f);
    EXPECT_EQ(calls_, (std::vector<std::string>{"a"}));
    mgr_->Remove(a, TickPhase::FixedStep, 9);
    mgr_->Remove(a, TickPhase::FixedStep, 9);  // nothing left: no effect
    calls_.clear();
    Frame(0.02f);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(TickMgrTest, ChangesDuringAPassAndFailuresFollowTheWalkByIndex) {
    Action second = Mark("second");
    bool once = true;
    mgr_->Add(Mark("first", [&] {
        if (once) mgr_->Add(Mark("added"));
        once = false;
    }));
    mgr_->Add(Mark("boom", [] { throw std::runtime_error("tick failed"); }));
    mgr_->Add(second);
    Action self;
    // The lambda captures self by reference, so it reads the finished action at run time and not
    // the empty one that existed when it was built.
    self = Mark("self", [&] { mgr_->Remove(self, TickPhase::Frame, 0); });
    mgr_->Add(self, TickPhase::Frame, 0);
    mgr_->Add(Mark("after-self"), TickPhase::Frame, 0);
    mgr_->Add(Mark("level1"), TickPhase::Frame, 1);
    Frame();
    // "added" runs in the same pass; removing "self" shifts "after-self" past the index.
    EXPECT_EQ(calls_,
              (std::vector<std::string>{"first", "boom", "second", "added", "self", "level1"}));
    EXPECT_TRUE(log_.Contains("[TickMgr]Tick action failed: tick failed"));
    calls_.clear();
    Frame();
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "boom", "second", "added", "after-self",
                                                "level1"}));
}

TEST_F(TickMgrTest, RefusesUnknownPhasesAndNegativePriorities) {
    EXPECT_THROW(mgr_->Add(Mark("x"), static_cast<TickPhase>(4), 0), std::invalid_argument);
    EXPECT_THROW(mgr_->Remove(Mark("x"), static_cast<TickPhase>(0), 0), std::invalid_argument);
    EXPECT_THROW(mgr_->Add(Mark("x"), TickPhase::Frame, -1), std::out_of_range);
}

}  // namespace
