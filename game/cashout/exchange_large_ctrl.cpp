/*
 * Picks the large PayPal cards that match the player's invited flag, keeps the choice, and gives
 * every card row in the table a saved state record. The model scans the table only on demand;
 * S2C_invited clears both kept results, so the next reader scans with the flag of that moment.
 * Records live in the preferences, not here, and are looked up on each call. The controller needs
 * the model to be registered before its own OnInit, because it hands the model to the red spot
 * there, and it takes the exchange rule and its slot away again in OnDispose.
 */
#include "game/cashout/exchange_large_ctrl.h"

#include <string>
#include <utility>

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/large_card_rules.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_invite_helper.h"

namespace pelorim {

// ---- Exchange_largeModel

void Exchange_largeModel::OnInit() {
    prefs_ = PreferencesMgr::Instance();
}

void Exchange_largeModel::OnDispose() {
    prefs_ = nullptr;
}

void Exchange_largeModel::AddListener() {
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LaunchShowScene,
        Listener<std::any>(this, &Exchange_largeModel::CreateMissingCardData));
}

void Exchange_largeModel::RemoveListener() {
    subs_.Clear();
}

void Exchange_largeModel::AddNetListener() {
    netSubs_ += WSNetDispatcher::Instance()->Subscribe(
        std::string(proto::S2C_invited::TypeName),
        WSNetDispatcher::Handler(this, &Exchange_largeModel::OnInvited));
}

void Exchange_largeModel::RemoveNetListener() {
    netSubs_.Clear();
}

const std::vector<std::shared_ptr<const ActivityCardVO>>& Exchange_largeModel::CardList() {
    if (!cards_) {
        // Filled before the scan, so a result with no cards also counts as built and is not
        // scanned for again. The returned reference dies when OnInvited resets the list; callers
        // must not keep it across messages.
        cards_.emplace();
        const bool invited = InviteHelper::Instance()->IsInvited();
        for (const auto& row : ActivityCardVOModel::Instance()->GetVOList())
            if (row && row->CardType == LargeCardRules::LargeCardType &&
                !CardHelper::IsVipCard(*row) && row->iscode == invited)
                cards_->push_back(row);
    }
    return *cards_;
}

std::shared_ptr<const ActivityCardVO> Exchange_largeModel::VipCardVO() {
    if (!vip_) {
        const bool invited = InviteHelper::Instance()->IsInvited();
        for (const auto& row : ActivityCardVOModel::Instance()->GetVOList())
            if (row && row->CardType == LargeCardRules::LargeCardType &&
                CardHelper::IsVipCard(*row) && row->iscode == invited) {
                vip_ = row;
                break;
            }
    }
    return vip_;
}

CardData_large_Ref* Exchange_largeModel::VipCardData() {
    // Looked up in the save record each time: the record is replaced when the server's copy
    // is taken, and a kept address would then point at the old one.
    std::shared_ptr<const ActivityCardVO> vip = VipCardVO();
    return vip ? LargeCardRules::GetCardData(*vip) : nullptr;
}

void Exchange_largeModel::CreateMissingCardData(const std::any&) {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    auto& cards = prefs->GetCardLargeDic();
    bool added = false;
    for (const auto& row : ActivityCardVOModel::Instance()->GetVOList()) {
        // Covers every card type and both invited flags, so a later change of flag needs no new
        // records. An id that already has a record is left alone, which protects its progress and
        // ignores a repeated row.
        if (!row || cards.count(row->id)) continue;
        CardData_large_Ref record;
        record.id = row->id;
        cards.emplace(row->id, std::move(record));
        added = true;
    }
    // One save after the loop, and none when the dictionary was already complete.
    if (added) prefs->SaveCardLargeDic();
}

void Exchange_largeModel::OnInvited(const NetMessage&) {
    cards_.reset();
    vip_.reset();
}

// ---- Exchange_largeCtrl

namespace {
Exchange_largeCtrl*& LargeCtrlSlot() {
    return EngineSlot<Exchange_largeCtrl, Exchange_largeCtrl*>();
}
}  // namespace

Exchange_largeCtrl* Exchange_largeCtrl::Instance() {
    return LargeCtrlSlot();
}

void Exchange_largeCtrl::OnInit() {
    LargeCtrlSlot() = this;
    model_ = dynamic_cast<Exchange_largeModel*>(
        ModuleMgr::Instance()->GetModel(Exchange_largeModel::Name));
    ExchangeLargeRedSpot::Init(model_);
    // The records' own exchange test asks the cash-out's rule.
    CardData_large_Ref::SetExchangeRule(
        [](const ActivityCardVO& card, const CardData_large_Ref& record) {
            return LargeCardRules::CanExchange(card, record);
        });
}

void Exchange_largeCtrl::OnDispose() {
    ExchangeLargeRedSpot::Dispose();
    CardData_large_Ref::SetExchangeRule({});
    // Clears the slot only while it still points here; a controller that has taken it since stays
    // reachable.
    if (LargeCtrlSlot() == this) LargeCtrlSlot() = nullptr;
    model_ = nullptr;
}

}  // namespace pelorim
