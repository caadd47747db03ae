// The player's save record (`Preferences`) as the server connection sees it, and the manager that
// holds the current record, announces its changes and uploads them.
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

namespace pelorim {

struct Preferences {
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
void to_json(json::Json& j, const Preferences& record);
void from_json(const json::Json& j, Preferences& record);

class PreferencesMgr : public BaseMgr<PreferencesMgr> {
  public:
    static constexpr const char* ModelName = "Preferences";
    static constexpr const char* FieldDataVer = "data_ver";
    static constexpr const char* FieldOfflineTimestamp = "offline_timestamp";
    static constexpr const char* FieldCoin = "coin";
    static constexpr const char* FieldNetTimers = "netTimers";

    // "Preferences_" + field: the key of the field's change events.
    static std::string ChangeKey(std::string_view field);

    // The record held now, or null before the first one was taken.
    Preferences* Current() { return current_ ? &*current_ : nullptr; }
    void SetCurrent(Preferences record);
    // The login reply held by LoginModel: its preferences (a new default record when it has none)
    // become the current record; then CtrlMsg PreferencesReady. Without a reply only the message
    // goes out.
    void LoadFromLogin();

    int64_t OfflineTimestamp() const { return current_ ? current_->offline_timestamp : 0; }
    void SetOfflineTimestamp(int64_t seconds);
    BigInteger Coin() const;
    void SetCoin(const BigInteger& coin);

    // The record's timer table, made empty when missing (needs a current record: a default one is
    // made when there is none).
    NetTimerTable& GetNetTimers();
    // Queues the whole timer table for upload and announces it; sends nothing by itself.
    void SaveNetTimers();

    // The fields waiting for upload, in the order they were first queued.
    const std::vector<std::string>& PendingFields() const { return pending_; }
    // The argument is ignored (it is the application message's).
    void FlushAll(const std::any& ignored = {});
    void SendPending();

  private:
    Preferences& Record();
    void Queue(const char* field);
    // Fills the typed change and announces it under the field's key.
    template <class V>
    void SetField(V& field, V value, const char* name);
    // Announces a change made in place (a collection): null on both dispatchers.
    void AnnounceInPlace(const char* name);
    // The queued fields' values out of the current record.
    json::Json PendingData() const;

    std::optional<Preferences> current_;
    std::vector<std::string> pending_;
};

}  // namespace pelorim
