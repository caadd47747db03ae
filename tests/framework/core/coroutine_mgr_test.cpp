/*
 * Drives delayed callbacks frame by frame through the engine and counts how often they ran. Work
 * is either started at once by the manager or built first as a routine and started later, and both
 * kinds can be stopped. Pending work also ends when the manager's game object is destroyed.
 */
#include "framework/core/coroutine_mgr.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

class CoroutineMgrTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        mgr_ = CoroutineMgr::Instance();
    }
    CoroutineMgr* mgr_ = nullptr;
};

TEST_F(CoroutineMgrTest, WaitForFramesCallsAtOnceForZeroAndNFramesLater) {
    int zero = 0, three = 0;
    mgr_->WaitForFrames(0, [&] { ++zero; });
    EXPECT_EQ(zero, 1);
    mgr_->WaitForFrames(3, [&] { ++three; });
    eng().StepFrames(2, 0.02f);
    EXPECT_EQ(three, 0);
    Frame();
    EXPECT_EQ(three, 1);
}

TEST_F(CoroutineMgrTest, JobUntilIsNotStartedUntilAskedAndPassesItsArgument) {
    bool ready = false;
    std::string got;
    engine::Routine job = CoroutineMgr::StartJobUntil(
        [&] { return ready; }, [&](const std::any& a) { got = std::any_cast<std::string>(a); },
        std::string("payload"));
    ready = true;
    Frame();
    EXPECT_TRUE(got.empty());
    // Reset before the start, so that the routine has to wait and the later change to true is what
    // releases it.
    ready = false;
    mgr_->StartRoutine(job);
    Frame();
    EXPECT_TRUE(got.empty());
    ready = true;
    Frame();
    EXPECT_EQ(got, "payload");

    int plain = 0;
    mgr_->StartRoutine(CoroutineMgr::StartJobUntil([] { return true; }, [&] { ++plain; }));
    // No frame is stepped: a condition that already holds lets the callback run inside
    // StartRoutine.
    EXPECT_EQ(plain, 1);
}

TEST_F(CoroutineMgrTest, StopsOneAllAndEverythingWhenTheManagerGoes) {
    int a = 0, b = 0;
    auto ha = mgr_->WaitForFrames(2, [&] { ++a; });
    engine::Routine rb = CoroutineMgr::StartJobUntil([] { return false; }, nullptr);
    mgr_->StartRoutine(rb);
    mgr_->StopRoutine(ha);
    mgr_->StopRoutine(rb);
    eng().StepFrames(3, 0.02f);
    EXPECT_EQ(a, 0);

    mgr_->WaitForFrames(1, [&] { ++b; });
    mgr_->StopAllRoutine();
    // Due after two frames, but the manager is gone after one, so this callback must vanish with
    // it.
    mgr_->WaitForFrames(2, [&] { ++b; });
    engine::Object::Destroy(mgr_->gameObject());  // gone at the end of the next frame
    eng().StepFrames(3, 0.02f);
    EXPECT_EQ(b, 0);
}

}  // namespace
