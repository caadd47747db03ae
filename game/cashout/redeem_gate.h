// RedeemGate: the cash-out sends one redeem or card spend at a time across all its features. A
// feature takes the gate before it sends and gives it back when its request ended (its reply, its
// own time limit, its screen's close). The gate frees itself, telling its holder, when the
// connection drops or the time limit passes without the holder giving it back.
//
// The gate decides only who may send now, not whose a reply is: each reply reaches the request it
// answers through the dispatcher's PendingReplies, where a request given up on keeps its place.
// A reply that comes after its holder gave the gate back is therefore never taken for the next
// holder's request. Main thread only; one gate per engine.
#pragma once

#include <functional>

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

}  // namespace pelorim
