// IAPCardRules: the fast cards' time and value rules. Times follow the build type the platform
// bridge reports: a Debug build reads the device's clock and shortens every wait (stages of 60
// seconds, a first free window of 300); the other builds read the server's clock.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/time_mgr.h"

namespace pelorim {

class FastCardVO;

class IAPCardRules {
  public:
    static constexpr int32_t DebugStageSeconds = 60;
    static constexpr int32_t DebugFirstFreeSeconds = 300;

    // The card's stage times (Process, then Pending); {60, 60} in a Debug build.
    static std::vector<int32_t> GetCardTimes(const FastCardVO& card);
    // Stage `index` of the times, 0 when the row has fewer.
    static int64_t StageTime(const std::vector<int32_t>& times, size_t index);
    // The free value on the weekly free day, else the card value.
    static float GetCardValue(const FastCardVO& card);
    static int64_t GetNowSeconds();
    static DateTime GetNowDate();
    static int32_t GetFirstFreeSeconds();
    // Day of the week of a date-time: 0 Sunday .. 6 Saturday.
    static int32_t Weekday(DateTime at);
    // Whole seconds since the date-time's midnight.
    static int64_t SecondsOfDay(DateTime at);
};

}  // namespace pelorim
