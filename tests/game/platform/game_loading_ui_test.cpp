/*
 * Drives the loading overlay's controller through a real UI manager and simple timers, stepping
 * the frame clock by hand so each deadline falls between two checks. Requests enter either through
 * AppFacade or as UICtrlMsg messages; the controller opens a view, reveals its indicator half a
 * second later and closes it after the wait time. The tests watch two outcomes: whether the
 * controller still has a view, and how often the request's action ran.
 */
#include "game/platform/game_loading_ui.h"

#include <gtest/gtest.h>

#include "engine/object.h"
#include "framework/app/app_facade.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/simple_timer.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_mgr.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

class GameLoadingUITest : public test::FrameworkTest {
  protected:
    // The controller is initialised last, once the timers and the UI manager it works with are
    // running.
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
        es->AddComponent<EngineEventSystem>();
        es->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
        UIPackageDescriptors::Install(eng().resources());
        UIPackageSetup::BindAll();
        TimerMgr::Instance()->Init();
        UIMgr* mgr = UIMgr::Instance();
        mgr->RegisterCommonPackages({"A000_common"});
        mgr->Init();
        mgr->StartUp();
        ctrl_.Init();
    }
    void TearDown() override {
        ctrl_.Dispose();
        FrameworkTest::TearDown();
    }
    // Steps the clock by `seconds` in tenths.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count, so float error cannot drop a frame: 4.8 s
        // gives 48.5, cut to 48 frames.
        for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5f); i < n; ++i) Frame(0.1f);
    }
    // False both with no view and with a view still hiding its indicator, so a test expecting
    // false must check the view separately.
    bool Shown() const { return ctrl_.View() && ctrl_.View()->IsIndicatorShown(); }

    GameLoadingUICtrl ctrl_;
};

TEST_F(GameLoadingUITest, TheIndicatorShowsAtHalfASecondAndTheOverlayEndsFiveSecondsLater) {
    int ran = 0;
    AppFacade::ShowGameLoadingUIFor(5, [&] { ++ran; });
    // Adding 100 rather than 1 makes a wrongly accepted second request visible in the same
    // counter.
    AppFacade::ShowGameLoadingUIFor(5, [&] { ran += 100; });  // ignored while one shows
    Run(0.3f);
    ASSERT_NE(ctrl_.View(), nullptr);
    EXPECT_FALSE(Shown()) << "only the mask for short waits";
    Run(0.3f);
    EXPECT_TRUE(Shown());
    // Total is now 5.4 s, just short of the 0.5 s reveal plus the 5 s wait; the next 0.2 s crosses
    // 5.5 s.
    Run(4.8f);
    EXPECT_EQ(ran, 0);
    ASSERT_NE(ctrl_.View(), nullptr) << "still open 5.4 s after the opening";
    Run(0.2f);
    EXPECT_EQ(ran, 1) << "the action runs once, on the time-out";
    EXPECT_EQ(ctrl_.View(), nullptr);
    Run(6);
    EXPECT_EQ(ran, 1);
}

TEST_F(GameLoadingUITest, AClosedOverlayNeverRunsItsAction) {
    int ran = 0;
    AppFacade::ShowGameLoadingUIFor(5, [&] { ++ran; });
    Run(0.2f);
    AppFacade::HideGameLoadingUI();
    // Seven seconds outlasts the full 5.5 s, so a timer surviving the close would have fired by
    // now.
    Run(7);
    EXPECT_EQ(ran, 0) << "closed before the reveal";
    EXPECT_EQ(ctrl_.View(), nullptr);

    AppFacade::ShowGameLoadingUIFor(5, [&] { ++ran; });
    Run(3);
    EXPECT_TRUE(Shown());
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseGameLoadingUI);
    Run(7);
    EXPECT_EQ(ran, 0) << "closed after the reveal";
}

// A timer callback due in the same pass as the reveal, and before it, closes the overlay: the
// reveal must not run on the closed view, so no action is ever run.
TEST_F(GameLoadingUITest, AnOverlayClosedInTheRevealsPassNeverRevealsOrRunsItsAction) {
    int ran = 0;
    SimpleTimer* timer = TimerUtil::GetSimpleTimer();
    ASSERT_NE(timer, nullptr);
    int closer = 0;
    // Added before the overlay is requested, which puts it ahead of the reveal timer with the same
    // delay.
    timer->AddTimer(GameLoadingUI::RevealSeconds, Action(&closer, [] {
                        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseGameLoadingUI);
                    }));
    AppFacade::ShowGameLoadingUIFor(5, [&] { ++ran; });
    ASSERT_NE(ctrl_.View(), nullptr);
    ASSERT_EQ(timer->PendingCount(), 2u);  // the closer and the reveal, due together
    Run(0.6f);
    EXPECT_EQ(ctrl_.View(), nullptr);
    Run(7);
    EXPECT_EQ(ran, 0);
}

TEST_F(GameLoadingUITest, WithoutARequestItEndsByItselfAndWithoutAWaitTimeItStays) {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenGameLoadingUI);
    Run(5.4f);
    EXPECT_NE(ctrl_.View(), nullptr);
    Run(0.2f);
    EXPECT_EQ(ctrl_.View(), nullptr) << "the default request closes 5.5 s after the opening";

    // The explicit request replaces the default one; 20 s is far beyond the 5.5 s at which the
    // default would have closed.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenGameLoadingUI,
                                              std::any(DelayedAction{-1, nullptr}));
    Run(20);
    EXPECT_TRUE(Shown()) << "a wait time of -1 waits for a close message";
}

}  // namespace
}  // namespace pelorim
