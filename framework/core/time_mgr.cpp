/*
 * Derives server time from the device clock and a stored offset, and turns times into calendar
 * parts and texts and back. Everything starts from the engine's UTC milliseconds and zone offset:
 * GetNow adds the zone offset, and Epoch is shifted by the same amount, so their difference gives
 * Unix seconds. Formatting and month arithmetic go through PartsOf, which splits a date-time into
 * day and time of day, and Join puts the two together again. Until SetServerTime or
 * SetServerOffset is called the offset is zero and server time equals local time.
 */
#include "framework/core/time_mgr.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "engine/engine.h"
#include "framework/core/engine_state.h"

namespace pelorim {

namespace {

using namespace std::chrono;

constexpr float kDefaultHeartbeatInterval = 6.0f;

// The interval sits in a holder fetched through PerEngine, not in a TimeMgr member, so the static
// accessors need no instance.
float& HeartbeatSlot() {
    struct Holder {
        float value{kDefaultHeartbeatInterval};
    };
    return PerEngine<Holder>().value;
}

minutes LocalOffset() {
    return minutes{engine::Engine::Get().timeZoneOffsetMinutes()};
}

// The calendar parts of a local date-time.
struct Parts {
    year_month_day ymd;
    hh_mm_ss<microseconds> time;
};
Parts PartsOf(DateTime dt) {
    // Flooring rounds towards the past, so the time of day is never negative: one second before 1
    // January 1970 00:00 gives 31 December 1969, 23:59:59.
    auto day = floor<days>(dt);
    return {year_month_day{day}, hh_mm_ss<microseconds>{dt - day}};
}

DateTime Join(year_month_day ymd, microseconds timeOfDay) {
    return DateTime{local_days{ymd}.time_since_epoch() + timeOfDay};
}

// At least two digits, the sign in front ("05", "-05", "100").
std::string Pad2(int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 0 ? "-%02lld" : "%02lld",
                  static_cast<long long>(v < 0 ? -v : v));
    return buf;
}

std::string Text(const char* format, DateTime dt) {
    Parts p = PartsOf(dt);
    char buf[64];
    // All six values are passed for every format, in the order year, month, day, hour, minute,
    // second. A date-only format uses the first three and printf ignores the rest, so a new format
    // must keep this order.
    std::snprintf(buf, sizeof buf, format, static_cast<int>(p.ymd.year()),
                  static_cast<unsigned>(p.ymd.month()), static_cast<unsigned>(p.ymd.day()),
                  static_cast<int>(p.time.hours().count()),
                  static_cast<int>(p.time.minutes().count()),
                  static_cast<int>(p.time.seconds().count()));
    return buf;
}

int32_t Digits(std::string_view day, size_t from, size_t count) {
    // Eight characters are required even when only the year is wanted, which keeps the callers'
    // ranges inside the text. Characters after the eighth are ignored.
    if (day.size() < 8) throw std::invalid_argument("Input string was not in a correct format.");
    int32_t v = 0;
    for (size_t i = from; i < from + count; ++i) {
        char c = day[i];
        if (c < '0' || c > '9')
            throw std::invalid_argument("Input string was not in a correct format.");
        // For "20240315" from 4 with count 2, the value goes from 0 to 0 and then to 3.
        v = v * 10 + (c - '0');
    }
    return v;
}

// Sunday comes first because weekday::c_encoding counts from Sunday as 0.
const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

}  // namespace

DateTime TimeMgr::Epoch() {
    // With a zone offset of 120 minutes this is 1 January 1970, 02:00.
    return DateTime{LocalOffset()};
}

float TimeMgr::GetHeartbeatInterval() {
    return HeartbeatSlot();
}

void TimeMgr::SetHeartbeatInterval(int32_t seconds) {
    HeartbeatSlot() = static_cast<float>(seconds);
}

void TimeMgr::SetServerTime(int64_t serverSeconds) {
    syncedServerSeconds_ = serverSeconds;
    // If the local clock shows 1000 when the server reports 940, the offset is 60; ten seconds
    // later 1010 - 60 gives 950.
    serverOffset_ = static_cast<int32_t>(GetLocalUnixSeconds() - serverSeconds);
}

int64_t TimeMgr::GetServerUnixSeconds() const {
    return GetLocalUnixSeconds() - serverOffset_;
}

int64_t TimeMgr::GetLocalUnixSeconds() const {
    // The zone offset is part of both terms and cancels out, and the cast drops the fraction of a
    // second.
    return duration_cast<seconds>(GetNow() - Epoch()).count();
}

DateTime TimeMgr::GetNow() const {
    return DateTime{milliseconds{engine::Engine::Get().UtcNowMs()} + LocalOffset()};
}

// Works on the unsigned distance and divides by the 86400 seconds of a day: 86400 seconds ahead
// gives 1, 86401 gives 2.
int32_t TimeMgr::GetServerDaysUntil(uint64_t t) const {
    const int64_t now = GetServerUnixSeconds();
    // The sign is tested first, because a negative `now` cast to unsigned would become a huge
    // number and make future moments look past.
    if (now >= 0 && t <= static_cast<uint64_t>(now)) return 0;
    const uint64_t ahead =
        now >= 0 ? t - static_cast<uint64_t>(now) : t + static_cast<uint64_t>(-now);
    const float days = std::ceil(static_cast<float>(ahead) / 86400.0f);
    // Clamps before the cast, since converting a float outside the int32_t range is undefined.
    if (days >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(days);
}

DateTime TimeMgr::ToDateTime(int64_t secondsSinceEpoch) const {
    return Epoch() + seconds{secondsSinceEpoch};
}

double TimeMgr::ToUnixSeconds(DateTime dateTime) const {
    // Unlike GetLocalUnixSeconds, this keeps the fraction of a second.
    return duration<double>(dateTime - Epoch()).count();
}

float TimeMgr::MillisecondsToSeconds(uint32_t ms) const {
    return ms == 0 ? 0.0f : static_cast<float>(ms) / 1000.0f;
}

int32_t TimeMgr::GetUtcOffsetHours() const {
    // Integer division cuts towards zero, so -210 minutes gives -3.
    return engine::Engine::Get().timeZoneOffsetMinutes() / 60;
}

int32_t TimeMgr::GetYear() const {
    // This getter and the ones below each read the clock anew; parts that must belong to one
    // moment should come from a single GetNow value.
    return static_cast<int>(PartsOf(GetNow()).ymd.year());
}
int32_t TimeMgr::GetMonth() const {
    return static_cast<int32_t>(static_cast<unsigned>(PartsOf(GetNow()).ymd.month()));
}
int32_t TimeMgr::GetDay() const {
    return static_cast<int32_t>(static_cast<unsigned>(PartsOf(GetNow()).ymd.day()));
}
int32_t TimeMgr::GetHour() const {
    return static_cast<int32_t>(PartsOf(GetNow()).time.hours().count());
}
int32_t TimeMgr::GetMinute() const {
    return static_cast<int32_t>(PartsOf(GetNow()).time.minutes().count());
}
int32_t TimeMgr::GetSecond() const {
    return static_cast<int32_t>(PartsOf(GetNow()).time.seconds().count());
}
int32_t TimeMgr::GetMillisecond() const {
    return static_cast<int32_t>(
        duration_cast<milliseconds>(PartsOf(GetNow()).time.subseconds()).count());
}

HmsParts TimeMgr::SplitHms(int64_t s) const {
    // 3725 seconds make 62 minutes, then 1 hour, 2 minutes and 5 seconds. Division cuts towards
    // zero, so negative input gives parts that are negative or zero.
    const int64_t m = s / 60;
    return {m / 60, m % 60, s % 60};
}

MsParts TimeMgr::SplitMs(int64_t s) const {
    return {s / 60, s % 60};
}

std::string TimeMgr::FormatHms(int64_t s) const {
    HmsParts p = SplitHms(s);
    return Pad2(p.hours) + ":" + Pad2(p.minutes) + ":" + Pad2(p.seconds);
}

std::string TimeMgr::FormatHmsWide(int64_t s) const {
    HmsParts p = SplitHms(s);
    // The separator is the full-width colon, which takes more than one byte in UTF-8, so the byte
    // length differs from FormatHms.
    return Pad2(p.hours) + "：" + Pad2(p.minutes) + "：" + Pad2(p.seconds);
}

std::string TimeMgr::FormatMs(int64_t s) const {
    MsParts p = SplitMs(s);
    return Pad2(p.minutes) + ":" + Pad2(p.seconds);
}

std::string TimeMgr::FormatMsWide(int64_t s) const {
    MsParts p = SplitMs(s);
    return Pad2(p.minutes) + "：" + Pad2(p.seconds);
}

std::string TimeMgr::ToDateString(DateTime dt) const {
    return Text("%04d/%02u/%02u", dt);
}
std::string TimeMgr::FormatSecondsDate(int64_t s) const {
    // Takes seconds since the Unix epoch, not a duration, and shows the local date.
    return ToDateString(ToDateTime(s));
}

std::string TimeMgr::ToMonthDayString(DateTime dt) const {
    Parts p = PartsOf(dt);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u/%02u", static_cast<unsigned>(p.ymd.month()),
                  static_cast<unsigned>(p.ymd.day()));
    return buf;
}

std::string TimeMgr::ToDayString(DateTime dt) const {
    // For four-digit years this is the form that ParseDayString reads back.
    return Text("%04d%02u%02u", dt);
}

std::string TimeMgr::ToDateTimeString(DateTime dt) const {
    return Text("%04d/%02u/%02u %02d:%02d:%02d", dt);
}

std::string TimeMgr::FormatSeconds(int64_t s) const {
    return ToDateTimeString(ToDateTime(s));
}

std::string TimeMgr::ToDebugTimeString(DateTime dt) const {
    Parts p = PartsOf(dt);
    char buf[32];
    // The subseconds are microseconds, so dividing by 100 leaves four digits: 123456 prints as
    // 1234. The trailing space sets off the weekday name.
    std::snprintf(buf, sizeof buf, ":%04lld ",
                  static_cast<long long>(p.time.subseconds().count() / 100));
    const weekday wd{floor<days>(dt)};
    return ToDateTimeString(dt) + buf + kWeekdays[wd.c_encoding()];
}

std::string TimeMgr::GetClockStamp() const {
    // Minute 5, second 7 and millisecond 42 give "5742".
    return std::to_string(GetMinute()) + std::to_string(GetSecond()) +
           std::to_string(GetMillisecond());
}

int32_t TimeMgr::ParseYear(std::string_view day) const {
    return Digits(day, 0, 4);
}
int32_t TimeMgr::ParseMonth(std::string_view day) const {
    return Digits(day, 4, 2);
}
int32_t TimeMgr::ParseDay(std::string_view day) const {
    return Digits(day, 6, 2);
}

DateTime TimeMgr::ParseDayString(std::string_view day) const {
    year_month_day ymd{year{ParseYear(day)}, month{static_cast<unsigned>(ParseMonth(day))},
                       std::chrono::day{static_cast<unsigned>(ParseDay(day))}};
    // The digit checks let through values such as month 13 or "20230229"; this test turns them
    // away.
    if (!ymd.ok()) throw std::invalid_argument("The day text names no existing day.");
    return Join(ymd, microseconds{0});
}

int32_t TimeMgr::GetMonthsBetween(std::string_view a, std::string_view b) const {
    // From "20231115" to "20240201" this is 12 + 2 - 11 = 3; the result is negative when b lies in
    // an earlier month.
    return (ParseYear(b) - ParseYear(a)) * 12 + ParseMonth(b) - ParseMonth(a);
}

int32_t TimeMgr::GetMonthsBetween(DateTime a, DateTime b) const {
    Parts pa = PartsOf(a), pb = PartsOf(b);
    return (static_cast<int>(pb.ymd.year()) - static_cast<int>(pa.ymd.year())) * 12 +
           static_cast<int>(static_cast<unsigned>(pb.ymd.month())) -
           static_cast<int>(static_cast<unsigned>(pa.ymd.month()));
}

DateTime TimeMgr::GetFirstDayOfMonth(DateTime dt) const {
    Parts p = PartsOf(dt);
    return Join(p.ymd.year() / p.ymd.month() / 1, p.time.to_duration());
}

DateTime TimeMgr::GetLastDayOfMonth(DateTime dt) const {
    Parts p = PartsOf(dt);
    // `last` resolves to the real month length when Join converts it to a day, so February 2024
    // gives the 29th.
    return Join(p.ymd.year() / p.ymd.month() / last, p.time.to_duration());
}

}  // namespace pelorim
