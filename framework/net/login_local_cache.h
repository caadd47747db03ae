// What the login keeps from one run to the next: the player's user id, the operation
// configuration of the last login (so the next request can name the version it holds), and, for
// the offline login, a copy of the last login reply, the save record as last known on the server
// and as held locally, and the game-data records. Every file is an encrypted local JSON file in
// the cache folders below the persistent-data folder. Main thread only.
//
// A change of the application's version clears the caches that are derived from the server's
// answers (the operation configuration, the copies of the game settings and the cached login
// reply) and keeps the local copies of the save and game-data records, which may hold progress
// the server has not seen yet, and the log folder.
//
// The cached login reply keeps only what the offline replay needs: no preferences, game data or
// configuration, and no tokens or contact details.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/json_record.h"
#include "framework/net/protocol/proto_messages.gen.h"

namespace pelorim {

// The data of the cached login reply (fields in the order of its JSON text).
struct Cache_S2C_reg_login_data {
    double must_delay{};
    std::optional<std::string> uid;
    int32_t login_cnt{};
    int32_t login_days{};
    std::string ip_country = "";
    std::string country = "";
    std::optional<std::string> rc;
    std::optional<std::string> rating_ui;
    std::optional<proto::Update> update;
    std::optional<std::string> ui;
    std::optional<std::string> unlock_game;
    bool b{};
    std::optional<std::string> invite_code;
    int64_t now{};
    int64_t reg_time{};
    std::optional<proto::Basic> basic;
    std::optional<proto::Personal> personal;
    double gifts_credit_exchange_rate{};
    double tz{};
    bool need_app_list{};
    std::optional<proto::InviteWakeup> invite_wakeup;
    std::optional<std::string> conf_hash;
    std::optional<proto::Conf> conf;
    std::optional<std::string> game_settings_url;
    std::optional<proto::GameSettingsInfo> game_settings_info;
    std::optional<proto::S2C_info_data> extra_fields;
};
PELORIM_JSON_RECORD(Cache_S2C_reg_login_data, must_delay, uid, login_cnt, login_days, ip_country,
                    country, rc, rating_ui, update, ui, unlock_game, b, invite_code, now, reg_time,
                    basic, personal, gifts_credit_exchange_rate, tz, need_app_list, invite_wakeup,
                    conf_hash, conf, game_settings_url, game_settings_info, extra_fields)

struct Cache_S2C_reg_login {
    std::string type;
    std::string err;
    // The reply's text, reduced to what this record keeps.
    std::string json;
    Cache_S2C_reg_login_data data;
};
PELORIM_JSON_RECORD(Cache_S2C_reg_login, type, err, json, data)

class LoginLocalCache {
  public:
    // The start-up step: makes the folders, stores the version keys on the first run, and clears
    // the derived caches when the version name or code changed since the last run.
    static void ResetOnVersionChange();
    static void CreateCacheDirs();
    static void ClearCacheDirs();

    // The stored user id, or no value before the first login (or when it cannot be read).
    static std::optional<std::string> GetLocalUid();
    // Stores the id encrypted; the first id ever stored stays.
    static void SetLocalUid(const std::string& uid);

    // Operation configuration.
    static void FillConfHash(proto::C2S_reg_login_data& data);
    static bool HasOperationConfig();
    static bool CanReadOperationConfig();
    static void SaveOperationConfig(const proto::S2C_reg_login& reply);
    // A reply with a conf replaces the cached one; a reply without gets the cached one.
    static void UpdateOperationConfig(proto::S2C_reg_login& reply);
    // The configuration read back by the last FillConfHash.
    static const std::optional<proto::Conf>& CachedOperationConfig();

    // The login reply.
    static Cache_S2C_reg_login ToCacheLoginMsg(const proto::S2C_reg_login& reply);
    static void SaveS2CLoginMsgLocalCache(const proto::S2C_reg_login& reply);
    static std::shared_ptr<proto::S2C_reg_login> ReadS2CLoginMsgLocalCache();
    static bool HasS2CLoginMsgLocalCache();
    static bool CanReadS2CLoginMsgLocalCache();

    // The save record (server and local copies) and the game-data record (local and server
    // copies), kept as their JSON objects.
    static void SaveServerPreferencesCache(const json::Json& record);
    [[nodiscard]] static std::optional<json::Json> ReadServerPreferencesCache();
    static bool HasServerPreferencesCache();
    static bool CanReadServerPreferencesCache();
    static void SaveLocalPreferencesCache(const json::Json& record);
    [[nodiscard]] static std::optional<json::Json> ReadLocalPreferencesCache();
    static bool HasLocalPreferencesCache();
    static bool CanReadLocalPreferencesCache();
    static void SaveLocalGameDataCache(const json::Json& record);
    [[nodiscard]] static std::optional<json::Json> ReadLocalGameDataCache();
    static bool HasLocalGameDataCache();
    static bool CanReadLocalGameDataCache();
    static void SaveServerGameDataCache(const json::Json& record);
    [[nodiscard]] static std::optional<json::Json> ReadServerGameDataCache();
    static bool HasServerGameDataCache();
    static bool CanReadServerGameDataCache();
};

}  // namespace pelorim
