/*
 * Lets the game run on local copies of the login reply, settings and save record while offline,
 * and reconciles the record at the next login. LoginLocalCache keeps two records: the last one
 * known to be the server's and the player's own. MergePreferences chooses between them by version
 * and sets serverPreferences_, the base against which later uploads are reduced to changed fields.
 * After an upload that base moves forward only on success, so unsent changes are found again next
 * time.
 */
#include "framework/net/weak_network_ctrl.h"

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_config_sync.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/login_local_cache.h"
#include "framework/net/preferences_store.h"
#include "framework/net/reconnect_ctrl.h"
#include "framework/net/ws_net_mgr.h"

namespace pelorim {

WeakNetworkCtrl*& WeakNetworkCtrl::InstanceRef() {
    return EngineSlot<WeakNetworkCtrl, WeakNetworkCtrl*>();
}

namespace {
bool IsEnabled() {
    return FrameworkAppConfig().IsWeakNetworkEnabled;
}

// A save record read from its JSON by the installed save record (null gives a new default
// record); no value, with an error line, when the JSON is not a record.
std::optional<json::Json> ReadPreferencesRecord(const json::Json& j) {
    auto record = PreferencesStore::Get()->NormalizeRecord(j);
    if (!record) LogUtil::LogError("[WeakNetworkCtrl]Preferences unreadable");
    return record;
}

// A missing or non-integer version counts as 0, so a record without one loses to any positive
// version.
int64_t DataVer(const json::Json& record) {
    auto it = record.find(PreferencesStore::FieldDataVer);
    return it != record.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}
}  // namespace

void WeakNetworkCtrl::OnInit() {
    InstanceRef() = this;
}

void WeakNetworkCtrl::OnDispose() {
    // Cleared so that nobody reaches a controller the module manager has let go.
    if (InstanceRef() == this) InstanceRef() = nullptr;
}

void WeakNetworkCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    subs += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::AutoReconnectChanged,
        Listener<std::any>(this, &WeakNetworkCtrl::OnAutoReconnectChanged));
}

bool WeakNetworkCtrl::IsOnline() {
    return OnlineState().IsOnline();
}

void WeakNetworkCtrl::SetWeakNetworkMode(bool on) {
    isInWeakNetworkMode_ = on;
    LogUtil::Log(std::string("[WeakNetworkCtrl]IsInWeakNetworkMode: ") + (on ? "True" : "False"));
}

bool WeakNetworkCtrl::AreCachesReadable() {
    // A settings file may be absent and fails the check only when present but unreadable. The four
    // caches below must both exist and read back.
    const bool settingsReadable =
        WSNetMgr::Instance()->IsTextMode()
            ? !LoginWssConfig::HasGameSettings() || LoginWssConfig::CanReadGameSettings()
            : !LoginObsoleteConfig::HasConfig() || LoginObsoleteConfig::CanReadConfig();
    return settingsReadable && LoginLocalCache::HasOperationConfig() &&
           LoginLocalCache::HasS2CLoginMsgLocalCache() &&
           LoginLocalCache::HasServerPreferencesCache() &&
           LoginLocalCache::HasLocalPreferencesCache() &&
           LoginLocalCache::CanReadOperationConfig() &&
           LoginLocalCache::CanReadS2CLoginMsgLocalCache() &&
           LoginLocalCache::CanReadServerPreferencesCache() &&
           LoginLocalCache::CanReadLocalPreferencesCache();
}

bool WeakNetworkCtrl::CanUseWeakNetworkMode() {
    if (!IsEnabled() || IsOnline()) return false;
    // Once the mode is on, the files are not checked again.
    if (isInWeakNetworkMode_) return true;
    return AreCachesReadable();
}

void WeakNetworkCtrl::StartWeakNetworkLogin() {
    if (LoginCtrl* login = LoginCtrl::Instance()) login->StartWeakNetworkLogin();
}

// Keeps its result for IsOfflineModeUnavailable, which reads no files itself, so this has to run
// first. Unlike CanUseWeakNetworkMode it does not ask whether the session is online, so it can be
// run ahead of a loss.
bool WeakNetworkCtrl::CheckOfflineCache() {
    isOfflineCacheReady_ = false;
    if (!IsEnabled()) return false;
    isOfflineCacheReady_ = isInWeakNetworkMode_ || AreCachesReadable();
    return isOfflineCacheReady_;
}

bool WeakNetworkCtrl::IsOfflineModeUnavailable() const {
    return !IsEnabled() || isOfflineBlocked_ || !isOfflineCacheReady_;
}

// True means the session is offline, not that a reconnect has begun: with a remembered choice
// against auto-reconnect nothing is started. Without a model the player is asked.
bool WeakNetworkCtrl::CheckOffline() {
    if (!IsEnabled() || IsOnline()) return false;
    // The player's choice in the network-error window: asked again unless remembered.
    NetworkErrorCtrl* choice = NetworkErrorCtrl::Instance();
    const NetworkErrorModel* model = choice ? choice->Model() : nullptr;
    if (!model || !model->isRememberChoice) {
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::OpenNetworkError);
    } else if (model->isAutoReconnect) {
        Reconnect();
    }
    return true;
}

void WeakNetworkCtrl::SaveLoginCache(const proto::S2C_reg_login& reply) {
    if (IsEnabled()) LoginLocalCache::SaveS2CLoginMsgLocalCache(reply);
}

void WeakNetworkCtrl::MergePreferences(proto::S2C_reg_login& reply) {
    if (!IsEnabled() || !reply.data) return;
    // An unreadable server record falls back to the default record, and to an empty object if even
    // that fails.
    json::Json serverJson =
        ReadPreferencesRecord(reply.data->preferences)
            .value_or(PreferencesStore::Get()->NormalizeRecord({}).value_or(json::Json::object()));
    // Stored before the local record is looked at, so that the upload base is what the server
    // holds even when the local record wins.
    LoginLocalCache::SaveServerPreferencesCache(serverJson);
    serverPreferences_ = serverJson;

    // A local file that does not read back counts as none: the server's record is kept.
    std::optional<json::Json> local;
    if (LoginLocalCache::HasLocalPreferencesCache()) {
        if (auto localJson = LoginLocalCache::ReadLocalPreferencesCache())
            local = ReadPreferencesRecord(*localJson);
    }
    if (!local) {
        LogUtil::Log("[WeakNetworkCtrl]没有本地缓存Preferences, 使用服务器的Preferences为最新");
        reply.data->preferences = serverJson;
        LoginLocalCache::SaveLocalPreferencesCache(serverJson);
        return;
    }
    const int64_t serverVer = DataVer(serverJson);
    const int64_t localVer = DataVer(*local);
    LogUtil::LogFormat(
        "[WeakNetworkCtrl]ServerPreferences.data_ver: {0} | ClientCachePreferences.data_ver: {1}",
        serverVer, localVer);
    // A tie goes to the local record: with the server at 7, a local 7 is kept and uploaded, while
    // a local 6 is overwritten.
    if (localVer < serverVer) {
        LogUtil::Log("[WeakNetworkCtrl]使用服务器的Preferences为最新");
        reply.data->preferences = serverJson;
        LoginLocalCache::SaveLocalPreferencesCache(serverJson);
        return;
    }
    LogUtil::Log("[WeakNetworkCtrl]使用客户端的Preferences为最新");
    const json::Json localRecord = std::move(*local);
    reply.data->preferences = localRecord;
    // Only the fields that differ from the server's record are sent. If that fails, the server
    // copy stays as it was and the same fields still count as changed at the next upload.
    if (UploadPreferencesDiff(&*serverPreferences_, localRecord)) {
        LogUtil::Log("[WeakNetworkCtrl]更新服务器的Preferences");
        LoginLocalCache::SaveServerPreferencesCache(localRecord);
        serverPreferences_ = localRecord;
    }
}

std::shared_ptr<proto::S2C_reg_login> WeakNetworkCtrl::GetCachedLoginResp() {
    if (!IsEnabled()) return nullptr;
    auto reply = LoginLocalCache::ReadS2CLoginMsgLocalCache();
    if (!reply || !reply->data) return nullptr;
    auto server = LoginLocalCache::ReadServerPreferencesCache();
    // Successful uploads update the server copy but not the saved reply, so the record is taken
    // from there. An unreadable copy gives JSON null.
    reply->data->preferences = server ? *server : json::Json();
    return reply;
}

void WeakNetworkCtrl::SaveAndUploadPreferences() {
    PreferencesStore* store = PreferencesStore::Get();
    if (!store->HasRecord()) return;
    const json::Json record = store->RecordJson();
    // Written before the upload, so the player's progress is on the device even when offline or
    // when sending fails.
    LoginLocalCache::SaveLocalPreferencesCache(record);
    UploadPreferences(record);
}

void WeakNetworkCtrl::UploadPreferences(const json::Json& record) {
    const json::Json& next = record;
    // Without a known server record the base is null and the whole record is sent.
    if (!UploadPreferencesDiff(serverPreferences_ ? &*serverPreferences_ : nullptr, next)) return;
    LogUtil::Log("[WeakNetworkCtrl]更新服务器的Preferences");
    LoginLocalCache::SaveServerPreferencesCache(next);
    serverPreferences_ = next;
}

// Sends the top-level members of `next` that are new or changed: {"a":1,"b":2} against
// {"a":1,"b":3,"c":4} sends {"b":3,"c":4}. A change inside a nested member sends that member
// whole, and members found only in `old` are not mentioned. False means offline or not sent.
bool WeakNetworkCtrl::UploadPreferencesDiff(const json::Json* old, const json::Json& next) {
    if (!IsOnline()) return false;
    json::Json data = json::Json::object();
    if (next.is_object()) {
        for (auto it = next.begin(); it != next.end(); ++it) {
            if (old && old->is_object()) {
                auto known = old->find(it.key());
                // The text comparison catches values that are never equal to themselves: two NaNs
                // differ under == but both dump as null.
                if (known != old->end() && (*known == it.value() || known->dump() == it->dump()))
                    continue;
            }
            data[it.key()] = it.value();
        }
    }
    // Nothing differs, so the server is already up to date; this counts as success without
    // sending.
    if (data.empty()) return true;
    preferencesMessage_.data = std::move(data);
    return WSNetMgr::Instance()->Send(preferencesMessage_);
}

void WeakNetworkCtrl::Reconnect() {
    if (LoginCtrl* login = LoginCtrl::Instance()) login->ConnectLogin();
}

// Blocks are counted, so each needs its own UnblockOfflineMode: after two blocks, one unblock
// leaves the count at 1 and offline mode still blocked. Each block made while offline opens the
// reconnect window and tries a login.
void WeakNetworkCtrl::BlockOfflineMode() {
    offlineBlockCount_ += 1;
    if (offlineBlockCount_ < 1) return;
    isOfflineBlocked_ = true;
    if (IsOnline()) return;
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenReconnectUIForLaunch);
    Reconnect();
}

void WeakNetworkCtrl::UnblockOfflineMode() {
    offlineBlockCount_ -= 1;
    if (offlineBlockCount_ > 0) return;
    // Brings a surplus unblock back from -1 to 0, so that the next block counts from 1 again.
    offlineBlockCount_ = 0;
    isOfflineBlocked_ = false;
}

void WeakNetworkCtrl::OnAutoReconnectChanged(const std::any& value) {
    // The pointer form gives null instead of throwing when the payload is not a bool.
    const bool* on = std::any_cast<bool>(&value);
    if (on && *on && !IsOnline()) Reconnect();
}

}  // namespace pelorim
