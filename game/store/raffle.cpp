/*
 * Turns controller messages into raffle requests and server replies into model data and further
 * messages. A request method sends its message and raises the pending flag of its kind; the
 * matching reply handler lowers the flag, drops a refused reply, stores or books what an accepted
 * one carries and then informs the listeners. Buying, taking a free ticket and claiming end by
 * asking for the extra info again, so the model catches up with the server. ClearPending must look
 * at the buy flag before it lowers the flags, or a lost purchase goes unnoticed. The entry
 * sequence runs beside this, with RaffleStop ending its current step.
 */
#include "game/store/raffle.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/math.h"
#include "framework/core/dispatchers.h"
#include "framework/core/json_record.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/reward_records.h"
#include "game/shell/feature_switches.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// The configured price tier at that index, or none.
const proto::RaffleTicket* TierAt(int32_t index) {
    // The index is tested before the cast to size_t, where -1, the starting value of
    // selectedPriceIndex_, would become a huge position. The pointer returned leads into the
    // configuration itself, so callers use it at once and do not keep it.
    const proto::Conf* conf = PlayerFacade::Instance()->GetConf();
    if (!conf || !conf->shop || index < 0 || index >= static_cast<int32_t>(conf->shop->size()))
        return nullptr;
    const auto& tier = (*conf->shop)[static_cast<size_t>(index)];
    return tier ? &*tier : nullptr;
}

// Null when the message holds another type; the handlers then return with their pending flag still
// up.
template <class Reply>
const Reply* ReplyOf(const NetMessage& message) {
    return dynamic_cast<const Reply*>(message.get());
}

// The result says whether the message went out. Callers set their pending flag from it, so a
// failed send leaves the request free to be tried again.
template <class Message>
bool Send(Message& message) {
    return WSNetMgr::Instance()->Send(message);
}

// A buy or claim that changed the diamonds names the new balance in its reply ("credit"); the
// server sends no separate credit update for it, which would answer another feature's request.
void BookRaffleBalance(const NetMessage& message) {
    // The last argument turns off parse exceptions: malformed text gives a value that is not an
    // object and ends here with the balance untouched. Callers have already put the message
    // through ReplyOf, so it is not null.
    const json::Json raw = json::Json::parse(message->GetJson(), nullptr, false);
    if (!raw.is_object()) return;
    auto data = raw.find("data");
    if (data == raw.end() || !data->is_object()) return;
    auto credit = data->find("credit");
    if (credit == data->end() || !credit->is_number_integer()) return;
    // Range-tested in 64 bits before narrowing: a credit of 3000000000 lies above 2147483647 and
    // is ignored, where a plain cast would book a different number. Zero is a valid balance and is
    // booked.
    const int64_t value = credit->get<int64_t>();
    if (value < 0 || value > std::numeric_limits<int32_t>::max()) return;
    if (PreferencesMgr* prefs = PreferencesMgr::Instance())
        prefs->SetCredit(static_cast<int32_t>(value));
}

}  // namespace

// ---- RaffleModel

bool RaffleModel::IsRevealed() const {
    return extraInfo && extraInfo->reveal_time != 0;
}

double RaffleModel::GetTierProbability(int32_t tier) const {
    // Without an extra info nothing tells whether the draw is revealed, so the result is 0 and not
    // the default odds.
    if (!extraInfo) return 0;
    if (extraInfo->reveal_time == 0) {
        if (tier < 0 || tier >= static_cast<int32_t>(defaultProbabilities.size())) return 0;
        return static_cast<double>(defaultProbabilities[static_cast<size_t>(tier)]);
    }
    // An answer without odds is read as a default-made Probability. Tiers count from 0 while the
    // fields count from 1: tier 1 reads reward2, and a reward2 of 3 gives 6.
    const proto::Probability odds = extraInfo->probability.value_or(proto::Probability{});
    switch (tier) {
        case 0:
            return static_cast<double>(odds.reward1 * 2);
        case 1:
            return static_cast<double>(odds.reward2 * 2);
        case 2:
            return static_cast<double>(odds.reward3 * 2);
        default:
            return 0;
    }
}

bool RaffleModel::CanGetFreeTicket(int32_t tier) const {
    if (tier != 0 || !extraInfo || extraInfo->ad_lefts == 0) return false;
    const proto::Conf* conf = PlayerFacade::Instance()->GetConf();
    // Without a configuration the wait is 0 and the last video ticket's own time is the limit.
    // With a last ticket at second 1000 and a wait of 5 minutes, allowedFrom is 1300: second 1299
    // is refused, second 1300 is accepted.
    const int64_t waitMinutes = conf ? conf->ad_wait_time : 0;
    // In 64 bits: a server time in seconds plus a wait must not wrap.
    const int64_t allowedFrom = extraInfo->last_ad_buy_time + waitMinutes * 60;
    return TimeMgr::Instance()->GetServerUnixSeconds() >= allowedFrom;
}

// ---- RaffleCtrl

void RaffleCtrl::Init() {
    // With the switch off the base set-up is skipped. Dispose tests the same switch, so set-up and
    // teardown stay paired as long as the switch keeps its value in between.
    if (FeatureSwitches().RaffleOn) BaseCtrl::Init();
}

void RaffleCtrl::Dispose() {
    if (FeatureSwitches().RaffleOn) BaseCtrl::Dispose();
}

void RaffleCtrl::OnInit() {
    // Null when no model of that type is found. The reply handlers therefore test model_ before
    // using it and still send their messages without it.
    model_ = dynamic_cast<RaffleModel*>(ModuleMgr::Instance()->GetModel(RaffleModel::Name));
}

void RaffleCtrl::OnDispose() {
    // Cancelled before it is released, and the held step is dropped too, so a later RaffleStop
    // finds nothing to finish. The unanswered tiers are left as they are.
    if (entrySequence_) entrySequence_->Cancel();
    entrySequence_.reset();
    entryStep_.reset();
    model_ = nullptr;
}

void RaffleCtrl::AddListener() {
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    // Puts each subscription into subs_, which RemoveListener clears in one go. A handler
    // subscribed outside this helper would need its own removal.
    auto on = [&](uint32_t id, auto fn) {
        subs_ += ctrl->Subscribe(id, AnyListener(this, std::move(fn)));
    };
    on(CtrlMsg::RaffleStart, [this](const std::any&) { StartEntrySequence(); });
    on(CtrlMsg::RaffleStop, [this](const std::any&) { FinishEntryStep(); });
    on(CtrlMsg::RaffleBuyTicket, [this](const std::any& arg) {
        // any_cast matches the exact type: an index sent as size_t or int64_t gives null here and
        // is ignored with the warning.
        const auto* index = std::any_cast<int32_t>(&arg);
        if (!index) {
            LogUtil::LogWarning("[RaffleCtrl]buy without a price index ignored");
            return;
        }
        BuyTicket(*index);
    });
    on(CtrlMsg::RaffleFreeTicket, [this](const std::any& arg) {
        // A missing or differently typed argument counts as no video watched; the request still
        // goes out, with ad set to false.
        const auto* video = std::any_cast<bool>(&arg);
        RequestFreeTicket(video && *video);
    });
    on(CtrlMsg::RaffleGetReward, [this](const std::any&) { RequestReward(); });
    // A refresh skips a kind that is already pending, while the two messages below send their
    // request in any case.
    on(CtrlMsg::RaffleRefresh, [this](const std::any&) { RequestInfoAndHistory(); });
    on(CtrlMsg::RaffleRequestExtraInfo, [this](const std::any&) { RequestExtraInfo(); });
    on(CtrlMsg::RaffleRequestHistory, [this](const std::any&) { RequestHistory(); });
    on(CtrlMsg::LoginSucceeded, [this](const std::any&) { ClearPending(); });
    on(CtrlMsg::ReloginSucceeded, [this](const std::any&) { ClearPending(); });
}

void RaffleCtrl::AddNetListener() {
    WSNetDispatcher* net = WSNetDispatcher::Instance();
    auto on = [&](std::string_view type, void (RaffleCtrl::*fn)(const NetMessage&)) {
        netSubs_ += net->Subscribe(std::string(type), WSNetDispatcher::Handler(this, fn));
    };
    on(proto::S2C_common_raffle_extra_info::TypeName, &RaffleCtrl::OnExtraInfo);
    on(proto::S2C_common_raffle_history::TypeName, &RaffleCtrl::OnHistory);
    on(proto::S2C_common_raffle_pool_buy_ticket::TypeName, &RaffleCtrl::OnBuyTicket);
    on(proto::S2C_common_raffle_pool_free_ticket::TypeName, &RaffleCtrl::OnFreeTicket);
    on(proto::S2C_get_common_raffle_reward::TypeName, &RaffleCtrl::OnReward);
}

void RaffleCtrl::ClearPending() {
    // The server may have charged the lost buy: its tier waits for an answer that never comes.
    if (buyPending_) {
        LogUtil::LogWarning("[RaffleCtrl]a ticket purchase lost its answer with the link");
        unansweredTiers_.insert(pendingTier_);
    }
    // Example: a buy of tier 2 is pending when the link drops. After the new login tier 2 is in
    // unansweredTiers_, BuyTicket(2) is ignored and BuyTicket(1) goes through. The other request
    // kinds are simply open again.
    extraInfoPending_ = historyPending_ = buyPending_ = freeTicketPending_ = rewardPending_ = false;
    pendingTier_ = -1;
}

void RaffleCtrl::StartEntrySequence() {
    // A restart drops the earlier run together with its step. Otherwise the next RaffleStop could
    // finish a step of the cancelled sequence.
    if (entrySequence_) entrySequence_->Cancel();
    entryStep_.reset();
    entrySequence_ = std::make_unique<ActionSequence>();
    entrySequence_->Add([this](SequenceStep& step) {
        // Stored before the dispatch, because a listener may answer RaffleSequenceBegin with
        // RaffleStop at once, and FinishEntryStep must then find this step. The second step keeps
        // the same order.
        entryStep_ = step.shared_from_this();
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::RaffleSequenceBegin);
    });
    entrySequence_->Add([this](SequenceStep& step) {
        entryStep_ = step.shared_from_this();
        // The requests are sent but not waited for: RaffleSequenceDone can arrive before either
        // reply, and the replies are announced by messages of their own.
        RequestInfoAndHistory();
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::RaffleSequenceDone);
    });
    entrySequence_->Run();
}

void RaffleCtrl::FinishEntryStep() {
    // Taken out of the member before Finish, since finishing may start the next step, which stores
    // itself in entryStep_; clearing afterwards would lose that one. A second RaffleStop with no
    // step held does nothing.
    std::shared_ptr<SequenceStep> step = std::move(entryStep_);
    if (step) step->Finish();
}

void RaffleCtrl::BuyTicket(int32_t priceIndex) {
    if (buyPending_) {
        LogUtil::Log("[RaffleCtrl]a ticket purchase is on its way; this one is ignored");
        return;
    }
    if (IsTierUnanswered(priceIndex)) {
        LogUtil::Log("[RaffleCtrl]this tier's last purchase is unanswered; this one is ignored");
        return;
    }
    // Set after both guards, so it still names the tier on its way when the reply comes:
    // OnBuyTicket reads the ticket count through it.
    selectedPriceIndex_ = priceIndex;
    const proto::RaffleTicket* tier = TierAt(priceIndex);
    if (!tier) return;
    // Counted before the balance test, so refused attempts count too.
    ChannelMgr::Instance()->LogEventParam(BuyClickEvent, std::to_string(tier->tickets));
    // A balance equal to the price is enough: with a price of 100, 100 diamonds pass and 99 bring
    // the toast.
    if (PlayerFacade::Instance()->GetDiamonds() < tier->price) {
        PlayerFacade::Instance()->ShowToast(NotEnoughDiamonds);
        return;
    }
    // The server charges the diamonds; the balance comes back from it.
    proto::C2S_common_raffle_pool_buy_ticket message;
    message.data.emplace();
    message.data->price_type = priceIndex;
    // A failed send leaves the flag down and pendingTier_ at -1, so a later ClearPending does not
    // block a tier that was never asked for.
    buyPending_ = Send(message);
    if (buyPending_) pendingTier_ = priceIndex;
}

void RaffleCtrl::RequestFreeTicket(bool watchedVideo) {
    // The pending flag is the one condition tested here; the videos left and the wait are judged
    // by CanGetFreeTicket, which this method does not call.
    if (freeTicketPending_) return;
    proto::C2S_common_raffle_pool_free_ticket message;
    message.data.emplace();
    message.data->ad = watchedVideo;
    freeTicketPending_ = Send(message);
}

void RaffleCtrl::RequestReward() {
    if (rewardPending_) return;
    proto::C2S_get_common_raffle_reward message;
    message.data.emplace();
    rewardPending_ = Send(message);
}

void RaffleCtrl::RequestInfoAndHistory() {
    // The two kinds are judged separately: with the extra info still pending, just the history is
    // asked for.
    if (!extraInfoPending_) RequestExtraInfo();
    if (!historyPending_) RequestHistory();
}

void RaffleCtrl::RequestExtraInfo() {
    proto::C2S_common_raffle_extra_info message;
    // This request goes out without a data part, unlike the others here, which carry one.
    message.data.reset();
    // Raised on success but not lowered on failure. This method also runs while an earlier request
    // is pending, and a plain assignment would let a failed send clear that one's flag.
    if (Send(message)) extraInfoPending_ = true;
}

void RaffleCtrl::RequestHistory() {
    proto::C2S_common_raffle_history message;
    message.data.emplace();
    if (Send(message)) historyPending_ = true;
}

void RaffleCtrl::OnExtraInfo(const NetMessage& message) {
    const auto* reply = ReplyOf<proto::S2C_common_raffle_extra_info>(message);
    if (!reply) return;
    // Lowered before the err test, so a refused request can be repeated. A refusal leaves the
    // model's last answer in place.
    extraInfoPending_ = false;
    if (!reply->err.empty()) return;
    if (model_)
        model_->extraInfo = reply->data.value_or(proto::S2C_common_raffle_extra_info_data{});
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::RaffleExtraInfoReceived);
}

void RaffleCtrl::OnHistory(const NetMessage& message) {
    const auto* reply = ReplyOf<proto::S2C_common_raffle_history>(message);
    if (!reply) return;
    historyPending_ = false;
    if (!reply->err.empty()) return;
    if (model_)
        model_->raffleHistory = reply->data.value_or(proto::S2C_common_raffle_history_data{});
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::RaffleHistoryReceived);
}

void RaffleCtrl::OnBuyTicket(const NetMessage& message) {
    const auto* reply = ReplyOf<proto::S2C_common_raffle_pool_buy_ticket>(message);
    if (!reply) return;
    buyPending_ = false;
    pendingTier_ = -1;
    if (!reply->err.empty()) return;
    // Booked before RaffleResult goes out, so a listener that reads the balance finds the one
    // after the purchase.
    BookRaffleBalance(message);
    if (const proto::RaffleTicket* tier = TierAt(selectedPriceIndex_))
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::RaffleResult,
                                                  std::any(int32_t{tier->tickets}));
    // Sent even when an extra info is already on its way, since that answer may date from before
    // the purchase.
    RequestExtraInfo();
}

void RaffleCtrl::OnFreeTicket(const NetMessage& message) {
    const auto* reply = ReplyOf<proto::S2C_common_raffle_pool_free_ticket>(message);
    if (!reply) return;
    freeTicketPending_ = false;
    if (!reply->err.empty()) return;
    // The payload is an exact int32_t, as in OnBuyTicket, so one listener can read both results
    // with the same any_cast.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::RaffleResult,
                                              std::any(int32_t{RaffleModel::freeTicketCount}));
    RequestExtraInfo();
}

void RaffleCtrl::OnReward(const NetMessage& message) {
    const auto* reply = ReplyOf<proto::S2C_get_common_raffle_reward>(message);
    if (!reply) return;
    rewardPending_ = false;
    if (!reply->err.empty()) return;
    // Comes from the extra info held before this claim, so it must be read before the new one is
    // asked for. With none held the animation is skipped, but the balance is still booked.
    const int32_t credit = model_ && model_->extraInfo ? model_->extraInfo->credit : 0;
    if (credit > 0) {
        // Only the animation: the balance itself is the one the server names.
        PlayerFacade* player = PlayerFacade::Instance();
        // With 500 diamonds and a credit of 50 the animation counts from 500 to 550.
        const double now = player->GetDiamonds();
        player->RequestRewardFly(CurrencyKind::Diamond, now, now + credit, engine::Vector3{}, {},
                                 {}, std::string(), {});
    }
    // After the fly-in took the balance before the claim as its start.
    BookRaffleBalance(message);
    RequestExtraInfo();
}

}  // namespace pelorim
