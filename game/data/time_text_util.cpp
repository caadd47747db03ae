/*
 * Formats second counts as clock text, converts date-times to and from seconds since the epoch,
 * and gives the current hour and minute scaled to seconds.
 */
#include "game/data/time_text_util.h"

#include <chrono>

namespace pelorim {

std::string TimeTextUtil::FormatMinutesSeconds(int32_t seconds) {
    if (seconds < 0) return "0";
    // For 90061 seconds, dropping the day leaves 3661 and dropping the hour leaves 61, giving
    // "01:01".
    const int32_t inHour = seconds % 86400 % 3600;
    return PadTwoDigits(inHour / 60) + ":" + PadTwoDigits(inHour % 60);
}

std::string TimeTextUtil::PadTwoDigits(int32_t value) {
    return (value <= 9 ? "0" : "") + std::to_string(value);
}

DateTime TimeTextUtil::FromUnixSeconds(int32_t seconds) {
    return TimeMgr::Epoch() + std::chrono::seconds(seconds);
}

int32_t TimeTextUtil::ToUnixSeconds(DateTime dateTime) {
    // duration_cast truncates toward zero, so 1.5 seconds before the epoch gives -1, not -2.
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(dateTime - TimeMgr::Epoch()).count());
}

int32_t TimeTextUtil::HourSecondsNow() {
    return TimeMgr::Instance()->GetHour() * 3600;
}

int32_t TimeTextUtil::MinuteSecondsNow() {
    return TimeMgr::Instance()->GetMinute() * 60;
}

int32_t TimeTextUtil::SecondNow() {
    return TimeMgr::Instance()->GetSecond();
}

}  // namespace pelorim
