// Build-time switches of whole features and of the start-up pop-up chain. The values below are the
// shipped ones; they live per engine so that a test (or a build) can turn one over before the
// modules initialise. A switched-off view controller neither initialises nor disposes its base,
// so it never listens for its open id.
#pragma once

namespace pelorim {

struct FeatureSwitchesTable {
    bool ActivityListOn = true;
    bool BasicInfoOn = false;
    bool BroadcastOn = true;
    bool CheckInActivityOn = false;
    bool CongratulateViewOn = false;
    bool InviteOn = false;
    bool LoadingUIOn = true;
    bool RaffleOn = true;
    bool GameLoadingUIOn = true;
    bool ReconnectUIDisposeOn = true;
    bool ReconnectUIInitOn = true;
    bool UpdataUIOn = true;
    bool WaterMaskUIOn = true;
    bool FeedBackUIOn = true;
    bool RateUsOn = true;
    bool RedeemOn = false;
    bool RewardFlyOn = true;
    bool TaskAchievementOn = true;
    bool TipsUIOn = true;
    bool PayPalTrialOn = false;
    bool GPCardOn = false;
    bool SpecCoinRedeemOn = false;
};

// The start-up pop-up chain's steps: check-in, long offline, VIP offer, referral code, second
// start.
struct InitChainSwitchesTable {
    bool CheckInOn = true;
    bool LongOfflineOn = true;
    bool VipOfferOn = true;
    bool ReferralCodeOn = true;
    bool SecondStartOn = true;
};

FeatureSwitchesTable& FeatureSwitches();
InitChainSwitchesTable& InitChainSwitches();

}  // namespace pelorim
