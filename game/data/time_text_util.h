// Clock texts from second counts, and local date-times to and from Unix seconds. All counts are
// 32-bit. Main thread only (the local clock and zone are the device's).
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/time_mgr.h"

namespace pelorim {

struct TimeTextUtil {
    // The seconds within their hour as "mm:ss" (days and hours dropped); "0" for a negative count.
    static std::string FormatMinutesSeconds(int32_t seconds);
    // The decimal text, with a "0" in front of values of 9 or less.
    static std::string PadTwoDigits(int32_t value);
    // The local date-time that many seconds after the local epoch.
    static DateTime FromUnixSeconds(int32_t seconds);
    // Whole seconds (the fraction dropped) from the local epoch to the date-time.
    static int32_t ToUnixSeconds(DateTime dateTime);
    static int32_t HourSecondsNow();
    static int32_t MinuteSecondsNow();
    static int32_t SecondNow();
};

}  // namespace pelorim
