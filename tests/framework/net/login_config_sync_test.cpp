/*
 * Tests how the game settings named by a login reply reach local storage, either zipped inside the
 * reply or downloaded from an HTTPS address. Both syncs take the reply and a continuation that
 * lets the login go on, and the tests count its runs besides checking files, stored keys and
 * version fields. Stored files are named after the hash or the address, and unusable settings must
 * leave the earlier copy in place. The download tests restart the engine after setting up their
 * own certificate authority, so that the loopback server is accepted.
 */
#include "framework/net/login_config_sync.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/core/app_const.h"
#include "framework/core/app_paths.h"
#include "framework/core/compress_util.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/core/settings.h"
#include "framework/core/stored_keys.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/encrypted_local_file.h"
#include "framework/net/http_mgr.h"
#include "framework/net/login_local_cache.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/local_server.h"
#include "tests/support/recording_channel.h"
#include "tests/support/test_ca.h"

namespace pelorim::test {
namespace {

namespace fs = std::filesystem;
// The version in use while nothing is stored. The download tests also use it as a file name, to
// show that settings matching it are not fetched.
constexpr const char* kBuiltIn = "20210219180455";

class ConfigSyncTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        FrameworkAppConfig().ApplySettings(Settings::Current());
        AppConst().WssConfigVersionBuiltIn = kBuiltIn;
        channel_ = RecordingChannel::Install();
        LoginLocalCache::CreateCacheDirs();
    }

    // Fills the reply by reading an envelope, so sections left out of `data` are absent just as
    // they would be in a received message.
    static std::shared_ptr<proto::S2C_reg_login> Reply(const json::Json& data) {
        auto reply = std::make_shared<proto::S2C_reg_login>();
        reply->ReadEnvelope(json::Json{{"type", "S2C_reg_login"}, {"err", ""}, {"data", data}});
        return reply;
    }

    // Runs a sync and answers how often its continuation ran.
    template <class Sync>
    int Run(Sync sync, const json::Json& data) {
        // Kept in a member because a download can finish after this method has returned, while the
        // test is pumping the engine.
        reply_ = Reply(data);
        // The reset makes a later wait for a count of one refer to this sync and not to an earlier
        // one.
        continued_ = 0;
        sync(*reply_, [this] { ++continued_; });
        // The count at the moment the sync returns: 1 means that it continued at once, 0 that it
        // is still waiting for a download. After a 0, tests watch `continued_` while they pump.
        return continued_;
    }

    std::shared_ptr<RecordingChannel> channel_;
    std::shared_ptr<proto::S2C_reg_login> reply_;
    int continued_ = 0;
};

// ---- text mode ----

TEST_F(ConfigSyncTest, TextModeWithoutStoredSettingsAnnouncesTheBuiltInVersion) {
    proto::C2S_reg_login_data request;
    // Filling the request also sets the current and loaded versions in AppConst, which the checks
    // below read.
    LoginWssConfig::FillConfigHash(request);
    ASSERT_TRUE(request.game_settings_info.has_value());
    EXPECT_EQ(request.game_settings_info->hash, kBuiltIn);
    EXPECT_EQ(AppConst().WssConfigVersionCurrent, kBuiltIn);
    // In text mode the loaded version carries a `W` even for the built-in tables, while the
    // current version and the announced hash do not.
    EXPECT_EQ(AppConst().WssConfigVersionLoaded, std::string("W") + kBuiltIn);
    EXPECT_TRUE(
        log_.Contains(std::string("[LoginWssConfig]Curr ConfigInternalVersion: ") + kBuiltIn));
}

TEST_F(ConfigSyncTest, ZippedSettingsAreStoredByHashAndAnnouncedNextTime) {
    const std::string settings = R"({"CommonVO":[{"id":1}]})";
    // The hash serves both as the version and as the file name; the zip is the compressed JSON in
    // Base64.
    const json::Json info = {{"hash", "h20240101"},
                             {"zip", *CompressUtil::CompressToBase64(settings, 6)},
                             {"cur_ver", 3},
                             {"latest_ver", 4}};
    EXPECT_EQ(Run(LoginWssConfig::Sync, {{"game_settings_info", info}}), 1);

    const std::string file = AppPaths().DataDir + "Config/WssConfig/Wh20240101.bytes";
    EXPECT_EQ(AppPaths().WssConfigFile, file);
    // Reading the file back with its hash returns the unzipped JSON, not the Base64 text that came
    // in the reply.
    EXPECT_EQ(EncryptedLocalFile::Read(file, "h20240101"), settings);
    EXPECT_EQ(PrefsUtil::ReadString(StoredKeys::LoginCtrl_wssGameConfigLocalHash), "h20240101");
    EXPECT_EQ(AppConst().WssConfigVersionLoaded, "Wh20240101");
    EXPECT_TRUE(log_.Contains("[LoginWssConfig]Server WssGameConfig Curr_Ver: 3 | Latest_Ver: 4"));
    EXPECT_TRUE(log_.Contains("[LoginWssConfig]Update WssServerConfig Succeed: Wh20240101"));
    EXPECT_TRUE(LoginWssConfig::HasGameSettings());
    EXPECT_TRUE(LoginWssConfig::CanReadGameSettings());

    proto::C2S_reg_login_data request;
    LoginWssConfig::FillConfigHash(request);
    // The announced hash now comes from what was stored, no longer from the built-in version.
    EXPECT_EQ(request.game_settings_info->hash, "h20240101");
}

TEST_F(ConfigSyncTest, UnusableSettingsKeepTheStoredOnesAndTheLoginGoesOn) {
    const std::string good = *CompressUtil::CompressToBase64(R"({"a":1})", 6);
    // A usable copy is stored first, so that each bad case below has something it could damage.
    Run(LoginWssConfig::Sync, {{"game_settings_info", {{"hash", "old"}, {"zip", good}}}});
    struct Case {
        const char* what;
        json::Json info;
    };
    // The cases fail at different steps: no content, a hash unfit as a file name, then Base64,
    // decompression and JSON. The two bad hashes come with a good zip, so the hash alone is enough
    // to refuse the settings.
    const Case cases[] = {
        {"empty zip", {{"hash", "new1"}, {"zip", ""}}},
        {"path in hash", {{"hash", "../../evil"}, {"zip", good}}},
        {"long hash", {{"hash", std::string(65, 'a')}, {"zip", good}}},
        {"not zlib", {{"hash", "new2"}, {"zip", "bm90IHpsaWI="}}},
        {"not base64", {{"hash", "new3"}, {"zip", "***"}}},
        {"not json", {{"hash", "new4"}, {"zip", *CompressUtil::CompressToBase64("{oops", 6)}}},
    };
    for (const Case& c : cases) {
        // The continuation must run once and at once even for unusable settings, or the login
        // would stall.
        EXPECT_EQ(Run(LoginWssConfig::Sync, {{"game_settings_info", c.info}}), 1) << c.what;
        EXPECT_EQ(PrefsUtil::ReadString(StoredKeys::LoginCtrl_wssGameConfigLocalHash), "old")
            << c.what;
        EXPECT_TRUE(fs::exists(AppPaths().WssConfigDir + "Wold.bytes")) << c.what;
        EXPECT_EQ(AppConst().WssConfigVersionLoaded, "Wold") << c.what;
    }
    // Two levels up from `Config/WssConfig/` is the data directory, which is where the hash
    // `../../evil` points.
    EXPECT_FALSE(fs::exists(AppPaths().DataDir + "evil.bytes"));
    // Counting the entries also catches files left behind under names the test does not know; only
    // `Wold.bytes` may be there.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(AppPaths().WssConfigDir), fs::directory_iterator()),
        1);
}

TEST_F(ConfigSyncTest, ReplyWithoutSettingsInfoContinues) {
    EXPECT_EQ(Run(LoginWssConfig::Sync, json::Json::object()), 1);
    EXPECT_TRUE(log_.Contains("[LoginWssConfig]Login to the server and cancel the offline login"));
}

// ---- binary mode ----

class ObsoleteConfigTest : public ConfigSyncTest {
  protected:
    void SetUp() override {
        ConfigSyncTest::SetUp();
        ca_ = std::make_unique<TestCertificateAuthority>("http", dir_.path());
        // The certificate covers both the host name and the loopback address, so an address using
        // either one can be verified.
        auto cert = ca_->IssueServerCertificate("http", {"localhost"}, {"127.0.0.1"});
        server_ = std::make_unique<LoopbackHttpServer>(
            HttpTlsFiles{cert.chainFile.string(), cert.keyFile.string()});
        // Must come before the restart, because the engine reads the trust store setting when it
        // starts.
        setenv("PELORIM_TRUST_STORE", ca_->CertificateFile().c_str(), 1);
        RestartEngine();  // settings are read again, with the test's trust store
        // The restart calls for the base setup's steps to be repeated. The same recording channel
        // is put back instead of a new one, so `channel_` still sees the calls.
        MakeSingletonRoot();
        FrameworkAppConfig().ApplySettings(Settings::Current());
        AppConst().WssConfigVersionBuiltIn = kBuiltIn;
        Channel::Set(channel_);
        TimerMgr::Instance()->Init();
        HttpMgr::Instance();
        // Counts announcements of a settings download, which are not one for each HTTP request:
        // the failure test below sees two of them for three requests.
        AppMsgDispatcher::Instance()->AddListener(
            AppMsg::GameSettingsRequest,
            Listener<std::any>(this, [this](const std::any&) { ++requests_; }));
    }
    void TearDown() override {
        server_.reset();
        // The environment belongs to the whole process, so the variable is removed before other
        // tests start an engine.
        unsetenv("PELORIM_TRUST_STORE");
        ConfigSyncTest::TearDown();
    }

    // The settings file as the server delivers it: already in the encrypted local form.
    static std::string Encrypted(const std::string& json) {
        return Channel::Current().encryptedString("", json, "");
    }
    void ServeSettings(const std::string& body, int status = 200) {
        // The handler captures the body and status by value, so it stays valid after this call
        // returns and the arguments are gone.
        server_->SetHandler([=](const HttpRecord&) { return HttpReply{status, body}; });
    }
    bool Pump(const std::function<bool()>& done) { return PumpUntil(eng(), done); }

    std::unique_ptr<TestCertificateAuthority> ca_;
    std::unique_ptr<LoopbackHttpServer> server_;
    int requests_ = 0;
};

TEST_F(ObsoleteConfigTest, BuiltInVersionNeedsNoDownload) {
    const std::string url = server_->Url(std::string("/cfg/") + kBuiltIn + ".json");
    // The file name in the address equals the built-in version, so the sync continues before it
    // returns and nothing is requested.
    EXPECT_EQ(Run(LoginObsoleteConfig::Sync, {{"game_settings_url", url}}), 1);
    // Without the `W` that text mode puts in front.
    EXPECT_EQ(AppConst().WssConfigVersionLoaded, kBuiltIn);
    EXPECT_EQ(HttpMgr::Instance()->PendingCount(), 0u);
    EXPECT_EQ(requests_, 0);
}

TEST_F(ObsoleteConfigTest, NewSettingsAreDownloadedOverHttpsAndStored) {
    ServeSettings(Encrypted(R"({"CommonVO":[]})"));
    const std::string url = server_->Url("/cfg/20240301.json");
    // Zero, because the continuation waits for the download; the announcement has already been
    // made by the time the sync returns.
    EXPECT_EQ(Run(LoginObsoleteConfig::Sync, {{"game_settings_url", url}}), 0);
    EXPECT_EQ(requests_, 1);
    EXPECT_TRUE(log_.Contains("[LoginObsoleteConfig]SendDownConfig: " + url));
    ASSERT_TRUE(Pump([&] { return continued_ == 1; }));
    EXPECT_TRUE(log_.Contains("[LoginObsoleteConfig]Update Config Succeed"));
    EXPECT_TRUE(fs::exists(AppPaths().ObsoleteConfigDir + "20240301.bytes"));
    // The address is remembered together with the file, which is how the repeated sync below can
    // tell that it has nothing to fetch.
    EXPECT_EQ(LoginObsoleteConfig::GetLocalUrl(), url);
    EXPECT_TRUE(LoginObsoleteConfig::HasConfig());
    EXPECT_TRUE(LoginObsoleteConfig::CanReadConfig());
    EXPECT_EQ(AppConst().WssConfigVersionLoaded, "20240301");
    EXPECT_TRUE(channel_->Called("event(game_settings_url_request,1)"));

    // The same URL again with its file present: nothing to fetch.
    EXPECT_EQ(Run(LoginObsoleteConfig::Sync, {{"game_settings_url", url}}), 1);
    EXPECT_EQ(server_->ReceivedCount(), 1u);

    // ... and with the file wiped: fetched again.
    fs::remove(AppPaths().ObsoleteConfigDir + "20240301.bytes");
    // The remembered address is not enough by itself: with the file gone the sync downloads again.
    Run(LoginObsoleteConfig::Sync, {{"game_settings_url", url}});
    ASSERT_TRUE(Pump([&] { return continued_ == 1; }));
    EXPECT_EQ(server_->ReceivedCount(), 2u);
}

TEST_F(ObsoleteConfigTest, TwoFailuresContinueWithHeldSettingsAndRetryOnceLater) {
    ServeSettings("", 503);
    const std::string url = server_->Url("/cfg/20240302.json");
    Run(LoginObsoleteConfig::Sync, {{"game_settings_url", url}});
    // The login goes on after the second failed attempt, without waiting for the later retry.
    ASSERT_TRUE(Pump([&] { return continued_ == 1; }));
    EXPECT_EQ(server_->ReceivedCount(), 2u);
    EXPECT_EQ(LoginObsoleteConfig::Attempts(), 2);
    EXPECT_TRUE(log_.Contains("[LoginObsoleteConfig]Update Config Failed"));
    EXPECT_EQ(AppConst().WssConfigVersionLoaded, kBuiltIn);  // nothing stored: the shipped tables

    // Still two requests after 9.5 seconds of game time, so the retry waits longer than that; the
    // pump below then lets it come.
    eng().StepSeconds(9.5f, 0.1f);
    EXPECT_EQ(server_->ReceivedCount(), 2u);
    ASSERT_TRUE(Pump([&] { return server_->ReceivedCount() == 3u; }));
    // Waits until the third answer has been handled, otherwise the checks below could pass before
    // it had any effect.
    ASSERT_TRUE(Pump([&] { return HttpMgr::Instance()->PendingCount() == 0u; }));
    // The late retry must not run the continuation again, since the login has already gone on.
    EXPECT_EQ(continued_, 1);
    EXPECT_FALSE(LoginObsoleteConfig::HasConfig());
    EXPECT_EQ(requests_, 2);
}

TEST_F(ObsoleteConfigTest, BadDownloadsNeverReplaceTheStoredSettings) {
    ServeSettings(Encrypted(R"({"v":1})"));
    const std::string oldUrl = server_->Url("/cfg/1001.json");
    Run(LoginObsoleteConfig::Sync, {{"game_settings_url", oldUrl}});
    ASSERT_TRUE(Pump([&] { return continued_ == 1; }));

    // The answer has status 200, so it is the content check and not the HTTP status that rejects
    // it.
    ServeSettings("this is not the encrypted form");
    Run(LoginObsoleteConfig::Sync, {{"game_settings_url", server_->Url("/cfg/1002.json")}});
    ASSERT_TRUE(Pump([&] { return continued_ == 1; }));
    // The address, the file and the loaded version must all still belong to the first download; a
    // mix would make the next sync judge the stored copy wrongly.
    EXPECT_EQ(LoginObsoleteConfig::GetLocalUrl(), oldUrl);
    EXPECT_TRUE(fs::exists(AppPaths().ObsoleteConfigDir + "1001.bytes"));
    EXPECT_FALSE(fs::exists(AppPaths().ObsoleteConfigDir + "1002.bytes"));
    EXPECT_EQ(AppConst().WssConfigVersionLoaded, "1001");
    EXPECT_TRUE(log_.ContainsSubstring("[LoginObsoleteConfig]Ignore Config: bad data"));
}

// A server that names no settings file (the local game server's plain mode): the game goes on
// with the shipped tables, or with the copy it stored from an earlier download.
TEST_F(ObsoleteConfigTest, ReplyWithoutSettingsUrlUsesTheShippedOrStoredTables) {
    // Cleared so that the checks below show this sync setting both versions, not values left from
    // the setup.
    AppConst().WssConfigVersionCurrent.reset();
    AppConst().WssConfigVersionLoaded.reset();
    EXPECT_EQ(Run(LoginObsoleteConfig::Sync, json::Json::object()), 1);
    EXPECT_TRUE(
        log_.Contains("[LoginObsoleteConfig]Login to the server and cancel the offline login"));
    EXPECT_EQ(AppConst().WssConfigVersionCurrent, kBuiltIn);
    EXPECT_EQ(AppConst().WssConfigVersionLoaded, kBuiltIn);
    EXPECT_EQ(HttpMgr::Instance()->PendingCount(), 0u);

    ServeSettings(Encrypted(R"({"v":1})"));
    Run(LoginObsoleteConfig::Sync, {{"game_settings_url", server_->Url("/cfg/1003.json")}});
    ASSERT_TRUE(Pump([&] { return continued_ == 1; }));
    EXPECT_EQ(Run(LoginObsoleteConfig::Sync, json::Json::object()), 1);
    EXPECT_EQ(AppConst().WssConfigVersionLoaded, "1003");
    // One request in total: the reply without an address used the stored copy and fetched nothing.
    EXPECT_EQ(server_->ReceivedCount(), 1u);
}

TEST_F(ObsoleteConfigTest, PlainHttpOrPathLikeUrlsAreIgnored) {
    // One address for each reason: a scheme other than https, two dots in a row in the file name,
    // and an encoded slash in it.
    for (const std::string& url :
         {std::string("http://127.0.0.1:1/cfg/5.json"), server_->Url("/cfg/x..y.json"),
          server_->Url("/cfg/a%2Fb.json")}) {
        EXPECT_EQ(Run(LoginObsoleteConfig::Sync, {{"game_settings_url", url}}), 1) << url;
    }
    EXPECT_EQ(HttpMgr::Instance()->PendingCount(), 0u);
    EXPECT_EQ(log_.Count("[LoginObsoleteConfig]Ignore unusable settings URL"), 3u);
}

TEST(ConfigFileNames, AreCheckedBeforeUse) {
    EXPECT_EQ(LoginObsoleteConfig::FileNameOf("https://h/a/20240101.json"), "20240101");
    // Both `.json` endings are dropped, leaving `v`.
    EXPECT_EQ(LoginObsoleteConfig::FileNameOf("https://h/a/v.json.json"), "v");
    // Letters, digits, single dots, dashes and underscores pass, while two dots in a row,
    // separators, spaces and percent signs do not.
    for (const char* ok : {"20210219180455", "a.b-c_D9"}) EXPECT_TRUE(IsSafeFileName(ok)) << ok;
    for (const char* bad : {"", "..", "a..b", "a/b", "a\\b", "x y", "%2e"})
        EXPECT_FALSE(IsSafeFileName(bad)) << bad;
    // The length limit is inclusive: 64 characters pass and 65 fail.
    EXPECT_TRUE(IsSafeFileName(std::string(64, 'x')));
    EXPECT_FALSE(IsSafeFileName(std::string(65, 'x')));
}

}  // namespace
}  // namespace pelorim::test
