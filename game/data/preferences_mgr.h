// The save-record manager: keeps the player's save record (`Preferences`) in step with the
// server and holds the account's USD and credit balances.
//
// Every feature changes the record only through the accessors: a scalar setter handed a new value
// fills the shared `ValueChange` of its type, stores the value in the typed mirror and the record,
// queues the field for upload, then fires the typed event and the plain one under
// "Preferences_" + the field name; the present value does nothing. A collection is changed in
// place after Get F and announced by Save F, which queues the collection itself, so the upload
// carries its content at drain time. Two loop timers drain the queued fields into one reusable
// `C2S_preferences` after raising `data_ver`; going to the background and shutting down send
// everything at once. A send the connection refuses keeps the data for the next tick.
//
// The manager installs itself as the framework's save record (`PreferencesStore`) from the moment
// it is made, so the login, offline and timer code of the connection work on this record.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/core/big_integer.h"
#include "framework/core/dispatchers.h"
#include "framework/core/mgr.h"
#include "framework/core/subscription.h"
#include "framework/core/timer.h"
#include "framework/net/preferences_store.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "game/data/money_conf_pos.h"
#include "game/data/pending_upload_queue.h"
#include "game/data/preferences_record.gen.h"

namespace pelorim {

class InfoModel;

// The upload periods in seconds, taken once when the timers are made at start-up.
struct PreferencesSyncIntervals {
    float slow = 20.0f;
    float fast = 10.0f;
};

class PreferencesMgr final : public BaseMgr<PreferencesMgr>, public PreferencesStore {
  public:
    static constexpr const char* Name = "PreferencesMgr";
    static constexpr const char* UploadType = "C2S_preferences";

    PreferencesMgr() = default;
    ~PreferencesMgr() override;

    // Life cycle of the manager list.
    void Construct() override;
    void Init() override;
    void StartUp() override;
    void DisposeBefore() override;
    void Dispose() override;
    void AddListener();
    void RemoveListener();
    // Weak-network switch on: 20 s and 10 s; off: 2 s and the frame interval + 0.1 s.
    void ApplySyncIntervals();
    const PreferencesSyncIntervals& SyncIntervals() const { return intervals_; }

    // Record.
    // The login reply held by LoginModel: its basic USD and credit become the balances (no
    // message), its "preferences" the record (a new default record when it has none or it does
    // not read), then the mirror, then CtrlMsg PreferencesReady. Nothing is queued.
    void LoadFromLogin();
    // The held record; null before LoadFromLogin.
    Preferences* GetPreferences() { return preferences_ ? &*preferences_ : nullptr; }
    // Copies every scalar field of the record into the mirror; no events, no upload.
    void MirrorRecord();

#include "game/data/preferences_accessors.gen.inc"

    // Upload.
    void QueueChange(const std::string& field, json::Json value) {
        queue_.QueueSlow(field, std::move(value));
    }
    void QueueUrgentChange(const std::string& field, json::Json value) {
        queue_.QueueFast(field, std::move(value));
    }
    // Replaces a present key in place, else appends it.
    void WriteUploadField(const std::string& field, json::Json value) {
        queue_.WriteField(field, std::move(value));
    }
    void WriteUploadFieldAndSend(const std::string& field, json::Json value);
    void SendPending();
    void ClearUploadData();
    // Drains the fast list, then the slow one, then sends; the argument is ignored.
    void FlushAll(const std::any& ignored) override;
    using PreferencesStore::FlushAll;
    // Nothing to do before a redeem request; kept for the redeem controller's call.
    void BeforeRedeemRequest() {}
    // The data of the reusable upload message (the fields waiting to go up).
    const json::Json& UploadData() const {
        return uploadMsg_.data;
    }
    size_t SlowListCount() const {
        return queue_.SlowCount();
    }
    size_t FastListCount() const {
        return queue_.FastCount();
    }

    // The framework's view of the record.
    bool HasRecord() const override {
        return preferences_.has_value();
    }
    json::Json RecordJson() const override;
    std::optional<json::Json> NormalizeRecord(const json::Json& j) const override;

    // Money: the balances the server sent and the change requests.
    double GetUsd() const {
        return usd_;
    }
    int32_t GetCredit() const {
        return credit_;
    }
    // The balance from the server: `usd` and the account info's basic "USD"; ModelMsg CashChanged
    // even when unchanged.
    void SetUsd(double value);
    // A rise of 1 or more adds to `acc_credit` (queued); ModelMsg DiamondsChanged even when
    // unchanged.
    void SetCredit(int32_t value);
    // The change requests. Each request that went out is registered for its reply
    // (pending_replies.h) with `handlers`: the returned handle is outstanding (true) when it was
    // sent, empty (false) offline or when the connection refused it. A caller that waits for
    // nothing drops the handle; its reply is then still its own and reaches nobody else's request.
    PendingReply SendUsdChange(float change, const MoneyConfRow& row, const std::string& tag,
                               const MoneyConfRow& dayLimitRow, const std::string& dayLimitTag,
                               const MoneyConfRow* totalLimitRow, const std::string& totalLimitTag,
                               int32_t times = 1, ReplyHandlers handlers = {});
    PendingReply SendCreditChange(int32_t change, const MoneyConfRow& row, const std::string& tag,
                                  int32_t times = 1, ReplyHandlers handlers = {});
    // Without "conf_pos": "from" is the row's table name, or the given text.
    PendingReply SendCreditChange(int32_t change, const MoneyConfRow& row, int32_t times,
                                  ReplyHandlers handlers = {});
    PendingReply SendCreditChange(int32_t change, const std::string& from, int32_t times,
                                  ReplyHandlers handlers = {});
    // Its reply echoes the change: unless `handlers` say otherwise, a reply with another change
    // is not taken for this request.
    PendingReply SendSpecCoinChange(float change, const MoneyConfRow& row, const std::string& tag,
                                    ReplyHandlers handlers = {});
    static json::Json MakeConfPos(const MoneyConfRow& row, const std::string& tag) {
        return MakeMoneyConfPos(row, tag);
    }
    // Reports a credit spend of SendCreditChange with its row (the "from" text and the negative
    // change) to the analytics; the application installs the spent-credits app event at start-up
    // (the analytics sit above this layer). Without one the spend is logged.
    using SpentCreditsReporter = std::function<void(const std::string& from, int32_t change)>;
    void SetSpentCreditsReporter(SpentCreditsReporter reporter) {
        spentCredits_ = std::move(reporter);
    }
    void OnInfo(const NetMessage& message);
    void OnUpdateUsd(const NetMessage& message);
    void OnUpdateCredit(const NetMessage& message);
    void OnUpdateSpecCoin(const NetMessage& message);

  private:
    enum class UploadMode { Queue, Direct };

    Preferences& Record();
    DataChangeDispatcher* DataChange();
    void OnAppPaused(const std::any& ignored);
    // One line naming the upload's keys and its size; the values (accounts, e-mails) stay out.
    void LogUpload(const char* what) const;
    bool IsOnlineForMoney() const;

    template <class V>
    void SetScalar(V& mirror, V value, V& recordField, const char* field, const char* key,
                   UploadMode mode);
    void SetBig(BigInteger& mirror, const BigInteger& value,
                std::optional<std::string>& recordField, const char* field, const char* key);
    void SaveCollection(const char* field, const char* key);
    template <class V>
    void Announce(const char* key, ValueChange<V>* change);

    std::optional<Preferences> preferences_;
    PreferencesMirror mirror_;
    double usd_ = 0;
    int32_t credit_ = 0;
    InfoModel* infoModel_ = nullptr;
    DataChangeDispatcher* dataChange_ = nullptr;
    PreferencesSyncIntervals intervals_;
    proto::C2S_preferences uploadMsg_;
    // Before Init a change goes straight into the upload data; a collection queued by reference
    // is read from the record when it is drained.
    PendingUploadQueue queue_{uploadMsg_.data, PendingUploadQueue::BeforeInit::WriteThrough,
                              [this](const std::string& field) {
                                  return preferences_ ? PreferencesFieldJson(*preferences_, field)
                                                      : json::Json();
                              }};
    SpentCreditsReporter spentCredits_;
    // The server-message and pause listeners, from Init to Dispose.
    SubscriptionList subscriptions_;
};

}  // namespace pelorim
