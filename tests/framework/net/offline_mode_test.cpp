/*
 * Drives time-away reporting, the offline-login caches and the save record's pending changes
 * directly, with no server behind them. The first two fixtures make the singleton root, register
 * the one controller they test and run InitModule; the tests then steer it through dispatcher
 * messages or direct calls. Results are read back from the shared BasicPreferencesMgr, the cache
 * files and the log. The weak-network switch is global state in FrameworkAppConfig: the fixture
 * turns it off, and a test that needs the mode turns it on before its first call.
 */
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/app_paths.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/settings.h"
#include "framework/core/time_mgr.h"
#include "framework/net/basic_preferences_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_local_cache.h"
#include "framework/net/offline_time_ctrl.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

namespace fs = std::filesystem;
using json::Json;

std::shared_ptr<proto::S2C_reg_login> LoginReply(const Json& preferences) {
    auto reply = std::make_shared<proto::S2C_reg_login>();
    Json data{{"uid", "u1"}, {"now", 1000}, {"preferences", preferences}};
    reply->ReadEnvelope(Json{{"type", "S2C_reg_login"}, {"err", ""}, {"data", data}});
    // The text is made from the parsed fields, so the envelope has to be read first.
    reply->SetJson(reply->ToJson().dump());
    return reply;
}

// Keeps the arguments of the controller messages of one id.
struct CtrlMsgLog {
    // std::any keeps the exact type that was dispatched, so a reader must cast to that type: the
    // durations are int64_t, and a cast to int would throw.
    std::vector<std::any> args;
    // The listener holds a pointer to this log, so the log must stay at the same address for as
    // long as the messages can arrive.
    void Attach(uint32_t id) {
        CtrlMsgDispatcher::Instance()->AddListener(
            id, CtrlMsgDispatcher::ListenerType(
                    this, [this](const std::any& arg) { args.push_back(arg); }));
    }
};

class OfflineTimeTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        ModuleMgr::Instance()->AddCtrl(OfflineTimeCtrl::Name, std::make_shared<OfflineTimeCtrl>());
        ModuleMgr::Instance()->InitModule();
        durations_.Attach(CtrlMsg::OfflineTimeReported);
    }
    // Leaving and returning travel on different dispatchers. The stamp can be read straight after
    // Leave, while Return runs a frame so that the main-thread message has been handled before the
    // test looks.
    void Leave() { AppMsgDispatcher::Instance()->Dispatch(AppMsg::ApplicationPause, true); }
    void Return() {
        MainThreadDispatcher::Instance()->Dispatch(MainThreadMsg::ApplicationPause, false);
        Frame();
    }

    CtrlMsgLog durations_;
};

TEST_F(OfflineTimeTest, AwayFor125SecondsIsReportedOnceAndClearsTheStamp) {
    BasicPreferencesMgr::Instance()->SetCurrent(BasicPreferences{});
    // A fixed server time makes the stamp exact: leaving at 5000 and returning 125 s later reports
    // 5125 - 5000 = 125. The wall clock is advanced in milliseconds, the report is in seconds.
    TimeMgr::Instance()->SetServerTime(5000);
    Leave();
    EXPECT_EQ(BasicPreferencesMgr::Instance()->OfflineTimestamp(), 5000);
    eng().AdvanceWallClock(125 * 1000);
    Return();
    ASSERT_EQ(durations_.args.size(), 1u);
    EXPECT_EQ(std::any_cast<int64_t>(durations_.args[0]), 125);
    EXPECT_EQ(BasicPreferencesMgr::Instance()->OfflineTimestamp(), 0);

    // The stamp is back at 0, so neither a second return nor the launch message has a start to
    // count from.
    Return();
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchCreateWorld);
    EXPECT_EQ(durations_.args.size(), 1u) << "a second return without a new pause reports nothing";
}

// No server time is set here, so the stamp itself is just checked to be non-zero; the 30 s
// difference is what has a known value. The restart is played within one process, with the record
// still in memory.
TEST_F(OfflineTimeTest, AQuitStampsAndTheNextStartReportsAtLaunch) {
    BasicPreferencesMgr::Instance()->SetCurrent(BasicPreferences{});
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::ApplicationQuit);
    EXPECT_NE(BasicPreferencesMgr::Instance()->OfflineTimestamp(), 0);
    // Not sent (no connection): the stamp stays queued with the raised version.
    EXPECT_EQ(BasicPreferencesMgr::Instance()->PendingFields(),
              (std::vector<std::string>{"offline_timestamp", "data_ver"}));
    eng().AdvanceWallClock(30 * 1000);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchCreateWorld);
    ASSERT_EQ(durations_.args.size(), 1u);
    EXPECT_EQ(std::any_cast<int64_t>(durations_.args[0]), 30);
}

// SetCurrent is not called, so there is no record to hold a stamp. Pausing must not create one,
// and returning must cope with its absence.
TEST_F(OfflineTimeTest, WithoutASaveRecordNothingIsStampedOrReported) {
    Leave();
    Return();
    EXPECT_EQ(BasicPreferencesMgr::Instance()->Current(), nullptr);
    EXPECT_TRUE(durations_.args.empty());
}

class WeakNetworkTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        FrameworkAppConfig().ApplySettings(Settings::Current());
        // Set after ApplySettings, so the tests start with the switch off whatever the settings
        // hold.
        FrameworkAppConfig().IsWeakNetworkEnabled = false;
        // AnyCacheFile walks the cache directory, and the iterator throws if that directory does
        // not exist.
        LoginLocalCache::CreateCacheDirs();
        ModuleMgr::Instance()->AddCtrl(WeakNetworkCtrl::Name, std::make_shared<WeakNetworkCtrl>());
        ModuleMgr::Instance()->InitModule();
        weak_ = WeakNetworkCtrl::Instance();
    }

    // Directories do not count, since the set-up makes them itself; a regular file at any depth
    // does.
    static bool AnyCacheFile() {
        for (const auto& entry : fs::recursive_directory_iterator(AppPaths().CacheDir))
            if (entry.is_regular_file()) return true;
        return false;
    }

    WeakNetworkCtrl* weak_ = nullptr;
};

// Saving and merging are both tried first, as either could leave a file behind. The merge must
// also leave the reply's record untouched. CheckOffline lets the caller go on although there is no
// connection; with the switch on the same call returns true.
TEST_F(WeakNetworkTest, SwitchedOffAsShippedTheModeIsUnavailableAndNothingIsCached) {
    auto reply = LoginReply(Json{{"data_ver", 3}, {"level", 2}});
    weak_->SaveLoginCache(*reply);
    weak_->MergePreferences(*reply);
    EXPECT_FALSE(weak_->CanUseWeakNetworkMode());
    EXPECT_FALSE(weak_->CheckOfflineCache());
    EXPECT_EQ(weak_->GetCachedLoginResp(), nullptr);
    EXPECT_TRUE(weak_->IsOfflineModeUnavailable());
    EXPECT_FALSE(weak_->CheckOffline());
    EXPECT_FALSE(AnyCacheFile());
    EXPECT_EQ(reply->data->preferences, (Json{{"data_ver", 3}, {"level", 2}}));
}

// The local record wins when its version is at least the server's: 4 against 5 gives the server's,
// 5 against 5 and 9 against 5 give the local one.
TEST_F(WeakNetworkTest, OfflineTheNewerRecordIsChosenButTheServerCopyStaysAsItWas) {
    FrameworkAppConfig().IsWeakNetworkEnabled = true;
    struct Case {
        const char* name;
        std::optional<int64_t> localVer;  // no value: no local file
        int64_t expectVer;
        // In the equal case both records carry version 5, so this log line is what tells which of
        // them was chosen.
        const char* expectLine;
    };
    const Case cases[] = {
        {"no local copy", std::nullopt, 5,
         "[WeakNetworkCtrl]没有本地缓存Preferences, 使用服务器的Preferences为最新"},
        {"server newer", 4, 5, "[WeakNetworkCtrl]使用服务器的Preferences为最新"},
        {"equal", 5, 5, "[WeakNetworkCtrl]使用客户端的Preferences为最新"},
        {"local newer", 9, 9, "[WeakNetworkCtrl]使用客户端的Preferences为最新"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends with a local file written, so the previous one is removed first. Removing
        // a file that is not there is no error.
        fs::remove(AppPaths().CacheLocalPreferencesFile);
        if (c.localVer) {
            BasicPreferences local;
            local.data_ver = *c.localVer;
            // Level 7 marks the local record, against the server's 2, so a local record written
            // over the server copy would show.
            local.others["level"] = 7;
            LoginLocalCache::SaveLocalPreferencesCache(local);
        }
        // The merge writes its choice into the reply, so each case needs a new one.
        auto reply = LoginReply(Json{{"data_ver", 5}, {"level", 2}});
        weak_->MergePreferences(*reply);
        EXPECT_TRUE(log_.Contains(c.expectLine));
        const BasicPreferences chosen = reply->data->preferences.get<BasicPreferences>();
        EXPECT_EQ(chosen.data_ver, c.expectVer);
        // Not online: nothing was uploaded, so the server copy is the server's record.
        EXPECT_EQ(LoginLocalCache::ReadServerPreferencesCache()->at("data_ver"), 5);
        EXPECT_EQ(weak_->ServerPreferences()->at("level"), 2);
        // The winner becomes the local copy, also where there was none: the first case leaves a
        // file at version 5.
        EXPECT_EQ(LoginLocalCache::ReadLocalPreferencesCache()->at("data_ver"), c.expectVer);
        EXPECT_FALSE(log_.Contains("[WeakNetworkCtrl]更新服务器的Preferences"));
        // The last two cases expect the same line; without clearing, the last would pass on the
        // line left by the one before.
        log_.Clear();
    }
}

// Sending while offline empties the pending list because the local file now holds the change. The
// server copy stays at coin 0, and that gap between 250 and 0 is what a later login can find and
// upload.
TEST_F(WeakNetworkTest, OfflineUploadsKeepTheRecordLocallyAndAreRepeatedLater) {
    FrameworkAppConfig().IsWeakNetworkEnabled = true;
    // The merge writes the server copy. Its record names no coin, which reads back as "0".
    weak_->MergePreferences(*LoginReply(Json{{"data_ver", 1}}));
    auto* prefs = BasicPreferencesMgr::Instance();
    prefs->SetCurrent(BasicPreferences{});
    prefs->SetCoin(BigInteger("250"));
    prefs->SendPending();
    EXPECT_TRUE(prefs->PendingFields().empty());
    auto local = LoginLocalCache::ReadLocalPreferencesCache();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->at("coin"), "250");
    // Sending raises the version by one, here from the fresh record's 0 to 1.
    EXPECT_EQ(local->at("data_ver"), 1);
    EXPECT_EQ(LoginLocalCache::ReadServerPreferencesCache()->at("coin"), "0");
    EXPECT_EQ(weak_->ServerPreferences()->at("coin"), "0");
}

// True means the caller must stop. One call opens the network-error notice once.
TEST_F(WeakNetworkTest, CheckOfflineRefusesWhileOfflineAndShowsTheNotice) {
    FrameworkAppConfig().IsWeakNetworkEnabled = true;
    CtrlMsgLog notices;
    notices.Attach(CtrlMsg::OpenNetworkError);
    EXPECT_TRUE(weak_->CheckOffline());
    EXPECT_EQ(notices.args.size(), 1u);
}

// The first unblock comes at zero and must not count. Then two blocks make 2, one unblock leaves
// 1, still blocked, and the last reaches 0. Had the count gone to -1 at the start, the first check
// would already read 0 and fail.
TEST_F(WeakNetworkTest, TheBlockNestsAndNeverGoesBelowZero) {
    FrameworkAppConfig().IsWeakNetworkEnabled = true;
    weak_->UnblockOfflineMode();
    weak_->BlockOfflineMode();
    weak_->BlockOfflineMode();
    weak_->UnblockOfflineMode();
    EXPECT_TRUE(weak_->IsOfflineBlocked());
    weak_->UnblockOfflineMode();
    EXPECT_FALSE(weak_->IsOfflineBlocked());
}

class PreferencesMgrTest : public FrameworkTest {};

// The record must come back from its conversion with the same values, including keys kept without
// a field of their own, or saving it would lose data.
TEST_F(PreferencesMgrTest, UnknownFieldsSurviveAndTheCoinChangeHasOneKey) {
    Json in{{"level", 3}, {"data_ver", 2}, {"skins", {1, 2}}, {"coin", "10"}};
    auto* prefs = BasicPreferencesMgr::Instance();
    prefs->SetCurrent(in.get<BasicPreferences>());
    Json out = *prefs->Current();
    for (const char* key : {"level", "skins", "coin", "data_ver"}) EXPECT_EQ(out[key], in[key]);

    std::vector<std::string> keys;
    std::vector<std::pair<std::string, std::string>> changes;
    // The same key is used on two dispatchers: this one just signals the change, the typed one
    // also carries the old and the new value.
    DataChangeDispatcher::Instance()->AddListener(
        "Preferences_coin", DataChangeDispatcher::ListenerType(this, [&](const std::any&) {
            keys.push_back("Preferences_coin");
        }));
    TypedDataChangeDispatcher<std::string>::Instance()->AddListener(
        "Preferences_coin", TypedDataChangeDispatcher<std::string>::ListenerType(
                                this, [&](ValueChange<std::string>* c) {
                                    changes.emplace_back(c->OldValue, c->NewValue);
                                }));
    // Balances are compared as numbers, not as text: "0010" equals "10", so no listener runs.
    prefs->SetCoin(BigInteger("0010"));
    EXPECT_TRUE(keys.empty()) << "an equal balance changes nothing";
    prefs->SetCoin(BigInteger("25"));
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"10", "25"}}));
    // SetCoin queues its own field; no send was tried, so the version is not raised and data_ver
    // is not queued.
    EXPECT_EQ(prefs->PendingFields(), (std::vector<std::string>{"coin"}));
}

}  // namespace
}  // namespace pelorim::test
