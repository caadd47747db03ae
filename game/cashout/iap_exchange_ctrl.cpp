#include "game/cashout/iap_exchange_ctrl.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/session.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/protocol/purchase_records.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/iap_card_rules.h"
#include "game/cashout/redeem_gate.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_invite_helper.h"
#include "game/platform/iap_ctrl.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

constexpr int64_t kDaySeconds = 86400;
constexpr const char* kSuccessTipsUI = "IAPExchangeSuccessTipsUI";

PreferencesMgr* Prefs() {
    return PreferencesMgr::Instance();
}

bool GiftsOn() {
    return PlayerFacade::Instance()->IsGiftsSwitchOn();
}

std::shared_ptr<const FastCardVO> FastCardRow(int32_t id) {
    FastCardVOModel* table = FastCardVOModel::Instance();
    return table->HasId(id) ? table->GetVO(id) : nullptr;
}

IAPExchangeCtrl*& IapCtrlSlot() {
    return EngineSlot<IAPExchangeCtrl, IAPExchangeCtrl*>();
}
struct IAPRedSpotState {
    IAPExchangeModel* model = nullptr;
    SubscriptionList subs;
};

// The rest of the weekly free day when today is that day, else 0.
int64_t WeeklyFreeRest() {
    const DateTime now = IAPCardRules::GetNowDate();
    if (IAPCardRules::Weekday(now) != ExchangeCommonVOStatic::Instance()->WeeklyFreeTime) return 0;
    return kDaySeconds - IAPCardRules::SecondsOfDay(now);
}

int64_t FirstWindowRest() {
    return Prefs()->GetFreeBeginTime() + IAPCardRules::GetFirstFreeSeconds() -
           IAPCardRules::GetNowSeconds();
}

}  // namespace

// ---- IAPExchangeModel

void IAPExchangeModel::OnInit() {
    prefs_ = PreferencesMgr::Instance();
}

void IAPExchangeModel::OnDispose() {
    prefs_ = nullptr;
    unlockVO_.reset();
    owed_ = OwedTopUpBook{};
    owedOf_.clear();
}

void IAPExchangeModel::AddListener() {
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    subs_ += ctrl->Subscribe(CtrlMsg::LaunchEnterLobby,
                             AnyListener(this, &IAPExchangeModel::EnsureCardData));
    subs_ += ctrl->Subscribe(CtrlMsg::ServerSwitchesChanged,
                             AnyListener(this, &IAPExchangeModel::WeeklyReset));
}

void IAPExchangeModel::RemoveListener() {
    subs_.Clear();
}

int32_t IAPExchangeModel::GetFreeSecondsLeft() const {
    const int64_t left = std::max(FirstWindowRest(), WeeklyFreeRest());
    return left <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
}

const IAPVO* IAPExchangeModel::GetUnlockIAPVO() {
    if (!unlockVO_) {
        const int32_t id = ExchangeCommonVOStatic::Instance()->iapExchangeId;
        IAPVOModel* table = IAPVOModel::Instance();
        if (table->HasId(id)) unlockVO_ = table->GetVO(id);
    }
    return unlockVO_.get();
}

std::string IAPExchangeModel::GetUnlockProductId() {
    const IAPVO* row = GetUnlockIAPVO();
    return row ? IAPCtrl::GetProductId(*row) : std::string();
}

std::string IAPExchangeModel::GetUnlockPrice() {
    IAPCtrl* iap = IAPCtrl::Instance();
    const std::string productId = GetUnlockProductId();
    return iap && !productId.empty() ? iap->GetPriceText(productId) : std::string();
}

void IAPExchangeModel::EnsureCardData(const std::any&) {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    auto& cards = prefs->GetIapCardDic();
    bool added = false;
    for (const auto& row : FastCardVOModel::Instance()->GetVOList()) {
        if (!row || cards.count(row->id)) continue;
        cards[row->id] = IAPCardData{};
        added = true;
    }
    if (added) prefs->SaveIapCardDic();
    WeeklyReset();
}

void IAPExchangeModel::WeeklyReset(const std::any&) {
    if (IAPCardRules::Weekday(IAPCardRules::GetNowDate()) !=
        ExchangeCommonVOStatic::Instance()->FastCardResetTime)
        return;
    const int64_t today = IAPCardRules::GetNowSeconds() / kDaySeconds;
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    bool changed = false;
    for (auto& [id, card] : prefs->GetIapCardDic()) {
        if (card.State != static_cast<int32_t>(IAPCardState::Wait)) continue;
        if (card.finishTime / kDaySeconds == today) continue;
        card.State = static_cast<int32_t>(IAPCardState::None);
        changed = true;
    }
    if (changed) prefs->SaveIapCardDic();
}

OwedTopUpBook& IAPExchangeModel::Owed() {
    const auto& session = CurrentSession();
    const std::string uid = session ? session->Uid : std::string();
    if (!uid.empty() && uid != owedOf_) {
        owed_ = Load<OwedTopUpBook>().value_or(OwedTopUpBook{});
        owedOf_ = uid;
    }
    return owed_;
}

const std::vector<OwedTopUp>& IAPExchangeModel::OwedTopUps() {
    return Owed().topUps;
}

OwedTopUp IAPExchangeModel::Owe(int32_t card, float change, const MoneyConfRow& source) {
    OwedTopUpBook& book = Owed();
    OwedTopUp owed{book.nextId++, card, change, source.table, source.index};
    book.topUps.push_back(owed);
    Save(book);
    return owed;
}

void IAPExchangeModel::Settle(int64_t id) {
    OwedTopUpBook& book = Owed();
    if (std::erase_if(book.topUps, [id](const OwedTopUp& owed) { return owed.id == id; }))
        Save(book);
}

// ---- IAPExchangeCtrl

IAPExchangeCtrl* IAPExchangeCtrl::Instance() {
    return IapCtrlSlot();
}

void IAPExchangeCtrl::OnInit() {
    IapCtrlSlot() = this;
    model_ =
        dynamic_cast<IAPExchangeModel*>(ModuleMgr::Instance()->GetModel(IAPExchangeModel::Name));
    IAPExchangeRedSpot::Init(model_);
}

void IAPExchangeCtrl::OnDispose() {
    if (IapCtrlSlot() == this) IapCtrlSlot() = nullptr;
    IAPExchangeRedSpot::Dispose();
    RedeemGate::Release(this);
    pending_ = Pending{};
    givenUpSpend_ = PendingReply();
    topUps_.clear();
    tips_.clear();
    if (tipRetry_) tipRetry_->Dispose();
    tipRetry_.reset();
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
    model_ = nullptr;
}

void IAPExchangeCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    subs += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::CloseIAPExchangeSuccessTipsUI,
        AnyListener(this, &IAPExchangeCtrl::OnSuccessTipClosed));
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    subs += ctrl->Subscribe(CtrlMsg::GoodsItemNotice,
                            AnyListener(this, &IAPExchangeCtrl::OnPurchaseDelivered));
    for (uint32_t id : {CtrlMsg::LoginSucceeded, CtrlMsg::ReloginSucceeded})
        subs += ctrl->Subscribe(id, AnyListener(this, &IAPExchangeCtrl::SendOwedTopUps));
}

bool IAPExchangeCtrl::IsUnlocked() const {
    if (!GiftsOn()) return false;
    return Prefs()->GetIsIAPExchangeVIP() || (model_ && model_->GetFreeSecondsLeft() > 0);
}

bool IAPExchangeCtrl::IsUnlockedByFreeTime() const {
    return IsUnlocked() && !Prefs()->GetIsIAPExchangeVIP();
}

bool IAPExchangeCtrl::IsWeeklyFreeNow() const {
    if (!GiftsOn() || Prefs()->GetIsIAPExchangeVIP()) return false;
    if (FirstWindowRest() > 0) return false;
    return WeeklyFreeRest() > 0;
}

void IAPExchangeCtrl::BuyUnlock() {
    if (Prefs()->GetIsIAPExchangeVIP() || !model_) return;
    if (IAPCtrl* iap = IAPCtrl::Instance()) iap->BuyGoods(model_->GetUnlockProductId());
}

void IAPExchangeCtrl::Exchange(std::shared_ptr<const FastCardVO> card, const std::string& account,
                               std::function<void(bool)> callback) {
    auto refuse = [&callback] {
        if (callback) callback(false);
    };
    // One cash-out at a time: a second one, even of another card, waits for the first's end.
    if (!card || !CardHelper::IsBalanceEnough(*card) || pending_.card) return refuse();
    // A card cashed out already (its answer came late, say) is not paid for again.
    if (const auto& cards = Prefs()->GetIapCardDic();
        cards.count(card->id) &&
        cards.at(card->id).State != static_cast<int32_t>(IAPCardState::None)) {
        LogUtil::LogWarning("[IAPExchangeCtrl]the card is cashed out already");
        return refuse();
    }
    // A spend given up on may still be taken by the server: no second one before its answer.
    if (!card->isServer && givenUpSpend_.IsUnanswered()) {
        LogUtil::LogWarning("[IAPExchangeCtrl]an earlier spend is still unanswered");
        return refuse();
    }
    // The same for a server card's redeem: the server may still pay the first one out.
    if (card->isServer && UnansweredRedeems::IsUnanswered(
                              UnansweredRedeems::Key(UnansweredRedeems::FastCard, card->id))) {
        LogUtil::LogWarning("[IAPExchangeCtrl]an earlier redeem of the card is still unanswered");
        return refuse();
    }
    std::weak_ptr<bool> alive = alive_;
    if (!RedeemGate::TryAcquire(this, [this, alive] {
            if (!alive.expired()) OnGateLost();
        }))
        return refuse();

    Pending pending;
    pending.card = card;
    pending.callback = std::move(callback);
    pending.account = account;
    // A server card's top-up is priced now, as the redeem goes out: an answer that comes after
    // the free day still charges the free value.
    if (card->isServer) pending.topUp = PriceTopUp(*card);
    ReplyHandlers handlers;
    handlers.onDropped = [this, alive] {
        if (!alive.expired()) OnGateLost();
    };
    handlers.onLate = [this, alive, card, account,
                       waiting = card->isServer ? Waiting::Redeem : Waiting::Spend,
                       topUp = pending.topUp](const NetMessage& message) {
        if (!alive.expired()) OnLateReply(*card, account, waiting, topUp, message);
    };
    if (card->isServer) {
        pending.waiting = Waiting::Redeem;
        handlers.onReply = [this, alive](const NetMessage& message) {
            if (!alive.expired()) OnRedeemReply(message);
        };
        pending.reply = SendRedeem(*card, account, std::move(handlers));
    } else {
        // A local card is paid by its spend alone: it completes only once the server took it.
        // The reply echoing this change answers it (SendSpecCoinChange's check).
        pending.waiting = Waiting::Spend;
        pending.spend = -IAPCardRules::GetCardValue(*card);
        handlers.onReply = [this, alive](const NetMessage& message) {
            if (!alive.expired()) OnSpendReply(message);
        };
        pending.reply = Prefs()->SendSpecCoinChange(pending.spend, MoneyConfRowOf(card.get()),
                                                    std::string(FastCardVOField::CardValue),
                                                    std::move(handlers));
    }
    if (!pending.reply) {
        RedeemGate::Release(this);
        if (!card->isServer) PlayerFacade::Instance()->ShowToast("Network error, request failed.");
        if (pending.callback) pending.callback(false);
        return;
    }
    pending_ = std::move(pending);
    AppFacade::ShowGameLoadingUIFor(OverlaySeconds, [this, alive] {
        if (!alive.expired()) OnExchangeTimeout();
    });
}

PendingReply IAPExchangeCtrl::SendRedeem(const FastCardVO& card, const std::string& account,
                                         ReplyHandlers handlers) {
    proto::C2S_redeem_spec_coin message;
    auto& data = *message.data;
    data.amount = card.CardDenomination;
    data.redeem_email = account;
    const proto::Personal* personal = PlayerFacade::Instance()->GetPersonal();
    data.mobile = personal ? personal->mobile : std::string();
    data.type = "PP";
    data.redeem_type = CardHelper::GetOutputKind(card);
    data.item_id = card.id;
    data.limit_cnt = 999999;
    data.country = "US";
    return WSNetMgr::Instance()->SendExpecting(
        message, std::string(proto::S2C_redeem_spec_coin::TypeName), std::move(handlers));
}

void IAPExchangeCtrl::OnRedeemReply(const NetMessage& message) {
    // Only the reply to the pending request comes here (its PendingReply).
    if (!message || !pending_.card || pending_.waiting != Waiting::Redeem) return;
    AppFacade::HideGameLoadingUI();
    if (!message->err.empty()) {
        Finish(false);
        return;
    }
    const FastCardVO& card = *pending_.card;
    OweTopUp(card, pending_.topUp);
    Bookkeeping(card, pending_.account);
    Finish(true);
}

void IAPExchangeCtrl::OnLateReply(const FastCardVO& card, const std::string& account,
                                  Waiting waiting, const TopUpPrice& topUp,
                                  const NetMessage& message) {
    auto* update = dynamic_cast<proto::S2C_update_spec_coin*>(message.get());
    const bool accepted =
        message && message->err.empty() && (waiting == Waiting::Redeem || (update && update->data));
    LogUtil::LogWarningFormat(
        "[IAPExchangeCtrl]late reply of a given-up cash-out request: {0}",
        accepted ? "accepted, the card is booked" : "refused, nothing booked");
    if (!accepted) return;
    if (waiting == Waiting::Redeem) OweTopUp(card, topUp);
    Bookkeeping(card, account);
    PlayerFacade::Instance()->ShowToast(LateSuccessToast);
}

IAPExchangeCtrl::TopUpPrice IAPExchangeCtrl::PriceTopUp(const FastCardVO& card) {
    // The redeem pays out the denomination; the difference to the card's value follows, with
    // the card's row as its source.
    return {card.CardDenomination - IAPCardRules::GetCardValue(card), MoneyConfRowOf(&card)};
}

void IAPExchangeCtrl::OweTopUp(const FastCardVO& card, const TopUpPrice& topUp) {
    // Owed until the server took it or refused it for good.
    if (topUp.change == 0 || !model_) return;
    model_->Owe(card.id, topUp.change, topUp.source);
    SendOwedTopUps();
}

void IAPExchangeCtrl::SendOwedTopUps(const std::any&) {
    if (!model_) return;
    std::erase_if(topUps_, [](const auto& out) { return !out.second.IsOutstanding(); });
    const std::vector<OwedTopUp> owed = model_->OwedTopUps();
    std::weak_ptr<bool> alive = alive_;
    for (const OwedTopUp& topUp : owed) {
        if (topUps_.count(topUp.id)) continue;
        MoneyConfRow source{topUp.table, topUp.index};
        // An entry of an earlier version names no row: the table's, once it is read.
        if (source.table.empty()) source = MoneyConfRowOf(FastCardRow(topUp.card).get());
        if (source.table.empty()) {
            LogUtil::LogWarningFormat(
                "[IAPExchangeCtrl]owed top-up {0} names no card row yet, kept", topUp.id);
            continue;
        }
        ReplyHandlers handlers;
        const int64_t id = topUp.id;
        handlers.onReply = [this, alive, id](const NetMessage& message) {
            if (!alive.expired()) OnTopUpReply(id, message);
        };
        handlers.onLate = handlers.onReply;
        handlers.onDropped = [id] {
            // It may have been taken before the drop. It goes out again after the next login,
            // and the server, which takes each owed difference once, answers whether it was.
            LogUtil::LogWarningFormat(
                "[IAPExchangeCtrl]owed top-up {0} unanswered before the link dropped, kept", id);
        };
        PendingReply out = Prefs()->SendSpecCoinChange(
            topUp.change, source, std::string(FastCardVOField::CardValue), std::move(handlers));
        // Not sent (offline): still owed, it goes out after the next login.
        if (!out) {
            LogUtil::LogWarningFormat("[IAPExchangeCtrl]owed top-up {0} not sent, kept", id);
            continue;
        }
        topUps_.emplace(id, std::move(out));
    }
}

bool IAPExchangeCtrl::IsPassingRefusal(const std::string& err) {
    // The server could not commit it, the connection was not logged in, or the balance does not
    // cover it now: none of them says that nothing is owed.
    for (const char* passing : PassingTopUpRefusals)
        if (err == passing) return true;
    return false;
}

void IAPExchangeCtrl::OnTopUpReply(int64_t id, const NetMessage& message) {
    if (!message || !model_) return;
    if (message->err.empty()) {
        model_->Settle(id);
        return;
    }
    if (IsPassingRefusal(message->err)) {
        LogUtil::LogWarningFormat(
            "[IAPExchangeCtrl]owed top-up {0} refused: {1}; kept for the next login", id,
            message->err);
        return;
    }
    // Refused for good (nothing is owed for it, or it can never be taken): settled.
    LogUtil::LogErrorFormat("[IAPExchangeCtrl]owed top-up {0} refused: {1}", id, message->err);
    model_->Settle(id);
}

void IAPExchangeCtrl::OnSpendReply(const NetMessage& message) {
    if (!message || !pending_.card || pending_.waiting != Waiting::Spend) return;
    auto* update = dynamic_cast<proto::S2C_update_spec_coin*>(message.get());
    if (!update) return;
    AppFacade::HideGameLoadingUI();
    if (!update->err.empty() || !update->data) {
        PlayerFacade::Instance()->ShowToast(update->err.empty() ? "Network error, request failed."
                                                                : update->err);
        Finish(false);
        return;
    }
    Bookkeeping(*pending_.card, pending_.account);
    Finish(true);
}

void IAPExchangeCtrl::Bookkeeping(const FastCardVO& card, const std::string& account) {
    PreferencesMgr* prefs = Prefs();
    IAPCardData& data = prefs->GetIapCardDic()[card.id];
    data.exchangeTime = IAPCardRules::GetNowSeconds();
    data.State = static_cast<int32_t>(IAPCardState::Process);
    data.account = account;
    prefs->SaveIapCardDic();
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::IAPExchangeCardsChanged,
                                              std::any(card.id));
}

void IAPExchangeCtrl::Finish(bool ok) {
    Pending done = std::move(pending_);
    pending_ = Pending{};
    RedeemGate::Release(this);
    if (!done.answered) {
        if (done.callback) done.callback(ok);
    } else if (ok) {
        PlayerFacade::Instance()->ShowToast(LateSuccessToast);
    }
}

void IAPExchangeCtrl::OnExchangeTimeout() {
    // The caller hears false now; the request itself stays pending until the gate ends it.
    if (!pending_.card || pending_.answered) return;
    pending_.answered = true;
    std::function<void(bool)> callback = std::move(pending_.callback);
    if (callback) callback(false);
}

void IAPExchangeCtrl::OnGateLost() {
    if (!pending_.card) return;
    LogUtil::LogWarning("[IAPExchangeCtrl]cash-out request unanswered, given up");
    RedeemGate::Release(this);
    AppFacade::HideGameLoadingUI();
    Pending done = std::move(pending_);
    pending_ = Pending{};
    // The request keeps its place: its late reply answers no later one. One unanswered (still
    // outstanding, or its link dropped first) holds back the next of its kind.
    if (done.waiting == Waiting::Spend && done.reply.IsUnanswered())
        givenUpSpend_ = std::move(done.reply);
    if (done.waiting == Waiting::Redeem && done.reply.IsUnanswered())
        UnansweredRedeems::Keep(UnansweredRedeems::Key(UnansweredRedeems::FastCard, done.card->id),
                                std::move(done.reply));
    givenUpSpend_.GiveUp();
    done.reply.GiveUp();
    if (!done.answered && done.callback) done.callback(false);
}

void IAPExchangeCtrl::OnPurchaseDelivered(const std::any& arg) {
    const auto* item = std::any_cast<data::PurchaseIAPItem>(&arg);
    if (!item || !item->status || !item->IAPItem || !model_) return;
    const std::string productId = model_->GetUnlockProductId();
    // The server lists a one-time item under "iap_" + its product id.
    const std::string itemId = item->IAPItem->id.value_or("");
    if (productId.empty() || (itemId != productId && itemId != "iap_" + productId)) return;
    Prefs()->SetIsIAPExchangeVIP(true);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::IAPExchangeVIPChanged, std::any(true));
}

void IAPExchangeCtrl::EnqueueSuccessTip(std::shared_ptr<const FastCardVO> card) {
    if (!card) return;
    tips_.push_back(std::move(card));
    ShowNextSuccessTip();
}

void IAPExchangeCtrl::ShowNextSuccessTip() {
    if (tips_.empty()) return;
    const float now = engine::Time::time();
    const bool spaced = lastTipClosedAt_ <= 0 || now - lastTipClosedAt_ >= TipSpacingSeconds;
    if (spaced && !UIMgr::Instance()->IsExistUI(kSuccessTipsUI)) {
        std::shared_ptr<const FastCardVO> card = std::move(tips_.front());
        tips_.pop_front();
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenIAPExchangeSuccessTipsUI,
                                                  std::any(card));
        return;
    }
    // One retry at a time; each failed attempt schedules the next.
    if (tipRetry_) return;
    Timer* timer = TimerUtil::GetUnscaledTimer();
    if (!timer) return;
    std::weak_ptr<bool> alive = alive_;
    tipRetry_ = timer->AddTimer(TipSpacingSeconds, [this, alive](TimerRecord&) {
        if (alive.expired()) return;
        tipRetry_.reset();
        ShowNextSuccessTip();
    });
}

void IAPExchangeCtrl::OnSuccessTipClosed(const std::any&) {
    lastTipClosedAt_ = engine::Time::time();
    // The next tip waits the full spacing from this close.
    if (tipRetry_) tipRetry_->Dispose();
    tipRetry_.reset();
    ShowNextSuccessTip();
}

// ---- IAPExchangeRedSpot

void IAPExchangeRedSpot::Init(IAPExchangeModel* model) {
    IAPRedSpotState& state = PerEngine<IAPRedSpotState>();
    state.subs.Clear();
    state.model = model;
    auto raise = [](const auto&) { RaiseChanged(); };
    TypedDataChangeDispatcher<bool>* bools = TypedDataChangeDispatcher<bool>::Instance();
    for (const char* key :
         {PreferencesKeys::isIAPNewCardRecord, PreferencesKeys::isIAPNewRewardRecord})
        state.subs += bools->Subscribe(key, Listener<ValueChange<bool>*>(&state, raise));
    state.subs += TypedDataChangeDispatcher<int32_t>::Instance()->Subscribe(
        PreferencesKeys::openMainUICount, Listener<ValueChange<int32_t>*>(&state, raise));
    state.subs += ModelMsgDispatcher::Instance()->Subscribe(ModelMsg::SpecCoinChanged,
                                                            AnyListener(&state, raise));
    state.subs += CtrlMsgDispatcher::Instance()->Subscribe(CtrlMsg::GiftsSwitchChanged,
                                                           AnyListener(&state, raise));
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    for (uint32_t id : {UICtrlMsg::IAPExchangeEmailSaved, UICtrlMsg::IAPExchangeAccountSaved,
                        UICtrlMsg::IAPExchangeCardsChanged})
        state.subs += ui->Subscribe(id, AnyListener(&state, raise));
}

void IAPExchangeRedSpot::Dispose() {
    IAPRedSpotState& state = PerEngine<IAPRedSpotState>();
    state.subs.Clear();
    state.model = nullptr;
}

bool IAPExchangeRedSpot::HasReadyCard() {
    IAPExchangeCtrl* ctrl = IAPExchangeCtrl::Instance();
    if (!ctrl || !ctrl->IsUnlocked()) return false;
    const bool invited = InviteHelper::Instance()->IsInvited();
    for (const auto& [id, card] : Prefs()->GetIapCardDic()) {
        std::shared_ptr<const FastCardVO> row = FastCardRow(id);
        if (!row || row->iscode != invited) continue;
        if (card.State == static_cast<int32_t>(IAPCardState::None) &&
            CardHelper::IsBalanceEnough(*row))
            return true;
    }
    return false;
}

bool IAPExchangeRedSpot::HasNewCardRecord() {
    return Prefs()->GetIsIAPNewCardRecord();
}

bool IAPExchangeRedSpot::HasNewRewardRecord() {
    return Prefs()->GetIsIAPNewRewardRecord();
}

bool IAPExchangeRedSpot::IsAccountMissing() {
    return Prefs()->GetIapAccount().value_or("").empty();
}

bool IAPExchangeRedSpot::IsEmailMissing() {
    return Prefs()->GetIapEmail().value_or("").empty();
}

void IAPExchangeRedSpot::RaiseChanged() {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::IAPExchangeRedSpotChanged);
}

}  // namespace pelorim
