/*
 * Moves each changed field of the save record through three places: the record, the typed mirror
 * that answers whether a value is new, and the upload data that waits to be sent. Setters end in
 * SetScalar or SetBig, collections in SaveCollection, and these put the field in the queue before
 * they announce it. Timers, a pause and shutdown meet in SendPending, which empties the upload
 * data only after handing it over. Init must run before StartUp, because the timers take the
 * intervals that Init has chosen.
 */
#include "game/data/preferences_mgr.h"

#include <exception>
#include <utility>

#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

// Repeats the uninstall of Dispose, so a manager destroyed without Dispose does not stay installed
// as a dangling pointer.
PreferencesMgr::~PreferencesMgr() {
    PreferencesStore::Uninstall(this);
}

void PreferencesMgr::Construct() {
    BaseMgr::Construct();
    PreferencesStore::Install(this);
}

void PreferencesMgr::Init() {
    BaseMgr::Init();
    AddListener();
    ApplySyncIntervals();
    queue_.Init();
    // The connection would log every upload whole; its values carry e-mails and accounts, so
    // this manager logs the keys and the size instead.
    WSNetMgr::Instance()->IgnoreSendLog(UploadType);
}

void PreferencesMgr::StartUp() {
    BaseMgr::StartUp();
    infoModel_ = dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
    queue_.StartTimers(intervals_.slow, intervals_.fast, [this] { SendPending(); });
    dataChange_ = DataChangeDispatcher::Instance();
}

// The last flush runs here because Dispose drops the listeners and the queue.
void PreferencesMgr::DisposeBefore() {
    BaseMgr::DisposeBefore();
    FlushAll();
}

void PreferencesMgr::Dispose() {
    RemoveListener();
    queue_.Dispose();
    PreferencesStore::Uninstall(this);
    BaseMgr::Dispose();
}

void PreferencesMgr::AddListener() {
    // Init and outside callers can both reach this; a second pass would subscribe every handler
    // twice. After RemoveListener the list is empty and subscribing works again.
    if (subscriptions_.size() > 0) return;
    auto* net = WSNetDispatcher::Instance();
    subscriptions_ +=
        net->Subscribe("S2C_info", WSNetDispatcher::Handler(this, &PreferencesMgr::OnInfo));
    subscriptions_ += net->Subscribe("S2C_update_usd",
                                     WSNetDispatcher::Handler(this, &PreferencesMgr::OnUpdateUsd));
    subscriptions_ += net->Subscribe(
        "S2C_update_credit", WSNetDispatcher::Handler(this, &PreferencesMgr::OnUpdateCredit));
    subscriptions_ += net->Subscribe(
        "S2C_update_spec_coin", WSNetDispatcher::Handler(this, &PreferencesMgr::OnUpdateSpecCoin));
    subscriptions_ += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::ApplicationPause, Listener<std::any>(this, &PreferencesMgr::OnAppPaused));
}

void PreferencesMgr::RemoveListener() {
    subscriptions_.Clear();
}

void PreferencesMgr::ApplySyncIntervals() {
    if (FrameworkAppConfig().IsWeakNetworkEnabled) {
        intervals_ = {20.0f, 10.0f};
    } else {
        intervals_ = {2.0f, AppConst().FrameInterval() + 0.1f};
    }
}

void PreferencesMgr::LoadFromLogin() {
    Preferences record;
    auto* model = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    if (model && model->loginData) {
        const auto& reply = *model->loginData;
        if (reply.basic) {
            usd_ = reply.basic->USD;
            credit_ = reply.basic->credit;
        }
        // Parsing may throw halfway and leave some fields filled, so the handler resets the whole
        // record. The balances taken above stay.
        try {
            from_json(reply.preferences, record);
        } catch (const std::exception& e) {
            // Not a record at all: the defaults stand, and nothing is uploaded as a whole.
            LogUtil::LogError(std::string("[PreferencesMgr]LoadFromLogin: ") + e.what());
            record = Preferences{};
        }
    }
    // Runs without a login reply too: the default record is installed and PreferencesReady still
    // goes out. Anything written into an earlier record is replaced, and the mirror must follow at
    // once, or setters would compare with old values.
    preferences_ = std::move(record);
    MirrorRecord();
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::PreferencesReady);
}

void PreferencesMgr::MirrorRecord() {
    if (preferences_) mirror_.Assign(*preferences_);
}

// Gives a change made before login a default record to land in. The mirror is refilled with it so
// that both start equal.
Preferences& PreferencesMgr::Record() {
    if (!preferences_) {
        preferences_.emplace();
        MirrorRecord();
    }
    return *preferences_;
}

DataChangeDispatcher* PreferencesMgr::DataChange() {
    if (!dataChange_) dataChange_ = DataChangeDispatcher::Instance();
    return dataChange_;
}

// The change may be null, as it is for collections, so typed listeners must check it.
template <class V>
void PreferencesMgr::Announce(const char* key, ValueChange<V>* change) {
    TypedDataChangeDispatcher<V>::Instance()->Dispatch(key, change);
    DataChange()->Dispatch(key);
}

template <class V>
void PreferencesMgr::SetScalar(V& mirror, V value, V& recordField, const char* field,
                               const char* key, UploadMode mode) {
    // Compares with the mirror, not the record: a scalar written straight into the record needs
    // MirrorRecord before the next setter call.
    if (value == mirror) return;
    auto* typed = TypedDataChangeDispatcher<V>::Instance();
    // One change object serves all fields of a type. A listener that needs the values later must
    // copy them, because the next change of that type overwrites them.
    typed->SharedChange.OldValue = mirror;
    typed->SharedChange.NewValue = value;
    recordField = value;
    mirror = std::move(value);
    // The value was moved into the mirror, so the upload reads the record's copy. Direct skips the
    // queue lists and writes into the upload data at once.
    if (mode == UploadMode::Direct)
        WriteUploadField(field, json::Json(recordField));
    else
        QueueChange(field, json::Json(recordField));
    Announce(key, &typed->SharedChange);
}

// The generated setters use these types.
template void PreferencesMgr::SetScalar(int32_t&, int32_t, int32_t&, const char*, const char*,
                                        UploadMode);
// The template body lives only in this file, so a field of a further type needs its own
// instantiation here, or setters compiled elsewhere do not link.
template void PreferencesMgr::SetScalar(int64_t&, int64_t, int64_t&, const char*, const char*,
                                        UploadMode);
template void PreferencesMgr::SetScalar(bool&, bool, bool&, const char*, const char*, UploadMode);
template void PreferencesMgr::SetScalar(float&, float, float&, const char*, const char*,
                                        UploadMode);
template void PreferencesMgr::SetScalar(double&, double, double&, const char*, const char*,
                                        UploadMode);
template void PreferencesMgr::SetScalar(std::optional<std::string>&, std::optional<std::string>,
                                        std::optional<std::string>&, const char*, const char*,
                                        UploadMode);

void PreferencesMgr::SetBig(BigInteger& mirror, const BigInteger& value,
                            std::optional<std::string>& recordField, const char* field,
                            const char* key) {
    if (value == mirror) return;
    auto* typed = TypedDataChangeDispatcher<BigInteger>::Instance();
    typed->SharedChange.OldValue = mirror;
    typed->SharedChange.NewValue = value;
    mirror = value;
    // The mirror holds the number, while the record and the upload carry its text.
    recordField = value.ToString();
    QueueChange(field, json::Json(recordField));
    Announce(key, &typed->SharedChange);
}

void PreferencesMgr::SaveCollection(const char* field, const char* key) {
    Record();
    // The null is only a placeholder; the last argument marks the field to be read from the record
    // when drained.
    queue_.QueueSlow(field, nullptr, true);
    Announce<std::any>(key, nullptr);
}

void PreferencesMgr::WriteUploadFieldAndSend(const std::string& field, json::Json value) {
    WriteUploadField(field, std::move(value));
    SendPending();
}

// Must run before the upload data is cleared. For data {"a":1,"b":2} it logs the keys a,b and 13
// bytes.
void PreferencesMgr::LogUpload(const char* what) const {
    std::string keys;
    for (auto it = uploadMsg_.data.begin(); it != uploadMsg_.data.end(); ++it) {
        if (!keys.empty()) keys += ",";
        keys += it.key();
    }
    LogUtil::LogFormat("[PreferencesMgr]{0} C2S_preferences keys: {1} | {2} bytes", what, keys,
                       uploadMsg_.data.dump().size());
}

void PreferencesMgr::SendPending() {
    // Without this check the version written below would itself be new data, and every idle tick
    // would send an upload.
    if (!queue_.HasData()) return;
    // Raised before sending so that the version travels with the fields it covers: from 7, this
    // upload carries 8. If the connection refuses it, the fields stay and the next attempt carries
    // 9.
    SetDataVer(mirror_.data_ver + 1);
    if (FrameworkAppConfig().IsWeakNetworkEnabled) {
        // Without the offline controller the data stays for the next upload.
        WeakNetworkCtrl* weak = WeakNetworkCtrl::Instance();
        if (!weak) return;
        // The upload data is cleared right after this call and no result is checked, so the
        // controller must take what it needs before returning.
        weak->SaveAndUploadPreferences();
        ClearUploadData();
        return;
    }
    if (!WSNetMgr::Instance()->Send(uploadMsg_)) {
        LogUpload("Kept");
        return;
    }
    LogUpload("Sent");
    ClearUploadData();
}

void PreferencesMgr::ClearUploadData() {
    queue_.ClearData();
}

void PreferencesMgr::FlushAll(const std::any&) {
    // Draining comes first, since fields still in the lists are not yet part of the message.
    queue_.DrainAll();
    SendPending();
}

// The argument is not examined, so every ApplicationPause message flushes, whatever it carries.
void PreferencesMgr::OnAppPaused(const std::any& ignored) {
    FlushAll(ignored);
}

json::Json PreferencesMgr::RecordJson() const {
    return preferences_ ? json::Json(*preferences_) : json::Json();
}

// Reads the JSON into a temporary record and writes it out again, leaving the held record
// untouched. Unreadable input gives nullopt, which callers must tell apart from a record of
// defaults.
std::optional<json::Json> PreferencesMgr::NormalizeRecord(const json::Json& j) const {
    try {
        Preferences record;
        from_json(j, record);
        return json::Json(record);
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("[PreferencesMgr]Record unreadable: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace pelorim
