// The cash-out state the server counts. `Exchange_CommonModel` asks for the redeem counters of
// every activity card and diamond redeem row once the configuration tables are parsed and then
// every 60 s, keeps the replies by row id, can raise a counter, and keeps the gift-card catalogue
// of the player's country (from the answers to its own catalogue requests only: the redeem store
// asks for one too). `Exchange_CommonCtrl` offers an activity card's missions, state and
// denomination. Both live for the whole run. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/subscription.h"
#include "framework/core/timer.h"
#include "framework/net/protocol/proto_records.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"
#include "game/data/shared_records.h"

namespace pelorim {

class PreferencesMgr;

// `CardConditionData` and `DiamondCardData` are the shared records of game/data.

class Exchange_CommonModel final : public BaseModel {
  public:
    static constexpr const char* Name = "Exchange_CommonModel";
    static constexpr const char* DailyCardPrefix = "PayPalCard_Daily";
    static constexpr const char* GlobalCardPrefix = "PayPalCard_Global";
    static constexpr const char* DailyDiamondPrefix = "Diamond_Daily";
    static constexpr const char* DailyType = "daily";
    static constexpr const char* PermanentType = "permanent";
    static constexpr const char* FallbackCountry = "US";
    static constexpr float PollSeconds = 60.0f;

    using Counter = proto::S2C_get_counter_data;
    using CounterTable = std::map<int32_t, Counter>;

    // Asks for the counters and the catalogue, then polls the counters every 60 s; a running
    // poll is cancelled first, so a second start never leaves two loops.
    void StartPolling(const std::any& = {});
    void StopPolling();
    bool IsPolling() const { return pollRecord_ != nullptr; }
    // Every activity card's daily and permanent counter, then every diamond row's daily one.
    void RequestCounters();
    // Raises a stored counter (a reply of one of the tables) by `amount` and tells the server.
    void AddDailyCounter(Counter* reply, int32_t amount);
    void AddGlobalCounter(int32_t cardId, int32_t amount);
    void RequestGiftList(const std::string& country);
    // Dollars per diamond of the first catalogue entry; 0 without one or when its credit is not
    // positive.
    float GetGiftRate() const;
    // UICtrlMsg 200000 with a card id: one more exchange of that card in the save record.
    void CountExchange(const std::any& cardId);

    const CounterTable& DailyCardCounters() const { return dailyCardCounters_; }
    const CounterTable& GlobalCardCounters() const { return globalCardCounters_; }
    const CounterTable& DailyDiamondCounters() const { return dailyDiamondCounters_; }
    CounterTable& DailyCardCounters() { return dailyCardCounters_; }
    CounterTable& DailyDiamondCounters() { return dailyDiamondCounters_; }
    const std::vector<DiamondCardData>& GiftCards() const { return giftCards_; }
    const std::string& GiftCountry() const { return giftCountry_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void RemoveListener() override;

  private:
    void OnGiftsSwitchChanged(const std::any&);
    void OnCounterReply(const NetMessage& message);
    // The answer to the catalogue request for `country`.
    void OnGiftListReply(const NetMessage& message, const std::string& country);
    void SendAdd(const std::string& name, const char* type, int32_t amount);

    CounterTable dailyCardCounters_;
    CounterTable globalCardCounters_;
    CounterTable dailyDiamondCounters_;
    std::vector<DiamondCardData> giftCards_;
    std::string giftCountry_;
    // The catalogue requests still unanswered.
    std::vector<PendingReply> giftLists_;
    engine::Ref<Timer> pollTimer_;
    TimerRecordPtr pollRecord_;
    PreferencesMgr* prefs_ = nullptr;
    SubscriptionList subs_;
};

class Exchange_CommonCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "Exchange_CommonCtrl";

    static Exchange_CommonCtrl* Instance();

    // The card's missions that have a row, in the card's order; empty without a card row.
    std::vector<CardConditionData> GetCardConditions(int32_t cardId) const;
    // Condition_Invalid without a card row.
    CardState_Common GetCardState(int32_t cardId) const;
    // 0 without a card row.
    float GetCardDenomination(int32_t cardId) const;
    // Opens the shared e-mail step for a PayPal cash-out of the activity card; `callback` (may be
    // empty) later hears whether the server accepted it. Nothing without a card row.
    void StartCardRedeem(int32_t cardId, std::function<void(bool)> callback);
    Exchange_CommonModel* Model() const { return model_; }

  protected:
    void OnInit() override;
    void OnDispose() override;

  private:
    Exchange_CommonModel* model_ = nullptr;
};

}  // namespace pelorim
