/*
 * Loads the player's record from the local cache at start-up, reconciles it with the server's copy
 * at login, and afterwards saves and uploads changes. The queue writes pending fields into
 * uploadMsg_.data; its timers, an application pause or the shutdown lead to SendChanges, which
 * raises the version, saves the record and sends its difference from lastSynced_. Between logins
 * that snapshot moves forward only when SendDiff returns true, so unsent changes turn up again in
 * the next comparison. LoadLocal has to run before the login sync, which compares record_.
 */
#include "game/data/game_data_mgr.h"

#include <exception>

#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_local_cache.h"
#include "framework/net/login_model.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

namespace {
// A record read from JSON; none (with an error line) when it is not a record.
std::optional<GameData> ReadGameData(const json::Json& j) {
    try {
        return j.get<GameData>();
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("[GameDataMgr]GameData unreadable: ") + e.what());
        return std::nullopt;
    }
}

// The login controller announces a first login and a later one with two messages.
constexpr uint32_t kLoginMessages[] = {CtrlMsg::LoginSucceeded, CtrlMsg::ReloginSucceeded};
}  // namespace

void GameDataMgr::Init() {
    BaseMgr::Init();
    AddListener();
    ResetSyncIntervals();
    queue_.Init();
}

void GameDataMgr::StartUp() {
    BaseMgr::StartUp();
    queue_.StartTimers(intervals_.slow, intervals_.fast, [this] { SendChanges(); });
    LoadLocal();
}

void GameDataMgr::DisposeBefore() {
    BaseMgr::DisposeBefore();
    // Runs ahead of Dispose, while the queue can still be drained.
    FlushAll();
}

void GameDataMgr::Dispose() {
    // Listeners go first, so that no login or pause message reaches a disposed queue.
    RemoveListener();
    queue_.Dispose();
    BaseMgr::Dispose();
}

void GameDataMgr::AddListener() {
    // A second call would double the subscriptions, and one login would then be synchronised
    // twice.
    if (subscriptions_.size() > 0) return;
    for (uint32_t id : kLoginMessages)
        subscriptions_ += CtrlMsgDispatcher::Instance()->Subscribe(
            id, Listener<std::any>(this, &GameDataMgr::OnLoginSucceeded));
    subscriptions_ += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::ApplicationPause, Listener<std::any>(this, &GameDataMgr::FlushAll));
}

void GameDataMgr::RemoveListener() {
    subscriptions_.Clear();
}

void GameDataMgr::SetDataVer(int64_t value) {
    if (value == dataVer_) return;
    // The version and the record change before the dispatches, so a listener reading either sees
    // the new value. Going from 4 to 5, SharedChange carries 4 and 5.
    auto* typed = TypedDataChangeDispatcherAlt<int64_t>::Instance();
    typed->SharedChange.OldValue = dataVer_;
    typed->SharedChange.NewValue = value;
    dataVer_ = value;
    record_.data_ver = value;
    WriteUploadField(GameDataFieldNames::data_ver, value);
    typed->Dispatch(GameDataKeys::data_ver, &typed->SharedChange);
    DataChangeDispatcher::Instance()->Dispatch(GameDataKeys::data_ver);
}

void GameDataMgr::LoadLocal() {
    std::optional<GameData> local;
    if (LoginLocalCache::HasLocalGameDataCache()) {
        // An unreadable cache leaves a default record with version 0, which any higher server
        // version replaces at login.
        if (auto json = LoginLocalCache::ReadLocalGameDataCache()) local = ReadGameData(*json);
    }
    record_ = local.value_or(GameData{});
    TakeDataVerFromRecord();
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GameDataNotice);
}

void GameDataMgr::OnLoginSucceeded(const std::any&) {
    SyncWithLogin();
}

void GameDataMgr::SyncWithLogin() {
    std::optional<GameData> server;
    auto* model = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    if (model && model->loginData && model->loginData->game_data.is_object())
        server = ReadGameData(model->loginData->game_data);
    // A missing or unreadable server record counts as version 0. lastSynced_ is set on every path,
    // as the base for later differences.
    const GameData serverRecord = server.value_or(GameData{});
    lastSynced_ = json::Json(serverRecord);

    // A fresh install or a new device has no copy of its own: the server's is the player's.
    if (!LoginLocalCache::HasLocalGameDataCache()) {
        LogUtil::Log("[GameDataMgr]没有本地缓存GameData, 使用服务器的GameData为最新");
        record_ = serverRecord;
        // Copies the version without SetDataVer, so adopting a record fires no change message and
        // writes no upload field.
        TakeDataVerFromRecord();
        LoginLocalCache::SaveLocalGameDataCache(json::Json(record_));
        return;
    }
    LogUtil::LogFormat("[GameDataMgr]ServerGameData.data_ver: {0}", serverRecord.data_ver);
    LogUtil::LogFormat("[GameDataMgr]ClientCacheGameData.data_ver: {0}", record_.data_ver);
    // Local 7 against server 9 takes the server's record; 7 against 7 goes on below, where an
    // equal record sends nothing.
    if (record_.data_ver < serverRecord.data_ver) {
        // Played on another device since: the server's copy is newer.
        LogUtil::Log("[GameDataMgr]使用服务器的GameData为最新");
        record_ = serverRecord;
        TakeDataVerFromRecord();
        LoginLocalCache::SaveLocalGameDataCache(json::Json(record_));
        return;
    }
    LogUtil::Log("[GameDataMgr]使用客户端的GameData为最新");
    json::Json current = record_;
    if (SendDiff(*lastSynced_, current)) {
        LogUtil::Log("[GameDataMgr]更新服务器的GameData");
        lastSynced_ = std::move(current);
    }
    // SendDiff leaves the differences in the object that the queue also writes into, so they are
    // cleared once handled.
    ClearUploadData();
}

bool GameDataMgr::SendDiff(const json::Json& old, const json::Json& current) {
    if (!OnlineState().IsOnline()) return false;
    // Rebuilt from the two snapshots, replacing what the queue wrote there. A property found only
    // in `old` is not noticed, since the loop walks `current`.
    uploadMsg_.data = json::Json::object();
    if (current.is_object()) {
        for (auto it = current.begin(); it != current.end(); ++it) {
            if (old.is_object()) {
                auto known = old.find(it.key());
                if (known != old.end() && (*known == *it || known->dump() == it->dump())) continue;
            }
            uploadMsg_.data[it.key()] = *it;
        }
    }
    if (uploadMsg_.data.empty()) return true;
    return WSNetMgr::Instance()->Send(uploadMsg_);
}

void GameDataMgr::WriteUploadFieldAndSend(const std::string& name, json::Json value) {
    WriteUploadField(name, std::move(value));
    SendChanges();
}

void GameDataMgr::SendChanges() {
    if (!queue_.HasData()) return;
    // The version rises before saving, so the file and the upload carry the same number. From 4,
    // the record is saved with 5 and {"data_ver":5} goes up. Offline the file still gets 5 while
    // lastSynced_ stays at 4, so the upload data can be cleared and a later sync still finds the
    // change.
    SetDataVer(dataVer_ + 1);
    SaveAndSync(record_);
    ClearUploadData();
}

void GameDataMgr::SaveAndSync(const GameData& record) {
    LoginLocalCache::SaveLocalGameDataCache(json::Json(record));
    SyncIfChanged(record);
}

void GameDataMgr::SyncIfChanged(const GameData& record) {
    // Before the first login nothing is known of the server's copy: nothing can be compared.
    if (!lastSynced_) return;
    json::Json current = record;
    if (SendDiff(*lastSynced_, current)) {
        LogUtil::Log("[GameDataMgr]更新服务器的GameData");
        lastSynced_ = std::move(current);
    }
}

void GameDataMgr::FlushAll(const std::any&) {
    // Drained first, so that changes still waiting for a timer are part of this send.
    queue_.DrainAll();
    SendChanges();
}

}  // namespace pelorim
