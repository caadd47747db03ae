// The offline (weak-network) mode end to end with the switch on: a real login writes the caches,
// a later start with the game server unreachable logs in from them 6 s after the login stage (the
// attempt is scheduled here as the start-up stage schedules it), and the next real login chooses
// between the server's and the local save record by data_ver and uploads only the difference.
#include <gtest/gtest.h>

#include <optional>

#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/basic_preferences_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/login_local_cache.h"
#include "framework/net/login_model.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;
constexpr const char* kPreferences = "C2S_preferences";

class OfflineLoginTest : public SessionTest {
  protected:
    void SetUp() override {
        FrameworkAppConfig().IsWeakNetworkEnabled = true;
        controllers_.reconnect = false;  // the attempts here are made by the test
        controllers_.weakNetwork = true;
        SessionTest::SetUp();
        FrameworkAppConfig().IsWeakNetworkEnabled = true;
    }

    // The server's answer to the login carries this save record and an operation configuration.
    void ServerRecord(const Json& preferences) {
        server_->On("C2S_reg_login", server::LoginScript::Accept(book_,
                                                                 {{"preferences", preferences},
                                                                  {"conf_hash", "h1"},
                                                                  {"conf", {{"daily_free", 3}}}},
                                                                 [] { return kServerNow; }));
    }

    // What the start-up stage does on the first of the two login messages.
    void LoadRecordOnFirstLoginMessage() {
        for (uint32_t id : {CtrlMsg::LoginSucceeded, CtrlMsg::WeakNetworkLoginDone})
            CtrlMsgDispatcher::Instance()->AddListener(
                id, Listener<std::any>(this, [this](const std::any&) {
                    if (loaded_) return;
                    loaded_ = true;
                    BasicPreferencesMgr::Instance()->LoadFromLogin();
                }));
    }

    // The login stage: the connection, and 6 s later on the shared timer the offline attempt.
    void ConnectLoginStage() {
        LoadRecordOnFirstLoginMessage();
        LoginCtrl::Instance()->PrepareLocalCache();
        LoginCtrl::Instance()->ConnectLogin();
        TimerUtil::GetSimpleTimer()->AddTimer(
            6.0f, Action(this, [this] {
                offlineAttempted_ = true;
                if (OnlineState().IsOnline() || LoginCtrl::Instance()->isUpdatePending) return;
                if (WeakNetworkCtrl::Instance()->CanUseWeakNetworkMode()) {
                    LogUtil::Log("[MainScene]Can Offline Login");
                    WeakNetworkCtrl::Instance()->StartWeakNetworkLogin();
                } else {
                    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenReconnectUIForLaunch);
                }
            }));
    }

    // A first run online: the login writes the caches.
    void FirstRunOnline(const Json& serverRecord) {
        ServerRecord(serverRecord);
        ConnectLoginStage();
        ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::LoginSucceeded) == 1; }));
        ASSERT_TRUE(loaded_);
        StepSeconds(6.5f);
        ASSERT_TRUE(offlineAttempted_);
        EXPECT_FALSE(log_.Contains("[MainScene]Can Offline Login")) << "online: no offline login";
        EXPECT_TRUE(LoginLocalCache::HasS2CLoginMsgLocalCache());
        EXPECT_TRUE(LoginLocalCache::HasServerPreferencesCache());
        EXPECT_TRUE(LoginLocalCache::HasLocalPreferencesCache());
        EXPECT_TRUE(LoginLocalCache::HasOperationConfig());
        EXPECT_TRUE(log_.Contains("[LoginCtrl]Can Offline Mode"));
        uid_ = Model().loginData->uid.value_or("");
    }

    // A second run with the server unreachable: the offline login from the caches.
    void SecondRunOffline() {
        Restart();
        Boot();
        loaded_ = false;
        offlineAttempted_ = false;
        log_.Clear();
        ServerDown();
        ConnectLoginStage();
        StepSeconds(5.5f);
        EXPECT_EQ(CtrlCount(CtrlMsg::WeakNetworkLoginDone), 0u);
        StepSeconds(1.0f);
        ASSERT_TRUE(offlineAttempted_);
        ASSERT_TRUE(log_.Contains("[MainScene]Can Offline Login"));
        ASSERT_EQ(CtrlCount(CtrlMsg::WeakNetworkLoginDone), 1u);
        EXPECT_EQ(CtrlCount(CtrlMsg::LoginSucceeded), 0u);
        EXPECT_TRUE(WeakNetworkCtrl::Instance()->IsInWeakNetworkMode());
        EXPECT_TRUE(loaded_);
    }

    static LoginModel& Model() {
        return *dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    }

    bool loaded_ = false;
    bool offlineAttempted_ = false;
    std::string uid_;
};

TEST_F(OfflineLoginTest, CachesOfARealLoginCarryTheNextStartWithoutTheServer) {
    FirstRunOnline({{"data_ver", 3}, {"coin", "10"}, {"level", 2}});
    SecondRunOffline();
    EXPECT_EQ(Model().loginData->uid.value_or(""), uid_);
    EXPECT_EQ(Model().loginData->conf->daily_free, 3);
    BasicPreferences* record = BasicPreferencesMgr::Instance()->Current();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->data_ver, 3);
    EXPECT_EQ(BasicPreferencesMgr::Instance()->Coin().ToString(), "10");

    // Played offline: the change is kept locally; the server copy stays as it was.
    BasicPreferencesMgr::Instance()->SetCoin(BigInteger("250"));
    BasicPreferencesMgr::Instance()->SendPending();
    EXPECT_EQ(LoginLocalCache::ReadLocalPreferencesCache()->at("data_ver"), 4);
    EXPECT_EQ(LoginLocalCache::ReadLocalPreferencesCache()->at("coin"), "250");
    EXPECT_EQ(LoginLocalCache::ReadServerPreferencesCache()->at("coin"), "10");

    // The server is back, still at version 3: the local record wins and only what differs goes up.
    ServerBack();
    ServerRecord({{"data_ver", 3}, {"coin", "10"}, {"level", 2}});
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == 1; }));
    EXPECT_FALSE(WeakNetworkCtrl::Instance()->IsInWeakNetworkMode());
    ASSERT_TRUE(Pump([&] { return ReceivedOf(kPreferences) == 1; }));
    EXPECT_EQ(Json::parse(ReceivedList(kPreferences)[0].json)["data"],
              (Json{{"data_ver", 4}, {"coin", "250"}}));
    EXPECT_EQ(LoginLocalCache::ReadServerPreferencesCache()->at("data_ver"), 4);
    EXPECT_EQ(Model().loginData->preferences.at("coin"), "250");
}

TEST_F(OfflineLoginTest, AtTheNextRealLoginTheHigherVersionWinsAndATieKeepsTheLocalCopy) {
    FirstRunOnline({{"data_ver", 5}, {"coin", "10"}, {"level", 2}});
    struct Case {
        const char* name;
        int64_t serverVer;
        Json serverExtra;  // merged over the server's record
        int64_t expectVer;
        const char* expectCoin;
        std::optional<Json> expectSent;  // no value: nothing sent
    };
    // The local copy: version 5, coin 250, level 2.
    const Case cases[] = {
        {"server newer", 6, {{"coin", "99"}}, 6, "99", std::nullopt},
        {"equal", 5, {{"coin", "10"}}, 5, "250", Json{{"coin", "250"}}},
        {"local newer",
         4,
         {{"coin", "10"}, {"level", 1}},
         5,
         "250",
         Json{{"data_ver", 5}, {"coin", "250"}, {"level", 2}}},
        {"equal and the same", 5, {{"coin", "250"}}, 5, "250", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BasicPreferences local =
            Json{{"data_ver", 5}, {"coin", "250"}, {"level", 2}}.get<BasicPreferences>();
        LoginLocalCache::SaveLocalPreferencesCache(local);
        Json server{{"data_ver", c.serverVer}, {"level", 2}};
        server.update(c.serverExtra);
        ServerRecord(server);
        Net().Close();
        const size_t before = ReceivedOf(kPreferences);
        const size_t relogins = CtrlCount(CtrlMsg::ReloginSucceeded);
        ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
        ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == relogins + 1; }));
        const Json& chosen = Model().loginData->preferences;
        EXPECT_EQ(chosen.at("data_ver"), c.expectVer);
        EXPECT_EQ(chosen.at("coin"), c.expectCoin);
        EXPECT_EQ(LoginLocalCache::ReadLocalPreferencesCache()->at("coin"), c.expectCoin);
        if (c.expectSent) {
            ASSERT_TRUE(Pump([&] { return ReceivedOf(kPreferences) == before + 1; }));
            EXPECT_EQ(Json::parse(ReceivedList(kPreferences).back().json)["data"], *c.expectSent);
            EXPECT_EQ(LoginLocalCache::ReadServerPreferencesCache()->at("coin"), "250");
        } else {
            PumpFrames(20);
            EXPECT_EQ(ReceivedOf(kPreferences), before);
            EXPECT_EQ(LoginLocalCache::ReadServerPreferencesCache()->at("coin"), c.expectCoin);
        }
    }
}

}  // namespace
}  // namespace pelorim::test
