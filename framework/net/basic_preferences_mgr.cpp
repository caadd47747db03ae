/*
 * Holds the current save record, converts it to and from JSON and gets its changes to the server.
 * Setters go through SetField, which stores the value, notes the field's name in `pending_` and
 * raises the events. SendPending later reads the queued fields' values out of the record, so a
 * field changed several times between uploads goes out once, with its last value. The timer table
 * is edited in place and therefore has its own path through SaveNetTimers.
 */
#include "framework/net/basic_preferences_mgr.h"

#include <algorithm>
#include <stdexcept>

#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

namespace {
// A field that gets its own member must be listed here and handled in both converters; otherwise
// it is written from `others` or lost there.
constexpr const char* kTypedFields[] = {
    PreferencesStore::FieldDataVer, BasicPreferencesMgr::FieldOfflineTimestamp,
    BasicPreferencesMgr::FieldCoin, BasicPreferencesMgr::FieldNetTimers};

bool IsTypedField(const std::string& name) {
    return std::any_of(std::begin(kTypedFields), std::end(kTypedFields),
                       [&](const char* f) { return name == f; });
}
}  // namespace

void to_json(json::Json& j, const BasicPreferences& record) {
    j = json::Json::object();
    j[PreferencesStore::FieldDataVer] = record.data_ver;
    j[BasicPreferencesMgr::FieldOfflineTimestamp] = record.offline_timestamp;
    j[BasicPreferencesMgr::FieldCoin] = record.coin;
    j[BasicPreferencesMgr::FieldNetTimers] = record.netTimers;
    if (!record.others.is_object()) return;
    // Typed names are skipped, so a stray copy in `others` cannot overwrite the member's value.
    for (auto it = record.others.begin(); it != record.others.end(); ++it)
        if (!IsTypedField(it.key())) j[it.key()] = it.value();
}

// A typed field missing from the JSON keeps the value `record` already had, which is the default
// when a new record is being read.
void from_json(const json::Json& j, BasicPreferences& record) {
    if (!json::BeginRecord(j)) return;
    record.others = json::Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == PreferencesStore::FieldDataVer)
            json::ReadField(it.value(), record.data_ver);
        else if (key == BasicPreferencesMgr::FieldOfflineTimestamp)
            json::ReadField(it.value(), record.offline_timestamp);
        else if (key == BasicPreferencesMgr::FieldCoin)
            json::ReadField(it.value(), record.coin);
        else if (key == BasicPreferencesMgr::FieldNetTimers)
            json::ReadField(it.value(), record.netTimers);
        else
            record.others[key] = it.value();
    }
}

std::string BasicPreferencesMgr::ChangeKey(std::string_view field) {
    return std::string(ModelName) + "_" + std::string(field);
}

// Queued names belong to the old record's changes, so they are dropped with it. No change event is
// raised.
void BasicPreferencesMgr::SetCurrent(BasicPreferences record) {
    current_ = std::move(record);
    pending_.clear();
}

void BasicPreferencesMgr::LoadFromLogin() {
    BasicPreferences record;
    auto* model = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    if (model && model->loginData && !model->loginData->preferences.is_null()) {
        try {
            // When the conversion throws, nothing has been assigned, so `record` still holds the
            // defaults.
            record = model->loginData->preferences.get<BasicPreferences>();
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[BasicPreferencesMgr]LoadFromLogin: ") + e.what());
        }
    }
    SetCurrent(std::move(record));
    // Sent after the record is in place, so listeners can already read it.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::PreferencesReady);
}

BasicPreferences& BasicPreferencesMgr::Record() {
    if (!current_) current_.emplace();
    return *current_;
}

// Keeps each name once, at its first position: coin, netTimers, coin leaves coin, netTimers.
void BasicPreferencesMgr::Queue(const char* field) {
    if (std::find(pending_.begin(), pending_.end(), field) == pending_.end())
        pending_.emplace_back(field);
}

template <class V>
void BasicPreferencesMgr::SetField(V& field, V value, const char* name) {
    if (field == value) return;
    auto* typed = TypedDataChangeDispatcher<V>::Instance();
    // Must come before the assignment, while `field` still holds the old value. The change object
    // is shared by all fields of type V, so listeners should read it during the dispatch and not
    // keep the pointer.
    typed->SharedChange = ValueChange<V>(field, value);
    field = std::move(value);
    Queue(name);
    const std::string key = ChangeKey(name);
    typed->Dispatch(key, &typed->SharedChange);
    DataChangeDispatcher::Instance()->Dispatch(key);
}

void BasicPreferencesMgr::AnnounceInPlace(const char* name) {
    const std::string key = ChangeKey(name);
    // Null because the table was edited in place and no old value exists to report.
    TypedDataChangeDispatcher<NetTimerTable>::Instance()->Dispatch(key, nullptr);
    DataChangeDispatcher::Instance()->Dispatch(key);
}

json::Json BasicPreferencesMgr::RecordJson() const {
    return current_ ? json::Json(*current_) : json::Json();
}

std::optional<json::Json> BasicPreferencesMgr::NormalizeRecord(const json::Json& j) const {
    try {
        // The round trip through the typed record fills missing typed fields with their defaults.
        return json::Json(j.get<BasicPreferences>());
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("[BasicPreferencesMgr]Record unreadable: ") + e.what());
        return std::nullopt;
    }
}

void BasicPreferencesMgr::SetOfflineTimestamp(int64_t seconds) {
    SetField(Record().offline_timestamp, seconds, FieldOfflineTimestamp);
}

BigInteger BasicPreferencesMgr::Coin() const {
    if (!current_) return BigInteger{};
    try {
        return BigInteger(current_->coin);
    } catch (const std::out_of_range&) {
        return BigInteger{};
    }
}

void BasicPreferencesMgr::SetCoin(const BigInteger& coin) {
    // Compared as numbers, so another spelling of the same balance causes no event and no upload.
    // Setting zero without a record creates none.
    if (coin == Coin()) return;
    SetField(Record().coin, coin.ToString(), FieldCoin);
}

// The reference points into the current record and must not be kept across SetCurrent.
NetTimerTable& BasicPreferencesMgr::GetNetTimers() {
    auto& timers = Record().netTimers;
    if (!timers) timers.emplace();
    return *timers;
}

void BasicPreferencesMgr::SaveNetTimers() {
    // Called for its side effect: the table exists afterwards, so the upload does not carry null.
    GetNetTimers();
    Queue(FieldNetTimers);
    AnnounceInPlace(FieldNetTimers);
}

void BasicPreferencesMgr::FlushAll(const std::any&) {
    SendPending();
}

json::Json BasicPreferencesMgr::PendingData() const {
    // Needs a current record; SendPending makes sure of one through Record before it calls this.
    json::Json all = *current_;
    json::Json data = json::Json::object();
    for (const auto& field : pending_)
        if (auto it = all.find(field); it != all.end()) data[field] = *it;
    return data;
}

void BasicPreferencesMgr::SendPending() {
    // Tested before the version is raised, since raising it queues data_ver and every call would
    // then upload something.
    if (pending_.empty()) return;
    BasicPreferences& record = Record();
    // Going through SetField queues the version too: with version 7 and coin queued, data_ver 8
    // and coin go out. After a failed send the next attempt carries 9.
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
