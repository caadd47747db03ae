/*
 * Drives the loading screen's controller by itself, without booting the game. Messages go in
 * through the dispatchers, and the tests read the view's value, bar and server mark and count the
 * requests for the reconnect window. The fixture sets up the UI and timer managers by hand, then
 * Start constructs and initialises the controller. Time passes through stepped frames, so bar
 * moves and the watchdog run on simulated seconds.
 */
#include "game/app/loading_ui.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>

#include "engine/object.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_mgr.h"
#include "game/shell/feature_switches.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

class LoadingScreen : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
        es->AddComponent<EngineEventSystem>();
        es->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
        UIPackageDescriptors::Install(eng().resources());
        UIPackageSetup::BindAll();
        UIMgr* mgr = UIMgr::Instance();
        mgr->RegisterCommonPackages({"A000_common"});
        mgr->Init();
        mgr->StartUp();
        TimerMgr::Instance()->Init();
        UICtrlMsgDispatcher::Instance()->AddListener(
            UICtrlMsg::OpenReconnectUI,
            Listener<std::any>(this, [this](const std::any&) { ++reconnects_; }));
    }
    void TearDown() override {
        // The controller is a member and outlives this body, so it is disposed by hand while the
        // framework is still up.
        ctrl_.Dispose();
        FrameworkTest::TearDown();
    }
    // Kept out of SetUp so that a test can change a feature switch before the controller
    // initialises.
    void Start() {
        ctrl_.Construct();
        ctrl_.Init();
    }
    static void App(uint32_t id, std::any arg = {}) {
        AppMsgDispatcher::Instance()->Dispatch(id, std::move(arg));
    }
    void Seconds(float s) {
        // Adding up 0.1f is inexact and may give one step more or less, so the tests keep clear of
        // exact time limits.
        for (float t = 0; t < s; t += 0.1f) Frame(0.1f);
    }

    LoadingUICtrl ctrl_;
    int reconnects_ = 0;
};

TEST_F(LoadingScreen, TheBarOnlyMovesForwardAndAPercentBeforeTheViewIsLost) {
    Start();
    // No view exists yet, and the 0 read after the open shows that this 30 is not kept for it.
    App(AppMsg::SetLoadingProgress, int32_t{30});
    App(AppMsg::ShowLoadingUI);
    Frame();
    LoadingUIImpl* view = ctrl_.View();
    ASSERT_NE(view, nullptr);
    // The bound root of the package gives the bar and the mark.
    ASSERT_NE(view->ProgressBar(), nullptr);
    ASSERT_NE(view->ServerMark(), nullptr);
    EXPECT_EQ(view->ShownValue(), 0);
    EXPECT_EQ(view->ProgressBar()->value(), 0);

    App(AppMsg::SetLoadingProgress, int32_t{20});
    Seconds(0.4f);
    EXPECT_NEAR(view->ProgressBar()->value(), 20, 1e-6);
    // From 20 the first 25 moves the bar, the 20 would move it back and is ignored, and the last
    // 25 is no step forward.
    App(AppMsg::SetLoadingProgress, int32_t{25});
    App(AppMsg::SetLoadingProgress, int32_t{20});
    App(AppMsg::SetLoadingProgress, int32_t{25});
    Seconds(0.4f);
    EXPECT_EQ(view->ShownValue(), 25);
    EXPECT_NEAR(view->ProgressBar()->value(), 25, 1e-6);

    // A second open while open keeps the view; a close forgets it and the next one starts at 0.
    App(AppMsg::ShowLoadingUI);
    EXPECT_EQ(ctrl_.View(), view);
    App(AppMsg::HideLoadingUI);
    EXPECT_EQ(ctrl_.View(), nullptr);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenLoadingUI);
    Frame();
    ASSERT_NE(ctrl_.View(), nullptr);
    EXPECT_EQ(ctrl_.View()->ShownValue(), 0);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseLoadingUI);
    EXPECT_EQ(ctrl_.View(), nullptr);
}

TEST_F(LoadingScreen, SetLoadingValueRunsItsCallbackOnlyForAStepForward) {
    Start();
    App(AppMsg::ShowLoadingUI);
    Frame();
    LoadingUIImpl* view = ctrl_.View();
    ASSERT_NE(view, nullptr);
    int done = 0;
    view->SetLoadingValue(40, 0.3f, [&] { ++done; });
    // No frame has run, so the bar has not reached 40; the repeat is judged against the value
    // already set and its callback is dropped.
    view->SetLoadingValue(40, 0.3f, [&] { ++done; });
    Seconds(0.5f);
    EXPECT_EQ(done, 1);
}

TEST_F(LoadingScreen, TheSettingsWatchdogAsksForTheReconnectWindowWithoutALogin) {
    Start();
    App(AppMsg::GameSettingsRequest);
    Seconds(3);
    App(AppMsg::GameSettingsRequest);  // the count begins again
    // Seven seconds after the first request but four after the second, so nothing is asked yet.
    // The next 1.5 seconds make 5.5 and pass the limit.
    Seconds(4);
    EXPECT_EQ(reconnects_, 0);
    Seconds(1.5f);
    EXPECT_EQ(reconnects_, 1);
    Seconds(6);
    EXPECT_EQ(reconnects_, 1);

    for (uint32_t login : {CtrlMsg::LoginSucceeded, CtrlMsg::ReloginSucceeded}) {
        App(AppMsg::GameSettingsRequest);
        Seconds(2);
        // A login two seconds in ends the watch: after six more seconds the count is still the 1
        // from before.
        CtrlMsgDispatcher::Instance()->Dispatch(login);
        Seconds(6);
        EXPECT_EQ(reconnects_, 1);
    }
    // Parse errors ask at once, whether or not the screen is showing.
    App(AppMsg::ConfigParseError);
    App(AppMsg::PreferencesParseError);
    EXPECT_EQ(reconnects_, 3);
}

// A channel whose native side reports a debug or a release build.
class BuildChannel final : public BaseChannel {
  public:
    explicit BuildChannel(bool debug) : debug_(debug) {}
    bool debug() override { return debug_; }

  private:
    bool debug_;
};

TEST_F(LoadingScreen, TheServerMarkFollowsTheChannelType) {
    Start();
    struct Case {
        bool debug;
        const char* mark;
    };
    for (Case c : {Case{true, "TestServer"}, Case{false, ""}}) {
        Channel::Init(std::make_shared<BuildChannel>(c.debug));
        App(AppMsg::ShowLoadingUI);
        Frame();
        ASSERT_NE(ctrl_.View(), nullptr);
        // A marker text shows that the refresh writes in both cases: a release build must clear
        // the mark, not just leave it alone.
        ctrl_.View()->ServerMark()->text = "kept";
        ctrl_.View()->RefreshServerMark();
        EXPECT_EQ(ctrl_.View()->ServerMark()->text, c.mark) << c.debug;
        App(AppMsg::HideLoadingUI);
    }
}

TEST_F(LoadingScreen, SwitchedOffItNeverListens) {
    // Must be off before Start, since the controller adds its listeners while it is being set up.
    FeatureSwitches().LoadingUIOn = false;
    Start();
    App(AppMsg::ShowLoadingUI);
    App(AppMsg::GameSettingsRequest);
    App(AppMsg::ConfigParseError);
    // Longer than the watchdog's limit, so a count of 0 rules out both the watchdog and the
    // immediate request for a parse error.
    Seconds(6);
    EXPECT_EQ(ctrl_.View(), nullptr);
    EXPECT_EQ(reconnects_, 0);
}

}  // namespace
}  // namespace pelorim
