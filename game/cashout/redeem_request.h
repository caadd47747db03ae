// RedeemRequest: one payout handed to the shared e-mail step (a PayPal cash-out of an activity
// card, a gift-card redeem of a diamond redeem row, or the PayPal reward of an invitation step).
// The feature that starts the payout fills it and opens the e-mail screen with it; the screen
// fills in the e-mail, sends the redeem message of the request's kind and tells the callback the
// server's answer. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/data/shared_records.h"

namespace pelorim {

enum class RedeemType : int32_t {
    ppRedeem = 0,
    giftRedeem = 1,
    inviteRedeem = 2,
};

struct RedeemRequest {
    RedeemType redeemType = RedeemType::ppRedeem;
    // A CardType_Common value.
    int32_t cardType = static_cast<int32_t>(CardType_Common::PayPalCard);
    // The ActivityCardVO id (ppRedeem), the DiamondRedeemVO id (giftRedeem) or the InviteVO id
    // (inviteRedeem).
    int32_t itemId = 0;
    std::string email;
    std::string extraText;
    // Dollars: shown, and taken off the PayPal balance after a PayPal redeem.
    float amount = 0.0F;
    // Told whether the server accepted the redeem.
    std::function<void(bool)> callback;
};

// The request a message value carries: a RedeemRequest or a shared handle to one; null for
// anything else.
inline const RedeemRequest* RedeemRequestOf(const std::any& arg) {
    if (const auto* request = std::any_cast<RedeemRequest>(&arg)) return request;
    if (const auto* shared = std::any_cast<std::shared_ptr<RedeemRequest>>(&arg))
        return shared->get();
    return nullptr;
}

}  // namespace pelorim
