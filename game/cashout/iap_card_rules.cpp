#include "game/cashout/iap_card_rules.h"

#include <chrono>

#include "framework/net/channel.h"
#include "game/cashout/iap_exchange_ctrl.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

BuildType CurrentBuildType() {
    return Channel::Current().buildType();
}

}  // namespace

std::vector<int32_t> IAPCardRules::GetCardTimes(const FastCardVO& card) {
    if (CurrentBuildType() == BuildType::Debug) return {DebugStageSeconds, DebugStageSeconds};
    return card.Time;
}

int64_t IAPCardRules::StageTime(const std::vector<int32_t>& times, size_t index) {
    return index < times.size() ? times[index] : 0;
}

float IAPCardRules::GetCardValue(const FastCardVO& card) {
    IAPExchangeCtrl* ctrl = IAPExchangeCtrl::Instance();
    return ctrl && ctrl->IsWeeklyFreeNow() ? card.FreeCardValue : card.CardValue;
}

int64_t IAPCardRules::GetNowSeconds() {
    switch (CurrentBuildType()) {
        case BuildType::Debug:
            return TimeMgr::Instance()->GetLocalUnixSeconds();
        case BuildType::DebugFormal:
        case BuildType::Release:
            return TimeMgr::Instance()->GetServerUnixSeconds();
        default:
            return 0;
    }
}

DateTime IAPCardRules::GetNowDate() {
    switch (CurrentBuildType()) {
        case BuildType::DebugFormal:
        case BuildType::Release:
            return TimeMgr::Instance()->GetServerDateTime();
        default:
            return TimeMgr::Instance()->GetNow();
    }
}

int32_t IAPCardRules::GetFirstFreeSeconds() {
    if (CurrentBuildType() == BuildType::Debug) return DebugFirstFreeSeconds;
    return ExchangeCommonVOStatic::Instance()->FirstFreeTime;
}

int32_t IAPCardRules::Weekday(DateTime at) {
    const auto day = std::chrono::floor<std::chrono::days>(at);
    return static_cast<int32_t>(std::chrono::weekday(std::chrono::local_days(day)).c_encoding());
}

int64_t IAPCardRules::SecondsOfDay(DateTime at) {
    const auto day = std::chrono::floor<std::chrono::days>(at);
    return std::chrono::duration_cast<std::chrono::seconds>(at - day).count();
}

}  // namespace pelorim
