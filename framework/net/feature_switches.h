// The build switches of whole features that the server connection reads.
#pragma once

namespace pelorim {

struct FeatureSwitchesTable {
    // The PayPal redeem feature: the login then also asks for its account sections.
    bool PPRedeemEnabled = false;
};

inline FeatureSwitchesTable FeatureSwitches;

}  // namespace pelorim
