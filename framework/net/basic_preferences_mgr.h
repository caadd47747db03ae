// The framework's own save-record keeper, used when no game has installed its save-record manager
// (`PreferencesStore`): a record of the fields the connection works with, and the manager that
// holds it, announces its changes and uploads them.
//
// Only the fields the connection works with are typed: the record's version, the time the
// application last left, the coin balance and the server-synchronised timers. Every other
// top-level field of the record is carried as it came (`others`), so a record read from the
// server or a cache and written back loses nothing.
//
// Change events: a setter handed a new value fills the typed change dispatcher of the value's type
// with the old and new value, assigns the field, queues it for upload, dispatches the typed
// dispatcher under "Preferences_" + the field name, then null on DataChangeDispatcher under the
// same key. A setter handed the present value does nothing.
//
// Uploads: SendPending raises data_ver by 1 and sends the queued fields. With the weak-network
// switch on, the offline-mode controller keeps the record locally and uploads the difference to
// the server's copy; otherwise `C2S_preferences` goes out with the queued fields, which stay
// queued when the send fails. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/big_integer.h"
#include "framework/core/dispatchers.h"
#include "framework/core/json_record.h"
#include "framework/core/mgr.h"
#include "framework/net/net_timer_data.h"
#include "framework/net/preferences_store.h"

namespace pelorim {

struct BasicPreferences {
    // Raised by 1 before every upload; the higher version is the newer record.
    int64_t data_ver = 0;
    // Server Unix seconds when the application last left; 0: none.
    int64_t offline_timestamp = 0;
    // Decimal text of the coin balance.
    std::string coin = "0";
    // Null until first asked for.
    std::optional<NetTimerTable> netTimers;
    // The record's other top-level fields, in the order they were read.
    json::Json others = json::Json::object();
};

// The typed fields first, then the others; reading keeps unknown fields in `others`.
void to_json(json::Json& j, const BasicPreferences& record);
void from_json(const json::Json& j, BasicPreferences& record);

class BasicPreferencesMgr : public BaseMgr<BasicPreferencesMgr>, public PreferencesStore {
  public:
    static constexpr const char* ModelName = "Preferences";
    static constexpr const char* FieldOfflineTimestamp = "offline_timestamp";
    static constexpr const char* FieldCoin = "coin";
    static constexpr const char* FieldNetTimers = "netTimers";

    // "Preferences_" + field: the key of the field's change events.
    static std::string ChangeKey(std::string_view field);

    // The record held now, or null before the first one was taken.
    BasicPreferences* Current() { return current_ ? &*current_ : nullptr; }
    void SetCurrent(BasicPreferences record);
    // The login reply held by LoginModel: its preferences (a new default record when it has none)
    // become the current record; then CtrlMsg PreferencesReady. Without a reply only the message
    // goes out.
    void LoadFromLogin();

    bool HasRecord() const override { return current_.has_value(); }
    json::Json RecordJson() const override;
    std::optional<json::Json> NormalizeRecord(const json::Json& j) const override;

    int64_t OfflineTimestamp() const { return current_ ? current_->offline_timestamp : 0; }
    int64_t GetOfflineTimestamp() const override { return OfflineTimestamp(); }
    void SetOfflineTimestamp(int64_t seconds) override;
    BigInteger Coin() const;
    void SetCoin(const BigInteger& coin);

    // The record's timer table, made empty when missing (needs a current record: a default one is
    // made when there is none).
    NetTimerTable& GetNetTimers() override;
    // Queues the whole timer table for upload and announces it; sends nothing by itself.
    void SaveNetTimers() override;

    // The fields waiting for upload, in the order they were first queued.
    const std::vector<std::string>& PendingFields() const { return pending_; }
    // The argument is ignored (it is the application message's).
    using PreferencesStore::FlushAll;
    void FlushAll(const std::any& ignored) override;
    void SendPending();

  private:
    BasicPreferences& Record();
    void Queue(const char* field);
    // Fills the typed change and announces it under the field's key.
    template <class V>
    void SetField(V& field, V value, const char* name);
    // Announces a change made in place (a collection): null on both dispatchers.
    void AnnounceInPlace(const char* name);
    // The queued fields' values out of the current record.
    json::Json PendingData() const;

    std::optional<BasicPreferences> current_;
    std::vector<std::string> pending_;
};

}  // namespace pelorim
