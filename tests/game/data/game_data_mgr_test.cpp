/*
 * Checks how the game-data record is settled between the local cache and the server's login reply,
 * and how a change made offline reaches the server later. Each login is prepared in two steps, the
 * cache file loaded into the manager and the reply scripted on the server, before LogIn runs the
 * sync. The results are then read from four places that must agree: the held version, the cached
 * file, the last synced copy and the messages the server received.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "framework/core/app_paths.h"
#include "framework/core/dispatchers.h"
#include "framework/core/session.h"
#include "framework/net/login_local_cache.h"
#include "server/login_script.h"
#include "tests/game/data/game_data_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;
namespace fs = std::filesystem;

class GameDataMgrTest : public GameDataSessionTest {
  protected:
    // The login reply carries this game-data record (none: no "game_data").
    void ServerGameData(std::optional<Json> gameData) {
        // With no record the reply lacks the key altogether, which differs from a record of
        // version 0.
        Json extra = Json::object();
        if (gameData) extra["game_data"] = *gameData;
        server_->On("C2S_reg_login",
                    server::LoginScript::Accept(book_, extra, [] { return kServerNow; }));
    }
    // The local copy as the previous run left it (none: no file), read at start-up.
    void LocalGameData(std::optional<int64_t> version) {
        // The old file goes first, because an earlier case leaves its held copy cached and "no
        // local copy" would otherwise find it. LoadLocal comes last so that the manager takes up
        // what was just written.
        fs::remove(AppPaths().CacheLocalGameDataFile);
        if (version) LoginLocalCache::SaveLocalGameDataCache(Json{{"data_ver", *version}});
        gameData_->LoadLocal();
    }
    // Answers -1 when there is no cached copy, a value no case here expects.
    int64_t CachedVersion() const {
        auto cached = LoginLocalCache::ReadLocalGameDataCache();
        return cached ? cached->at("data_ver").get<int64_t>() : -1;
    }
};

TEST_F(GameDataMgrTest, AtLoginTheNewerCopyWinsAndALocalWinnerSendsItsDifference) {
    struct Case {
        const char* name;
        std::optional<int64_t> local;  // no value: no local copy
        std::optional<Json> server;    // no value: no "game_data" in the reply
        std::optional<Json> sent;      // no value: nothing sent
        int64_t held;
    };
    const Case cases[] = {
        {"local newer", 7, Json{{"data_ver", 5}}, Json{{"data_ver", 7}}, 7},
        {"equal copies", 5, Json{{"data_ver", 5}}, std::nullopt, 5},
        {"no local copy: the server's is adopted", std::nullopt, Json{{"data_ver", 9}},
         std::nullopt, 9},
        {"server newer: the server's is adopted", 2, Json{{"data_ver", 6}}, std::nullopt, 6},
        {"no game_data in the reply", 3, std::nullopt, Json{{"data_ver", 3}}, 3},
    };
    // The cases share one session and one manager, so each sets both copies again before it logs
    // in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalGameData(c.local);
        ServerGameData(c.server);
        // Messages pile up over the cases, so a case is judged by the growth of this count and not
        // by the total.
        const size_t before = ReceivedOf("C2S_game_data");
        LogIn();
        // Past a tick of the fast timer: what the login sync sent is not sent again under a new
        // version.
        StepSeconds(1.5f);
        const auto sent = ReceivedData("C2S_game_data");
        if (c.sent) {
            ASSERT_EQ(sent.size(), before + 1);
            // With local 7 against server 5, one message carrying 7 goes up and 7 stays held; with
            // local 2 against server 6, nothing goes up and 6 is held.
            EXPECT_EQ(sent.back(), *c.sent);
        } else {
            EXPECT_EQ(sent.size(), before);
        }
        EXPECT_EQ(gameData_->GetDataVer(), c.held);
        EXPECT_EQ(gameData_->GetGameData().data_ver, c.held);
        EXPECT_EQ(CachedVersion(), c.held) << "the held copy is cached";
        ASSERT_TRUE(gameData_->LastSynced());
        EXPECT_EQ(gameData_->LastSynced()->at("data_ver"), c.held);
    }
}

TEST_F(GameDataMgrTest, AnOfflineChangeIsCachedAndGoesUpWithTheNextSyncAfterReconnecting) {
    LocalGameData(4);
    ServerGameData(Json{{"data_ver", 4}});
    LogIn();
    int events = 0;
    DataChangeDispatcher::Instance()->AddListener(
        GameDataKeys::data_ver,
        DataChangeDispatcher::ListenerType(this, [&](const std::any&) { ++events; }));
    ServerDown();
    ASSERT_TRUE(Pump([] { return !OnlineState().IsOnline(); }));
    // The queued 0 does not become the version: the held 4 goes to 5 and the listener hears it
    // once.
    gameData_->QueueChange("data_ver", 0);
    StepSeconds(2.5f);
    EXPECT_EQ(gameData_->GetDataVer(), 5);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(CachedVersion(), 5) << "kept locally while offline";
    // The synced copy moves only with an upload, so it stays at 4 and the difference is still
    // known at the next login.
    EXPECT_EQ(gameData_->LastSynced()->at("data_ver"), 4);

    ServerBack();
    // The server still answers 4, so the local 5 is the newer copy and is sent.
    ServerGameData(Json{{"data_ver", 4}});
    LogIn();
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_game_data") == 1; }));
    EXPECT_EQ(ReceivedData("C2S_game_data")[0], (Json{{"data_ver", 5}}));
    EXPECT_EQ(gameData_->LastSynced()->at("data_ver"), 5);
    gameData_->FlushAll();
    StepSeconds(0.3f);
    EXPECT_EQ(ReceivedOf("C2S_game_data"), 1u) << "nothing pending: nothing sent";
}

}  // namespace
}  // namespace pelorim::test
