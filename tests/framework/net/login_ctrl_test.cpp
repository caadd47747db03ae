// The login, the heartbeat and the reconnect against the local game server's scripts over wss://
// on the in-memory network.
#include "framework/net/login_ctrl.h"

#include <gtest/gtest.h>

#include "framework/app/app_facade.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/heartbeat_ctrl.h"
#include "framework/net/http_mgr.h"
#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/net/login_modules.h"
#include "framework/net/reconnect_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "server/login_script.h"
#include "tests/support/recording_channel.h"
#include "tests/support/ws_net_fixture.h"

namespace pelorim::test {
namespace {

namespace LoginScript = server::LoginScript;
// A fixed server time in seconds, so the synced clock can be compared with a known value.
constexpr int64_t kServerNow = 1750000000;

// Starts the login modules against scripted server replies and records the control messages and
// tips they send. A test replaces a script with `On` before it connects.
class LoginCtrlTest : public MemoryWSNetTest {
  protected:
    void SetUp() override {
        MemoryWSNetTest::SetUp();
        AppConst().WssConfigVersionBuiltIn = "20210219180455";
        channel_ = RecordingChannel::Install();
        TimerMgr::Instance()->Init();
        HttpMgr::Instance();
        Net();
        UseBases({server_->WssUrl("localhost", "")});
        // The account book is shared with the accept script and lasts for the whole test, so a
        // second login finds the player made by the first.
        book_ = std::make_shared<server::AccountBook>();
        server_->On("C2S_reg_login",
                    LoginScript::Accept(book_, json::Json::object(), [] { return kServerNow; }));
        // The heartbeat's time is six seconds ahead of the login reply's, so the two answers carry
        // different clocks.
        server_->On("C2S_heartbeat", LoginScript::Heartbeat([] { return kServerNow + 6; }));

        ModuleMgr* mm = ModuleMgr::Instance();
        // The modules have to be registered before the manager initialises them and starts them
        // up.
        LoginModules{}.Register(*mm);
        mm->Init();
        mm->StartUpAllModule();

        for (uint32_t id :
             {CtrlMsg::LoginDataApplied, CtrlMsg::LoginSucceeded, CtrlMsg::ReloginSucceeded,
              CtrlMsg::LoginMustDelay, CtrlMsg::LoginDelayOver})
            CtrlMsgDispatcher::Instance()->AddListener(
                id, Listener<std::any>(this, [this, id](const std::any& arg) {
                    // One list for all five messages, so a test can check their order as well as
                    // how often each one came.
                    ctrl_.push_back(id);
                    // Arguments of other types are skipped, so the positions here do not match
                    // those in `ctrl_`; tests read only the last entry.
                    if (arg.type() == typeid(int32_t))
                        ctrlArgs_.push_back(std::any_cast<int32_t>(arg));
                }));
        AppMsgDispatcher::Instance()->AddListener(
            AppMsg::ShowTips, Listener<std::any>(this, [this](const std::any& arg) {
                tips_.push_back(std::any_cast<std::string>(arg));
            }));
    }

    LoginCtrl& Login() { return *LoginCtrl::Instance(); }
    size_t CountOf(uint32_t id) const { return std::count(ctrl_.begin(), ctrl_.end(), id); }

    std::shared_ptr<RecordingChannel> channel_;
    std::shared_ptr<server::AccountBook> book_;
    std::vector<uint32_t> ctrl_;
    std::vector<int32_t> ctrlArgs_;
    std::vector<std::string> tips_;
};

TEST_F(LoginCtrlTest, LoginSendsTheFullRequestThenAHeartbeatAndAnnouncesSuccess) {
    Login().PrepareLocalCache();
    ASSERT_TRUE(Login().ConnectLogin());
    ASSERT_TRUE(Pump([&] { return CountOf(CtrlMsg::LoginSucceeded) == 1; }));
    // The heartbeat reaches the server separately from the success message, so it needs its own
    // wait before the record is read.
    ASSERT_TRUE(Pump([&] { return server_->ReceivedCount() >= 2; }));

    auto received = server_->Received();
    EXPECT_EQ(received[0].type, "C2S_reg_login");
    EXPECT_EQ(received[1].type, "C2S_heartbeat");
    json::Json data = json::Json::parse(received[0].json)["data"];
    std::vector<std::string> keys;
    for (auto& [k, v] : data.items()) keys.push_back(k);
    // The order counts too. The list is not alphabetical, so the check relies on the JSON type
    // keeping the order of the text.
    EXPECT_EQ(keys, (std::vector<std::string>{"pg", "ver_code", "info", "crypt_info", "conf_hash",
                                              "d", "relogin", "game_settings", "game_settings_info",
                                              "extra_fields"}));
    EXPECT_EQ(data["extra_fields"],
              json::Json({"invite_wakeup", "invite", "redeem_spec_coin_history"}));
    EXPECT_EQ(data["game_settings_info"]["hash"], "20210219180455");
    EXPECT_EQ(data["game_settings_info"]["zip"], true);
    // Without a stored player the uid is sent as null, not left out.
    EXPECT_TRUE(data["crypt_info"]["uid"].is_null());
    EXPECT_TRUE(data["conf_hash"].is_null());
    EXPECT_FALSE(data["relogin"].get<bool>());

    // The data is applied before success is announced, so listeners to the success message can
    // rely on the session.
    EXPECT_EQ(ctrl_.front(), CtrlMsg::LoginDataApplied);
    ASSERT_TRUE(AppFacade::Session());
    EXPECT_EQ(AppFacade::Session()->Uid, "u100001");
    EXPECT_TRUE(OnlineState().IsLoggedIn);
    EXPECT_EQ(Net().State(), NetState::LoginSuccess);
    // Not an exact comparison, because the clock runs on and the heartbeat may already have moved
    // it forward.
    EXPECT_GE(TimeMgr::Instance()->GetSyncedServerSeconds(), kServerNow);
    EXPECT_TRUE(HeartBeatCtrl::Instance()->IsLoopRunning());
    EXPECT_TRUE(channel_->Called("sendUID(u100001)"));
    // The full uid must not appear in this log line.
    EXPECT_FALSE(log_.ContainsSubstring("SetLocalUid:u100001"));

    // A second login of the run, with the stored uid: the same player, announced as a relogin.
    Net().Close();
    ASSERT_TRUE(Login().ConnectLogin());
    ASSERT_TRUE(Pump([&] { return CountOf(CtrlMsg::ReloginSucceeded) == 1; }));
    EXPECT_EQ(ctrlArgs_.back(), 2);
    EXPECT_EQ(AppFacade::Session()->Uid, "u100001");
    auto again = server_->Received();
    // Skips the first login and its heartbeat, then searches by type, because further heartbeats
    // may come before the second login.
    auto relogin = std::find_if(again.begin() + 2, again.end(),
                                [](auto& m) { return m.type == "C2S_reg_login"; });
    ASSERT_NE(relogin, again.end());
    json::Json second = json::Json::parse(relogin->json)["data"];
    EXPECT_TRUE(second["relogin"].get<bool>());
    EXPECT_EQ(second["crypt_info"]["uid"], "u100001");
}

TEST_F(LoginCtrlTest, ErrorReplyShowsATipAndHandsOverToTheReconnect) {
    // Takes the place of the accept script that the setup registered for the same message type.
    server_->On("C2S_reg_login", server::Script::Refuse("ACCOUNT LOCKED"));
    ASSERT_TRUE(Login().ConnectLogin());
    ASSERT_TRUE(Pump([&] { return !tips_.empty(); }));
    EXPECT_EQ(tips_[0], "Login server error!");
    EXPECT_TRUE(log_.Contains("[LoginCtrl]Login Resp Error: ACCOUNT LOCKED"));
    EXPECT_EQ(CountOf(CtrlMsg::LoginDataApplied), 0u);
    // Waited for separately, since the reconnect need not have started by the time the tip is
    // shown.
    ASSERT_TRUE(Pump([&] { return ReconnectCtrl::Instance()->isAutoReConnecting; }));
    EXPECT_FALSE(OnlineState().IsLoggedIn);
    EXPECT_EQ(ReconnectCtrl::Instance()->retryDelay, 1.0f);
}

TEST_F(LoginCtrlTest, MustDelayWaitsTheRoundedUpSecondsThenConnectsAgain) {
    server_->On("C2S_reg_login", LoginScript::MustDelay(2.2));
    ASSERT_TRUE(Login().ConnectLogin());
    ASSERT_TRUE(Pump([&] { return CountOf(CtrlMsg::LoginMustDelay) == 1; }));
    // The server asks for 2.2 seconds and the message carries 3, the next whole second.
    EXPECT_EQ(ctrlArgs_.back(), 3);
    EXPECT_EQ(Net().State(), NetState::LoginFailed_MustDelay);
    // While the delay runs, a further call is refused with false and a log line.
    EXPECT_FALSE(Login().ConnectLogin());
    EXPECT_TRUE(log_.Contains("[LoginCtrl]ConnectLogin Fail: Need DelayLogin"));
    // 2.5 seconds is past the 2.2 requested but short of the rounded 3, so nothing may happen yet.
    // The next 0.6 brings the total to 3.1 and ends the delay.
    eng().StepSeconds(2.5f, 0.1f);
    EXPECT_EQ(CountOf(CtrlMsg::LoginDelayOver), 0u);
    eng().StepSeconds(0.6f, 0.1f);
    EXPECT_EQ(CountOf(CtrlMsg::LoginDelayOver), 1u);
    EXPECT_FALSE(Login().isDelayLogin);
}

TEST_F(LoginCtrlTest, MustUpdateOpensTheForcedPromptAndStopsTheLogin) {
    server_->On("C2S_reg_login",
                LoginScript::MustUpdate({{"must", true}, {"ver", "2.0.0"}, {"url", "https://x"}}));
    bool forced = false;
    UICtrlMsgDispatcher::Instance()->AddListener(
        UICtrlMsg::OpenUpdataUIForced, Listener<std::any>(this, [&](const std::any& arg) {
            // Becomes true only for the expected version, so the wait below checks the content of
            // the message as well as its arrival.
            forced = std::any_cast<proto::Update>(arg).ver == "2.0.0";
        }));
    ASSERT_TRUE(Login().ConnectLogin());
    ASSERT_TRUE(Pump([&] { return forced; }));
    EXPECT_TRUE(Login().isUpdatePending);
    // The server did answer, but a required update stops the login before any of its data is
    // applied.
    EXPECT_EQ(CountOf(CtrlMsg::LoginDataApplied), 0u);
    EXPECT_EQ(CountOf(CtrlMsg::LoginSucceeded), 0u);
    EXPECT_FALSE(OnlineState().IsLoggedIn);
}

TEST_F(LoginCtrlTest, ReconnectWaitsGrowFromOneToSixtySeconds) {
    ReconnectCtrl& r = *ReconnectCtrl::Instance();
    std::vector<float> waits;
    for (int i = 0; i < 8; ++i) {
        // Without this reset the call would do nothing, as the last call in this test shows.
        r.isAutoReConnecting = false;  // the previous attempt failed
        r.AutoReConnectLogin();
        waits.push_back(r.retryDelay);
    }
    // The wait doubles with each attempt until 32 would become 64, which is capped at 60 and stays
    // there.
    EXPECT_EQ(waits, (std::vector<float>{1, 2, 4, 8, 16, 32, 60, 60}));
    const float before = r.retryDelay;
    r.AutoReConnectLogin();  // already scheduled: nothing more
    EXPECT_EQ(r.attemptCount, 8);
    EXPECT_EQ(r.retryDelay, before);
}

}  // namespace
}  // namespace pelorim::test
