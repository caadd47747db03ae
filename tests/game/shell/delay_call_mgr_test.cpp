// Delayed calls on the engine clock: when an action runs, and that a stopped one never does.
#include "game/shell/delay_call_mgr.h"

#include <vector>

#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

class DelayCallTest : public FrameworkTest {};

TEST_F(DelayCallTest, AnActionRunsOnceAfterItsDelayAndNeverInsideTheCall) {
    std::vector<int> ran;
    auto* mgr = DelayCallMgr::Instance();
    mgr->DelayCall(0, [&] { ran.push_back(0); });
    // The loops below step until the engine clock passes 1.0 and then 1.3, clear of the 1.1 second
    // mark on both sides, so the exact frame on which the action runs does not matter.
    mgr->DelayCall(1.1f, [&] { ran.push_back(1); });
    EXPECT_TRUE(ran.empty()) << "a delay of 0 waits for a later frame";
    Frame(0.05f);
    EXPECT_EQ(ran, (std::vector<int>{0}));
    while (eng().time().time < 1.0f) Frame(0.05f);
    EXPECT_EQ(ran, (std::vector<int>{0})) << "1.1 s have not passed";
    while (eng().time().time < 1.3f) Frame(0.05f);
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(ran, (std::vector<int>{0, 1})) << "once only";
}

TEST_F(DelayCallTest, AStoppedCallNeverRunsAndStoppingAfterItRanDoesNothing) {
    int ran = 0;
    auto* mgr = DelayCallMgr::Instance();
    // The different amounts tell the outcomes apart: 10 means only the kept call ran, 1 only the
    // stopped one, 11 both.
    engine::RoutineHandle stopped = mgr->DelayCall(0.5f, [&] { ran += 1; });
    engine::RoutineHandle kept = mgr->DelayCall(0.5f, [&] { ran += 10; });
    Frame(0.2f);
    // Stopped 0.2 seconds in, while both calls are still waiting; the loop then runs well past 0.5
    // seconds.
    mgr->StopDelayCall(stopped);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(ran, 10);
    mgr->StopDelayCall(kept);
    // A default handle belongs to no call, and stopping it must be accepted just like stopping one
    // that has already run.
    mgr->StopDelayCall(engine::RoutineHandle{});
    Frame(0.1f);
    EXPECT_EQ(ran, 10);
}

}  // namespace
}  // namespace pelorim::test
