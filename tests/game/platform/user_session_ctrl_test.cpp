// User-session reporting on both roads, checked on what reaches the core SDK and the local game
// server: direct as shipped, and queued with its 2-second flushes, its background store and the
// taking back of stored facts at the next start.
#include "game/platform/user_session_ctrl.h"

#include <gtest/gtest.h>

#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "game/platform/user_session_reports.h"
#include "tests/game/platform/iap_fixture.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

class UserSessionTest : public IAPSessionTest {
  protected:
    void SetUp() override {
        IAPSessionTest::SetUp();
        StartSession();
    }
    // ModuleMgr is handed the controller and session_ only observes it. Construct() comes before
    // Init(), and the pointer is set anew on each start.
    void StartSession() {
        auto ctrl = std::make_shared<UserSessionCtrl>();
        ModuleMgr::Instance()->AddCtrl(UserSessionCtrl::Name, ctrl);
        ctrl->Construct();
        ctrl->Init();
        session_ = ctrl.get();
    }
    void EnterLobby() { CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby); }
    // The payload true stands for going to the background; no test here sends the matching resume.
    void Background() { AppMsgDispatcher::Instance()->Dispatch(AppMsg::ApplicationPause, true); }
    // A new run on the same device, the queued road chosen again.
    void RestartQueued() {
        Restart();
        Boot();
        InstallPlatform();
        LoadIAPTable(iapRows_);
        StartIAPCtrl();
        UserSessionCtrl::SetReportDirect(false);
        // Last step, once the platform and the purchase controller are up. It points session_ at
        // the new run's controller, so tests must go through session_ again and not keep an older
        // pointer.
        StartSession();
    }
    // The events of every C2S_user_event, as "key:times", and the statuses as "name=value".
    std::vector<std::string> SentEvents() const {
        // One entry per event over all messages the server has received, earlier runs included. A
        // fact sent twice therefore shows up as a second entry, not as a higher count.
        std::vector<std::string> out;
        for (const auto& data : ReceivedData("C2S_user_event"))
            for (const auto& e : data["events"])
                out.push_back(e["e"].get<std::string>() + ":" +
                              std::to_string(e["times"].get<int>()));
        return out;
    }
    std::vector<std::string> SentStatuses() const {
        std::vector<std::string> out;
        // Reading the value as a string makes the JSON library throw if it was sent as a number,
        // so SetUserStatus(name, 0) has to arrive as "0".
        for (const auto& data : ReceivedData("C2S_user_status"))
            for (const auto& s : data["status"])
                out.push_back(s["name"].get<std::string>() + "=" + s["value"].get<std::string>());
        return out;
    }

    UserSessionCtrl* session_ = nullptr;
};

TEST_F(UserSessionTest, DirectAsShippedEveryFactGoesToTheCoreSdkAndNothingElse) {
    // Checks the default: nothing in this test chooses the road, and the rest is meaningless if it
    // is not the direct one.
    ASSERT_TRUE(UserSessionCtrl::ReportDirect());
    LogIn();
    EnterLobby();
    session_->LogUserEvent("PayPal_click");
    session_->LogUserEvent("PayPal_click");
    session_->SetUserStatus("PayPal_turn_on", 1);
    // Five seconds cover at least two flush periods, and going to the background is the moment the
    // queued road stores its facts. Neither may have an effect here.
    StepSeconds(5);
    Background();
    // Two clicks give two reports with times 1; the direct road does not add them up as the queue
    // does.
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
    // Events add up while statuses overwrite: three clicks become one entry with times 3, and of
    // the two sdkChannel values only the later, media-b, is sent.
    for (int i = 0; i < 3; ++i) session_->LogUserEvent("PayPal_click");
    session_->SetUserStatus("sdkChannel", "organic-a");
    session_->SetUserStatus("sdkChannel", "media-b");
    EXPECT_EQ(ReceivedOf("C2S_user_event"), 0u);
    // Just past the 2-second flush. The check above, before any time has passed, shows that
    // logging alone sends nothing.
    StepSeconds(2.1f);
    // The message still has to travel to the local server, so the test waits for its arrival
    // instead of looking at once.
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_user_event") == 1; }));
    EXPECT_EQ(SentEvents(), std::vector<std::string>{"PayPal_click:3"});
    EXPECT_EQ(SentStatuses(), std::vector<std::string>{"sdkChannel=media-b"});
    auto* login = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    // The report carries the login's own time, which ties the counted events to that login and not
    // to the moment of the flush.
    EXPECT_EQ(ReceivedData("C2S_user_event")[0]["session_time"], login->loginTime);
    // Long enough for another flush, which must find the queue empty.
    StepSeconds(4);
    EXPECT_EQ(ReceivedOf("C2S_user_event"), 1u) << "nothing new, nothing sent";
    // The recorded core SDK reports stay empty: the queued road replaces the direct one and does
    // not run beside it.
    EXPECT_TRUE(reports_->lines.empty());
}

TEST_F(UserSessionTest, QueuedFactsStoredOfflineAreSentOnceAcrossSessions) {
    UserSessionCtrl::SetReportDirect(false);
    EnterLobby();  // offline: the facts wait
    session_->LogUserEvent("Paypal_homepage");
    session_->SetUserStatus("PayPal_turn_on", 0);
    // A flush falls due while logged out. It must keep the facts, or there would be nothing to
    // store at the background step.
    StepSeconds(3);
    Background();
    EXPECT_TRUE(PrefsUtil::HasKey(UserSessionCtrl::EventsKey));
    EXPECT_EQ(ReceivedOf("C2S_user_event"), 0u);

    RestartQueued();
    LogIn();
    session_->LogUserEvent("Paypal_homepage");  // before the lobby: added to the stored count
    EnterLobby();
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_user_event") == 1; }));
    // One stored in the first run plus one logged in this run gives times 2 in a single entry.
    // Overwriting either count with the other would give 1.
    EXPECT_EQ(SentEvents(), std::vector<std::string>{"Paypal_homepage:2"});
    EXPECT_EQ(SentStatuses(), std::vector<std::string>{"PayPal_turn_on=0"});
    // Both keys must be gone once the facts are sent; a key left behind would be read and sent
    // again at the next start.
    EXPECT_FALSE(PrefsUtil::HasKey(UserSessionCtrl::EventsKey));
    EXPECT_FALSE(PrefsUtil::HasKey(UserSessionCtrl::StatusKey));

    // The server's counts run on across restarts, so staying at 1 proves that the third run sent
    // nothing.
    RestartQueued();
    LogIn();
    EnterLobby();
    StepSeconds(5);
    EXPECT_EQ(ReceivedOf("C2S_user_event"), 1u) << "what was sent is never sent again";
    EXPECT_EQ(ReceivedOf("C2S_user_status"), 1u);
}

// After the background step the same fact exists twice, in memory and in the preferences. Sending
// the one in memory has to remove the stored one too, or the next run would send it again.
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
    // Compares the whole history of both runs, so a second sending would add another
    // "PayPal_impression:1" and fail.
    EXPECT_EQ(SentEvents(), std::vector<std::string>{"PayPal_impression:1"});
}

}  // namespace
}  // namespace pelorim::test

namespace pelorim::test {
namespace {

// A channel that records the analytics calls the default sink makes.
class EventChannel final : public BaseChannel {
  public:
    std::vector<std::string> calls;
    void onEvent(const std::string& key) override { calls.push_back("onEvent(" + key + ")"); }
    void onEventValue(const std::string& key, int32_t value, bool log) override {
        calls.push_back("onEventValue(" + key + "," + std::to_string(value) + "," +
                        (log ? "log" : "quiet") + ")");
    }
    void onFBEvent(const std::string& key, double value, const std::string& json) override {
        // The value is cut to a whole number for the text: -3.0 becomes -3, and 2.9 would show as
        // 2. Use whole amounts in expectations.
        calls.push_back("onFBEvent(" + key + "," + std::to_string(int(value)) + "," + json + ")");
    }
};

class DefaultSinkTest : public test::FrameworkTest {};

TEST_F(DefaultSinkTest, EventsGoToTheChannelAndUserReportsToTheCoreSdk) {
    auto channel = std::make_shared<EventChannel>();
    Channel::Set(channel);
    // No sink is installed by this test, so Current() has to yield the default one.
    ReportSink& sink = ReportSink::Current();
    sink.LogEvent("IAPGoods_click");
    // The last argument, 1, must reach the channel as true, which is recorded as "log".
    sink.LogEventValue("gifts_switch_open_duration", 12, 1);
    // The negative amount keeps its sign on the way to the channel, while the two names end up in
    // the event's JSON.
    sink.LogSpentCredits("Coin", "Coin_Null", -3);
    sink.logUserEvent("PayPal_click", 1);
    sink.logUserStatus("PayPal_turn_on", "1");
    EXPECT_EQ(
        channel->calls,
        (std::vector<std::string>{
            "onEvent(IAPGoods_click)", "onEventValue(gifts_switch_open_duration,12,log)",
            R"(onFBEvent(fb_mobile_spent_credits,-3,{"fb_content_type":"Coin","fb_content_id":"Coin_Null"}))"}));
    // The user reports do not appear among the channel's calls; their trace is the log line of the
    // base core SDK.
    EXPECT_TRUE(log_.ContainsSubstring("[BaseCoreSDK]logUserEvent e:PayPal_click times:1"));
    EXPECT_TRUE(log_.ContainsSubstring("[BaseCoreSDK]logUserStatus name:PayPal_turn_on value:1"));
}

}  // namespace
}  // namespace pelorim::test
