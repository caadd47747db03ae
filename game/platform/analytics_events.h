// The game's analytics vocabulary: `AnalyticsEvents` (the custom event names, as sent) and
// `AppEventNames` (the standard app-event and parameter names) are generated from
// analytics_events.json, the one place that lists them; `AppEventHelper` builds the two standard
// events the game sends. Everything leaves through ChannelMgr. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "game/platform/analytics_events.gen.h"

namespace pelorim {

// What was spent; the member's name is sent as the content type.
enum class SpendCurrencyType : int32_t { Coin = 0, Credit = 1 };
const char* SpendCurrencyTypeName(SpendCurrencyType kind);

class AppEventHelper {
  public:
    // "fb_mobile_level_achieved" with {"fb_level": level}.
    static void LogLevelAchieved(const std::string& level);
    // "fb_mobile_spent_credits" with the amount (at single precision) as its value and
    // {"fb_content_type": the kind's name, "fb_content_id": contentId}.
    static void LogSpentCredits(SpendCurrencyType kind, const std::string& contentId,
                                double amount);
};

}  // namespace pelorim
