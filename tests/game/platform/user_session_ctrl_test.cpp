// User-session reporting on both roads, checked on what reaches the core SDK and the local game
// server: direct as shipped, and queued with its 2-second flushes, its background store and the
// taking back of stored facts at the next start.
#include "game/platform/user_session_ctrl.h"

#include <gtest/gtest.h>

#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "tests/game/platform/iap_fixture.h"

namespace pelorim::test {
namespace {

class UserSessionTest : public IAPSessionTest {
  protected:
    void SetUp() override {
        IAPSessionTest::SetUp();
        StartSession();
    }
    void StartSession() {
        auto ctrl = std::make_shared<UserSessionCtrl>();
        ModuleMgr::Instance()->AddCtrl(UserSessionCtrl::Name, ctrl);
        ctrl->Construct();
        ctrl->Init();
        session_ = ctrl.get();
    }
    void EnterLobby() { CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby); }
    void Background() { AppMsgDispatcher::Instance()->Dispatch(AppMsg::ApplicationPause, true); }
    // A new run on the same device, the queued road chosen again.
    void RestartQueued() {
        Restart();
        Boot();
        InstallPlatform();
        LoadIAPTable(iapRows_);
        StartIAPCtrl();
        UserSessionCtrl::SetReportDirect(false);
        StartSession();
    }
    // The events of every C2S_user_event, as "key:times", and the statuses as "name=value".
    std::vector<std::string> SentEvents() const {
        std::vector<std::string> out;
        for (const auto& data : ReceivedData("C2S_user_event"))
            for (const auto& e : data["events"])
                out.push_back(e["e"].get<std::string>() + ":" +
                              std::to_string(e["times"].get<int>()));
        return out;
    }
    std::vector<std::string> SentStatuses() const {
        std::vector<std::string> out;
        for (const auto& data : ReceivedData("C2S_user_status"))
            for (const auto& s : data["status"])
                out.push_back(s["name"].get<std::string>() + "=" + s["value"].get<std::string>());
        return out;
    }

    UserSessionCtrl* session_ = nullptr;
};

TEST_F(UserSessionTest, DirectAsShippedEveryFactGoesToTheCoreSdkAndNothingElse) {
    ASSERT_TRUE(UserSessionCtrl::ReportDirect());
    LogIn();
    EnterLobby();
    session_->LogUserEvent("PayPal_click");
    session_->LogUserEvent("PayPal_click");
    session_->SetUserStatus("PayPal_turn_on", 1);
    StepSeconds(5);
    Background();
    EXPECT_EQ(reports_->Count("user(PayPal_click,1)"), 2u);
    EXPECT_EQ(reports_->Count("status(PayPal_turn_on,1)"), 1u);
    EXPECT_EQ(ReceivedOf("C2S_user_event") + ReceivedOf("C2S_user_status"), 0u);
    EXPECT_FALSE(PrefsUtil::HasKey(UserSessionCtrl::EventsKey));
    EXPECT_FALSE(PrefsUtil::HasKey(UserSessionCtrl::StatusKey));
}

TEST_F(UserSessionTest, QueuedFactsAreCountedAndSentOnTheNextTick) {
    UserSessionCtrl::SetReportDirect(false);
    LogIn();
    EnterLobby();
    for (int i = 0; i < 3; ++i) session_->LogUserEvent("PayPal_click");
    session_->SetUserStatus("sdkChannel", "organic-a");
    session_->SetUserStatus("sdkChannel", "media-b");
    EXPECT_EQ(ReceivedOf("C2S_user_event"), 0u);
    StepSeconds(2.1f);
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_user_event") == 1; }));
    EXPECT_EQ(SentEvents(), std::vector<std::string>{"PayPal_click:3"});
    EXPECT_EQ(SentStatuses(), std::vector<std::string>{"sdkChannel=media-b"});
    auto* login = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    EXPECT_EQ(ReceivedData("C2S_user_event")[0]["session_time"], login->loginTime);
    StepSeconds(4);
    EXPECT_EQ(ReceivedOf("C2S_user_event"), 1u) << "nothing new, nothing sent";
    EXPECT_TRUE(reports_->lines.empty());
}

TEST_F(UserSessionTest, QueuedFactsStoredOfflineAreSentOnceAcrossSessions) {
    UserSessionCtrl::SetReportDirect(false);
    EnterLobby();  // offline: the facts wait
    session_->LogUserEvent("Paypal_homepage");
    session_->SetUserStatus("PayPal_turn_on", 0);
    StepSeconds(3);
    Background();
    EXPECT_TRUE(PrefsUtil::HasKey(UserSessionCtrl::EventsKey));
    EXPECT_EQ(ReceivedOf("C2S_user_event"), 0u);

    RestartQueued();
    LogIn();
    session_->LogUserEvent("Paypal_homepage");  // before the lobby: added to the stored count
    EnterLobby();
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_user_event") == 1; }));
    EXPECT_EQ(SentEvents(), std::vector<std::string>{"Paypal_homepage:2"});
    EXPECT_EQ(SentStatuses(), std::vector<std::string>{"PayPal_turn_on=0"});
    EXPECT_FALSE(PrefsUtil::HasKey(UserSessionCtrl::EventsKey));
    EXPECT_FALSE(PrefsUtil::HasKey(UserSessionCtrl::StatusKey));

    RestartQueued();
    LogIn();
    EnterLobby();
    StepSeconds(5);
    EXPECT_EQ(ReceivedOf("C2S_user_event"), 1u) << "what was sent is never sent again";
    EXPECT_EQ(ReceivedOf("C2S_user_status"), 1u);
}

TEST_F(UserSessionTest, AFactStoredAtBackgroundAndSentAfterResumeIsNotSentAgain) {
    UserSessionCtrl::SetReportDirect(false);
    EnterLobby();
    session_->LogUserEvent("PayPal_impression");
    Background();  // offline: stored
    LogIn();       // back online in the same run: the next tick sends it
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_user_event") == 1; }));
    EXPECT_FALSE(PrefsUtil::HasKey(UserSessionCtrl::EventsKey));
    RestartQueued();
    LogIn();
    EnterLobby();
    StepSeconds(5);
    EXPECT_EQ(SentEvents(), std::vector<std::string>{"PayPal_impression:1"});
}

}  // namespace
}  // namespace pelorim::test
