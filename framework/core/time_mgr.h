// TimeMgr: the program's one source of wall-clock and server time. It keeps the difference
// between the device's clock and the game server's, learned from the server's messages, so that
// anyone can ask for the server's present time without asking the server; it also holds the
// heartbeat interval and converts between Unix seconds, local calendar dates and duration texts.
//
// Local seconds are whole seconds from the epoch (1 January 1970 UTC seen in local time) to the
// device's local now. Server time is local seconds minus the stored offset, so a difference
// between local and true Unix seconds cancels out. The last synchronisation wins, also when it
// moves time backwards; nothing is smoothed or checked. Date-times are local date-times of the
// device. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/mgr.h"

namespace pelorim {

// A local calendar date-time, to the microsecond.
using DateTime = std::chrono::local_time<std::chrono::microseconds>;

struct HmsParts {
    int64_t hours = 0, minutes = 0, seconds = 0;
    bool operator==(const HmsParts&) const = default;
};
struct MsParts {
    int64_t minutes = 0, seconds = 0;
    bool operator==(const MsParts&) const = default;
};

class TimeMgr : public BaseMgr<TimeMgr> {
  public:
    // Midnight of 1 January 1970 UTC in local time.
    static DateTime Epoch();
    // Seconds between heartbeats; 6 at start.
    static float GetHeartbeatInterval();
    static void SetHeartbeatInterval(int32_t seconds);

    // Clock and synchronisation.
    // SyncedServerSeconds = the value; ServerOffset = local seconds - the value.
    void SetServerTime(int64_t serverSeconds);
    // Local seconds - ServerOffset: the server's present time (the local seconds before any sync).
    int64_t GetServerUnixSeconds() const;
    DateTime GetServerDateTime() const { return ToDateTime(GetServerUnixSeconds()); }
    int64_t GetSyncedServerSeconds() const { return syncedServerSeconds_; }
    DateTime GetSyncedServerDateTime() const { return ToDateTime(syncedServerSeconds_); }
    int32_t ServerOffset() const { return serverOffset_; }
    void SetServerOffset(int32_t seconds) { serverOffset_ = seconds; }
    float GetServerOffsetSeconds() const { return static_cast<float>(serverOffset_); }
    int64_t GetLocalUnixSeconds() const;
    std::string GetLocalUnixSecondsText() const { return std::to_string(GetLocalUnixSeconds()); }
    // The device's local date-time now.
    DateTime GetNow() const;

    // Differences.
    int64_t GetLocalSecondsUntil(int64_t t) const { return t - GetLocalUnixSeconds(); }
    int64_t GetServerSecondsUntil(int64_t t) const { return t - GetServerUnixSeconds(); }
    // Whole days, rounded up, from the server's present time to t; 0 for the present moment and
    // for any moment already past.
    int32_t GetServerDaysUntil(uint64_t t) const;

    // Conversions.
    DateTime ToDateTime(int64_t seconds) const;
    double ToUnixSeconds(DateTime dateTime) const;
    double ToUnixMilliseconds(DateTime dateTime) const { return ToUnixSeconds(dateTime) * 1000.0; }
    float MillisecondsToSeconds(uint32_t milliseconds) const;
    // The local zone's present offset from UTC, in whole hours (UTC+5:30 gives 5).
    int32_t GetUtcOffsetHours() const;
    int32_t GetYear() const;
    int32_t GetMonth() const;
    int32_t GetDay() const;
    int32_t GetHour() const;
    int32_t GetMinute() const;
    int32_t GetSecond() const;
    int32_t GetMillisecond() const;

    // Durations: hours are not wrapped at 24; each field has at least two digits.
    HmsParts SplitHms(int64_t seconds) const;
    MsParts SplitMs(int64_t seconds) const;
    std::string FormatHms(int64_t seconds) const;      // "01:02:05"
    std::string FormatHmsWide(int64_t seconds) const;  // "01：02：05"
    std::string FormatMs(int64_t seconds) const;       // "62:05"
    std::string FormatMsWide(int64_t seconds) const;   // "62：05"

    // Date texts, whatever the device's locale.
    std::string ToDateString(DateTime dateTime) const;       // "yyyy/MM/dd"
    std::string FormatSecondsDate(int64_t seconds) const;    // "yyyy/MM/dd"
    std::string ToMonthDayString(DateTime dateTime) const;   // "MM/dd"
    std::string ToDayString(DateTime dateTime) const;        // "yyyyMMdd"
    std::string ToDateTimeString(DateTime dateTime) const;   // "yyyy/MM/dd HH:mm:ss"
    std::string FormatSeconds(int64_t seconds) const;        // "yyyy/MM/dd HH:mm:ss"
    std::string ToDebugTimeString(DateTime dateTime) const;  // "yyyy/MM/dd HH:mm:ss:ffff dddd"
    // Minute, second and millisecond of now, written one after another without padding.
    std::string GetClockStamp() const;

    // Day texts "yyyyMMdd". A text shorter than eight characters, or not digits there, throws
    // std::invalid_argument; so does a day that does not exist.
    int32_t ParseYear(std::string_view day) const;
    int32_t ParseMonth(std::string_view day) const;
    int32_t ParseDay(std::string_view day) const;
    // Local midnight of that day.
    [[nodiscard]] DateTime ParseDayString(std::string_view day) const;

    // Months: (year of b - year of a) * 12 + month of b - month of a; days are ignored.
    int32_t GetMonthsBetween(std::string_view a, std::string_view b) const;
    int32_t GetMonthsBetween(DateTime a, DateTime b) const;
    // The same time of day on day 1 of its month / on the last day of its month.
    DateTime GetFirstDayOfMonth(DateTime dateTime) const;
    DateTime GetLastDayOfMonth(DateTime dateTime) const;

  private:
    int32_t serverOffset_ = 0;
    int64_t syncedServerSeconds_ = 0;
};

}  // namespace pelorim
