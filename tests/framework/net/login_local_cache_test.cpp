/*
 * Checks what the client keeps on disk and in the preferences between logins, and when it drops
 * it. Version name and code come from a recording channel that each test can change; files go to
 * the paths in AppPaths() and small values to the StoredKeys preferences. Most tests save through
 * LoginLocalCache, then read back both through it and directly through EncryptedLocalFile or
 * PrefsUtil, so the stored form is checked as well as the result. The cache directories must exist
 * before a file is written, which is why tests begin with ResetOnVersionChange, CreateCacheDirs or
 * a directory made by hand.
 */
#include "framework/net/login_local_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs.h"
#include "framework/core/app_paths.h"
#include "framework/core/crypto_util.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/prefs_util.h"
#include "framework/core/settings.h"
#include "framework/core/stored_keys.h"
#include "framework/net/encrypted_local_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {
namespace {

namespace fs = std::filesystem;

// Gives each test the base fixture with the current settings applied and a freshly installed
// channel, so a version set by one test does not carry over through channel_.
class LoginLocalCacheTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        FrameworkAppConfig().ApplySettings(Settings::Current());
        channel_ = RecordingChannel::Install();
    }

    // Leaves the single byte "x", which is enough for existence checks and also serves as a file
    // that cannot be decrypted. A missing directory makes the stream fail silently, so the
    // directory has to be there first.
    static void Touch(const std::string& file) { std::ofstream(file) << "x"; }

    // Builds a reply as if it came off the wire: the envelope is read from the parsed JSON and the
    // same raw text is attached. The argument is pasted in unquoted, so it must itself be valid
    // JSON; otherwise the parse throws.
    static std::shared_ptr<proto::S2C_reg_login> Reply(const std::string& dataJson) {
        auto reply = std::make_shared<proto::S2C_reg_login>();
        std::string text = R"({"type":"S2C_reg_login","err":"","data":)" + dataJson + "}";
        reply->ReadEnvelope(json::Json::parse(text));
        reply->SetJson(text);
        return reply;
    }

    // Tests set verName and verCode here before calling ResetOnVersionChange, which compares them
    // with the stored pair.
    std::shared_ptr<RecordingChannel> channel_;
};

TEST_F(LoginLocalCacheTest, FirstRunStoresVersionKeysAndAnEmptyRequestIdentity) {
    channel_->verName = "1.2.0";
    channel_->verCode = 12;
    LoginLocalCache::ResetOnVersionChange();
    EXPECT_EQ(PrefsUtil::ReadString(StoredKeys::LoginCtrl_beforeVerName), "1.2.0");
    EXPECT_EQ(PrefsUtil::ReadInt(StoredKeys::LoginCtrl_beforeVerCode, 0), 12);
    for (auto* dir : {&AppPaths().CacheDir, &AppPaths().OperationConfigDir,
                      &AppPaths().WssConfigDir, &AppPaths().ObsoleteConfigDir, &AppPaths().LogDir})
        EXPECT_TRUE(fs::is_directory(*dir)) << *dir;

    // With nothing cached, the optional fields stay unset instead of becoming empty strings, so
    // the request carries no made-up hash.
    proto::C2S_reg_login_data data;
    LoginLocalCache::FillConfHash(data);
    EXPECT_FALSE(data.conf_hash.has_value());
    EXPECT_FALSE(LoginLocalCache::GetLocalUid().has_value());
}

TEST_F(LoginLocalCacheTest, VersionChangeClearsDerivedCachesOnceAndKeepsLocalProgress) {
    LoginLocalCache::ResetOnVersionChange();
    const AppPathsTable& p = AppPaths();
    // Relies on the directories that the first reset above created, and can be called again to
    // bring back whatever a reset has wiped.
    auto fill = [&] {
        Touch(p.OperationConfigFile);
        Touch(p.WssConfigDir + "W1.bytes");
        Touch(p.ObsoleteConfigDir + "1.bytes");
        Touch(p.CacheLoginMsgFile);
        Touch(p.CacheLocalPreferencesFile);
        Touch(p.CacheLocalGameDataFile);
        Touch(p.LogDir + "Received_x.log");
    };
    fill();

    channel_->verName = "1.0.1";  // same code, new name
    LoginLocalCache::ResetOnVersionChange();
    // What goes is the cached configs and the cached login reply; the local preferences, the local
    // game data and the logs must stay through an update.
    EXPECT_FALSE(fs::exists(p.OperationConfigFile));
    EXPECT_FALSE(fs::exists(p.WssConfigDir + "W1.bytes"));
    EXPECT_FALSE(fs::exists(p.ObsoleteConfigDir + "1.bytes"));
    EXPECT_FALSE(fs::exists(p.CacheLoginMsgFile));
    EXPECT_TRUE(fs::exists(p.CacheLocalPreferencesFile));
    EXPECT_TRUE(fs::exists(p.CacheLocalGameDataFile));
    EXPECT_TRUE(fs::exists(p.LogDir + "Received_x.log"));
    // Only the contents go. The directory itself has to remain, or the next fill() would write
    // nothing into it.
    EXPECT_TRUE(fs::is_directory(p.WssConfigDir));
    EXPECT_EQ(PrefsUtil::ReadString(StoredKeys::LoginCtrl_beforeVerName), "1.0.1");

    // Puts the wiped files back, so that finding them after the next call shows that an unchanged
    // version clears nothing.
    fill();
    LoginLocalCache::ResetOnVersionChange();  // same version again: nothing wiped
    EXPECT_TRUE(fs::exists(p.OperationConfigFile));
    EXPECT_TRUE(fs::exists(p.CacheLoginMsgFile));

    channel_->verCode = 2;  // a new code alone also counts
    LoginLocalCache::ResetOnVersionChange();
    EXPECT_FALSE(fs::exists(p.OperationConfigFile));
    EXPECT_EQ(PrefsUtil::ReadInt(StoredKeys::LoginCtrl_beforeVerCode, 0), 2);
}

TEST_F(LoginLocalCacheTest, UidIsStoredOnceEncryptedAndNeverLogged) {
    // The first uid wins: the second call must neither replace it nor report an error, as the read
    // below still gives player-7731.
    LoginLocalCache::SetLocalUid("player-7731");
    LoginLocalCache::SetLocalUid("player-9999");
    EXPECT_EQ(LoginLocalCache::GetLocalUid(), "player-7731");
    // Key and IV are the same for both encryptions, so equal input gives equal text and the stored
    // value can be compared as a whole.
    const std::string stored = PrefsUtil::ReadString(StoredKeys::LoginCtrl_localUid);
    EXPECT_EQ(stored, Base64Util::Encode(
                          AesUtil::Encrypt("player-7731", CryptoKeys::Key(), CryptoKeys::IV())));
    EXPECT_TRUE(log_.Contains("[LoginLocalCache]SetLocalUid:***"));
    EXPECT_FALSE(log_.ContainsSubstring("player-7731"));

    // A space and an exclamation mark are outside the Base64 alphabet. The damaged value must read
    // as no uid and leave a log line, not throw.
    PrefsUtil::WriteString(StoredKeys::LoginCtrl_localUid, "not base64!");
    log_.Clear();
    EXPECT_FALSE(LoginLocalCache::GetLocalUid().has_value());
    EXPECT_TRUE(log_.Contains("[LoginLocalCache]GetLocalUid Fail!"));
}

TEST_F(LoginLocalCacheTest, OperationConfigIsAnnouncedByHashAndStandsInForAMissingConf) {
    LoginLocalCache::CreateCacheDirs();
    // This reply brings both the conf and its hash, and both are stored. The later one brings
    // neither, and has the stored conf filled into it by the same call.
    auto first = Reply(R"({"conf_hash":"h1","conf":{"daily_free":3,"ad_cnt":9}})");
    LoginLocalCache::UpdateOperationConfig(*first);
    EXPECT_TRUE(log_.Contains("[LoginLocalCache]Update OperationConfig Succeed"));
    EXPECT_TRUE(LoginLocalCache::HasOperationConfig());
    EXPECT_TRUE(LoginLocalCache::CanReadOperationConfig());

    proto::C2S_reg_login_data request;
    LoginLocalCache::FillConfHash(request);
    EXPECT_EQ(request.conf_hash, "h1");

    auto second = Reply(R"({"uid":"u"})");
    // The reply is changed in place: conf was absent in its text and is present afterwards, with
    // daily_free 3 and ad_cnt 9 from the first reply.
    LoginLocalCache::UpdateOperationConfig(*second);
    ASSERT_TRUE(second->data->conf.has_value());
    EXPECT_EQ(second->data->conf->daily_free, 3);
    EXPECT_EQ(second->data->conf->ad_cnt, 9);
}

TEST_F(LoginLocalCacheTest, UnreadableOperationConfigSendsNoHash) {
    LoginLocalCache::CreateCacheDirs();
    // The hash alone is stored here. Sending it without a readable conf would announce a config
    // that the client cannot use, so both cases below must leave conf_hash unset.
    PrefsUtil::WriteString(StoredKeys::LoginCtrl_operationConfigLocalHash, "h1");
    // Not decryptable: read as nothing.
    Touch(AppPaths().OperationConfigFile);
    proto::C2S_reg_login_data a;
    LoginLocalCache::FillConfHash(a);
    EXPECT_FALSE(a.conf_hash.has_value());
    // Decrypts, but is no JSON: logged.
    ASSERT_TRUE(EncryptedLocalFile::Write(AppPaths().OperationConfigFile, "{broken", "h1"));
    proto::C2S_reg_login_data b;
    LoginLocalCache::FillConfHash(b);
    EXPECT_FALSE(b.conf_hash.has_value());
    EXPECT_TRUE(log_.Contains("[LoginLocalCache]Not Find OperationConfig"));
    EXPECT_FALSE(LoginLocalCache::CanReadOperationConfig());
}

TEST_F(LoginLocalCacheTest, CachedLoginReplyKeepsNoSaveDataConfOrSecrets) {
    LoginLocalCache::CreateCacheDirs();
    // Mixes fields that must survive the cache, such as uid, login_cnt, now and nick, with ones
    // that must be removed before writing.
    auto reply = Reply(R"({"uid":"u5","login_cnt":4,"b":true,"now":1700000000,
        "preferences":{"coin":"9"},"game_data":{"data_ver":3},"conf":{"daily_free":1},
        "conf_hash":"h","game_settings_url":"https://x/1.json",
        "personal":{"nick":"Ann","email":"ann@example.com","mobile":"555","firebase_token":"tok-123"}})");
    LoginLocalCache::SaveS2CLoginMsgLocalCache(*reply);
    EXPECT_TRUE(LoginLocalCache::HasS2CLoginMsgLocalCache());
    EXPECT_TRUE(LoginLocalCache::CanReadS2CLoginMsgLocalCache());

    auto back = LoginLocalCache::ReadS2CLoginMsgLocalCache();
    ASSERT_TRUE(back && back->data);
    EXPECT_EQ(back->type, "S2C_reg_login");
    EXPECT_EQ(back->data->uid, "u5");
    EXPECT_EQ(back->data->login_cnt, 4);
    EXPECT_EQ(back->data->now, 1700000000);
    // The reply had b as true, so false here shows that it was left out and fell back to its
    // default.
    EXPECT_FALSE(back->data->b);
    EXPECT_TRUE(back->data->preferences.is_null());
    EXPECT_TRUE(back->data->game_data.is_null());
    EXPECT_FALSE(back->data->conf.has_value());
    EXPECT_FALSE(back->data->game_settings_url.has_value());
    ASSERT_TRUE(back->data->personal.has_value());
    EXPECT_EQ(back->data->personal->nick, "Ann");
    // A removed email reads as an empty string because the field is a plain string; the token is
    // optional and reads as unset.
    EXPECT_EQ(back->data->personal->email, "");
    EXPECT_FALSE(back->data->personal->firebase_token.has_value());

    // The parsed fields would not show a value left elsewhere in the text, so the decrypted file
    // is searched for the raw values too.
    auto plain = EncryptedLocalFile::Read(AppPaths().CacheLoginMsgFile, "");
    ASSERT_TRUE(plain.has_value());
    for (const char* secret : {"tok-123", "ann@example.com", "555", "\"coin\""})
        EXPECT_EQ(plain->find(secret), std::string::npos) << secret;
    EXPECT_EQ(back->GetJson().find("tok-123"), std::string::npos);
}

TEST_F(LoginLocalCacheTest, RecordCachesRoundTripAndReportUnreadableFiles) {
    LoginLocalCache::CreateCacheDirs();
    // Lets four caches run through the same steps by function pointer. The file member is a
    // reference into the AppPaths() table, not a copy.
    struct Cache {
        void (*save)(const json::Json&);
        std::optional<json::Json> (*read)();
        bool (*has)();
        bool (*canRead)();
        const std::string& file;
        const char* fail;
    };
    const AppPathsTable& p = AppPaths();
    const Cache caches[] = {
        {LoginLocalCache::SaveServerPreferencesCache, LoginLocalCache::ReadServerPreferencesCache,
         LoginLocalCache::HasServerPreferencesCache, LoginLocalCache::CanReadServerPreferencesCache,
         p.CacheServerPreferencesFile, "[LoginLocalCache]ReadServerPreferencesCache Fail!"},
        {LoginLocalCache::SaveLocalPreferencesCache, LoginLocalCache::ReadLocalPreferencesCache,
         LoginLocalCache::HasLocalPreferencesCache, LoginLocalCache::CanReadLocalPreferencesCache,
         p.CacheLocalPreferencesFile, "[LoginLocalCache]ReadLocalPreferencesCache Fail!"},
        {LoginLocalCache::SaveLocalGameDataCache, LoginLocalCache::ReadLocalGameDataCache,
         LoginLocalCache::HasLocalGameDataCache, LoginLocalCache::CanReadLocalGameDataCache,
         p.CacheLocalGameDataFile, "[LoginLocalCache]ReadLocalGameDataCache Fail!"},
        {LoginLocalCache::SaveServerGameDataCache, LoginLocalCache::ReadServerGameDataCache,
         LoginLocalCache::HasServerGameDataCache, LoginLocalCache::CanReadServerGameDataCache,
         p.CacheServerGameDataFile, "[LoginLocalCache]ReadServerGameDataCache Fail!"},
    };
    for (const Cache& c : caches) {
        // Before the first save a missing file must read as nothing, without throwing.
        EXPECT_FALSE(c.has());
        EXPECT_FALSE(c.read().has_value());
        c.save(json::Json{{"data_ver", 7}});
        EXPECT_TRUE(c.has() && c.canRead());
        EXPECT_EQ((*c.read())["data_ver"], 7);

        // This decrypts and parses, but is an array where a record must be an object. It separates
        // the two queries: has() still sees the file, while canRead() and read() reject its
        // content.
        ASSERT_TRUE(EncryptedLocalFile::Write(c.file, "[1,2]", ""));
        log_.Clear();
        EXPECT_FALSE(c.read().has_value());
        EXPECT_TRUE(log_.Contains(c.fail)) << c.fail;
        EXPECT_TRUE(c.has());
        EXPECT_FALSE(c.canRead());
    }
}

TEST_F(LoginLocalCacheTest, AFailedCacheWriteKeepsTheOldFileAndIsLogged) {
    const std::string file = AppPaths().CacheServerPreferencesFile;
    fs::create_directories(fs::path(file).parent_path());
    ASSERT_TRUE(EncryptedLocalFile::Write(file, R"({"old":1})", ""));
    {
        // Both writes in this block are far longer than the 4 bytes allowed, so they fail partway,
        // as on a full disk.
        FileSizeLimit full(4);
        const auto written = EncryptedLocalFile::Write(file, std::string(512, 'x'), "");
        EXPECT_FALSE(written.ok());
        EXPECT_NE(written.message().find(file), std::string::npos) << written.message();
        // The save returns nothing, so the log line checked below is the only sign of its failure.
        LoginLocalCache::SaveServerPreferencesCache(json::Json{{"big", std::string(512, 'y')}});
    }
    EXPECT_TRUE(log_.ContainsSubstring("[LoginLocalCache]Could not save: cannot write"));
    // The earlier content is still whole, which rules out truncating the file before the new
    // content is completely written.
    EXPECT_EQ(EncryptedLocalFile::Read(file, "").value_or(""), R"({"old":1})");
}

}  // namespace
}  // namespace pelorim::test
