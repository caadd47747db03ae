/*
 * Stores and restores what the login keeps on disk and in the preferences. In one login
 * FillConfHash loads the saved configuration into memory and names its hash in the request;
 * UpdateOperationConfig then either saves the configuration the reply brings or fills the gap from
 * memory, so FillConfHash has to run first. The login reply is cut down and stripped before it is
 * written, and it shares WriteRecord and ReadRecord with the four records generated at the end.
 */
#include "framework/net/login_local_cache.h"

#include <filesystem>

#include "framework/core/app_paths.h"
#include "framework/core/crypto_util.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/path_util.h"
#include "framework/core/prefs_util.h"
#include "framework/core/stored_keys.h"
#include "framework/net/channel.h"
#include "framework/net/encrypted_local_file.h"
#include "framework/net/protocol/proto_redact.h"

namespace pelorim {

namespace {

// Set and reset by FillConfHash alone. SaveOperationConfig writes only the file, so this copy
// stays at the older configuration until the next FillConfHash.
std::optional<proto::Conf>& CachedConf() {
    struct Holder {
        std::optional<proto::Conf> value{};
    };
    return PerEngine<Holder>().value;
}

// Takes out, at any depth, the members that carry tokens, device ids or contact details.
void StripSensitive(json::Json& value) {
    if (value.is_object()) {
        for (std::string_view key : proto::SensitiveKeys()) value.erase(std::string(key));
        for (auto& member : value) StripSensitive(member);
    } else if (value.is_array()) {
        for (auto& element : value) StripSensitive(element);
    }
}

void WriteRecord(const std::string& path, const json::Json& record) {
    if (const auto written = EncryptedLocalFile::Write(path, record.dump(), ""); !written)
        LogUtil::LogError("[LoginLocalCache]Could not save: " + written.message());
}

// No value for a missing or undecryptable file; an unreadable one is logged as `failText`.
std::optional<json::Json> ReadRecord(const std::string& path, const char* failText) {
    try {
        std::optional<json::Json> j = EncryptedLocalFile::ReadJson(path, "");
        // Thrown to reach the catch below, so valid JSON that is not an object is logged and
        // rejected like unreadable text.
        if (j && !j->is_object()) throw std::invalid_argument("not a JSON object");
        return j;
    } catch (const std::exception&) {
        LogUtil::LogError(failText);
        return std::nullopt;
    }
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

}  // namespace

void LoginLocalCache::ResetOnVersionChange() {
    CreateCacheDirs();
    BaseChannel& channel = Channel::Current();
    const std::string name = channel.ver();
    const int32_t code = channel.ver_code();
    // On a first run the current version is stored and then read back, so the comparisons below
    // find no change and clear nothing.
    if (!PrefsUtil::HasKey(StoredKeys::LoginCtrl_beforeVerName))
        PrefsUtil::WriteString(StoredKeys::LoginCtrl_beforeVerName, name);
    if (!PrefsUtil::HasKey(StoredKeys::LoginCtrl_beforeVerCode))
        PrefsUtil::WriteInt(StoredKeys::LoginCtrl_beforeVerCode, code);
    const std::string storedName = PrefsUtil::ReadString(StoredKeys::LoginCtrl_beforeVerName);
    const int32_t storedCode = PrefsUtil::ReadInt(StoredKeys::LoginCtrl_beforeVerCode, 0);
    // Name and code are compared separately, and a change in either is enough: stored 1.2 with
    // code 12 against 1.2 with code 13 rewrites just the code and clears the caches.
    bool changed = false;
    if (name != storedName) {
        PrefsUtil::WriteString(StoredKeys::LoginCtrl_beforeVerName, name);
        changed = true;
    }
    if (code != storedCode) {
        PrefsUtil::WriteInt(StoredKeys::LoginCtrl_beforeVerCode, code);
        changed = true;
    }
    if (changed) {
        ClearCacheDirs();
        CreateCacheDirs();
    }
}

void LoginLocalCache::CreateCacheDirs() {
    const AppPathsTable& p = AppPaths();
    for (const std::string* dir : {&p.DataDir, &p.LogDir, &p.ConfigDir, &p.CacheDir,
                                   &p.OperationConfigDir, &p.WssConfigDir, &p.ObsoleteConfigDir})
        PathUtil::CreateDirectory(*dir);
}

void LoginLocalCache::ClearCacheDirs() {
    const AppPathsTable& p = AppPaths();
    for (const std::string* dir : {&p.OperationConfigDir, &p.WssConfigDir, &p.ObsoleteConfigDir})
        PathUtil::ClearDirectory(*dir);
    // CacheDir as a whole is not cleared, so the login reply is removed by its file name.
    RemoveFile(p.CacheLoginMsgFile);
}

std::optional<std::string> LoginLocalCache::GetLocalUid() {
    LogUtil::Log("[LoginLocalCache]GetLocalUid");
    if (!PrefsUtil::HasKey(StoredKeys::LoginCtrl_localUid)) return std::nullopt;
    try {
        // Undoes SetLocalUid in reverse order: Base64 to bytes, then AES with the same key and IV.
        // An exception from either step ends as no value.
        Bytes cipher = Base64Util::Decode(PrefsUtil::ReadString(StoredKeys::LoginCtrl_localUid));
        return AesUtil::Decrypt(cipher, CryptoKeys::Key(), CryptoKeys::IV());
    } catch (const std::exception&) {
        LogUtil::LogError("[LoginLocalCache]GetLocalUid Fail!");
        return std::nullopt;
    }
}

void LoginLocalCache::SetLocalUid(const std::string& uid) {
    if (PrefsUtil::HasKey(StoredKeys::LoginCtrl_localUid)) return;
    PrefsUtil::WriteString(
        StoredKeys::LoginCtrl_localUid,
        Base64Util::Encode(AesUtil::Encrypt(uid, CryptoKeys::Key(), CryptoKeys::IV())));
    LogUtil::LogFormat("[LoginLocalCache]SetLocalUid:{0}", PrefsUtil::kRedacted);
}

// Both halves are needed: the hash is an argument to reading the file, and ClearCacheDirs leaves
// the stored hash alone, so the hash by itself does not prove that the file is there.
bool LoginLocalCache::HasOperationConfig() {
    return EncryptedLocalFile::Exists(AppPaths().OperationConfigFile) &&
           !PrefsUtil::ReadString(StoredKeys::LoginCtrl_operationConfigLocalHash).empty();
}

bool LoginLocalCache::CanReadOperationConfig() {
    const std::string& file = AppPaths().OperationConfigFile;
    if (!EncryptedLocalFile::Exists(file)) return false;
    try {
        auto j = EncryptedLocalFile::ReadJson(
            file, PrefsUtil::ReadString(StoredKeys::LoginCtrl_operationConfigLocalHash));
        return j && j->is_object();
    } catch (const std::exception&) {
        return false;
    }
}

void LoginLocalCache::FillConfHash(proto::C2S_reg_login_data& data) {
    if (!HasOperationConfig()) return;
    const std::string hash = PrefsUtil::ReadString(StoredKeys::LoginCtrl_operationConfigLocalHash);
    try {
        std::optional<json::Json> j =
            EncryptedLocalFile::ReadJson(AppPaths().OperationConfigFile, hash);
        if (!j || !j->is_object()) {
            CachedConf().reset();
            return;
        }
        // The conversion may throw, so conf_hash is set after it. The request then names a
        // configuration only when it is in memory, ready for a reply that comes without one.
        CachedConf() = j->get<proto::Conf>();
        data.conf_hash = hash;
    } catch (const std::exception&) {
        // Both are dropped together: a hash sent without the configuration in memory would leave
        // UpdateOperationConfig nothing to fill in.
        CachedConf().reset();
        data.conf_hash.reset();
        LogUtil::Log("[LoginLocalCache]Not Find OperationConfig");
    }
}

void LoginLocalCache::SaveOperationConfig(const proto::S2C_reg_login& reply) {
    const std::string hash = reply.data->conf_hash.value_or("");
    const auto written = EncryptedLocalFile::Write(AppPaths().OperationConfigFile,
                                                   json::Json(*reply.data->conf).dump(), hash);
    if (!written) {
        LogUtil::LogError("[LoginLocalCache]Could not save OperationConfig: " + written.message());
        return;
    }
    // Stored only after the file is written, since reading passes this hash back to
    // EncryptedLocalFile and it has to match the one used for writing.
    PrefsUtil::WriteString(StoredKeys::LoginCtrl_operationConfigLocalHash, hash);
    LogUtil::Log("[LoginLocalCache]Update OperationConfig Succeed");
}

void LoginLocalCache::UpdateOperationConfig(proto::S2C_reg_login& reply) {
    if (!reply.data) return;
    if (reply.data->conf)
        SaveOperationConfig(reply);
    else
        reply.data->conf = CachedConf();
}

const std::optional<proto::Conf>& LoginLocalCache::CachedOperationConfig() {
    return CachedConf();
}

Cache_S2C_reg_login LoginLocalCache::ToCacheLoginMsg(const proto::S2C_reg_login& reply) {
    // Fields not copied below, such as conf, conf_hash and game_settings_url, keep their defaults,
    // so their values from the reply never reach the file.
    Cache_S2C_reg_login cache;
    cache.type = reply.type;
    cache.err = reply.err;
    if (reply.data) {
        const proto::S2C_reg_login_data& d = *reply.data;
        Cache_S2C_reg_login_data& c = cache.data;
        c.must_delay = d.must_delay;
        c.uid = d.uid;
        c.login_cnt = d.login_cnt;
        c.login_days = d.login_days;
        c.ip_country = d.ip_country;
        c.country = d.country;
        c.rc = d.rc;
        c.rating_ui = d.rating_ui;
        c.update = d.update;
        c.ui = d.ui;
        c.unlock_game = d.unlock_game;
        c.invite_code = d.invite_code;
        c.now = d.now;
        c.reg_time = d.reg_time;
        c.basic = d.basic;
        c.personal = d.personal;
        c.gifts_credit_exchange_rate = d.gifts_credit_exchange_rate;
        c.tz = d.tz;
        c.need_app_list = d.need_app_list;
        c.invite_wakeup = d.invite_wakeup;
        c.extra_fields = d.extra_fields;
    }
    // The record's own JSON stands in for the raw text, so nothing left out above survives in it.
    json::Json data = cache.data;
    StripSensitive(data);
    // Converted back from the stripped JSON, so the typed fields and the text built next hold the
    // same reduced data.
    cache.data = data.get<Cache_S2C_reg_login_data>();
    cache.json = json::Json{{"type", cache.type}, {"err", cache.err}, {"data", data}}.dump();
    return cache;
}

void LoginLocalCache::SaveS2CLoginMsgLocalCache(const proto::S2C_reg_login& reply) {
    json::Json record = ToCacheLoginMsg(reply);
    // Covers the members outside data as well. It cannot look into the json member, which is a
    // string by now; that text was stripped in ToCacheLoginMsg.
    StripSensitive(record);
    WriteRecord(AppPaths().CacheLoginMsgFile, record);
    LogUtil::Log("[LoginLocalCache]Update SaveS2CLoginMsgLocalCache");
}

std::shared_ptr<proto::S2C_reg_login> LoginLocalCache::ReadS2CLoginMsgLocalCache() {
    const char* fail = "[LoginLocalCache]ReadS2CLoginMsgLocalCache Fail!";
    std::optional<json::Json> j = ReadRecord(AppPaths().CacheLoginMsgFile, fail);
    if (!j) return nullptr;
    try {
        auto reply = std::make_shared<proto::S2C_reg_login>();
        reply->ReadEnvelope(*j);
        // The envelope comes from the record's own members, the rest from the text saved in json;
        // without such a text only the envelope is read.
        if (auto it = j->find("json"); it != j->end() && it->is_string())
            reply->SetJson(it->get<std::string>());
        return reply;
    } catch (const std::exception&) {
        LogUtil::LogError(fail);
        return nullptr;
    }
}

bool LoginLocalCache::HasS2CLoginMsgLocalCache() {
    return EncryptedLocalFile::Exists(AppPaths().CacheLoginMsgFile);
}

bool LoginLocalCache::CanReadS2CLoginMsgLocalCache() {
    return HasS2CLoginMsgLocalCache() && ReadS2CLoginMsgLocalCache() != nullptr;
}

// Defines Save, Read, Has and CanRead for one record. Name becomes part of the method names and
// the log text, and File is a member of AppPathsTable: ServerPreferences gives
// SaveServerPreferencesCache, ReadServerPreferencesCache and so on. Records are written as given,
// without StripSensitive.
#define PELORIM_RECORD_CACHE(Name, File)                                                 \
    void LoginLocalCache::Save##Name##Cache(const json::Json& record) {                  \
        WriteRecord(AppPaths().File, record);                                            \
    }                                                                                    \
    std::optional<json::Json> LoginLocalCache::Read##Name##Cache() {                     \
        return ReadRecord(AppPaths().File, "[LoginLocalCache]Read" #Name "Cache Fail!"); \
    }                                                                                    \
    bool LoginLocalCache::Has##Name##Cache() {                                           \
        return EncryptedLocalFile::Exists(AppPaths().File);                              \
    }                                                                                    \
    bool LoginLocalCache::CanRead##Name##Cache() {                                       \
        return Has##Name##Cache() && Read##Name##Cache().has_value();                    \
    }

// Each name needs a file of its own; two names sharing one would overwrite each other's record.
PELORIM_RECORD_CACHE(ServerPreferences, CacheServerPreferencesFile)
PELORIM_RECORD_CACHE(LocalPreferences, CacheLocalPreferencesFile)
PELORIM_RECORD_CACHE(LocalGameData, CacheLocalGameDataFile)
PELORIM_RECORD_CACHE(ServerGameData, CacheServerGameDataFile)

#undef PELORIM_RECORD_CACHE

}  // namespace pelorim
