// RedeemGate: the cash-out sends one redeem or card spend at a time across all its features. A
// feature takes the gate before it sends and gives it back when its request ended (its reply, its
// own time limit, its screen's close). The gate frees itself, telling its holder, when the
// connection drops or the time limit passes without the holder giving it back.
//
// The gate decides only who may send now, not whose a reply is: each reply reaches the request it
// answers through the dispatcher's PendingReplies, where a request given up on keeps its place.
// A reply that comes after its holder gave the gate back is therefore never taken for the next
// holder's request. Main thread only; one gate per engine.
//
// UnansweredRedeems: a money request paid by the server (C2S_redeem_spec_coin, C2S_redeem,
// C2S_redeem_cash, C2S_redeem_invite, C2S_credit2USD) given up before its answer, or whose link
// dropped before its answer, may still be paid out, so no second one for the same thing goes out
// until that answer came. After a drop no answer comes any more: the hold stays for the engine's
// life (the rule the card spends keep with their unanswered spend). What is paid is named by its
// kind and id (a card row, or the amount), as every sender of that request names it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/net/pending_replies.h"

namespace pelorim {

class RedeemGate {
  public:
    static constexpr float TimeLimitSeconds = 30.0f;

    // Takes the gate for `owner` when nobody holds it; `onLost` runs (once) when the gate frees
    // itself while `owner` still holds it. False, with nothing changed, when it is held.
    static bool TryAcquire(const void* owner, std::function<void()> onLost);
    static bool IsHeldBy(const void* owner);
    static bool IsBusy();
    // Frees the gate when `owner` holds it (its `onLost` does not run); nothing otherwise.
    static void Release(const void* owner);
};

class UnansweredRedeems {
  public:
    // The cards' kinds.
    static constexpr std::string_view ActivityCard = "activity card";
    static constexpr std::string_view FastCard = "fast card";
    static constexpr std::string_view GiftCard = "gift card";
    // The redeem of the PayPal balance itself (no card): id 0.
    static constexpr std::string_view Balance = "balance";
    // The store's PayPal cash redeem, by its Redeem row (the trial's row id too).
    static constexpr std::string_view CashCard = "cash card";
    // An invitation step's PayPal reward, by its Invite row.
    static constexpr std::string_view Invitation = "invitation";
    // The diamonds-to-cash conversion, by the diamonds converted.
    static constexpr std::string_view Conversion = "conversion";

    static std::string Key(std::string_view cardKind, int32_t cardId);
    // Keeps a redeem its sender ended (gave up on, or lost with its link) while no answer came
    // to it; an answered one is not kept. Senders hand every request they end here.
    static void Keep(const std::string& key, PendingReply reply);
    // Whether a redeem of the card was ended by its sender and is still unanswered.
    static bool IsUnanswered(const std::string& key);
};

}  // namespace pelorim
