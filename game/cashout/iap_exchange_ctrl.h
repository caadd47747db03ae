// The fast-card cash-out's core. `IAPExchangeCtrl` unlocks the cash-out (a one-time purchase, or
// free time: a first window from the first opening of the hub and one weekday each week), cashes
// out one card at a time and queues the success tips; `IAPExchangeModel` keeps the per-card data
// of the save record and runs the weekly reset; `IAPExchangeRedSpot` answers the badge questions
// and announces when they may have changed.
//
// A cash-out is one request in flight (the shared `RedeemGate`): a server card sends
// C2S_redeem_spec_coin, a local card its spend, which completes it only when the server accepted
// it; each reply reaches the request it answers through the dispatcher's PendingReplies. The
// caller hears false when the loading overlay's 5 s pass without a reply, but the request stays
// pending (no second cash-out meanwhile) until its reply, a dropped link or the gate's time limit;
// a late acceptance within that is still booked and told with a toast. A request given up on
// keeps its place, so its reply books nothing and answers no later request; no spend is sent
// again while a given-up one is unanswered. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/subscription.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"
#include "game/data/shared_records.h"

namespace pelorim {

class FastCardVO;
class IAPVO;
class PreferencesMgr;

class IAPExchangeModel final : public BaseModel {
  public:
    static constexpr const char* Name = "IAPExchangeModel";

    // Seconds of free time left: the rest of the first window, or of the weekly free day when
    // that is longer; 0 when neither is running.
    int32_t GetFreeSecondsLeft() const;
    // The unlock product's row (ExchangeCommon "iapExchangeId"); a found row is kept.
    const IAPVO* GetUnlockIAPVO();
    std::string GetUnlockProductId();
    std::string GetUnlockPrice();
    // A new empty entry for every card without one, then the weekly reset.
    void EnsureCardData(const std::any& = {});
    // On the reset weekday, Wait cards finished on another day (whole days of the seconds count)
    // become available again.
    void WeeklyReset(const std::any& = {});

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void RemoveListener() override;

  private:
    PreferencesMgr* prefs_ = nullptr;
    std::shared_ptr<const IAPVO> unlockVO_;
    SubscriptionList subs_;
};

class IAPExchangeCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "IAPExchangeCtrl";
    static constexpr float OverlaySeconds = 5.0f;
    static constexpr float TipSpacingSeconds = 3.0f;
    static constexpr const char* LateSuccessToast = "Sent, please check the record";

    static IAPExchangeCtrl* Instance();

    bool IsUnlocked() const;
    bool IsUnlockedByFreeTime() const;
    bool IsWeeklyFreeNow() const;
    void BuyUnlock();
    // Cash-out of one card; `callback` (may be empty) hears true once the cash-out is booked and
    // false when it was refused, failed, or is still unanswered after the overlay's 5 s.
    void Exchange(std::shared_ptr<const FastCardVO> card, const std::string& account,
                  std::function<void(bool)> callback);
    bool HasPendingExchange() const { return pending_.card != nullptr; }
    void EnqueueSuccessTip(std::shared_ptr<const FastCardVO> card);
    size_t QueuedTipCount() const { return tips_.size(); }
    IAPExchangeModel* Model() const { return model_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    enum class Waiting { None, Redeem, Spend };
    struct Pending {
        std::shared_ptr<const FastCardVO> card;
        std::function<void(bool)> callback;
        std::string account;
        Waiting waiting = Waiting::None;
        float spend = 0;        // the change sent for a local card
        bool answered = false;  // the caller has heard its answer
        PendingReply reply{};
    };

    PendingReply SendRedeem(const FastCardVO& card, const std::string& account,
                            ReplyHandlers handlers);
    void OnRedeemReply(const NetMessage& message);
    void OnSpendReply(const NetMessage& message);
    void OnExchangeTimeout();
    void OnGateLost();
    // Books the cash-out in the card's entry and announces it (UICtrlMsg 100023).
    void Bookkeeping(const FastCardVO& card, const std::string& account);
    // Ends the pending exchange: the caller hears `ok` unless it already heard its answer; a late
    // success is told with a toast instead.
    void Finish(bool ok);
    void ShowNextSuccessTip();
    void OnSuccessTipClosed(const std::any&);
    void OnPurchaseDelivered(const std::any& item);

    IAPExchangeModel* model_ = nullptr;
    Pending pending_;
    // The last spend given up on, while its answer may still come.
    PendingReply givenUpSpend_;
    std::deque<std::shared_ptr<const FastCardVO>> tips_;
    float lastTipClosedAt_ = 0;
    TimerRecordPtr tipRetry_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class IAPExchangeRedSpot {
  public:
    static void Init(IAPExchangeModel* model);
    static void Dispose();
    // The lobby's fast-card badge stays off.
    static bool HasRedSpot() { return false; }
    static bool HasReadyCard();
    static bool HasNewCardRecord();
    static bool HasNewRewardRecord();
    static bool IsAccountMissing();
    static bool IsEmailMissing();
    // UICtrlMsg 100024.
    static void RaiseChanged();
};

}  // namespace pelorim
