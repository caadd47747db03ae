/*
 * Refreshes the stored game settings during a login and records in AppConst which version is in
 * use. In text mode FillConfigHash picks the version for the request, and Sync stores a zipped
 * reply and runs the continuation within the same call. In binary mode Sync either finishes at
 * once or starts Download, whose callback saves the file, retries or falls back, and then ends in
 * Finish. The URLs, the attempt count and the waiting continuation sit in one ObsoleteState per
 * engine, so the callback depends on the Sync before it. Both modes write the file, delete the
 * others, then store the preference naming it.
 */
#include "framework/net/login_config_sync.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/core/app_const.h"
#include "framework/core/app_paths.h"
#include "framework/core/compress_util.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/net_const.h"
#include "framework/core/path_util.h"
#include "framework/core/prefs_util.h"
#include "framework/core/stored_keys.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/encrypted_local_file.h"
#include "framework/net/http_mgr.h"

namespace pelorim {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNoBuiltInVersion = "00000000000000";
// This is 2^32 - 1, more than an int32_t can hold, hence the 64-bit type.
constexpr int64_t kNoLimitMs = 4294967295LL;

// A missing folder counts as empty, and subfolders do not count as files.
bool FolderHasFile(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file()) return true;
    return false;
}

// Removes every file of the folder except `keep`.
void RemoveOthers(const std::string& dir, const std::string& keep) {
    std::error_code ec;
    // Paths are compared as spelled, not resolved, so `keep` must begin with the same `dir` text;
    // both callers build it that way. Subfolders go too, and an entry that cannot be removed is
    // skipped silently.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path() != fs::path(keep)) fs::remove_all(entry.path(), ec);
}

std::string BuiltInVersion() {
    return AppConst().WssConfigVersionBuiltIn.value_or("");
}

// The parse runs with exceptions off, so malformed text comes back as a discarded value and gives
// false instead of throwing.
bool DecryptsToJson(const std::string& text, const std::string& key) {
    std::optional<std::string> plain = Channel::Current().decryptedString("", text, key);
    if (!plain || plain->empty()) return false;
    return !json::Json::parse(*plain, nullptr, false).is_discarded();
}

// What a binary-mode sync must remember between Sync and the HTTP callbacks, which receive only
// the error flag and the handler.
struct ObsoleteState {
    std::string localUrl;
    std::string settingsUrl;
    int32_t attempts = 0;
    Continuation continuation;
};

ObsoleteState& Obsolete() {
    struct Holder {
        // The local type gives PerEngine a type that no other code can name.
        ObsoleteState value{};
    };
    return PerEngine<Holder>().value;
}

}  // namespace

bool IsSafeFileName(std::string_view name) {
    // The ".." test is separate because dots are allowed one by one: "v1.2" passes, "a..b" does
    // not. Slashes, backslashes and colons fail the character test below, so a name cannot lead
    // out of its folder.
    if (name.empty() || name.size() > 64 || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// ---- text mode ----

void LoginWssConfig::FillConfigHash(proto::C2S_reg_login_data& data) {
    if (!data.game_settings_info) data.game_settings_info.emplace();
    auto& info = *data.game_settings_info;
    const std::string hash = PrefsUtil::ReadString(StoredKeys::LoginCtrl_wssGameConfigLocalHash);
    // The stored hash is checked again before it becomes part of a path; an unusable one falls
    // through to the built-in version.
    if (!hash.empty() && IsSafeFileName(hash)) {
        const std::string name = AppPaths().WssConfigPrefix + hash;
        AppPaths().WssConfigFile = AppPaths().WssConfigDir + name + ".bytes";
        if (EncryptedLocalFile::Exists(AppPaths().WssConfigFile)) {
            try {
                // The hash is the file's key as well as part of its name, matching the Write in
                // StoreZippedSettings. A file that gives no value or throws leads on to the
                // built-in version.
                if (EncryptedLocalFile::ReadJson(AppPaths().WssConfigFile, hash)) {
                    AppConst().WssConfigVersionCurrent = hash;
                    AppConst().WssConfigVersionLoaded = name;
                    info.hash = hash;
                    LogUtil::Log("[LoginWssConfig]Curr WssServerConfigVersion: " + hash);
                    return;
                }
            } catch (const std::exception&) {
                info.hash.reset();
            }
        }
    }
    const std::string builtIn = BuiltInVersion();
    if (builtIn != kNoBuiltInVersion) {
        AppConst().WssConfigVersionCurrent = builtIn;
        AppConst().WssConfigVersionLoaded = AppPaths().WssConfigPrefix + builtIn;
        info.hash = builtIn;
        LogUtil::Log("[LoginWssConfig]Curr ConfigInternalVersion: " + builtIn);
    }
}

void LoginWssConfig::Sync(const proto::S2C_reg_login& reply, Continuation continuation) {
    // Null when either the data or its settings block is absent; otherwise it points into `reply`
    // and is valid only as long as that is.
    const auto* info =
        reply.data && reply.data->game_settings_info ? &*reply.data->game_settings_info : nullptr;
    if (!info) {
        LogUtil::Log("[LoginWssConfig]Login to the server and cancel the offline login");
    } else {
        LogUtil::LogFormat("[LoginWssConfig]Server WssGameConfig Curr_Ver: {0} | Latest_Ver: {1}",
                           info->cur_ver, info->latest_ver);
        LogUtil::Log("[LoginWssConfig]Server WssGameConfig Hash: " + info->hash.value_or(""));
        if (info->zip && !info->zip->empty())
            StoreZippedSettings(info->hash.value_or(""), *info->zip);
    }
    // Runs whether or not new settings were stored, so a rejected or unsaved package is logged but
    // does not hold up the login.
    if (continuation) continuation();
}

void LoginWssConfig::StoreZippedSettings(const std::string& hash, const std::string& zip) {
    if (!IsSafeFileName(hash)) {
        LogUtil::LogError("[LoginWssConfig]Ignore WssServerConfig: unusable hash");
        return;
    }
    std::optional<std::string> text;
    // A decoding exception is turned into "no text", so broken Base64 or zlib data takes the same
    // exit as text that is not JSON.
    try {
        text = CompressUtil::DecompressBase64String(zip);
    } catch (const std::exception&) {
        text.reset();
    }
    if (!text || json::Json::parse(*text, nullptr, false).is_discarded()) {
        LogUtil::LogError("[LoginWssConfig]Ignore WssServerConfig: bad data for " + hash);
        return;
    }
    const std::string name = AppPaths().WssConfigPrefix + hash;
    const std::string file = AppPaths().WssConfigDir + name + ".bytes";
    PathUtil::CreateDirectory(AppPaths().WssConfigDir);
    // Returning here on a failed write comes before RemoveOthers and the new hash, so the previous
    // file and the hash naming it still belong together.
    if (const auto written = EncryptedLocalFile::Write(file, *text, hash); !written) {
        LogUtil::LogError("[LoginWssConfig]Could not save WssServerConfig: " + written.message());
        return;
    }
    RemoveOthers(AppPaths().WssConfigDir, file);
    AppPaths().WssConfigFile = file;
    AppConst().WssConfigVersionCurrent = hash;
    AppConst().WssConfigVersionLoaded = name;
    PrefsUtil::WriteString(StoredKeys::LoginCtrl_wssGameConfigLocalHash, hash);
    LogUtil::Log("[LoginWssConfig]Update WssServerConfig Succeed: " + name);
}

bool LoginWssConfig::HasGameSettings() {
    // A cheap test that does not tie the file to the hash; CanReadGameSettings actually opens and
    // parses the file.
    return FolderHasFile(AppPaths().WssConfigDir) &&
           PrefsUtil::HasKey(StoredKeys::LoginCtrl_wssGameConfigLocalHash);
}

bool LoginWssConfig::CanReadGameSettings() {
    const std::string hash = PrefsUtil::ReadString(StoredKeys::LoginCtrl_wssGameConfigLocalHash);
    if (hash.empty() || !IsSafeFileName(hash)) return false;
    const std::string file = AppPaths().WssConfigDir + AppPaths().WssConfigPrefix + hash + ".bytes";
    try {
        return EncryptedLocalFile::ReadJson(file, hash).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

// ---- binary mode ----

std::string LoginObsoleteConfig::FileNameOf(const std::string& url) {
    // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole text is kept.
    // "/a/cfg_12.json" gives "cfg_12"; a query part stays in the name, and its "?" then fails
    // IsSafeFileName.
    std::string name = url.substr(url.find_last_of('/') + 1);
    // Each search starts again at the front, so a ".json" formed by an erasure goes too:
    // "a.js.jsonon" becomes "a.json", then "a".
    for (size_t at; (at = name.find(".json")) != std::string::npos;) name.erase(at, 5);
    return name;
}

std::string LoginObsoleteConfig::GetLocalUrl() {
    return PrefsUtil::ReadString(StoredKeys::LoginCtrl_configLocalUrl);
}

int32_t LoginObsoleteConfig::Attempts() {
    return Obsolete().attempts;
}

bool LoginObsoleteConfig::HasConfig() {
    return FolderHasFile(AppPaths().ObsoleteConfigDir) &&
           PrefsUtil::HasKey(StoredKeys::LoginCtrl_configLocalUrl);
}

bool LoginObsoleteConfig::CanReadConfig() {
    const std::string url = GetLocalUrl();
    const std::string name = FileNameOf(url);
    if (url.empty() || !IsSafeFileName(name)) return false;
    // Binary mode keeps the encrypted bytes free of line-end translation.
    std::ifstream in(AppPaths().ObsoleteConfigDir + name + ".bytes", std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    // The URL is the decryption key, as in SaveConfig, so the file reads back only with the URL it
    // was stored under.
    return DecryptsToJson(text.str(), url);
}

void LoginObsoleteConfig::Sync(const proto::S2C_reg_login& reply, Continuation continuation) {
    ObsoleteState& s = Obsolete();
    // Kept before any branch, because each path below ends in Finish, directly or through the
    // download callback.
    s.continuation = std::move(continuation);
    // The conditional yields a temporary optional, whose life the const reference extends to the
    // end of the function.
    const auto& url = reply.data ? reply.data->game_settings_url : std::nullopt;
    if (!url) {
        LogUtil::Log("[LoginObsoleteConfig]Login to the server and cancel the offline login");
        // A server that names no settings file leaves the game on what it holds: the stored
        // copy, else the shipped tables. Leaving the versions unset would fail the table parse.
        UseStoredOrBuiltIn();
        Finish();
        return;
    }
    const std::string name = FileNameOf(*url);
    // rfind with position 0 tests only the start of the text, so this is a prefix check.
    if (url->rfind("https://", 0) != 0 || !IsSafeFileName(name)) {
        LogUtil::LogError("[LoginObsoleteConfig]Ignore unusable settings URL");
        UseStoredOrBuiltIn();
        Finish();
        return;
    }
    s.settingsUrl = *url;
    s.localUrl = GetLocalUrl();
    // Set ahead of the download; if that fails for good, UseStoredOrBuiltIn replaces both values.
    AppConst().WssConfigVersionCurrent = name;
    AppConst().WssConfigVersionLoaded = name;
    // The shipped tables already are this version, so nothing is downloaded.
    if (name == BuiltInVersion()) {
        Finish();
        return;
    }
    // Whole URLs are compared, so the same file name under another address is downloaded again. A
    // matching URL whose file has vanished also falls through to Download.
    if (!s.localUrl.empty() && s.localUrl == s.settingsUrl) {
        LogUtil::Log("[LoginObsoleteConfig]Curr LocalConfigUrl: " + s.localUrl);
        if (fs::exists(AppPaths().ObsoleteConfigDir + name + ".bytes")) {
            Finish();
            return;
        }
    }
    Download();
}

void LoginObsoleteConfig::Download() {
    ObsoleteState& s = Obsolete();
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::GameSettingsRequest);
    // Counted before the request is sent, so the callback sees this attempt included.
    s.attempts += 1;
    HttpMgr::Instance()->Send(s.settingsUrl, &LoginObsoleteConfig::OnDownUpdateConfig,
                              kTimeoutSeconds, false, std::nullopt, kMaxSettingsBytes);
    ChannelMgr* channel = ChannelMgr::Instance();
    channel->LogEventParam("game_settings_url_request", std::to_string(s.attempts));
    // Both events start together; the callback ends the one that happened and cancels the other.
    channel->StartTimedEvent("game_settings_url_success");
    channel->StartTimedEvent("game_settings_url_fail");
    LogUtil::Log("[LoginObsoleteConfig]SendDownConfig: " + s.settingsUrl);
}

void LoginObsoleteConfig::OnDownUpdateConfig(bool isError, const DownloadHandler& handler) {
    ObsoleteState& s = Obsolete();
    ChannelMgr* channel = ChannelMgr::Instance();
    // Data that SaveConfig rejects or cannot write counts as a failed attempt, just like a
    // transport error.
    if (!isError && SaveConfig(s.settingsUrl, handler.text())) {
        channel->EndTimedEvent("game_settings_url_success", kNoLimitMs, true);
        channel->CancelTimedEvent("game_settings_url_fail");
        LogUtil::Log("[LoginObsoleteConfig]Update Config Succeed");
        Finish();
        return;
    }
    channel->CancelTimedEvent("game_settings_url_success");
    channel->EndTimedEvent("game_settings_url_fail", kNoLimitMs, true);
    // With maxAttempts 2, the first failure sees 1 < 2 and downloads again; the second sees 2 < 2,
    // false, and falls back.
    if (s.attempts < maxAttempts) {
        Download();
        return;
    }
    // The login goes on with what is held; one more download is tried later in the background.
    UseStoredOrBuiltIn();
    Finish();
    if (NetConst().IsNetAvailable()) {
        // The lambda captures its own copy, since it runs after this function has returned.
        const std::string url = s.settingsUrl;
        if (SimpleTimer* timer = TimerUtil::GetSimpleTimer()) {
            timer->AddTimer(kDelayedDownloadSeconds, Action(&s, [url] {
                                HttpMgr::Instance()->Send(
                                    url, &LoginObsoleteConfig::OnDelayedDownload,
                                    kDelayedTimeoutSeconds, false, std::nullopt, kMaxSettingsBytes);
                            }));
        }
    }
    LogUtil::Log("[LoginObsoleteConfig]Update Config Failed");
}

void LoginObsoleteConfig::OnDelayedDownload(bool isError, const DownloadHandler& handler) {
    // Neither retries nor calls Finish: the continuation was already taken when the login went on.
    if (isError || !SaveConfig(Obsolete().settingsUrl, handler.text())) return;
    LogUtil::Log("[LoginObsoleteConfig]Save Update Config Succeed");
}

bool LoginObsoleteConfig::SaveConfig(const std::string& url, const std::string& bytes) {
    const std::string name = FileNameOf(url);
    if (!IsSafeFileName(name)) return false;
    // Decryption here is only a test; the bytes are written still encrypted, as received, and
    // CanReadConfig decrypts them again.
    if (!DecryptsToJson(bytes, url)) {
        LogUtil::LogError("[LoginObsoleteConfig]Ignore Config: bad data from " + url);
        return false;
    }
    const std::string file = AppPaths().ObsoleteConfigDir + name + ".bytes";
    PathUtil::CreateDirectory(AppPaths().ObsoleteConfigDir);
    if (const auto written = engine::WriteFileAtomically(file, bytes); !written) {
        LogUtil::LogError("[LoginObsoleteConfig]Could not save Config: " + written.message());
        return false;
    }
    RemoveOthers(AppPaths().ObsoleteConfigDir, file);
    // Stored after the file is in place, so a failed write leaves the old URL beside its old file.
    PrefsUtil::WriteString(StoredKeys::LoginCtrl_configLocalUrl, url);
    AppConst().WssConfigVersionCurrent = name;
    AppConst().WssConfigVersionLoaded = name;
    return true;
}

void LoginObsoleteConfig::UseStoredOrBuiltIn() {
    const std::string stored = FileNameOf(GetLocalUrl());
    // With no stored URL the name is empty too, and the built-in version is chosen. Only the
    // file's presence is tested here, not whether it decrypts.
    const bool haveStored = !GetLocalUrl().empty() && IsSafeFileName(stored) &&
                            fs::exists(AppPaths().ObsoleteConfigDir + stored + ".bytes");
    const std::string version = haveStored ? stored : BuiltInVersion();
    AppConst().WssConfigVersionCurrent = version;
    AppConst().WssConfigVersionLoaded = version;
}

void LoginObsoleteConfig::Finish() {
    // Taken out before the call, so a continuation that starts another Sync does not have its new
    // one wiped, and a second Finish does nothing.
    Continuation next = std::move(Obsolete().continuation);
    // A moved-from std::function is left in an unspecified state, so it has to be emptied
    // explicitly.
    Obsolete().continuation = nullptr;
    if (next) next();
}

}  // namespace pelorim
