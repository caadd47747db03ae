// The fixed ids of the game's view-controller (`UICtrlMsg`) and controller (`CtrlMsg`) tables that
// the game data sends or hears. They are constants of those tables, not counted; they live here
// until the game's own id tables hold fixed ids beside the counted ones.
#pragma once

#include <cstdint>

namespace pelorim {

struct GameUICtrlMsg {
    // Opens the reward fly-in view with a `RewardFlyRequest`; the view runs its callback at the
    // end of the fly-in.
    static constexpr uint32_t OpenRewardTransitionUI = 10029;
    // Shows the text payload (std::string) as a toast.
    static constexpr uint32_t OpenTipsUI = 10051;
    // Opens the congratulation view with a `RewardTransitionRequest`, and closes it.
    static constexpr uint32_t ShowCongratulate = 10141;
    static constexpr uint32_t CongratulateClosed = 10142;
    // Opens the reward-receipt pop-up with a `ResReceiveRequest`.
    static constexpr uint32_t OpenResReceiveUI = 60014;
};

struct GameCtrlMsg {
    // A login on a new calendar day: the daily use limits start again.
    static constexpr uint32_t NewDay = 190001;
    // A use of a limited feature reached its daily limit; the payload is the key (std::string).
    static constexpr uint32_t ModuleLimitReached = 190002;
    // The referral-code step is done (also after a congratulation grant).
    static constexpr uint32_t ReferralCodeDone = 190015;
};

}  // namespace pelorim
