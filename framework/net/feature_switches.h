// The build switches of whole features that the server connection and the game data read.
#pragma once

namespace pelorim {

struct FeatureSwitchesTable {
    // The PayPal redeem feature: the login then also asks for its account sections.
    bool PPRedeemEnabled = false;
    // Reward fly-ins are shown; off, a fly-in's callback runs at once.
    bool RewardFlyIn = true;
    // Congratulation views are requested.
    bool CongratulationView = false;
    // The daily tasks and achievements.
    bool TaskEnabled = true;
};

inline FeatureSwitchesTable FeatureSwitches;

}  // namespace pelorim
