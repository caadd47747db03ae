// The statistics controller: its reports reach the user reporter and the analytics events, on the
// direct road as shipped and on the queued road as far as the local game server.
#include "game/lobby/statistic_ctrl.h"

#include <gtest/gtest.h>

#include "framework/core/dispatchers.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "game/data/preferences_record.gen.h"
#include "game/lobby/main_feature_queries.h"
#include "game/platform/user_session_ctrl.h"
#include "server/purchase_script.h"
#include "tests/game/platform/recording_reports.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

// Drives the user reporter and the statistics controller together through dispatched messages and
// direct log calls, then compares the ordered lines collected in one shared recorder. SetUp
// scripts the server for the two C2S messages and installs the recorder before Start adds the
// controllers, so whatever they report from then on is caught. Tests about the gifts switch write
// it into the info model first and dispatch second, because the message carries no value. The last
// test turns the direct road off before Start and reads the JSON that arrived at the scripted
// server instead.
class StatisticTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        server_->On("C2S_user_status", server::PurchaseScript::Record());
        server_->On("C2S_user_event", server::PurchaseScript::Record());
        reports_ = RecordingReports::Install();
    }
    // Registers and starts the user reporter and the statistics controller.
    void Start() {
        Add(UserSessionCtrl::Name, std::make_shared<UserSessionCtrl>());
        Add(StatisticCtrl::Name, std::make_shared<StatisticCtrl>());
    }
    // The controller is put into the module manager before Construct and Init run, so the manager
    // already holds it under its name while it initialises.
    static void Add(const std::string& name, std::shared_ptr<BaseCtrl> ctrl) {
        ModuleMgr::Instance()->AddCtrl(name, ctrl);
        ctrl->Construct();
        ctrl->Init();
    }
    // Changes the model silently; the controller hears of it when the test sends a message. The
    // basic block is optional and is created on first use. The info model has to be registered by
    // then, since the cast result is dereferenced at once.
    void SetGifts(bool on) {
        auto* info = dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
        if (!info->infoData.basic) info->infoData.basic.emplace();
        info->infoData.basic->gifts_switch = on;
    }
    static void Send(uint32_t id) { CtrlMsgDispatcher::Instance()->Dispatch(id); }

    std::shared_ptr<RecordingReports> reports_;
};

TEST_F(StatisticTest, TheGiftsSwitchIsReportedAtTheLobbyAndAtEveryChange) {
    Start();
    SetGifts(false);
    Send(CtrlMsg::LaunchEnterLobby);
    EXPECT_EQ(reports_->lines,
              (std::vector<std::string>{"status(PayPal_turn_on,0)", "param(PayPal_turn_on,0)"}));

    reports_->lines.clear();
    StepSeconds(3);
    SetGifts(true);
    Send(CtrlMsg::GiftsSwitchChanged);
    // Four lines are required before indexing: the status and param pair that the lobby entry also
    // gives, then an event and a duration that belong to switching on.
    ASSERT_EQ(reports_->lines.size(), 4u);
    EXPECT_EQ(reports_->lines[0], "status(PayPal_turn_on,1)");
    EXPECT_EQ(reports_->lines[1], "param(PayPal_turn_on,1)");
    EXPECT_EQ(reports_->lines[2], "event(gifts_switch_on)");
    // The expected duration is the startup clock cut to whole seconds, so a clock at 3.4 gives
    // "3". Nothing steps the clock between the dispatch and this reading, so both see the same
    // second.
    const int64_t since = static_cast<int64_t>(engine::Time::realtimeSinceStartupAsDouble());
    EXPECT_EQ(reports_->lines[3],
              "value(gifts_switch_open_duration," + std::to_string(since) + ",1)");

    reports_->lines.clear();
    SetGifts(false);
    Send(CtrlMsg::GiftsSwitchChanged);
    // Switching off gives just the pair with 0; the event and the duration have no counterpart
    // here.
    EXPECT_EQ(reports_->lines,
              (std::vector<std::string>{"status(PayPal_turn_on,0)", "param(PayPal_turn_on,0)"}));
}

TEST_F(StatisticTest, PayPalReportsGoToTheUserReporterFirstThenToAnalytics) {
    Start();
    StatisticCtrl* stats = StatisticCtrl::Instance();
    ASSERT_NE(stats, nullptr);
    stats->LogPayPalHomepage();
    stats->LogPayPalImpression();
    stats->LogPayPalClick();
    stats->LogPayPalRewardSuccess();
    // All lines share one list, so the order across calls counts too: each call finishes its user
    // line and its event line before the next call adds anything.
    EXPECT_EQ(reports_->lines,
              (std::vector<std::string>{
                  "user(Paypal_homepage,1)", "event(Paypal_homepage)", "user(PayPal_impression,1)",
                  "event(PayPal_impression)", "user(PayPal_click,1)", "event(PayPal_click)",
                  "user(PayPal_reward_success,1)", "event(PayPal_reward_success)"}));
}

TEST_F(StatisticTest, OnlyASpendingOfCoinsIsReported) {
    Start();
    auto* typed = TypedDataChangeDispatcher<double>::Instance();
    // 10 to 7 is a spending and is reported as -3, the new value minus the old. 7 to 10 is a gain
    // and 5 to 5 is no change, and neither leaves a line.
    for (auto [from, to] : {std::pair{10.0, 7.0}, {7.0, 10.0}, {5.0, 5.0}}) {
        // The dispatcher owns one change object and listeners get its address, so it has to be
        // filled before each dispatch.
        typed->SharedChange = ValueChange<double>(from, to);
        typed->Dispatch(PreferencesKeys::coin, &typed->SharedChange);
    }
    EXPECT_EQ(reports_->lines, std::vector<std::string>{"spent(Coin,Coin_Null,-3)"});
}

TEST_F(StatisticTest, OnTheQueuedRoadTheReportsReachTheGameServer) {
    // The road is a static setting, chosen before Start so that the reporter already has it when
    // it initialises.
    UserSessionCtrl::SetReportDirect(false);
    Start();
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([] { return OnlineState().IsOnline(); }));
    SetGifts(true);
    Send(CtrlMsg::LaunchEnterLobby);
    for (int i = 0; i < 3; ++i) StatisticCtrl::Instance()->LogPayPalClick();
    StepSeconds(2.1f);
    // The count must be exactly 1: three equal clicks travel in one message, as a single entry
    // with times 3, not as three messages.
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_user_event") == 1; }));
    auto status = json::Json::parse(ReceivedList("C2S_user_status").at(0).json)["data"]["status"];
    // The switch value crosses the wire as the text "1", so a number here would not compare equal.
    EXPECT_EQ(status, json::Json::parse(R"([{"name":"PayPal_turn_on","value":"1"}])"));
    auto events = json::Json::parse(ReceivedList("C2S_user_event").at(0).json)["data"]["events"];
    EXPECT_EQ(events, json::Json::parse(R"([{"e":"PayPal_click","times":3}])"));
    // The analytics events go on as on the direct road; the core SDK hears nothing.
    EXPECT_EQ(reports_->Count("event(PayPal_click)"), 3u);
    EXPECT_EQ(reports_->Count("user(PayPal_click,1)"), 0u);
}

}  // namespace
}  // namespace pelorim::test
