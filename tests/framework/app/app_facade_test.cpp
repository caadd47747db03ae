/*
 * Turns AppFacade calls into messages on AppMsgDispatcher and checks what arrives and when. The
 * fixture listens to eight message ids and stores id, argument and engine time in heard_, in order
 * of arrival. Undelayed calls are heard before they return, while animated progress and the
 * delayed hide need frames, which the tests step with a fixed kDt. The animation delay is state
 * shared by successive progress calls, so their order decides when each one is due.
 */
#include "framework/app/app_facade.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/timer_mgr.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

// Four frames of 1/180 s make one progress step of 1/45 s, so due times fall on frame boundaries
// and a tolerance of one frame is enough.
constexpr float kDt = 1.0f / 180.0f;
constexpr float kStep = 1.0f / 45.0f;

struct Heard {
    uint32_t id;
    std::any arg;
    float at;
};

class AppFacadeTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        TimerMgr::Instance()->Init();
        for (uint32_t id :
             {AppMsg::SetLoadingText, AppMsg::SetLoadingProgress, AppMsg::LoadingProgressComplete,
              AppMsg::HideLoadingUI, AppMsg::ShowGameLoadingUIFor, AppMsg::ShowTips,
              AppMsg::ShowChannelToast, AppMsg::ShowMessageBox})
            AppMsgDispatcher::Instance()->AddListener(
                id, AppMsgDispatcher::ListenerType(this, [this, id](const std::any& a) {
                    // The time is taken on arrival, since the tests look at the list only after
                    // many frames have passed.
                    heard_.push_back({id, a, engine::Time::time()});
                }));
    }
    // Both progress ids carry an int32_t. Another type in the message would make any_cast throw
    // and fail the test.
    std::vector<int32_t> Percents() const {
        std::vector<int32_t> out;
        for (auto& h : heard_)
            if (h.id == AppMsg::SetLoadingProgress || h.id == AppMsg::LoadingProgressComplete)
                out.push_back(std::any_cast<int32_t>(h.arg));
        return out;
    }
    std::vector<Heard> heard_;
};

TEST_F(AppFacadeTest, AnimatedProgressArrivesOneStepApartAndCompletionResetsTheDelay) {
    Frame(kDt);
    const float start = engine::Time::time();
    // Each animated call adds one step to the delay: 20 is due after 1/45 s, 25 after 2/45 s and
    // 30 after 3/45 s.
    AppFacade::SetLoadingUIProgress(20, true);
    AppFacade::SetLoadingUIProgress(25, true);
    AppFacade::SetLoadingUIProgress(30, true);
    AppFacade::SetLoadingUIProgressComplete(true);
    EXPECT_TRUE(heard_.empty());
    // 180 frames make one second, enough for the last message, due at 5/45 + 0.5, about 0.61 s.
    eng().StepFrames(180, kDt);
    EXPECT_EQ(Percents(), (std::vector<int32_t>{20, 25, 30, 100}));
    const float due[] = {kStep, 2 * kStep, 3 * kStep, 3 * kStep + 0.5f + 2 * kStep};
    ASSERT_EQ(heard_.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The 1e-4 absorbs float rounding; the upper bound adds a frame because a delayed message
        // can only come out on a frame.
        EXPECT_GE(heard_[i].at - start, due[i] - 1e-4f) << i;
        EXPECT_LT(heard_[i].at - start, due[i] + kDt + 1e-4f) << i;
    }
    EXPECT_EQ(AppFacade::ProgressAnimDelay(), 0.0f);
}

TEST_F(AppFacadeTest, PlainCompletionComesAtOnceAndKeepsTheDelay) {
    AppFacade::SetLoadingUIProgress(20, true);
    // Completion without animation overtakes the queued 20, which is not cancelled and still
    // arrives later. The delay stays at the one step that the first call added.
    AppFacade::SetLoadingUIProgressComplete(false);
    EXPECT_EQ(Percents(), (std::vector<int32_t>{100}));
    EXPECT_FLOAT_EQ(AppFacade::ProgressAnimDelay(), kStep);
    eng().StepFrames(10, kDt);
    EXPECT_EQ(Percents(), (std::vector<int32_t>{100, 20}));
}

TEST_F(AppFacadeTest, LaunchStageSendsItsNameAndPercent) {
    EXPECT_EQ(AppFacade::GetLaunchStage(), LaunchStage::Unstart);
    AppFacade::SetLaunchStage(LaunchStage::ConnectLogin, false);
    EXPECT_EQ(AppFacade::GetLaunchStage(), LaunchStage::ConnectLogin);
    // The stage name goes out first as a string, then its percentage as an int32_t.
    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(heard_[0].arg), "ConnectLogin");
    EXPECT_EQ(std::any_cast<int32_t>(heard_[1].arg), 30);
    EXPECT_STREQ(LaunchStageName(LaunchStage::PermanentAssetsInit), "PermanentAssetsInit");
}

TEST_F(AppFacadeTest, OverlayTipsToastsAndMessageBoxesBecomeMessages) {
    int called = 0;
    AppFacade::ShowGameLoadingUIFor(2.5f, [&] { ++called; });
    AppFacade::ShowTips("tip");
    AppFacade::ShowChannelToast("toast");
    bool confirmed = false, cancelled = false;
    AppFacade::ShowMessageBox(
        "Update?", "Yes", "No", [&] { confirmed = true; }, [&] { cancelled = true; });
    ASSERT_EQ(heard_.size(), 4u);
    // The callback travels inside the message. Sending does not run it; the count rises only when
    // the receiver calls action.
    auto record = std::any_cast<DelayedAction>(heard_[0].arg);
    EXPECT_EQ(record.waitTime, 2.5f);
    record.action();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(std::any_cast<std::string>(heard_[1].arg), "tip");
    EXPECT_EQ(heard_[2].id, AppMsg::ShowChannelToast);
    auto box = std::any_cast<MessageBoxRequest>(heard_[3].arg);
    EXPECT_EQ(box.text, "Update?");
    EXPECT_EQ(box.confirmText, "Yes");
    EXPECT_EQ(box.cancelText, "No");
    box.onConfirm();
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(cancelled);
    box.onCancel();
    EXPECT_TRUE(cancelled);
}

TEST_F(AppFacadeTest, DelayedHideComesHalfASecondLater) {
    AppFacade::HideLoadingUI(true);
    AppFacade::HideLoadingUI(true);  // each request is its own
    // 89 frames are about 0.494 s and 91 about 0.506 s, so rounding around the 90th frame cannot
    // change the outcome.
    eng().StepFrames(89, kDt);
    EXPECT_TRUE(heard_.empty());
    eng().StepFrames(2, kDt);
    EXPECT_EQ(heard_.size(), 2u);
    AppFacade::HideLoadingUI(false);
    EXPECT_EQ(heard_.size(), 3u);
}

}  // namespace
