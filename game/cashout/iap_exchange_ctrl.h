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
// keeps its place and answers no later request; its acceptance, when it comes, is booked as in
// time and told with the same toast, its refusal books nothing. No spend, and no redeem of the
// same card, is sent again while a given-up one is unanswered, and a card already cashed out is
// not sent again. A server card's top-up (its value less its denomination, priced when its redeem
// was sent, and with the card's row as its source) is owed from its redeem's acceptance until the
// server took it or refused it for good. One that could not go out, was refused for a passing
// reason ("not saved", not logged in, a balance too low) or whose link dropped before its answer
// is kept across a restart and goes out again after the next login: the server books the
// difference with the redeem and takes it once, so a top-up it took already is refused then, and
// that settles it. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/json_record.h"
#include "framework/core/subscription.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"
#include "game/data/money_conf_pos.h"
#include "game/data/shared_records.h"

namespace pelorim {

class FastCardVO;
class IAPVO;
class PreferencesMgr;

// A server card's top-up (the difference between its value and its denomination) that the
// player's balance still owes after the card's redeem was accepted. Kept in the model's storage
// until the server took it or refused it for good, so a drop, a refusal for a passing reason or a
// restart between the redeem and the top-up debits the balance once all the same.
struct OwedTopUp {
    int64_t id = 0;
    int32_t card = 0;
    // As priced when the redeem was sent.
    float change = 0;
    // The card's row as the redeem named it: the top-up's source even before the tables are read.
    // Empty in an entry of an earlier version, which takes the row from the table.
    std::string table;
    int32_t index = 0;
};
PELORIM_JSON_RECORD(OwedTopUp, id, card, change, table, index)

struct OwedTopUpBook {
    std::vector<OwedTopUp> topUps;
    int64_t nextId = 1;
};
PELORIM_JSON_RECORD(OwedTopUpBook, topUps, nextId)

class IAPExchangeModel final : public BaseModel {
  public:
    static constexpr const char* Name = "IAPExchangeModel";
    using BaseModel::Save;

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
    // The top-ups still owed by the logged-in player (read from storage on first use after each
    // login). `Owe` and `Settle` store the change at once.
    const std::vector<OwedTopUp>& OwedTopUps();
    OwedTopUp Owe(int32_t card, float change, const MoneyConfRow& source);
    void Settle(int64_t id);

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void RemoveListener() override;

  private:
    OwedTopUpBook& Owed();

    PreferencesMgr* prefs_ = nullptr;
    std::shared_ptr<const IAPVO> unlockVO_;
    SubscriptionList subs_;
    OwedTopUpBook owed_;
    // The user whose owed top-ups `owed_` holds; empty before the first read.
    std::string owedOf_;
};

class IAPExchangeCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "IAPExchangeCtrl";
    static constexpr float OverlaySeconds = 5.0f;
    static constexpr float TipSpacingSeconds = 3.0f;
    static constexpr const char* LateSuccessToast = "Sent, please check the record";
    // The server's refusals of a top-up that leave it owed (the local server's texts).
    static constexpr const char* PassingTopUpRefusals[] = {"not saved", "not logged in",
                                                           "balance too low"};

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
    struct TopUpPrice {
        float change = 0;
        MoneyConfRow source;
    };
    struct Pending {
        std::shared_ptr<const FastCardVO> card;
        std::function<void(bool)> callback;
        std::string account;
        Waiting waiting = Waiting::None;
        float spend = 0;        // the change sent for a local card
        TopUpPrice topUp;       // a server card's top-up, priced as its redeem went out
        bool answered = false;  // the caller has heard its answer
        PendingReply reply{};
    };

    PendingReply SendRedeem(const FastCardVO& card, const std::string& account,
                            ReplyHandlers handlers);
    void OnRedeemReply(const NetMessage& message);
    void OnSpendReply(const NetMessage& message);
    // The answer to a cash-out given up on: an acceptance is booked as in time.
    void OnLateReply(const FastCardVO& card, const std::string& account, Waiting waiting,
                     const TopUpPrice& topUp, const NetMessage& message);
    // A server card's top-up as the card is priced now.
    static TopUpPrice PriceTopUp(const FastCardVO& card);
    // The redeem of a server card was accepted: its top-up is owed, then sent.
    void OweTopUp(const FastCardVO& card, const TopUpPrice& topUp);
    // Sends every owed top-up not already out (after a login, and when one is owed).
    void SendOwedTopUps(const std::any& = {});
    // An acceptance or a refusal for good settles the top-up; a passing refusal keeps it owed.
    void OnTopUpReply(int64_t id, const NetMessage& message);
    static bool IsPassingRefusal(const std::string& err);
    void OnExchangeTimeout();
    void OnGateLost();
    // Books the cash-out in the card's entry and announces it (UICtrlMsg 100023).
    static void Bookkeeping(const FastCardVO& card, const std::string& account);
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
    // The owed top-ups out now, by their id: one is not sent again before its answer or its
    // link's drop.
    std::map<int64_t, PendingReply> topUps_;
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
