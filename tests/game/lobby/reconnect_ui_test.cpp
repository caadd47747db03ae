// The reconnect window on the real "com_retry" package: what opens it and what keeps it away, the
// 10 s connect watchdog, the live status with its single "network_error" report, the login-delay
// countdown, and the two buttons.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "framework/core/dispatchers.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/lobby/reconnect_ui_ctrl.h"
#include "game/shell/feature_switches.h"
#include "game/shell/ui_globals.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/game/lobby/windows_fixture.h"

namespace pelorim::test {
namespace {

// Drives a live ReconnectUICtrl with network states and with app, UI, control and native channel
// messages, then reads back the window, its texts and the recorded messages. The controller starts
// in SetUp, so the tests share its armed flag, watchdog and timers from their first line. State()
// supplies the status to be shown or judged, while App() sends the event that opens the window or
// starts the watchdog, so most tests use both. Time passes only through Frame() and StepSeconds(),
// and recorded counts keep adding up within one test.
class ReconnectUITest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        // Watching begins before the controller starts, so a message sent during its start would
        // be counted too.
        WatchUI({UICtrlMsg::CloseGameLoadingUI, UICtrlMsg::OpenGameLoadingUI});
        ctrl = Start<ReconnectUICtrl>();
    }
    void State(NetState s) { WSNetMgr::Instance()->SetNetState(s); }
    void App(uint32_t id) { AppMsgDispatcher::Instance()->Dispatch(id); }
    void Ctrl(uint32_t id, std::any arg = {}) {
        CtrlMsgDispatcher::Instance()->Dispatch(id, std::move(arg));
    }
    // The controller's view is the window object and that object's View() is the package
    // component. The result is null while no window is held, so tests dereference it only once the
    // window is known to be open.
    CS603_gameWindows::com_retry* View() { return ctrl->View() ? ctrl->View()->View() : nullptr; }
    // Open means that UIMgr knows the window by name and that the controller holds it, so one of
    // the two missing is enough to give false.
    bool IsOpen() { return WindowUtilOpen() && ctrl->View() != nullptr; }
    static bool WindowUtilOpen() { return UIMgr::Instance()->IsExistUI(ReconnectUI::Name); }
    size_t NetworkErrorEvents() const {
        size_t n = 0;
        // rfind with position 0 matches only at the start of the text, and the comma keeps out
        // longer event names that begin the same way. The comparison adds 0 or 1.
        for (auto& c : channel_->calls) n += c.rfind("event(network_error,", 0) == 0;
        return n;
    }

    std::shared_ptr<ReconnectUICtrl> ctrl;
};

TEST_F(ReconnectUITest, ALostSocketClosesTheOverlayAndOpensTheWindowUntilTheReloginSucceeds) {
    State(NetState::Closed);
    App(AppMsg::NetClosed);
    Frame();
    EXPECT_EQ(UICount(UICtrlMsg::CloseGameLoadingUI), 1u);
    ASSERT_TRUE(IsOpen());
    auto* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_child5->text, "Status: Closed");
    EXPECT_EQ(view->m_child7->text, "aid-1\nver1.0.0");
    // The countdown text starts out invisible because no login delay has been announced.
    EXPECT_EQ(view->m_child8->alpha(), 0.0f);
    EXPECT_EQ(ctrl->View()->LayerValue(), static_cast<int32_t>(UILayer::System));
    EXPECT_NE(ctrl->View()->Mask(), nullptr);

    // A second request while open changes nothing.
    const ReconnectUI* first = ctrl->View().get();
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenReconnectUI);
    // The same address shows that the window was kept and not built again.
    EXPECT_EQ(ctrl->View().get(), first);

    State(NetState::LoginSuccess);
    Ctrl(CtrlMsg::ReloginSucceeded, 2);
    Frame();
    EXPECT_FALSE(IsOpen());
    // The total is cumulative: one close request came with the lost socket and the second with the
    // relogin.
    EXPECT_EQ(UICount(UICtrlMsg::CloseGameLoadingUI), 2u);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(ReconnectUITest, EveryLostLinkSignOpensIt) {
    // The three kinds of message have dispatchers of their own, so a row must name its route along
    // with its id.
    enum class Via { App, UI, Channel };
    struct Case {
        const char* what;
        Via via;
        uint32_t id;
    };
    const Case cases[] = {
        {"connect did not start", Via::App, AppMsg::ConnectLoginNoNetwork},
        {"socket error", Via::App, AppMsg::NetException},
        {"interrupted", Via::App, AppMsg::NetInterrupted},
        {"unavailable", Via::App, AppMsg::NetUnavailable},
        {"launch", Via::UI, UICtrlMsg::OpenReconnectUIForLaunch},
        {"native network lost", Via::Channel, ChannelRawMsg::NetworkDisconnected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.via == Via::App) App(c.id);
        if (c.via == Via::UI) UICtrlMsgDispatcher::Instance()->Dispatch(c.id);
        if (c.via == Via::Channel) ChannelDispatcher::Instance()->Dispatch(c.id);
        Frame();
        EXPECT_TRUE(IsOpen());
        // Closing the window here lets the next row start closed. Otherwise a sign that opens
        // nothing would pass on the window left by the row before.
        Ctrl(CtrlMsg::LoginSucceeded);
        Frame();
        EXPECT_FALSE(IsOpen());
    }
}

TEST_F(ReconnectUITest, TheConnectWatchdogOpensItTenSecondsAfterAnAttemptThatNeverOpened) {
    State(NetState::Connecting);
    App(AppMsg::NetConnecting);
    // 9.5 s and then 0.6 s make 10.1 s, which brackets the limit from both sides.
    StepSeconds(9.5f);
    EXPECT_FALSE(IsOpen());
    StepSeconds(0.6f);
    EXPECT_TRUE(IsOpen());
    Ctrl(CtrlMsg::LoginSucceeded);
    Frame();

    // The socket opened in time: no window.
    App(AppMsg::NetConnecting);
    // 5 s and 6 s add up to 11 s since the attempt, so a watchdog still running after NetConnected
    // would have opened the window by now.
    StepSeconds(5.0f);
    App(AppMsg::NetConnected);
    StepSeconds(6.0f);
    EXPECT_FALSE(IsOpen());

    // Logged in by the time it runs: no window.
    App(AppMsg::NetConnecting);
    // No NetConnected is sent this time, so the watchdog is not stopped by that message and the
    // logged-in state has to keep the window away.
    State(NetState::LoginSuccess);
    StepSeconds(10.5f);
    EXPECT_FALSE(IsOpen());
}

TEST_F(ReconnectUITest, TheWatchdogRearmsADisarmedWindow) {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::DisarmReconnectUI);
    App(AppMsg::NetClosed);
    Frame();
    EXPECT_FALSE(IsOpen());
    State(NetState::Connecting);
    App(AppMsg::NetConnecting);
    StepSeconds(10.2f);
    // Nothing in the test arms the window again by hand, so this flag can only have come back
    // through the watchdog's run.
    EXPECT_TRUE(ctrl->IsArmed());
    EXPECT_TRUE(IsOpen());
}

TEST_F(ReconnectUITest, ALoginDelayCountsDownRoundedUpAndItsEndHidesTheCountdown) {
    State(NetState::LoginFailed_MustDelay);
    Ctrl(CtrlMsg::LoginMustDelay, 30);
    ASSERT_TRUE(IsOpen());
    auto* text = View()->m_child8;
    EXPECT_EQ(text->alpha(), 1.0f);
    // Quarter seconds are exact in binary, so the sums carry no rounding error. After 0.5 s, 29.5
    // s remain and show as 30; after 1.0 s exactly 29 remain and show as 29.
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(text->text, "Please wait 30s...");
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(text->text, "Please wait 29s...");
    // The total is now 30.5 s, past the 30 s delay, so the text has to stop at 0 and not turn
    // negative.
    StepSeconds(29.5f, 0.25f);
    EXPECT_EQ(text->text, "Please wait 0s...");
    Frame();
    EXPECT_EQ(text->text, "Please wait 0s...");

    // The retry button does nothing while the delay runs.
    Tap(View()->m_child4->m_child1);
    // The count already shows 0, but the state is still LoginFailed_MustDelay and LoginDelayOver
    // has not arrived, so the tap must ask for no login.
    EXPECT_EQ(UICount(UICtrlMsg::OpenGameLoadingUI), 0u);

    Ctrl(CtrlMsg::LoginDelayOver);
    EXPECT_EQ(text->alpha(), 0.0f);
}

TEST_F(ReconnectUITest, AStateThatLastsFiveSecondsIsReportedOnceAndEachChangeRestartsTheWait) {
    State(NetState::Closed);
    App(AppMsg::NetClosed);
    Frame();
    auto* bar = View()->m_child4;
    StepSeconds(4.0f);
    State(NetState::Connecting);
    // 8 s have passed in all but only 4 s in Connecting, so nothing is reported. Another 1.5 s
    // makes 5.5 s in the same state, and the report goes out.
    StepSeconds(4.0f);
    EXPECT_EQ(NetworkErrorEvents(), 0u);
    EXPECT_EQ(bar->m_controller0->selectedIndex(), 0);
    EXPECT_EQ(View()->m_child5->text, "Status: Connecting");
    StepSeconds(1.5f);
    EXPECT_EQ(NetworkErrorEvents(), 1u);
    EXPECT_TRUE(channel_->Called("event(network_error,Connecting,True)"));
    EXPECT_EQ(bar->m_controller0->selectedIndex(), 1);
    // Connecting has now lasted 17.5 s, which would fit further reports if the wait started over
    // after the first one.
    StepSeconds(12.0f);
    EXPECT_EQ(NetworkErrorEvents(), 1u);
}

TEST_F(ReconnectUITest, RetryAsksForALoginAndTheOverlayFeedbackSendsTheReport) {
    State(NetState::Closed);
    App(AppMsg::NetClosed);
    Frame();
    Tap(View()->m_child4->m_child1);
    EXPECT_EQ(UICount(UICtrlMsg::OpenGameLoadingUI), 1u);
    EXPECT_TRUE(IsOpen());

    Tap(View()->m_child4->m_child0);
    EXPECT_TRUE(
        channel_->Called("feedback(Error: Network error: Status: Closed, GameSence Shown: False)"));
    EXPECT_TRUE(IsOpen());

    // Nor does retry go anywhere after a parse error.
    for (NetState s : {NetState::PreferencesParseError, NetState::ConfigParseError}) {
        State(s);
        Tap(View()->m_child4->m_child1);
    }
    // The count is still the 1 from the tap made in the Closed state, so neither parse error state
    // let a request through.
    EXPECT_EQ(UICount(UICtrlMsg::OpenGameLoadingUI), 1u);
}

TEST_F(ReconnectUITest, TheUpdatePromptKeepsItAwayUntilItClosesWithNoNetwork) {
    UIGlobals::SetUpdatePanelShown(true);
    App(AppMsg::NetClosed);
    Frame();
    EXPECT_FALSE(IsOpen());

    // Closing the prompt with the network reachable opens nothing.
    UIGlobals::SetUpdatePanelShown(false);
    Frame();
    EXPECT_FALSE(IsOpen());

    UIGlobals::SetUpdatePanelShown(true);
    // Reachability changes while the prompt is still up, so it is already in place when the
    // closing is handled. No new NetClosed follows, so the closing itself has to open the window.
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    UIGlobals::SetUpdatePanelShown(false);
    Frame();
    EXPECT_TRUE(IsOpen());
}

// A separate fixture is needed because ReconnectUITest starts the controller in its SetUp, before
// a test body could turn the switch off.
class ReconnectUISwitchedOff : public WindowsTest {};

TEST_F(ReconnectUISwitchedOff, NeverOpens) {
    FeatureSwitches().ReconnectUIInitOn = false;
    auto ctrl = Start<ReconnectUICtrl>();
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::NetClosed);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenReconnectUI);
    Frame();
    EXPECT_EQ(ctrl->View(), nullptr);
}

}  // namespace
}  // namespace pelorim::test
