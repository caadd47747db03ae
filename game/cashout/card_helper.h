// CardHelper: the rules every cash-out card shares: the missions that unlock an activity card
// and their coloured texts, a card's state, the balance tests of activity and fast cards, the
// output-kind code sent with a card redeem, the picture key of a gift card, an hours-minutes-
// seconds text, the time by build type and the ids of redeemed invitation rewards. It keeps no
// state apart from the two lists of invitation reward ids. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui_widgets.h"
#include "framework/core/time_mgr.h"
#include "game/data/shared_records.h"

namespace pelorim {

class ActivityCardVO;
class ActivityCardMissionVO;
class FastCardVO;

class CardHelper {
  public:
    // Mission progress and texts.
    static int32_t GetMissionProgress(int32_t missionType);
    static int32_t GetMissionProgress(const ActivityCardMissionVO& mission);
    static bool IsMissionReached(int32_t missionId);
    static bool AreMissionsReached(const ActivityCardVO& card);
    static int32_t GetMissionType(const ActivityCardMissionVO& mission);
    // The English template of the mission's type; "{N}" marks where the progress goes.
    static std::string GetMissionTemplate(const ActivityCardMissionVO& mission);
    static std::string ColorByReached(bool reached, const std::string& text);
    static std::string GetMissionText(const ActivityCardMissionVO& mission);

    // Card tests.
    static bool IsBalanceEnough(const ActivityCardVO& card);
    // The fast card's current value (the free value during free time) against the balance.
    static bool IsBalanceEnough(const FastCardVO& card);
    static bool IsCardUnlocked(const ActivityCardVO& card);
    static CardState_Common GetCardState(const ActivityCardVO& card);
    static bool IsVipCard(const ActivityCardVO& card);
    static bool HasExchanged(const ActivityCardVO& card);

    // Codes and keys.
    static std::string GetOutputKind(const FastCardVO& card);
    static std::string GetOutputKind(const ActivityCardVO& card);
    static std::string GetOutputKind(int32_t outputCardType);
    static std::string GetGiftCardKey(int32_t cardType, int32_t subType);

    // Time and text: "hh:mm:ss" with the whole hours not limited to 24; negative counts as 0.
    static std::string FormatHms(int64_t seconds);
    static int64_t GetNowSeconds();
    static DateTime GetNowDate();

    // Other.
    static const std::vector<int32_t>& GetRedeemedInviteIds();
    // The invitation rewards whose redeem the e-mail step sent during this run.
    static std::vector<int32_t>& SubmittedInviteIds();
    // An amount above 0 animates the PayPal balance and then runs the callback; otherwise
    // nothing happens and the callback is not run.
    static void ShowPPAnim(std::function<void()> callback, float amount);
    // A new full-screen mask, "UIMask": a 5000 by 5000 rectangle filled with the given colour,
    // without a border, centred on the UI root (its pivot is its centre). The caller adds it.
    static constexpr const char* ScreenMaskName = "UIMask";
    static constexpr float ScreenMaskSize = 5000;
    static std::shared_ptr<engine::ui::UiGraph> CreateScreenMask(float red, float green, float blue,
                                                                 float alpha);

    // Days of the player's current VIP subscription, as the VIP screen's product reports them.
    // Until that screen installs its product, the first subscription row of the purchases.
    using SubscribeDaysSource = std::function<int32_t()>;
    static void SetSubscribeDaysSource(SubscribeDaysSource source);
};

}  // namespace pelorim
