/*
 * Decides whether a large card can be exchanged and whether the lobby badge is lit. The rules look
 * up a card's record in the save data and ask the day track's controller, which may be absent. The
 * badge part keeps its subscriptions in a per-engine state: after Init, each watched message is
 * turned into one announcement, LargeRedSpotChanged, which carries no value, so a listener asks
 * HasRedSpot for the answer. Dispose ends the announcements.
 */
#include "game/cashout/large_card_rules.h"

#include <any>

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/exchange_day_ctrl.h"
#include "game/cashout/exchange_large_ctrl.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_invite_helper.h"

namespace pelorim {

namespace {

struct LargeRedSpotState {
    Exchange_largeModel* model = nullptr;
    SubscriptionList subs;
};

}  // namespace

// ---- LargeCardRules

bool LargeCardRules::CanExchange(const ActivityCardVO& card) {
    const CardData_large_Ref* record = GetCardData(card);
    return record && CanExchange(card, *record);
}

bool LargeCardRules::CanExchange(const ActivityCardVO& card, const CardData_large_Ref& record) {
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn() || !IsDayTrackClosed()) return false;
    // The VIP card is limited by its exchange count instead of its state: at count 0 it can pass,
    // at count 1 it is refused however large the balance. Other cards are refused as soon as they
    // have left state None.
    if (CardHelper::IsVipCard(card))
        return CardHelper::IsCardUnlocked(card) && record.IsValueEnough() &&
               record.exchangeCount <= 0;
    return record.State() == CardState_large::None && record.IsValueEnough();
}

// The pointer leads into the save dictionary, so a change made through it changes the stored
// record.
CardData_large_Ref* LargeCardRules::GetCardData(const ActivityCardVO& card) {
    auto& cards = PreferencesMgr::Instance()->GetCardLargeDic();
    auto it = cards.find(card.id);
    return it == cards.end() ? nullptr : &it->second;
}

int32_t LargeCardRules::GetWaitTime(const ActivityCardVO& card, CardState_large state) {
    CardData_large_Ref* record = GetCardData(card);
    return record ? record->GetWaitTime(state) : 0;
}

int32_t LargeCardRules::GetProcessSpeed(const CardStatusVO& row) {
    return CardData_large_Ref::ProcessSpeedOf(row);
}

bool LargeCardRules::IsDayTrackClosed() {
    const Exchange_dayCtrl* day = Exchange_dayCtrl::Instance();
    // Without a controller the track counts as closed, so it blocks nothing; IsDayCardRunning
    // answers false in the same case.
    return !day || day->IsDayTrackClosed();
}

bool LargeCardRules::IsDayCardRunning() {
    const Exchange_dayCtrl* day = Exchange_dayCtrl::Instance();
    return day && !day->IsDayCardIdle();
}

// ---- ExchangeLargeRedSpot

void ExchangeLargeRedSpot::Init(Exchange_largeModel* model) {
    LargeRedSpotState& state = PerEngine<LargeRedSpotState>();
    // Dropping the earlier subscriptions first keeps a repeated Init from announcing each change
    // twice.
    state.subs.Clear();
    state.model = model;
    auto raise = [](const auto&) { RaiseChanged(); };
    state.subs += CtrlMsgDispatcher::Instance()->Subscribe(CtrlMsg::GiftsSwitchChanged,
                                                           Listener<std::any>(&state, raise));
    state.subs += ModelMsgDispatcher::Instance()->Subscribe(ModelMsg::SpecCoinChanged,
                                                            Listener<std::any>(&state, raise));
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    for (uint32_t id : {UICtrlMsg::LargeExchangeDone, UICtrlMsg::IAPExchangeRedSpotChanged})
        state.subs += ui->Subscribe(id, Listener<std::any>(&state, raise));
    state.subs += TypedDataChangeDispatcher<int32_t>::Instance()->Subscribe(
        PreferencesKeys::openExchange_largeUICount, Listener<ValueChange<int32_t>*>(&state, raise));
}

void ExchangeLargeRedSpot::Dispose() {
    LargeRedSpotState& state = PerEngine<LargeRedSpotState>();
    state.subs.Clear();
    state.model = nullptr;
}

bool ExchangeLargeRedSpot::HasRedSpot() {
    // The order decides: an open day track hides the badge even if the screen was never opened,
    // and a never opened screen lights it without looking at the cards.
    if (!LargeCardRules::IsDayTrackClosed()) return false;
    if (PreferencesMgr::Instance()->GetOpenExchangeLargeUICount() == 0) return true;
    return AnyCardCanExchange();
}

bool ExchangeLargeRedSpot::AnyCardCanExchange() {
    const bool invited = InviteHelper::Instance()->IsInvited();
    ActivityCardVOModel* table = ActivityCardVOModel::Instance();
    for (const auto& [id, record] : PreferencesMgr::Instance()->GetCardLargeDic()) {
        // A saved record may belong to an id the table does not have; it is skipped. Of the rest,
        // only large cards whose iscode equals the player's invited flag count, so an invited
        // player's badge ignores cards with iscode false.
        if (!table->HasId(id)) continue;
        std::shared_ptr<const ActivityCardVO> row = table->GetVO(id);
        if (!row || row->iscode != invited || row->CardType != LargeCardRules::LargeCardType)
            continue;
        if (record.CheckCanExchange()) return true;
    }
    return false;
}

void ExchangeLargeRedSpot::RaiseChanged() {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::LargeRedSpotChanged);
}

}  // namespace pelorim
