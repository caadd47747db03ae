// The steps every reward shares: a rewarded video and its count, the PayPal and diamond fly-ins
// into the money bar, the reward band and amount from the configuration tables, the
// reward-receipt pop-up, and the grants through the server's money requests.
//
// The reward-receipt view plays them in this order: video (when asked), fly-in, grant request,
// counters. A fly-in never changes a balance; the grant runs in its callback, and the money bar
// redraws when the server's answer changes the balance. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/data/reward_records.h"

namespace pelorim {

class DiamondOutputVO;
class PayPalCardVO;

class RewardHelper {
  public:
    // Dispatches GameUICtrlMsg::OpenResReceiveUI with the request; true.
    static bool OpenResReceive(ResReceiveRequest request);
    // Plays a rewarded video; watched to the end, the ad count rises by one, then the action.
    static void WatchVideoSucceed(std::function<void()> action);
    // Plays a rewarded video and tells the callback; watched to the end, the ad count rises after.
    static void WatchVideo(std::function<void(bool)> callback);

    // The fly-in of a PayPal or diamond reward onto the money bar's balance item. Without a money
    // bar, or with one of another layout, only the callback runs.
    static void ShowPPAnim(std::function<void()> callback, double amount);
    static void ShowDiamondAnim(std::function<void()> callback, double amount);
    // The PayPal fly-in of a balance change (flag 0); a money bar of another layout still gets
    // one, from the default position and without component.
    static void PpCardChange(double amount, std::function<void()> callback);

    // Offers a reward through the pop-up when the pop-up's received flag equals `flag`.
    static void ReceivePpCard(bool flag, PpRewardSituation situation);
    static void ReceiveDiamond(bool flag, DiamondRewardSituation situation);
    // Grants a received diamond reward: the credit request, and only when it went out the day's
    // and the total diamond counters. True when the request went out.
    static bool ReceiveDiamond(const ResReceiveRequest& request);
    // The diamond grant of a band row with the callback run before the counters.
    static bool ReceiveDiamond(int32_t value, DiamondRewardSituation situation,
                               std::function<void()> callback);
    // Grants a received PayPal-card reward: the day's count, then the PayPal request.
    static bool ReceivePpCard(const ResReceiveRequest& request);
    // The first-invitation reward for the code the player entered: nothing with the gifts switch
    // off; else the reward of the `SpecialInviteReward` row whose trimmed code equals it, else
    // `InviteRewardPPCash`. True when a PayPal request went out.
    static bool ReceiveFirstInviteReward(const std::string& enteredCode);

    // The band rows: the first row whose range [previous bound, its bound) holds the balance; the
    // last row when none does.
    static std::shared_ptr<const PayPalCardVO> GetPayPalCardRow();
    static std::shared_ptr<const DiamondOutputVO> GetDiamondOutputRow();
    static float GetPayPalCardAmount(PpRewardSituation situation);
    static int32_t GetDiamondAmount(DiamondRewardSituation situation);
    static std::string GetPayPalCardTag(PpRewardSituation situation);
    static std::string GetDiamondTag(DiamondRewardSituation situation);
    // Diamond when the gifts switch is off; else a draw over the `PpOpenDiamondProbability`
    // bands in which the second band gives PPCard.
    static RewardKind ChooseBoxRewardKind();

    // The open money bar: "MoneyViewUI", else "TopUI"; none without either (or without a finder).
    static std::optional<MoneyBarView> GetMoneyView();
    static void SetMoneyBarFinder(MoneyBarFinder finder);
    static std::string GetCoinIconUrl();
    static std::string GetPayPalIconUrl();
};

}  // namespace pelorim
