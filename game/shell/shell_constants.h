// Small constant tables of the game shell: the account-info sections, the stored-preference keys
// several parts share, and the names of sounds and skeletal animations. The parts that use them
// write the same literals. (The upload intervals are the data managers' own.)
#pragma once

#include <array>

namespace pelorim {

// The account-info sections requested with C2S_info, in order.
inline constexpr std::array<const char*, 12> InfoSectionKeys = {
    "basic",
    "credits",
    "msgs",
    "gifts",
    "personal",
    "invite",
    "share_tasks",
    "invite_wakeup",
    "redeem_cashes",
    "rank_commision",
    "Field_daily_task_scratcher",
    "redeem_spec_coin_history",
};

inline constexpr std::array<const char*, 12> PrefKeys = {
    "isNewInstall",
    "ChannelMgr_sdkChannel",
    "LoginCtrl_operationConfigLocalHash",
    "LoginCtrl_wssGameConfigLocalHash",
    "LoginCtrl_configLocalUrl",
    "LoginCtrl_beforeVerName",
    "LoginCtrl_beforeVerCode",
    "LoginCtrl_localUid",
    "UserSessionCtrl_status",
    "UserSessionCtrl_events",
    "IAPCtrl_shippedGoodList",
    "Common_isOpenVibration",
};

struct SoundNames {
    static constexpr const char* BgmMainScene = "bgm_MainScene";
    static constexpr const char* BombExplode = "bomb_explode";
    static constexpr const char* DiceBack = "diceBack";
    static constexpr const char* DiceRotate = "diceRotate";
    static constexpr const char* Eliminate = "eliminate";
    static constexpr const char* FlyDice = "flyDice";
    static constexpr const char* GameOver = "gameover";
    static constexpr const char* NewReward = "newReward";
    static constexpr const char* NowDiceMove = "nowDiceMove";
    static constexpr const char* ButtonDefault = "ui_ButtonDefault";
};

struct SkeletonAnimationNames {
    static constexpr const char* Animation = "animation";
    static constexpr const char* Congratulations = "congratulations";
    static constexpr const char* Boom = "boom";
    static constexpr const char* Standby = "stanby";
};

}  // namespace pelorim
