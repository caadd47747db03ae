// The clocks a cash-out rule reads, set by a test: the device's wall clock (moved to a chosen
// weekday and time of day, or forward by seconds), the server's offset from it, and the build
// type the base channel reports (1 Debug, 3 Release). The engine's wall clock only moves forward
// here, so timers and records made earlier keep their order.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/engine.h"
#include "framework/core/app_const.h"
#include "framework/core/time_mgr.h"

namespace pelorim::test {

class TestClock {
  public:
    static constexpr int64_t kDay = 86400;

    // Now as the cash-out reads it: the local now in a Debug build, else the server's.
    static DateTime GameNow() {
        TimeMgr* time = TimeMgr::Instance();
        return AppConst().DefaultBuildType == 1 ? time->GetNow() : time->GetServerDateTime();
    }
    static int Weekday(DateTime at) {
        const auto day = std::chrono::floor<std::chrono::days>(at);
        return static_cast<int>(std::chrono::weekday(std::chrono::local_days(day)).c_encoding());
    }
    static int64_t SecondsOfDay(DateTime at) {
        const auto day = std::chrono::floor<std::chrono::days>(at);
        return std::chrono::duration_cast<std::chrono::seconds>(at - day).count();
    }

    // Moves the wall clock forward until the game's now is the next `weekday` (0 Sunday ..
    // 6 Saturday) at `secondsOfDay`; today when that moment is still ahead (or now).
    static void GoTo(int weekday, int64_t secondsOfDay) {
        const DateTime now = GameNow();
        int64_t ahead =
            ((weekday - Weekday(now)) % 7 + 7) % 7 * kDay + secondsOfDay - SecondsOfDay(now);
        if (ahead < 0) ahead += 7 * kDay;
        Advance(ahead);
    }
    // The wall clock (and with it local and server time) moves on by that many seconds.
    static void Advance(int64_t seconds) { engine::Engine::Get().AdvanceWallClock(seconds * 1000); }
    // Server seconds = local seconds - offset.
    static void SetServerOffset(int32_t seconds) { TimeMgr::Instance()->SetServerOffset(seconds); }
    // 1 Debug (short waits, local time), 3 Release (server time).
    static void SetBuildType(int type) { AppConst().DefaultBuildType = type; }
};

}  // namespace pelorim::test
