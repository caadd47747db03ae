/*
 * Turns typed game events into LogFBEvent calls on ChannelMgr, with names and parameter keys taken
 * from the generated constants.
 */
#include "game/platform/analytics_events.h"

#include "framework/net/channel_mgr.h"

namespace pelorim {

const char* SpendCurrencyTypeName(SpendCurrencyType kind) {
    // A value other than Credit, even one cast from an unknown integer, is reported as "Coin".
    return kind == SpendCurrencyType::Credit ? "Credit" : "Coin";
}

void AppEventHelper::LogLevelAchieved(const std::string& level) {
    ChannelMgr::Instance()->LogFBEvent(AppEventNames::EventLevelAchieved,
                                       ChannelMgr::EventParams{{AppEventNames::ParamLevel, level}});
}

void AppEventHelper::LogSpentCredits(SpendCurrencyType kind, const std::string& contentId,
                                     double amount) {
    const ChannelMgr::EventParams params{
        {AppEventNames::ParamContentType, SpendCurrencyTypeName(kind)},
        {AppEventNames::ParamContentId, contentId},
    };
    // The trip through float drops digits: an amount of 0.1 leaves as about 0.10000000149.
    ChannelMgr::Instance()->LogFBEvent(AppEventNames::EventSpentCredits,
                                       static_cast<double>(static_cast<float>(amount)), params);
}

}  // namespace pelorim
