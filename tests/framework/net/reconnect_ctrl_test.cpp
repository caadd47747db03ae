// The reconnect controller and the login's optional update prompt over real logins to the local
// game server: a paused application schedules nothing, the return from the background retries
// after 1 s once start-up has reached the login stage, the 10 s check runs from the lobby on, and
// the optional update is offered only on the first login before the lobby.
#include "framework/net/reconnect_ctrl.h"

#include <gtest/gtest.h>

#include "framework/app/app_facade.h"
#include "framework/app/zc_application.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/login_model.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

class ReconnectCtrlTest : public SessionTest {
  protected:
    void LogIn() {
        ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
        ASSERT_TRUE(Pump([&] { return OnlineState().IsLoggedIn && ctrl_.size() >= 2; }));
    }
    size_t Logins() const { return ReceivedOf("C2S_reg_login"); }
    bool RetryPending() {
        return TimerUtil::GetSimpleTimer()->IsPending(Action(&R(), &ReconnectCtrl::RetryLogin));
    }
    static ReconnectCtrl& R() { return *ReconnectCtrl::Instance(); }
};

TEST_F(ReconnectCtrlTest, PausedNothingIsScheduledAndTheReturnRetriesAfterOneSecond) {
    App();
    AppFacade::SetLaunchStage(LaunchStage::ConnectLogin, false);
    LogIn();
    App().OnApplicationPause(true);
    Net().Close();
    ASSERT_TRUE(Pump([&] { return events_.Saw(AppMsg::NetClosed); }));
    EXPECT_TRUE(log_.ContainsSubstring("AutoReConnectLogin IsAppPause:True"));
    EXPECT_FALSE(R().isAutoReConnecting);
    EXPECT_FALSE(RetryPending());
    StepSeconds(5.0f);
    EXPECT_EQ(Logins(), 1u);
    EXPECT_FALSE(OnlineState().IsLoggedIn);

    App().OnApplicationPause(false);
    Frame();
    EXPECT_TRUE(R().isAutoReConnecting);
    EXPECT_EQ(R().attemptCount, 1);
    EXPECT_EQ(R().retryDelay, 1.0f);
    StepSeconds(0.9f);
    EXPECT_EQ(Logins(), 1u);
    StepSeconds(0.2f);
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == 1; }));
    EXPECT_EQ(Logins(), 2u);
    EXPECT_FALSE(R().isAutoReConnecting);
    EXPECT_EQ(R().attemptCount, 0);
}

TEST_F(ReconnectCtrlTest, TheReturnBeforeTheLoginStageDoesNothing) {
    App();
    LogIn();
    AppFacade::SetLaunchStage(LaunchStage::PermanentAssetsInit, false);
    App().OnApplicationPause(true);
    Net().Close();
    ASSERT_TRUE(Pump([&] { return events_.Saw(AppMsg::NetClosed); }));
    App().OnApplicationPause(false);
    Frame();
    EXPECT_FALSE(R().isAutoReConnecting);
    StepSeconds(3.0f);
    EXPECT_EQ(Logins(), 1u);
}

TEST_F(ReconnectCtrlTest, ThePeriodicCheckRunsOnlyFromTheLobbyOnEveryTenSeconds) {
    // An attempt whose connection never reported back: the flag stays set and blocks the others.
    LogIn();
    Net().Close();
    ASSERT_TRUE(Pump([&] { return events_.Saw(AppMsg::NetClosed); }));
    TimerUtil::GetSimpleTimer()->RemoveTimer(Action(&R(), &ReconnectCtrl::RetryLogin));
    ASSERT_TRUE(R().isAutoReConnecting);
    StepSeconds(25.0f);
    EXPECT_EQ(Logins(), 1u) << "no check before the lobby";

    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby);
    StepSeconds(9.9f);
    EXPECT_EQ(Logins(), 1u);
    EXPECT_FALSE(RetryPending());
    StepSeconds(0.2f);  // the check resets the back-off and schedules the 1 s wait
    EXPECT_TRUE(RetryPending());
    EXPECT_EQ(R().attemptCount, 1);
    StepSeconds(1.0f);
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == 1; }));
    EXPECT_EQ(Logins(), 2u);

    // Connected, the check leaves the session alone.
    StepSeconds(10.5f);
    EXPECT_EQ(Logins(), 2u);
    EXPECT_FALSE(R().isAutoReConnecting);
}

class OptionalUpdateTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        server_->On("C2S_reg_login", server::LoginScript::Accept(
                                         book_, {{"update", {{"must", false}, {"ver", "2.1.0"}}}},
                                         [] { return kServerNow; }));
        UICtrlMsgDispatcher::Instance()->AddListener(
            UICtrlMsg::OpenUpdataUIOptional, Listener<std::any>(this, [this](const std::any& arg) {
                prompts_.push_back(std::any_cast<ApkUpdateRequest>(arg));
            }));
    }
    std::vector<ApkUpdateRequest> prompts_;
};

TEST_F(OptionalUpdateTest, OfferedOnTheFirstLoginBeforeTheLobbyOnly) {
    LoginCtrl& login = *LoginCtrl::Instance();
    ASSERT_TRUE(login.ConnectLogin());
    ASSERT_TRUE(Pump([&] { return prompts_.size() == 1; }));
    EXPECT_EQ(prompts_[0].update.ver, "2.1.0");
    EXPECT_TRUE(login.isUpdatePending);
    PumpFrames(10);
    EXPECT_EQ(CtrlCount(CtrlMsg::LoginSucceeded), 0u) << "the login waits for the prompt";
    prompts_[0].onClose();
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::LoginSucceeded) == 1; }));
    EXPECT_FALSE(login.isUpdatePending);

    // A relogin of the same run, still before the lobby: no prompt.
    Net().Close();
    ASSERT_TRUE(login.ConnectLogin());
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == 1; }));
    EXPECT_EQ(prompts_.size(), 1u);
    EXPECT_FALSE(login.isUpdatePending);
}

TEST_F(OptionalUpdateTest, NotOfferedOnceTheLobbyHasBeenShown) {
    OnlineState().IsStartUpDone = true;
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::LoginSucceeded) == 1; }));
    EXPECT_TRUE(prompts_.empty());
    EXPECT_FALSE(LoginCtrl::Instance()->isUpdatePending);
}

}  // namespace
}  // namespace pelorim::test
