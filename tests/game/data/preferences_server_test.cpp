#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/core/session.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "server/login_script.h"
#include "tests/game/data/game_data_fixture.h"

namespace pelorim::test {

using json::Json;

// The local game server's plain mode: it keeps the uploaded records in its account book and
// hands them back at the next login.
class PreferencesServerTest : public GameDataSessionTest {
  protected:
    void SetUp() override {
        GameDataSessionTest::SetUp();
        server::LoginScript::InstallPlain(*server_, book_);
    }

    std::string Uid() {
        auto* model = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
        return model && model->loginData ? model->loginData->uid.value_or("") : "";
    }

    // The versions of every save-record upload any of the servers received.
    std::vector<int64_t> UploadedVersions() const {
        std::vector<int64_t> versions;
        auto collect = [&](const Server& s) {
            for (const auto& m : s.Received())
                if (m.type == "C2S_preferences")
                    versions.push_back(Json::parse(m.json).at("data").at("data_ver"));
        };
        for (const auto& s : extraServers_) collect(*s);
        collect(*server_);
        return versions;
    }
};

TEST_F(PreferencesServerTest, AChangeReachesTheStoredAccountAndSurvivesAReconnectAndARestart) {
    LogIn();
    prefs_->LoadFromLogin();
    const std::string uid = Uid();
    ASSERT_FALSE(uid.empty());
    prefs_->SetHighScore(42);
    prefs_->SetBindEmailDay(std::string("player@example.org"));
    gameData_->QueueChange("data_ver", 0);
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_preferences") == 1; }));
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_game_data") == 1; }));
    EXPECT_EQ(ReceivedData("C2S_preferences")[0],
              (Json{{"highScore", 42}, {"bindEmail_day", "player@example.org"}, {"data_ver", 1}}));
    EXPECT_EQ(book_->Record(uid, "preferences").at("highScore"), 42);
    EXPECT_EQ(book_->Record(uid, "game_data"), (Json{{"data_ver", 1}}));
    // The upload's values (accounts, e-mails) never reach the log; its keys and size do.
    EXPECT_FALSE(log_.ContainsSubstring("player@example.org"));
    EXPECT_TRUE(log_.ContainsSubstring(
        "[PreferencesMgr]Sent C2S_preferences keys: highScore,bindEmail_day,data_ver | "));

    // The link drops; a change made meanwhile goes up once the session is back.
    ServerDown();
    ASSERT_TRUE(Pump([] { return !OnlineState().IsOnline(); }));
    prefs_->SetLevel(3);
    StepSeconds(2.5f);
    ServerBack();
    server::LoginScript::InstallPlain(*server_, book_);
    LogIn();
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_preferences") == 1; }));
    EXPECT_EQ(ReceivedData("C2S_preferences")[0].at("level"), 3);
    EXPECT_EQ(Uid(), uid);
    EXPECT_EQ(book_->Record(uid, "preferences").at("level"), 3);
    EXPECT_EQ(book_->Record(uid, "preferences").at("highScore"), 42);

    // A restart of the client: the record comes back from the server's account.
    const int64_t version = prefs_->GetDataVer();
    Restart();
    Boot();
    StartManagers();
    LogIn();
    prefs_->LoadFromLogin();
    EXPECT_EQ(Uid(), uid);
    EXPECT_EQ(prefs_->GetHighScore(), 42);
    EXPECT_EQ(prefs_->GetLevel(), 3);
    EXPECT_EQ(prefs_->GetBindEmailDay(), std::optional<std::string>("player@example.org"));
    EXPECT_EQ(prefs_->GetDataVer(), version);
    EXPECT_EQ(gameData_->GetDataVer(), 1);
    StepSeconds(0.5f);
    EXPECT_EQ(ReceivedOf("C2S_game_data"), 0u) << "equal game-data copies send nothing";

    prefs_->SetExp(5);
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_preferences") == 2; }));
    const std::vector<int64_t> versions = UploadedVersions();
    EXPECT_EQ(std::set<int64_t>(versions.begin(), versions.end()).size(), versions.size())
        << "no version is sent twice";
    EXPECT_GT(versions.back(), version);
}

}  // namespace pelorim::test
