// The redeem store's server side: `RedeemCtrl` sends the store's requests (the record lists, the
// gift-card catalogue, the gift-card, PayPal-card and PayPal-balance redeems and the
// diamond-to-cash conversion) on the controller messages its screens post, and answers every redeem
// with one result text (CtrlMsg::RedeemResult). `GiftCardModel` keeps the gift-card catalogue of
// one country and the offers made from it; `PayPalCardModel` the PayPal card amounts of the Redeem
// table, with the PayPal trial's first cash-out first while the trial offers it.
//
// One request of each kind is in flight at a time: its busy flag goes up only once the request
// went out, and comes down with its reply or after ReplyTimeoutSeconds without one, so a lost
// request never locks the kind for the rest of the run. The replies name no request, and the
// gift-card, PayPal-balance and catalogue replies (S2C_redeem, S2C_redeem_spec_coin,
// S2C_gift_list) also answer other features' requests: each reply reaches the request it answers
// through the dispatcher's PendingReplies, and a request given up on keeps its place, so its late
// reply is never taken for another; an acceptance that comes late is booked as in time. The
// gift-card and PayPal-balance redeems also hold the shared RedeemGate (one cash-out redeem at a
// time) while in flight, and every redeem or conversion given up on holds back the next one of
// what it pays (the gift card, the PayPal card's row, the balance, the diamonds converted) until
// its reply (UnansweredRedeems). A request held back, given up on, or that could not go out (the
// link down) is told with the cash-out screens' toast. Everything here exists only with the redeem
// store's build switch on. Main thread only.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/subscription.h"
#include "framework/core/timer.h"
#include "framework/net/protocol/proto_records.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"

namespace pelorim {

class RedeemVO;
namespace proto {
class BaseC2SJsonProto;
}

// One redeemable gift card: a copy of one gift of the catalogue with its group's provider; the
// gift's `type` text is its label.
struct GiftCardOffer {
    int32_t id = 0;
    std::string label;
    std::string provider;
    int32_t credit = 0;  // the price in diamonds
    double amount = 0;   // the face value
    int32_t expire = 0;
};

// The request records the e-mail step posts to RedeemCtrl.
struct GiftCardRedeemRequest {
    std::string email;
    GiftCardOffer offer;
};
struct PayPalCardRedeemRequest {
    std::string email;
    std::shared_ptr<const RedeemVO> row;
};
struct SpecCoinRedeemRequest {
    std::string email;
    float amount = 0;  // the cash-out's USD value
};
// Opens the e-mail step on the PayPal-balance cash-out.
struct PPRedeemRequest {};

using GiftGroupList = std::vector<proto::DiamondTypeCardData>;

class GiftCardModel final : public BaseModel {
  public:
    static constexpr const char* Name = "GiftCardModel";

    const std::string& Country() const { return country_; }
    void SetCountry(std::string country) { country_ = std::move(country); }
    // The groups of the last accepted gift list; none until one arrived.
    const std::optional<GiftGroupList>& GiftList() const { return giftList_; }
    void SetGiftList(GiftGroupList groups);
    // Built from the gift list on first use.
    const std::vector<GiftCardOffer>& GetOffers();
    // Every gift of every group in order, but the groups of the provider "PayPal" (cashed out on
    // the PayPal tab instead).
    void RebuildOffers();

  protected:
    void OnInit() override { country_.clear(); }
    void OnDispose() override {}

  private:
    std::string country_;
    std::optional<GiftGroupList> giftList_;
    std::optional<std::vector<GiftCardOffer>> offers_;
};

class PayPalCardModel final : public BaseModel {
  public:
    static constexpr const char* Name = "PayPalCardModel";
    // The trial card's row id.
    static constexpr int32_t TrialRowId = -1;
    // Dollars of the PayPal trial's first cash-out while it is available, else nothing. The
    // trial feature installs it for its engine; without it no trial card is listed.
    using TrialOffer = std::function<std::optional<double>()>;
    static void SetTrialOffer(TrialOffer offer);

    // The rows to list: the trial card (id -1, the trial's dollars as a whole number, unit "$")
    // first while the trial offers it, then the table's rows in order.
    std::vector<std::shared_ptr<const RedeemVO>> GetCards() const;
    const std::vector<std::shared_ptr<const RedeemVO>>& RedeemRows() const { return redeemRows_; }

  protected:
    void OnInit() override {}
    void OnReadData() override;
    void OnDispose() override {}

  private:
    std::vector<std::shared_ptr<const RedeemVO>> redeemRows_;
};

class RedeemCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "RedeemCtrl";
    static constexpr float ReplyTimeoutSeconds = 15.0f;
    static constexpr float RecordSpacingSeconds = 2.0f;
    static constexpr int32_t RecordRefreshCount = 5;
    static constexpr const char* FallbackCountry = "US";
    // What the cash-out screens show when a request is held back, and when one goes unanswered
    // or cannot go out.
    static constexpr const char* BusyToast = "Please wait, a cash-out is in progress.";
    static constexpr const char* NoAnswerToast = "Network error, request failed.";
    static constexpr const char* GiftCardText =
        "Congratulations!You have successfully redeemed! The gift card will reach your account "
        "in 3~7 Days!";
    static constexpr const char* PayPalCardText =
        "Congratulations!You have successfully redeemed! The paypal card will reach your account "
        "in 3~7 Days!";

    enum class Kind { Gift = 0, Cash, SpecCoin, Convert };

    // Init and Dispose do nothing with the redeem store switched off.
    void Init() override;
    void Dispose() override;

    bool IsBusy(Kind kind) const { return busy_[Index(kind)].up; }
    bool IsRecordsRequested() const { return isRecordsRequested_; }
    GiftCardModel* giftCardModel() const { return giftCardModel_; }
    PayPalCardModel* payPalCardModel() const { return payPalCardModel_; }

    void OnRedeemUIOpened(const std::any& = {});
    // `count` below 2 asks once at once; more asks `count` times, RecordSpacingSeconds apart,
    // replacing a refresh that is still running.
    void FreshRedeemRecord(const std::string& field, int32_t count);
    // C2S_info with only `field`, then C2S_redeem_history.
    void RequestRedeemRecords(const std::string& field);
    // Asks for the catalogue of the player's country while none has arrived.
    void RequestGiftList();
    void RequestGiftList(const std::string& country);
    void RedeemGiftCard(const std::any& request);
    void RedeemPayPalCard(const std::any& request);
    void RedeemSpecCoin(const std::any& request);
    void ConvertDiamondsToCash(const std::any& = {});

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    struct Busy {
        bool up = false;
        TimerRecordPtr timeout;
        PendingReply reply;
        // The card a server-card redeem in flight pays out (UnansweredRedeems), or empty.
        std::string card;
    };
    static size_t Index(Kind kind) { return static_cast<size_t>(kind); }
    static bool UsesGate(Kind kind) { return kind == Kind::Gift || kind == Kind::SpecCoin; }
    // Sends the request of `kind` unless one is in flight (or, for the gated kinds, the gate is
    // taken, or `card`'s redeem given up on is still unanswered); the flag goes up only when the
    // request went out.
    bool Send(Kind kind, const proto::BaseC2SJsonProto& message, std::string card = {});
    ReplyHandlers Handlers(Kind kind);
    // The store's part of a reply of `kind` to its own request, in time or late: the result text
    // and, for a redeem, the records asked for again.
    void Book(Kind kind, const NetMessage& message);
    // True when a reply of `kind` answers the store's own request; the flag is then down.
    bool TakeReply(Kind kind);
    void Lower(Kind kind);
    void OnTimeout(Kind kind);
    // The answer to the catalogue request for `country`.
    void OnGiftList(const NetMessage& message, const std::string& country);
    void OnRedeem(const NetMessage& message);
    void OnRedeemCash(const NetMessage& message);
    void OnRedeemSpecCoin(const NetMessage& message);
    void OnCredit2USD(const NetMessage& message);
    void PostResult(const NetMessage& message, const char* successText);

    GiftCardModel* giftCardModel_ = nullptr;
    PayPalCardModel* payPalCardModel_ = nullptr;
    bool isRecordsRequested_ = false;
    // The catalogue requests still unanswered.
    std::vector<PendingReply> giftLists_;
    std::array<Busy, 4> busy_{};
    TimerRecordPtr recordTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pelorim
