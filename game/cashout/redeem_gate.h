// RedeemGate: the replies to a cash-out request (S2C_redeem_spec_coin, and the spend that
// completes a local card) name no request, so the cash-out keeps one such request in flight at a
// time across all its features. A feature takes the gate before it sends, acts on a reply only
// while it holds the gate, and gives it back when its reply came. The gate frees itself, telling
// its holder, when the connection drops or the time limit passes without a reply; a reply that
// comes after that finds nobody waiting. Main thread only; one gate per engine.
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
