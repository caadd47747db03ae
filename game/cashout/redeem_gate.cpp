#include "game/cashout/redeem_gate.h"

#include <any>
#include <utility>
#include <vector>

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/subscription.h"
#include "framework/core/timer_mgr.h"

namespace pelorim {

namespace {

struct GateState {
    const void* owner = nullptr;
    std::function<void()> onLost;
    TimerRecordPtr limit;
    SubscriptionList subs;

    void Clear() {
        owner = nullptr;
        onLost = nullptr;
        if (limit) limit->Dispose();
        limit.reset();
        subs.Clear();
    }
    // The holder's request can no longer be answered: the gate is free again.
    void Lose() {
        std::function<void()> lost = std::move(onLost);
        Clear();
        if (lost) lost();
    }
};

GateState& State() {
    return PerEngine<GateState>();
}

struct UnansweredRedeemBook {
    std::vector<std::pair<std::string, PendingReply>> redeems;

    // Only an answer (accepted or refused) lifts a hold: a request whose link dropped before its
    // answer may have been paid, and no answer to it comes any more, so it is held for the run.
    void Forget() {
        std::erase_if(redeems, [](const auto& kept) { return !kept.second.IsUnanswered(); });
    }
};

UnansweredRedeemBook& UnansweredBook() {
    return PerEngine<UnansweredRedeemBook>();
}

}  // namespace

bool RedeemGate::TryAcquire(const void* owner, std::function<void()> onLost) {
    GateState& gate = State();
    if (gate.owner || !owner) return false;
    gate.owner = owner;
    gate.onLost = std::move(onLost);
    if (Timer* timer = TimerUtil::GetUnscaledTimer())
        gate.limit = timer->AddTimer(TimeLimitSeconds, [](TimerRecord&) { State().Lose(); });
    AppMsgDispatcher* app = AppMsgDispatcher::Instance();
    for (uint32_t id : {AppMsg::NetClosed, AppMsg::NetException, AppMsg::NetInterrupted})
        gate.subs +=
            app->Subscribe(id, Listener<std::any>(&gate, [](const std::any&) { State().Lose(); }));
    return true;
}

bool RedeemGate::IsHeldBy(const void* owner) {
    return owner && State().owner == owner;
}

bool RedeemGate::IsBusy() {
    return State().owner != nullptr;
}

void RedeemGate::Release(const void* owner) {
    if (IsHeldBy(owner)) State().Clear();
}

std::string UnansweredRedeems::Key(std::string_view cardKind, int32_t cardId) {
    return std::string(cardKind) + ":" + std::to_string(cardId);
}

void UnansweredRedeems::Keep(const std::string& key, PendingReply reply) {
    UnansweredRedeemBook& book = UnansweredBook();
    book.Forget();
    reply.GiveUp();
    if (reply.IsUnanswered()) book.redeems.emplace_back(key, std::move(reply));
}

bool UnansweredRedeems::IsUnanswered(const std::string& key) {
    UnansweredRedeemBook& book = UnansweredBook();
    book.Forget();
    for (const auto& [kept, reply] : book.redeems)
        if (kept == key) return true;
    return false;
}

}  // namespace pelorim
