#include "framework/net/preferences_mgr.h"

#include <algorithm>
#include <stdexcept>

#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/net/ctrl_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

namespace {
constexpr const char* kTypedFields[] = {PreferencesMgr::FieldDataVer,
                                        PreferencesMgr::FieldOfflineTimestamp,
                                        PreferencesMgr::FieldCoin, PreferencesMgr::FieldNetTimers};

bool IsTypedField(const std::string& name) {
    return std::any_of(std::begin(kTypedFields), std::end(kTypedFields),
                       [&](const char* f) { return name == f; });
}
}  // namespace

void to_json(json::Json& j, const Preferences& record) {
    j = json::Json::object();
    j[PreferencesMgr::FieldDataVer] = record.data_ver;
    j[PreferencesMgr::FieldOfflineTimestamp] = record.offline_timestamp;
    j[PreferencesMgr::FieldCoin] = record.coin;
    j[PreferencesMgr::FieldNetTimers] = record.netTimers;
    if (!record.others.is_object()) return;
    for (auto it = record.others.begin(); it != record.others.end(); ++it)
        if (!IsTypedField(it.key())) j[it.key()] = it.value();
}

void from_json(const json::Json& j, Preferences& record) {
    if (!json::BeginRecord(j)) return;
    record.others = json::Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == PreferencesMgr::FieldDataVer)
            json::ReadField(it.value(), record.data_ver);
        else if (key == PreferencesMgr::FieldOfflineTimestamp)
            json::ReadField(it.value(), record.offline_timestamp);
        else if (key == PreferencesMgr::FieldCoin)
            json::ReadField(it.value(), record.coin);
        else if (key == PreferencesMgr::FieldNetTimers)
            json::ReadField(it.value(), record.netTimers);
        else
            record.others[key] = it.value();
    }
}

std::string PreferencesMgr::ChangeKey(std::string_view field) {
    return std::string(ModelName) + "_" + std::string(field);
}

void PreferencesMgr::SetCurrent(Preferences record) {
    current_ = std::move(record);
    pending_.clear();
}

void PreferencesMgr::LoadFromLogin() {
    Preferences record;
    auto* model = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    if (model && model->loginData && !model->loginData->preferences.is_null()) {
        try {
            record = model->loginData->preferences.get<Preferences>();
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[PreferencesMgr]LoadFromLogin: ") + e.what());
        }
    }
    SetCurrent(std::move(record));
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::PreferencesReady);
}

Preferences& PreferencesMgr::Record() {
    if (!current_) current_.emplace();
    return *current_;
}

void PreferencesMgr::Queue(const char* field) {
    if (std::find(pending_.begin(), pending_.end(), field) == pending_.end())
        pending_.emplace_back(field);
}

template <class V>
void PreferencesMgr::SetField(V& field, V value, const char* name) {
    if (field == value) return;
    auto* typed = TypedDataChangeDispatcher<V>::Instance();
    typed->SharedChange = ValueChange<V>(field, value);
    field = std::move(value);
    Queue(name);
    const std::string key = ChangeKey(name);
    typed->Dispatch(key, &typed->SharedChange);
    DataChangeDispatcher::Instance()->Dispatch(key);
}

void PreferencesMgr::AnnounceInPlace(const char* name) {
    const std::string key = ChangeKey(name);
    TypedDataChangeDispatcher<NetTimerTable>::Instance()->Dispatch(key, nullptr);
    DataChangeDispatcher::Instance()->Dispatch(key);
}

void PreferencesMgr::SetOfflineTimestamp(int64_t seconds) {
    SetField(Record().offline_timestamp, seconds, FieldOfflineTimestamp);
}

BigInteger PreferencesMgr::Coin() const {
    if (!current_) return BigInteger{};
    try {
        return BigInteger(current_->coin);
    } catch (const std::out_of_range&) {
        return BigInteger{};
    }
}

void PreferencesMgr::SetCoin(const BigInteger& coin) {
    if (coin == Coin()) return;
    SetField(Record().coin, coin.ToString(), FieldCoin);
}

NetTimerTable& PreferencesMgr::GetNetTimers() {
    auto& timers = Record().netTimers;
    if (!timers) timers.emplace();
    return *timers;
}

void PreferencesMgr::SaveNetTimers() {
    GetNetTimers();
    Queue(FieldNetTimers);
    AnnounceInPlace(FieldNetTimers);
}

void PreferencesMgr::FlushAll(const std::any&) {
    SendPending();
}

json::Json PreferencesMgr::PendingData() const {
    json::Json all = *current_;
    json::Json data = json::Json::object();
    for (const auto& field : pending_)
        if (auto it = all.find(field); it != all.end()) data[field] = *it;
    return data;
}

void PreferencesMgr::SendPending() {
    if (pending_.empty()) return;
    Preferences& record = Record();
    SetField(record.data_ver, record.data_ver + 1, FieldDataVer);
    if (FrameworkAppConfig().IsWeakNetworkEnabled) {
        // Without the controller the fields stay queued for the next upload.
        if (auto* weak = WeakNetworkCtrl::Instance()) {
            weak->SaveAndUploadPreferences();
            pending_.clear();
        }
        return;
    }
    proto::C2S_preferences message;
    message.data = PendingData();
    if (WSNetMgr::Instance()->Send(message)) pending_.clear();
}

}  // namespace pelorim
