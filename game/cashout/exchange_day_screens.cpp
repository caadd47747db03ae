#include "game/cashout/exchange_day_screens.h"

#include <span>
#include <utility>

#include "framework/app/app_facade.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/math_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "game/cashout/redeem_gate.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

constexpr int32_t kDebugWaitSeconds = 60;

struct ConfirmSlot {
    ExchangeConfirm_dayCtrl* ctrl = nullptr;
};

// The configuration row the cash-out names as the source of its spend.
MoneyConfRow SpendSource() {
    ExchangeCommonVOModel* table = ExchangeCommonVOModel::Instance();
    const std::string key(ExchangeCommonVOStaticKey::ppOpenTime);
    if (!table->HasStaticKey(key)) return MoneyConfRowOf(nullptr);
    return MoneyConfRowOf(table->GetVOByStaticKey(key).get());
}

int32_t Draw(const std::vector<int32_t>& range) {
    return MathUtil::RandomInRange(std::span<const int32_t>(range));
}

}  // namespace

ExchangeConfirm_dayCtrl* ExchangeConfirm_dayCtrl::Instance() {
    return PerEngine<ConfirmSlot>().ctrl;
}

void ExchangeConfirm_dayCtrl::OnInit() {
    PerEngine<ConfirmSlot>().ctrl = this;
}

void ExchangeConfirm_dayCtrl::OnDispose() {
    if (PerEngine<ConfirmSlot>().ctrl == this) PerEngine<ConfirmSlot>().ctrl = nullptr;
    RedeemGate::Release(this);
    pending_ = Pending{};
    givenUpSpend_ = PendingReply();
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
}

bool ExchangeConfirm_dayCtrl::CashOut(int32_t amount, std::function<void(bool)> done) {
    // The track is cashed out once: a taken track spends nothing again.
    if (amount <= 0 || IsPending() || PreferencesMgr::Instance()->GetIsPathDay()) return false;
    // A spend given up on, or lost with its link, may still be taken by the server: no second
    // one before its answer (after a drop, none for the run).
    if (givenUpSpend_.IsUnanswered()) return false;
    std::weak_ptr<bool> alive = alive_;
    if (!RedeemGate::TryAcquire(this, [this, alive] {
            if (!alive.expired()) OnGateLost();
        }))
        return false;
    const float change = -static_cast<float>(amount);
    ReplyHandlers handlers;
    handlers.onReply = [this, alive](const NetMessage& message) {
        if (!alive.expired()) OnSpendReply(message);
    };
    handlers.onDropped = [this, alive] {
        if (!alive.expired()) OnGateLost();
    };
    // A spend answered after it was given up is still the track's: it is booked as in time.
    handlers.onLate = [amount](const NetMessage& message) {
        const bool accepted = BookSpend(amount, message);
        LogUtil::LogWarningFormat(
            "[ExchangeConfirm_dayCtrl]late reply of a given-up spend: {0}",
            accepted ? "accepted, the track is taken" : "refused, nothing booked");
        if (accepted) PlayerFacade::Instance()->ShowToast(LateSuccessToast);
    };
    // The reply echoing this change answers it (SendSpecCoinChange's check).
    PendingReply reply = PreferencesMgr::Instance()->SendSpecCoinChange(
        change, SpendSource(), std::string(), std::move(handlers));
    if (!reply) {
        RedeemGate::Release(this);
        PlayerFacade::Instance()->ShowToast(NetworkErrorToast);
        if (done) done(false);
        return true;
    }
    pending_ = Pending{amount, std::move(done), std::move(reply)};
    AppFacade::ShowGameLoadingUIFor(OverlaySeconds, {});
    return true;
}

void ExchangeConfirm_dayCtrl::OnSpendReply(const NetMessage& message) {
    // Only the reply to the pending spend comes here (its PendingReply).
    if (!message || !IsPending()) return;
    auto* update = dynamic_cast<proto::S2C_update_spec_coin*>(message.get());
    if (!update) return;
    AppFacade::HideGameLoadingUI();
    if (!BookSpend(pending_.amount, message)) {
        PlayerFacade::Instance()->ShowToast(update->err.empty() ? NetworkErrorToast : update->err);
        Finish(false);
        return;
    }
    Finish(true);
}

bool ExchangeConfirm_dayCtrl::BookSpend(int32_t amount, const NetMessage& message) {
    auto* update = dynamic_cast<proto::S2C_update_spec_coin*>(message.get());
    if (!update || !update->err.empty() || !update->data) return false;
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    prefs->SetExchangeValueDay(amount);
    prefs->SetIsPathDay(true);
    StartDayCard(amount);
    return true;
}

void ExchangeConfirm_dayCtrl::OnGateLost() {
    if (!IsPending()) return;
    LogUtil::LogWarning("[ExchangeConfirm_dayCtrl]cash-out spend unanswered, given up");
    RedeemGate::Release(this);
    AppFacade::HideGameLoadingUI();
    PlayerFacade::Instance()->ShowToast(NetworkErrorToast);
    Pending done = std::move(pending_);
    pending_ = Pending{};
    // The spend keeps its place: its late reply is booked by itself and answers no later one.
    givenUpSpend_ = std::move(done.reply);
    givenUpSpend_.GiveUp();
    if (done.done) done.done(false);
}

void ExchangeConfirm_dayCtrl::Finish(bool ok) {
    Pending done = std::move(pending_);
    pending_ = Pending{};
    RedeemGate::Release(this);
    if (done.done) done.done(ok);
}

void ExchangeConfirm_dayCtrl::StartDayCard(int32_t amount) {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    CardData_large_Ref& card = prefs->GetCardDataDay();
    card.SetCardCount(amount);
    card.exchangeCount = 1;
    card.email = prefs->GetBindAccountDay().value_or("");
    card.exchangeTime = TimeMgr::Instance()->GetServerUnixSeconds();
    // A card of an earlier run keeps none of its times.
    card.statusTImes.clear();
    card.waitTimes.clear();
    card.SetState(CardState_large::Activation);
    const ExchangeCommonVOStatic& settings = *ExchangeCommonVOStatic::Instance();
    const bool debug = Channel::Current().buildType() == BuildType::Debug;
    card.SetWaitTime(CardState_large::Activation,
                     debug ? kDebugWaitSeconds : settings.activationTime);
    card.SetWaitTime(CardState_large::Process,
                     debug ? kDebugWaitSeconds : Draw(settings.ProcessTime));
    card.SetWaitTime(CardState_large::Verify,
                     debug ? kDebugWaitSeconds : Draw(settings.VerifyTime));
    card.SetWaitTime(CardState_large::SendQueue,
                     debug ? kDebugWaitSeconds : Draw(settings.sendTime));
    prefs->SaveCardDataDay();
}

}  // namespace pelorim
