/*
 * Keeps the exchange counters and the gift-card catalogue up to date from the server, and answers
 * questions about activity cards. Once the client configuration is parsed, the model asks for a
 * counter per table row and repeats that on a timer; replies are sorted into three tables by the
 * prefix in the counter's name. Additions are sent and applied to the local count at once, and a
 * later reply overwrites it with the server's number. The controller builds its card answers from
 * the data tables through CardHelper, and starts a redeem by sending a message that carries the
 * request.
 */
#include "game/cashout/exchange_common.h"

#include <charconv>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/redeem_request.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// Returns a reference to the stored pointer, so OnInit and OnDispose of the controller can assign
// through it.
Exchange_CommonCtrl*& CommonCtrlSlot() {
    return EngineSlot<Exchange_CommonCtrl, Exchange_CommonCtrl*>();
}

// The name is the only link between an answer and its table row: it is built as prefix plus row id
// and taken apart again in OnCounterReply.
void SendGetCounter(const std::string& name, const char* type) {
    proto::C2S_get_counter message;
    message.data->name = name;
    message.data->type = type;
    // Offline the connection drops it; the next poll asks again.
    WSNetMgr::Instance()->Send(message);
}

// The row id after `prefix` in a counter name; nothing when the tail is not a whole number.
std::optional<int32_t> RowIdAfter(const std::string& name, const std::string& prefix) {
    const size_t at = name.find(prefix);
    if (at == std::string::npos) return std::nullopt;
    const char* first = name.data() + at + prefix.size();
    const char* last = name.data() + name.size();
    int32_t id = 0;
    auto [end, ec] = std::from_chars(first, last, id);
    // The digits must reach the end of the name: after the prefix "12" gives 12, while "12x", an
    // empty tail or a number too large for 32 bits gives nothing.
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return id;
}

// Null for an unknown id; callers test for it before using the row.
std::shared_ptr<const ActivityCardVO> CardRow(int32_t id) {
    ActivityCardVOModel* table = ActivityCardVOModel::Instance();
    return table->HasId(id) ? table->GetVO(id) : nullptr;
}

}  // namespace

// ---- Exchange_CommonModel

void Exchange_CommonModel::OnInit() {
    prefs_ = PreferencesMgr::Instance();
}

// The poll callback and the gift-list handlers hold a bare pointer to this model, so both are
// ended here.
void Exchange_CommonModel::OnDispose() {
    prefs_ = nullptr;
    StopPolling();
    giftLists_.clear();
}

void Exchange_CommonModel::AddListener() {
    subs_ += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::ClientConfigParsed, AnyListener(this, &Exchange_CommonModel::StartPolling));
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::GiftsSwitchChanged,
        AnyListener(this, &Exchange_CommonModel::OnGiftsSwitchChanged));
    subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::ExchangeCommonRequest, AnyListener(this, &Exchange_CommonModel::CountExchange));
    WSNetDispatcher* net = WSNetDispatcher::Instance();
    subs_ += net->Subscribe(std::string(proto::S2C_get_counter::TypeName),
                            WSNetDispatcher::Handler(this, &Exchange_CommonModel::OnCounterReply));
}

void Exchange_CommonModel::RemoveListener() {
    subs_.Clear();
    giftLists_.clear();
}

void Exchange_CommonModel::StartPolling(const std::any&) {
    // The configuration can be parsed more than once; stopping first keeps a single timer running
    // instead of adding one each time.
    StopPolling();
    RequestCounters();
    RequestGiftList(PlayerFacade::Instance()->GetRedeemCountry());
    TimerMgr* mgr = TimerMgr::Instance();
    Timer* timer = mgr ? mgr->CreateTimer(Name, TimeSource::Time) : nullptr;
    // Without a timer the requests above have still gone out once, but nothing repeats them.
    if (!timer) return;
    pollTimer_ = timer;
    pollRecord_ = timer->AddLoopTimer(PollSeconds, [this](TimerRecord&) { RequestCounters(); });
}

void Exchange_CommonModel::StopPolling() {
    if (pollRecord_) pollRecord_->Dispose();
    pollRecord_.reset();
    if (Timer* timer = pollTimer_.get()) timer->Destroy();
    pollTimer_ = nullptr;
}

// Sends two requests for each activity card and one for each diamond row: 10 cards and 4 rows make
// 24 messages a round.
void Exchange_CommonModel::RequestCounters() {
    const std::string daily = DailyCardPrefix;
    const std::string global = GlobalCardPrefix;
    for (const auto& card : ActivityCardVOModel::Instance()->GetVOList()) {
        SendGetCounter(daily + std::to_string(card->id), DailyType);
        SendGetCounter(global + std::to_string(card->id), PermanentType);
    }
    const std::string diamond = DailyDiamondPrefix;
    for (const auto& row : DiamondRedeemVOModel::Instance()->GetVOList())
        SendGetCounter(diamond + std::to_string(row->id), DailyType);
}

void Exchange_CommonModel::OnCounterReply(const NetMessage& message) {
    auto* reply = dynamic_cast<proto::S2C_get_counter*>(message.get());
    // A reply with an error, or without data or a name, leaves the stored counts as they were.
    if (!reply || !reply->err.empty() || !reply->data || !reply->data->name) return;
    const std::string& name = *reply->data->name;
    CounterTable* table = nullptr;
    const char* prefix = nullptr;
    if (name.find(DailyCardPrefix) != std::string::npos) {
        table = &dailyCardCounters_;
        prefix = DailyCardPrefix;
    } else if (name.find(DailyDiamondPrefix) != std::string::npos) {
        table = &dailyDiamondCounters_;
        prefix = DailyDiamondPrefix;
    } else if (name.find(GlobalCardPrefix) != std::string::npos) {
        table = &globalCardCounters_;
        prefix = GlobalCardPrefix;
    } else {
        return;
    }
    const std::optional<int32_t> id = RowIdAfter(name, prefix);
    if (!id) {
        LogUtil::LogWarning("[Exchange_CommonModel]counter name without a row id ignored: " + name);
        return;
    }
    // The first count for a row is stored without a message. Later replies announce a change only
    // when the count differs from the stored one, which already includes local additions: after
    // adding 1 to 4, a reply of 5 stays silent.
    auto [it, added] = table->try_emplace(*id, *reply->data);
    if (added) return;
    const bool changed = it->second.cnt != reply->data->cnt;
    it->second = *reply->data;
    if (changed) UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeCommonChanged);
}

void Exchange_CommonModel::SendAdd(const std::string& name, const char* type, int32_t amount) {
    proto::C2S_add_counter message;
    message.data->name = name;
    message.data->type = type;
    message.data->cnt = amount;
    WSNetMgr::Instance()->Send(message);
}

// A zero or negative amount is dropped when the count is already 0 or less, so taking 1 from 0
// sends nothing. The local count moves without waiting for an answer, and no change message is
// sent from here.
void Exchange_CommonModel::AddDailyCounter(Counter* reply, int32_t amount) {
    if (!reply || (amount <= 0 && reply->cnt <= 0)) return;
    SendAdd(reply->name.value_or(std::string()), DailyType, amount);
    reply->cnt += amount;
}

// Works only for a card whose global counter has been answered at least once, since the name to
// send comes from that stored reply. The amount is tested as in AddDailyCounter.
void Exchange_CommonModel::AddGlobalCounter(int32_t cardId, int32_t amount) {
    auto it = globalCardCounters_.find(cardId);
    if (it == globalCardCounters_.end() || (amount < 1 && it->second.cnt < 1)) return;
    SendAdd(it->second.name.value_or(std::string()), PermanentType, amount);
    it->second.cnt += amount;
}

void Exchange_CommonModel::RequestGiftList(const std::string& country) {
    proto::C2S_gift_list message;
    message.data.emplace();
    message.data->country = country;
    giftCountry_ = country;
    // The redeem store asks for the catalogue too: only the answers to these requests come here,
    // each judged by the country it asked for. The handles end with the model, before it does.
    ReplyHandlers handlers;
    handlers.onReply = [this, country](const NetMessage& reply) {
        OnGiftListReply(reply, country);
    };
    // Drops the handles of requests that are no longer outstanding, so the list does not grow with
    // every request. An empty handle from the send is not stored.
    std::erase_if(giftLists_, [](const PendingReply& asked) { return !asked.IsOutstanding(); });
    if (PendingReply asked = WSNetMgr::Instance()->SendExpecting(
            message, std::string(proto::S2C_gift_list::TypeName), std::move(handlers)))
        giftLists_.push_back(std::move(asked));
}

void Exchange_CommonModel::OnGiftsSwitchChanged(const std::any&) {
    PlayerFacade* player = PlayerFacade::Instance();
    // Switching gifts off asks for nothing and leaves the loaded cards in place.
    if (player->IsGiftsSwitchOn()) RequestGiftList(player->GetRedeemCountry());
}

void Exchange_CommonModel::OnGiftListReply(const NetMessage& message, const std::string& country) {
    auto* reply = dynamic_cast<proto::S2C_gift_list*>(message.get());
    // A failed reply keeps the cards loaded earlier.
    if (!reply || !reply->err.empty()) return;
    const bool empty = !reply->data || !reply->data->gift_list || reply->data->gift_list->empty();
    // Countries without gift cards of their own are offered the US catalogue.
    if (empty && country != FallbackCountry) {
        // The old cards stay until the fallback's answer arrives. An empty answer for the fallback
        // country itself is not asked again, which ends the chain; it clears the list instead.
        RequestGiftList(FallbackCountry);
        return;
    }
    giftCards_.clear();
    if (empty) return;
    for (const auto& group : *reply->data->gift_list) {
        if (!group || !group->gifts) continue;
        for (const auto& gift : *group->gifts) {
            if (!gift) continue;
            DiamondCardData card(*gift);
            // The provider is given once per group in the reply, so it is written onto each card
            // as the groups are flattened into one list.
            card.provider = group->provider.value_or(std::string());
            giftCards_.push_back(std::move(card));
        }
    }
}

// The first card's rate stands for the whole catalogue: an amount of 10 for a credit of 5 gives 2.
// A result of 0 means no rate is known, so callers must not divide by it.
float Exchange_CommonModel::GetGiftRate() const {
    // A catalogue row without a positive credit gives no rate rather than a division by zero.
    if (giftCards_.empty() || giftCards_.front().credit <= 0) return 0;
    return static_cast<float>(giftCards_.front().amount / giftCards_.front().credit);
}

// The message must carry exactly an int32_t; any other type is ignored. An id not yet in the
// dictionary starts at 0, so its first exchange stores 1, and each count is saved at once.
void Exchange_CommonModel::CountExchange(const std::any& cardId) {
    const int32_t* id = std::any_cast<int32_t>(&cardId);
    if (!id || !prefs_) return;
    ++prefs_->GetExchangeCountDic()[*id];
    prefs_->SaveExchangeCountDic();
}

// ---- Exchange_CommonCtrl

Exchange_CommonCtrl* Exchange_CommonCtrl::Instance() {
    return CommonCtrlSlot();
}

void Exchange_CommonCtrl::OnInit() {
    CommonCtrlSlot() = this;
    model_ = dynamic_cast<Exchange_CommonModel*>(
        ModuleMgr::Instance()->GetModel(Exchange_CommonModel::Name));
}

void Exchange_CommonCtrl::OnDispose() {
    // Clears the slot only if it still points here, so disposing an old controller does not remove
    // one that has since taken its place.
    if (CommonCtrlSlot() == this) CommonCtrlSlot() = nullptr;
    model_ = nullptr;
}

// Conditions keep the order of the card's missions, but ids missing from the mission table are
// skipped. The result can therefore be shorter than `MissionIDArray`, and positions in the two
// need not match. An unknown card gives an empty list.
std::vector<CardConditionData> Exchange_CommonCtrl::GetCardConditions(int32_t cardId) const {
    std::vector<CardConditionData> out;
    std::shared_ptr<const ActivityCardVO> card = CardRow(cardId);
    if (!card) return out;
    ActivityCardMissionVOModel* missions = ActivityCardMissionVOModel::Instance();
    for (int32_t missionId : card->MissionIDArray) {
        if (!missions->HasId(missionId)) continue;
        const auto mission = missions->GetVO(missionId);
        out.push_back({CardHelper::GetMissionProgress(*mission), mission->AchieveCondition,
                       static_cast<CardMissionType>(mission->MissionType),
                       CardHelper::GetMissionText(*mission)});
    }
    return out;
}

CardState_Common Exchange_CommonCtrl::GetCardState(int32_t cardId) const {
    std::shared_ptr<const ActivityCardVO> card = CardRow(cardId);
    return card ? CardHelper::GetCardState(*card) : CardState_Common::Condition_Invalid;
}

float Exchange_CommonCtrl::GetCardDenomination(int32_t cardId) const {
    std::shared_ptr<const ActivityCardVO> card = CardRow(cardId);
    return card ? static_cast<float>(card->CardDenomination) : 0.0f;
}

// Only hands the request over; the listener of the message does the rest and receives the callback
// inside it. For an unknown card nothing is sent and the callback is not run, so a caller must not
// wait for it.
void Exchange_CommonCtrl::StartCardRedeem(int32_t cardId, std::function<void(bool)> callback) {
    std::shared_ptr<const ActivityCardVO> card = CardRow(cardId);
    if (!card) return;
    RedeemRequest request;
    request.redeemType = RedeemType::ppRedeem;
    request.cardType = static_cast<int32_t>(CardType_Common::PayPalCard);
    request.itemId = cardId;
    request.amount = static_cast<float>(card->CardDenomination);
    request.callback = std::move(callback);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenMakeupProcedure_EmailUI,
                                              std::any(std::move(request)));
}

}  // namespace pelorim
