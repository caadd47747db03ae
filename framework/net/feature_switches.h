// The build switches of whole features that the server connection and the game data read. The
// game's own switch table holds the shipped values; the start-up copies them here, so the layers
// below the game read the same answers. Kept per engine.
#pragma once

namespace pelorim {

struct ConnectionFeatureSwitchesTable {
    // The PayPal redeem feature: the login then also asks for its account sections.
    bool PPRedeemEnabled = false;
    // Reward fly-ins are shown; off, a fly-in's callback runs at once.
    bool RewardFlyIn = true;
    // Congratulation views are requested.
    bool CongratulationView = false;
    // The daily tasks and achievements.
    bool TaskEnabled = true;
};

ConnectionFeatureSwitchesTable& ConnectionFeatureSwitches();

}  // namespace pelorim
