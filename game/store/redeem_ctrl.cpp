/*
 * Sends the store's cash-out requests and follows each until it is answered or given up, and loads
 * the gift catalogue and the redeem records. The redeem methods build a message and pass it to
 * Send, which refuses it while its kind is busy, its card is unanswered or another redeem holds
 * the gate. A reply, a dropped link or a timeout then ends the wait through Lower, which frees the
 * kind and the gate together. Book follows an answer with the result text and fresh records.
 * Callbacks hold a weak reference to alive_, so they do nothing once the controller is disposed.
 */
#include "game/store/redeem_ctrl.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/cashout/redeem_gate.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/shell/feature_switches.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// Field names for C2S_info. Opening the page asks for both; afterwards a gift card redeem
// refreshes the first, a cash or balance redeem the second.
constexpr const char* kGiftsField = "gifts";
constexpr const char* kCashesField = "redeem_cashes";

// A type of its own because PerEngine is looked up by type. The offer is held there and not in a
// model, so it can be set before any PayPalCardModel exists.
struct TrialOfferSlot {
    PayPalCardModel::TrialOffer offer;
};

// Wording for the log lines. The switch has no default, so a compiler can warn about a kind added
// without a name; the last return covers a value outside the enum.
const char* KindName(RedeemCtrl::Kind kind) {
    switch (kind) {
        case RedeemCtrl::Kind::Gift:
            return "gift card";
        case RedeemCtrl::Kind::Cash:
            return "paypal card";
        case RedeemCtrl::Kind::SpecCoin:
            return "paypal balance";
        case RedeemCtrl::Kind::Convert:
            return "credit to USD";
    }
    return "redeem";
}

// Empty when no personal data is held; the redeem requests then go out with an empty number.
std::string Mobile() {
    const proto::Personal* personal = PlayerFacade::Instance()->GetPersonal();
    return personal ? personal->mobile : std::string();
}

// The redeem methods that use this call it before they check their argument, so it runs for a
// message with a wrong payload too.
void BeforeRedeem() {
    PreferencesMgr::Instance()->BeforeRedeemRequest();
}

}  // namespace

// ---- GiftCardModel

void GiftCardModel::SetGiftList(GiftGroupList groups) {
    // Rebuilt at once so that the offers match the list. The vector behind GetOffers is refilled
    // in place: references to it stay good, but iterators and pointers to its offers do not.
    giftList_ = std::move(groups);
    RebuildOffers();
}

// Built on first use. Before a catalogue has arrived this gives an empty vector, which stays until
// SetGiftList refills it.
const std::vector<GiftCardOffer>& GiftCardModel::GetOffers() {
    if (!offers_) RebuildOffers();
    return *offers_;
}

void GiftCardModel::RebuildOffers() {
    // Created before the early return below, because GetOffers dereferences it right after this
    // call even when there is no list.
    if (!offers_) offers_.emplace();
    offers_->clear();
    if (!giftList_) return;
    for (const proto::DiamondTypeCardData& group : *giftList_) {
        // A group without a provider keeps its gifts under an empty name; a PayPal group is left
        // out. From a PayPal group of 3 gifts and another group of 2 entries, one of them null, a
        // single offer results.
        const std::string provider = group.provider.value_or(std::string());
        if (provider == "PayPal" || !group.gifts) continue;
        for (const auto& gift : *group.gifts) {
            if (!gift) continue;
            GiftCardOffer offer;
            offer.id = gift->id;
            offer.label = gift->type.value_or(std::string());
            offer.provider = provider;
            offer.credit = gift->credit;
            offer.amount = gift->amount;
            offer.expire = static_cast<int32_t>(gift->expire);
            offers_->push_back(std::move(offer));
        }
    }
}

// ---- PayPalCardModel

void PayPalCardModel::SetTrialOffer(TrialOffer offer) {
    // An empty function is accepted and means no trial row: GetCards tests it before the call.
    PerEngine<TrialOfferSlot>().offer = std::move(offer);
}

void PayPalCardModel::OnReadData() {
    // With the switch off the rows stay unread, and GetCards can then return the trial row at
    // most.
    if (!FeatureSwitches().RedeemOn) return;
    redeemRows_ = RedeemVOModel::Instance()->GetVOList();
}

std::vector<std::shared_ptr<const RedeemVO>> PayPalCardModel::GetCards() const {
    // The offer is asked anew on each call, so the trial row appears and goes with its answer.
    // When there is one, it stands before the configured rows.
    const TrialOffer& trial = PerEngine<TrialOfferSlot>().offer;
    const std::optional<double> dollars = trial ? trial() : std::nullopt;
    if (!dollars) return redeemRows_;
    auto row = std::make_shared<RedeemVO>();
    // This id is how RedeemPayPalCard later recognises the trial and sets paypal_trial; a
    // configured row must not share it.
    row->id = TrialRowId;
    // The cast cuts the cents off: 5.99 becomes 5.
    row->amount = static_cast<int32_t>(*dollars);
    row->unit = "$";
    std::vector<std::shared_ptr<const RedeemVO>> cards{std::move(row)};
    cards.insert(cards.end(), redeemRows_.begin(), redeemRows_.end());
    return cards;
}

// ---- RedeemCtrl

void RedeemCtrl::Init() {
    // Dispose tests the same switch, so the teardown runs just where the set-up did, provided the
    // switch does not change in between.
    if (FeatureSwitches().RedeemOn) BaseCtrl::Init();
}

void RedeemCtrl::Dispose() {
    if (FeatureSwitches().RedeemOn) BaseCtrl::Dispose();
}

void RedeemCtrl::OnInit() {
    ModuleMgr* modules = ModuleMgr::Instance();
    // Either model may come back null; the gift list methods test giftCardModel_ before they use
    // it.
    giftCardModel_ = dynamic_cast<GiftCardModel*>(modules->GetModel(GiftCardModel::Name));
    payPalCardModel_ = dynamic_cast<PayPalCardModel*>(modules->GetModel(PayPalCardModel::Name));
}

void RedeemCtrl::OnDispose() {
    // Walks the entries by position, so the values of Kind must be the positions in busy_. Lower
    // also hands a request that is still unanswered to UnansweredRedeems, which keeps its card
    // blocked beyond this controller's teardown.
    for (size_t i = 0; i < busy_.size(); ++i) Lower(static_cast<Kind>(i));
    if (recordTimer_) recordTimer_->Dispose();
    recordTimer_.reset();
    giftLists_.clear();
    *alive_ = false;
    // Replacing the flag is what stops the old callbacks: they hold weak references and test
    // expired(), not the value. The new flag serves requests made after another Init.
    alive_ = std::make_shared<bool>(true);
    giftCardModel_ = nullptr;
    payPalCardModel_ = nullptr;
}

void RedeemCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    subs += ctrl->Subscribe(CtrlMsg::RedeemLoadRecords,
                            AnyListener(this, &RedeemCtrl::OnRedeemUIOpened));
    subs += ctrl->Subscribe(CtrlMsg::RedeemRequestInfo,
                            AnyListener(this, [this](const std::any& field) {
                                // The payload must be a std::string; a string literal put into the
                                // any would not match and would be ignored. A count of 1 asks at
                                // once, without the timer.
                                if (const auto* name = std::any_cast<std::string>(&field))
                                    FreshRedeemRecord(*name, 1);
                            }));
    subs +=
        ctrl->Subscribe(CtrlMsg::RedeemGiftCard, AnyListener(this, &RedeemCtrl::RedeemGiftCard));
    subs += ctrl->Subscribe(CtrlMsg::RedeemPayPalCard,
                            AnyListener(this, &RedeemCtrl::RedeemPayPalCard));
    subs += ctrl->Subscribe(CtrlMsg::ConvertCreditToUsd,
                            AnyListener(this, &RedeemCtrl::ConvertDiamondsToCash));
    subs +=
        ctrl->Subscribe(CtrlMsg::RedeemSpecCoin, AnyListener(this, &RedeemCtrl::RedeemSpecCoin));
}

void RedeemCtrl::OnRedeemUIOpened(const std::any&) {
    // The first-time flag is raised further down, so opening the page while the gifts switch is
    // off does not use up the one load.
    if (isRecordsRequested_ || !PlayerFacade::Instance()->IsGiftsSwitchOn()) return;
    RequestRedeemRecords(kGiftsField);
    RequestRedeemRecords(kCashesField);
    RequestGiftList();
    isRecordsRequested_ = true;
}

void RedeemCtrl::RequestRedeemRecords(const std::string& field) {
    proto::C2S_info info;
    // Limits the info request to one field. The redeem history goes out with it, and neither send
    // has a reply handler attached here.
    info.data.emplace().fields = {field};
    WSNetMgr* net = WSNetMgr::Instance();
    net->Send(info);
    net->Send(proto::C2S_redeem_history());
}

void RedeemCtrl::FreshRedeemRecord(const std::string& field, int32_t count) {
    // A single refresh leaves a running series alone. From a count of 2 on, the timer makes the
    // requests, spaced by RecordSpacingSeconds.
    if (count < 2) {
        RequestRedeemRecords(field);
        return;
    }
    // One timer serves both fields, so a new series replaces the one still running, even if that
    // one was for the other field.
    if (recordTimer_) recordTimer_->Dispose();
    recordTimer_.reset();
    Timer* timer = TimerUtil::GetTimer();
    if (!timer) return;
    std::weak_ptr<bool> alive = alive_;
    recordTimer_ =
        timer->AddRepeatTimer(count, RecordSpacingSeconds, [this, alive, field](TimerRecord&) {
            if (!alive.expired()) RequestRedeemRecords(field);
        });
}

void RedeemCtrl::RequestGiftList() {
    // A catalogue already held is not asked for again. The overload with a country has no such
    // test, which lets OnGiftList ask a second time.
    if (!giftCardModel_ || giftCardModel_->GiftList()) return;
    RequestGiftList(PlayerFacade::Instance()->GetRedeemCountry());
}

void RedeemCtrl::RequestGiftList(const std::string& country) {
    BeforeRedeem();
    // Set before the request goes out, so after a fallback the model names the fallback country.
    if (giftCardModel_) giftCardModel_->SetCountry(country);
    proto::C2S_gift_list message;
    message.data.emplace().country = country;
    // The cash-out features ask for the catalogue too: the store takes only the answers to its own
    // requests, each judged by the country it asked for.
    std::weak_ptr<bool> alive = alive_;
    ReplyHandlers handlers;
    handlers.onReply = [this, alive, country](const NetMessage& reply) {
        if (!alive.expired()) OnGiftList(reply, country);
    };
    // Clears out answered requests before a new one is added, so the list does not grow with each
    // request.
    std::erase_if(giftLists_, [](const PendingReply& asked) { return !asked.IsOutstanding(); });
    // An empty handle means that the message was not sent; there is then nothing to keep.
    if (PendingReply asked = WSNetMgr::Instance()->SendExpecting(
            message, std::string(proto::S2C_gift_list::TypeName), std::move(handlers)))
        giftLists_.push_back(std::move(asked));
}

void RedeemCtrl::OnGiftList(const NetMessage& message, const std::string& country) {
    auto* reply = dynamic_cast<proto::S2C_gift_list*>(message.get());
    if (!reply || !reply->err.empty() || !giftCardModel_) return;
    // Missing data, a missing list and a list without entries count alike as empty.
    const bool empty = !reply->data || !reply->data->gift_list || reply->data->gift_list->empty();
    // The country test ends the chain: an empty answer for another country leads to one request
    // for the fallback, and an empty answer to that is taken as an empty catalogue.
    if (empty && country != FallbackCountry) {
        RequestGiftList(FallbackCountry);
        return;
    }
    GiftGroupList groups;
    if (!empty)
        for (const auto& group : *reply->data->gift_list)
            if (group) groups.push_back(*group);
    // Passed as a copy, since the message below carries the groups too. The model comes first, so
    // listeners that read the offers find the new ones.
    giftCardModel_->SetGiftList(groups);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::RedeemRecordsChanged, std::any(groups));
}

ReplyHandlers RedeemCtrl::Handlers(Kind kind) {
    // Ordered by Index(kind), like kReplyType in Send. A new kind needs its entry at the same
    // position in both tables, or replies reach the wrong handler.
    static constexpr std::array<void (RedeemCtrl::*)(const NetMessage&), 4> kOnReply = {
        &RedeemCtrl::OnRedeem, &RedeemCtrl::OnRedeemCash, &RedeemCtrl::OnRedeemSpecCoin,
        &RedeemCtrl::OnCredit2USD};
    std::weak_ptr<bool> alive = alive_;
    ReplyHandlers handlers;
    handlers.onReply = [this, alive, kind](const NetMessage& message) {
        if (!alive.expired()) (this->*kOnReply[Index(kind)])(message);
    };
    // A dropped link ends the wait the same way as a timeout. Lower then keeps the card blocked,
    // because the server may have taken the request before the link went.
    handlers.onDropped = [this, alive, kind] {
        if (!alive.expired()) OnTimeout(kind);
    };
    // A request answered after it was given up is still its own: an acceptance is booked as an
    // answer in time would have been (the result text, the records asked for again); the
    // balances it carries are booked by the reply type's listeners either way.
    handlers.onLate = [this, alive, kind](const NetMessage& message) {
        // A null message counts as refused. The log line is written even after disposal, while
        // booking needs the live controller. TakeReply is not used here, since the entry was
        // lowered when the request was given up.
        const bool accepted = message && message->err.empty();
        LogUtil::LogWarning(std::string("[RedeemCtrl]late reply of a given-up ") + KindName(kind) +
                            " request: " + (accepted ? "accepted, booked" : "refused"));
        if (accepted && !alive.expired()) Book(kind, message);
    };
    return handlers;
}

// An answer in time comes here refused or accepted: PostResult picks the text, and the records are
// asked for in both cases. A late one gets here just when accepted.
void RedeemCtrl::Book(Kind kind, const NetMessage& message) {
    switch (kind) {
        case Kind::Gift:
            PostResult(message, GiftCardText);
            FreshRedeemRecord(kGiftsField, RecordRefreshCount);
            break;
        case Kind::Cash:
        case Kind::SpecCoin:
            PostResult(message, PayPalCardText);
            FreshRedeemRecord(kCashesField, RecordRefreshCount);
            break;
        // A conversion has no result text and no records to refresh; its reply does no more than
        // free the kind.
        case Kind::Convert:
            break;
    }
}

// True when the request went out. The tests run from the kind's own entry over the card to the
// shared gate, which comes last because taking it must be undone if the send fails. A refusal
// shows its toast here, so callers need not.
bool RedeemCtrl::Send(Kind kind, const proto::BaseC2SJsonProto& message, std::string card) {
    Busy& busy = busy_[Index(kind)];
    if (busy.up) {
        LogUtil::LogFormat("[RedeemCtrl]{0} redeem waits: one is in flight", KindName(kind));
        PlayerFacade::Instance()->ShowToast(BusyToast);
        return false;
    }
    // A redeem given up on may still be paid out: the card's second one waits for its answer.
    if (!card.empty() && UnansweredRedeems::IsUnanswered(card)) {
        LogUtil::LogFormat("[RedeemCtrl]{0} redeem waits: the card's last one is unanswered",
                           KindName(kind));
        PlayerFacade::Instance()->ShowToast(BusyToast);
        return false;
    }
    std::weak_ptr<bool> alive = alive_;
    // The entry's address identifies the holder, and Release must be given the same one. The
    // callback gives this kind's request up through OnTimeout, which does nothing until the entry
    // is up.
    if (UsesGate(kind) && !RedeemGate::TryAcquire(&busy, [this, alive, kind] {
            if (!alive.expired()) OnTimeout(kind);
        })) {
        LogUtil::LogFormat("[RedeemCtrl]{0} redeem waits: another redeem is in flight",
                           KindName(kind));
        PlayerFacade::Instance()->ShowToast(BusyToast);
        return false;
    }
    static constexpr std::array<std::string_view, 4> kReplyType = {
        proto::S2C_redeem::TypeName, proto::S2C_redeem_cash::TypeName,
        proto::S2C_redeem_spec_coin::TypeName, proto::S2C_credit2USD::TypeName};
    busy.reply = WSNetMgr::Instance()->SendExpecting(message, std::string(kReplyType[Index(kind)]),
                                                     Handlers(kind));
    if (!busy.reply) {
        // Not sent (offline, not logged in): nothing waits for a reply, the next tap may retry;
        // the player is told, as the cash-out screens tell it.
        if (UsesGate(kind)) RedeemGate::Release(&busy);
        LogUtil::LogWarning(std::string("[RedeemCtrl]") + KindName(kind) + " request not sent");
        PlayerFacade::Instance()->ShowToast(NoAnswerToast);
        return false;
    }
    // Raised after the send succeeded: an unsent request must not leave the kind busy with nothing
    // to end it.
    busy.up = true;
    busy.card = std::move(card);
    // Uses the unscaled timer, so a slowed or stopped game time does not stretch the wait. Without
    // a timer the request is ended by its reply, a dropped link or the gate's callback.
    if (Timer* timer = TimerUtil::GetUnscaledTimer())
        busy.timeout = timer->AddTimer(ReplyTimeoutSeconds, [this, alive, kind](TimerRecord&) {
            if (!alive.expired()) OnTimeout(kind);
        });
    return true;
}

void RedeemCtrl::Lower(Kind kind) {
    // Also works on an entry that is not up, as OnDispose relies on: its card is empty, so nothing
    // is kept.
    Busy& busy = busy_[Index(kind)];
    busy.up = false;
    // A request still unanswered (outstanding, or its link dropped first) is held: its reply
    // keeps its place, and no second one goes out while what it asked for is not known.
    if (!busy.card.empty() && busy.reply.IsUnanswered())
        UnansweredRedeems::Keep(busy.card, std::move(busy.reply));
    // Cleared after the handle may have been moved away, so the entry starts the next request
    // empty. With the timeout disposed of, an old timer cannot end a newer request of the same
    // kind.
    busy.reply = PendingReply();
    busy.card.clear();
    if (busy.timeout) busy.timeout->Dispose();
    busy.timeout.reset();
    if (UsesGate(kind)) RedeemGate::Release(&busy);
}

void RedeemCtrl::OnTimeout(Kind kind) {
    // The own timer, a dropped link and the gate can each call this for one request. The first one
    // lowers the entry and the others stop here, so the player sees one toast.
    if (!busy_[Index(kind)].up) return;
    LogUtil::LogWarning(std::string("[RedeemCtrl]") + KindName(kind) +
                        " request unanswered, given up");
    // Example: gift card 7 times out. Its handle is kept under its key, a new tap on card 7 gets
    // the busy toast, and card 8 can be sent.
    Lower(kind);
    PlayerFacade::Instance()->ShowToast(NoAnswerToast);
}

bool RedeemCtrl::TakeReply(Kind kind) {
    // Only the reply to the store's own request comes here (its PendingReply).
    if (!busy_[Index(kind)].up) return false;
    // Lowered before the caller books the reply, so a listener that reacts to the result by
    // starting another redeem finds the kind and the gate free.
    Lower(kind);
    return true;
}

void RedeemCtrl::RedeemGiftCard(const std::any& arg) {
    const auto* request = std::any_cast<GiftCardRedeemRequest>(&arg);
    BeforeRedeem();
    if (!request) return;
    proto::C2S_redeem message;
    auto& data = message.data.emplace();
    data.id = request->offer.id;
    data.redeem_email = request->email;
    data.mobile = Mobile();
    // The key is made from the card type and id, so an unanswered redeem blocks its own card and
    // leaves the other gift cards open.
    if (Send(Kind::Gift, message,
             UnansweredRedeems::Key(UnansweredRedeems::GiftCard, request->offer.id)))
        LogUtil::LogFormat("[RedeemCtrl]gift card {0} redeem sent", request->offer.id);
}

void RedeemCtrl::RedeemPayPalCard(const std::any& arg) {
    const auto* request = std::any_cast<PayPalCardRedeemRequest>(&arg);
    BeforeRedeem();
    if (!request || !request->row) return;
    PlayerFacade* player = PlayerFacade::Instance();
    proto::C2S_redeem_cash message;
    auto& data = message.data.emplace();
    // The row's dollars are multiplied by the player's rate: with a rate of 100, a row of 5 sends
    // 500.
    data.amount = player->GetUsdRate() * request->row->amount;
    data.country = player->GetRedeemCountry();
    data.mobile = Mobile();
    data.USD = true;
    data.redeem_email = request->email;
    data.paypal_trial = request->row->id == PayPalCardModel::TrialRowId;
    if (Send(Kind::Cash, message,
             UnansweredRedeems::Key(UnansweredRedeems::CashCard, request->row->id)))
        LogUtil::LogFormat("[RedeemCtrl]paypal card {0} redeem sent", request->row->id);
}

void RedeemCtrl::RedeemSpecCoin(const std::any& arg) {
    const auto* request = std::any_cast<SpecCoinRedeemRequest>(&arg);
    BeforeRedeem();
    if (!request) return;
    proto::C2S_redeem_spec_coin message;
    auto& data = *message.data;
    data.amount = request->amount;
    data.redeem_email = request->email;
    data.mobile = Mobile();
    data.type = "PP";
    data.country = PlayerFacade::Instance()->GetRedeemCountry();
    // The balance has no card id, so its redeems share the key with 0: one unanswered redeem
    // blocks the next, whatever its amount.
    if (Send(Kind::SpecCoin, message, UnansweredRedeems::Key(UnansweredRedeems::Balance, 0)))
        LogUtil::Log("[RedeemCtrl]paypal balance redeem sent");
}

void RedeemCtrl::ConvertDiamondsToCash(const std::any&) {
    proto::C2S_credit2USD message;
    // The same number goes into the message and the key, so an unanswered conversion blocks
    // another one of the same cost.
    const auto credit = static_cast<int32_t>(PlayerFacade::Instance()->GetGiftExchangeCost());
    message.data.emplace().credit = credit;
    Send(Kind::Convert, message, UnansweredRedeems::Key(UnansweredRedeems::Conversion, credit));
}

void RedeemCtrl::PostResult(const NetMessage& message, const char* successText) {
    // An empty err means success; otherwise the server's own text is shown as it came. The message
    // must not be null, which the callers have checked.
    const std::string text = message->err.empty() ? std::string(successText) : message->err;
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::RedeemResult, std::any(text));
}

void RedeemCtrl::OnRedeem(const NetMessage& message) {
    // A null message leaves the request waiting for its timeout. TakeReply fails once the entry is
    // down, which keeps one request from being booked twice.
    if (message && TakeReply(Kind::Gift)) Book(Kind::Gift, message);
}

void RedeemCtrl::OnRedeemCash(const NetMessage& message) {
    if (message && TakeReply(Kind::Cash)) Book(Kind::Cash, message);
}

void RedeemCtrl::OnRedeemSpecCoin(const NetMessage& message) {
    if (message && TakeReply(Kind::SpecCoin)) Book(Kind::SpecCoin, message);
}

void RedeemCtrl::OnCredit2USD(const NetMessage& message) {
    // The result of TakeReply is not needed, since there is nothing to book for a conversion.
    if (message) TakeReply(Kind::Convert);
}

}  // namespace pelorim
