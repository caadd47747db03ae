/*
 * Checks the clocks and texts of TimeMgr, then the global time scale and the frame figures. The
 * test engine starts at a known wall time and the tests move it by hand, so expected values are
 * exact. Server time is the local wall clock less an offset that each SetServerTime replaces, and
 * it keeps running between synchronisations. The scale tests step engine frames instead, since
 * scaled timers follow frame time and not the wall clock.
 */
#include "framework/core/time_mgr.h"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "framework/components/time_scale_util.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_info.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/timer_mgr.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

constexpr int64_t kStart = 1709622489;  // the test engine's wall clock: 2024-03-05 07:08:09 UTC

class TimeMgrTest : public FrameworkTest {
  protected:
    TimeMgr& tm() { return *TimeMgr::Instance(); }
    DateTime Day(const char* text, int hour = 0) {
        return tm().ParseDayString(text) + std::chrono::hours{hour};
    }
};

TEST_F(TimeMgrTest, ServerClockFollowsTheLastSynchronisation) {
    EXPECT_EQ(tm().GetLocalUnixSeconds(), kStart);
    EXPECT_EQ(tm().GetServerUnixSeconds(), tm().GetLocalUnixSeconds());
    tm().SetServerTime(kStart - 100);
    // The offset is local minus server time, kStart - (kStart - 100) = 100, so a server that is
    // behind gives a positive one.
    EXPECT_EQ(tm().ServerOffset(), 100);
    EXPECT_EQ(tm().GetSyncedServerSeconds(), kStart - 100);
    eng().AdvanceWallClock(30'000);
    // The 30 seconds since the sync are added, which puts the server at kStart - 70 and leaves 70
    // seconds to kStart.
    EXPECT_EQ(tm().GetServerUnixSeconds(), kStart - 100 + 30);
    EXPECT_EQ(tm().GetServerSecondsUntil(kStart), 70);
    tm().SetServerTime(kStart + 500);  // a later sync wins, also forwards
    EXPECT_EQ(tm().GetServerUnixSeconds(), kStart + 500);
    const int64_t after2038 = int64_t{1} << 32;
    // Moves the local clock to 2^32, one more than an unsigned 32-bit value holds, so seconds must
    // stay 64-bit throughout.
    eng().AdvanceWallClock((after2038 - tm().GetLocalUnixSeconds()) * 1000);
    tm().SetServerTime(after2038 - 50);
    EXPECT_EQ(tm().GetServerUnixSeconds(), after2038 - 50);
    EXPECT_EQ(TimeMgr::GetHeartbeatInterval(), 6.0f);
}

TEST_F(TimeMgrTest, DaysUntilRoundUpAndAPastMomentGivesZero) {
    const uint64_t now = static_cast<uint64_t>(tm().GetServerUnixSeconds());
    // A started day counts in full: 86401 seconds are a day and one second, hence 2. The moments
    // are unsigned, so for now - 1 a plain subtraction would wrap to a huge number instead of
    // giving 0.
    const std::pair<uint64_t, int32_t> cases[] = {{now, 0},         {now + 1, 1}, {now + 86400, 1},
                                                  {now + 86401, 2}, {now - 1, 0}, {0, 0}};
    for (auto [t, days] : cases) EXPECT_EQ(tm().GetServerDaysUntil(t), days) << t - now;
}

TEST_F(TimeMgrTest, DurationTexts) {
    EXPECT_EQ(tm().FormatHms(3725), "01:02:05");
    EXPECT_EQ(tm().FormatMs(3725), "62:05");
    // Hours do not roll over into days; likewise the 90061 seconds below are 25 hours, 1 minute
    // and 1 second.
    EXPECT_EQ(tm().FormatHms(100 * 3600), "100:00:00");
    EXPECT_EQ(tm().FormatHmsWide(3725), "01：02：05");
    EXPECT_EQ(tm().FormatMsWide(65), "01：05");
    EXPECT_EQ(tm().SplitHms(90061), (HmsParts{25, 1, 1}));
    EXPECT_EQ(tm().SplitMs(59), (MsParts{0, 59}));
}

TEST_F(TimeMgrTest, DateTextsAndConversionsAgree) {
    DateTime now = tm().GetNow();
    EXPECT_EQ(tm().ToDateTimeString(now), "2024/03/05 07:08:09");
    EXPECT_EQ(tm().FormatSeconds(kStart), "2024/03/05 07:08:09");
    EXPECT_EQ(tm().FormatSecondsDate(0), "1970/01/01");
    EXPECT_EQ(tm().ToMonthDayString(now), "03/05");
    EXPECT_EQ(tm().ToDayString(now), "20240305");
    // The fraction has four digits and is cut, not rounded: 123456 microseconds give 1234.
    EXPECT_EQ(tm().ToDebugTimeString(now + std::chrono::microseconds{123456}),
              "2024/03/05 07:08:09:1234 Tuesday");
    EXPECT_DOUBLE_EQ(tm().ToUnixSeconds(now), static_cast<double>(kStart));
    EXPECT_DOUBLE_EQ(tm().ToUnixMilliseconds(tm().ToDateTime(2)), 2000.0);
    EXPECT_EQ(tm().ToDateTime(kStart), now);
    EXPECT_EQ(tm().MillisecondsToSeconds(1500), 1.5f);
    EXPECT_EQ(tm().GetYear(), 2024);
    EXPECT_EQ(tm().GetHour(), 7);
    eng().AdvanceWallClock(51'007);  // 07:09:00.007
    // Minute 9, second 0 and millisecond 7 are joined without padding.
    EXPECT_EQ(tm().GetClockStamp(), "907");
}

TEST_F(TimeMgrTest, MonthArithmeticAndDayTexts) {
    EXPECT_EQ(tm().GetMonthsBetween("20231231", "20240101"), 1);
    // Year and month count, the day does not: (2023 - 2024) * 12 + (1 - 3) = -14.
    EXPECT_EQ(tm().GetMonthsBetween(Day("20240315"), Day("20230115")), -14);
    EXPECT_EQ(tm().ToDateTimeString(tm().GetLastDayOfMonth(Day("20240110", 10))),
              "2024/01/31 10:00:00");
    EXPECT_EQ(tm().ToDateString(tm().GetLastDayOfMonth(Day("20240215"))), "2024/02/29");
    EXPECT_EQ(tm().ToDateTimeString(tm().GetFirstDayOfMonth(Day("20240215", 3))),
              "2024/02/01 03:00:00");
    EXPECT_EQ(tm().ParseMonth("20240305"), 3);
    for (const char* bad : {"2024030", "2024ab05", "20241305"})
        EXPECT_THROW((void)tm().ParseDayString(bad), std::invalid_argument) << bad;
}

TEST_F(TimeMgrTest, LocalZoneOffsetInWholeHours) {
    config_.timeZoneOffsetMinutes = 330;
    RestartEngine();
    // 330 minutes are five and a half hours; the hour figure drops the half, while the clock text
    // below keeps it and Unix seconds do not shift at all.
    EXPECT_EQ(tm().GetUtcOffsetHours(), 5);
    EXPECT_EQ(tm().GetLocalUnixSeconds(), kStart);
    EXPECT_EQ(tm().ToDateTimeString(tm().GetNow()), "2024/03/05 12:38:09");
    EXPECT_EQ(tm().FormatSecondsDate(0), "1970/01/01");
}

class TimeScaleTest : public FrameworkTest {};

TEST_F(TimeScaleTest, EverySetIsAnnouncedAndZeroFreezesScaledTimers) {
    std::vector<float> heard;
    int owner = 0;
    AppMsgDispatcher::Instance()->AddListener(
        AppMsg::TimeScaleChanged, AppMsgDispatcher::ListenerType(&owner, [&](const std::any& a) {
            heard.push_back(std::any_cast<float>(a));
        }));
    TimeScaleUtil::SetTimeScale(1);
    TimeScaleUtil::SetTimeScale(0);
    EXPECT_EQ(heard, (std::vector<float>{1, 0}));
    EXPECT_EQ(TimeScaleUtil::GetTimeScale(), 0.0f);

    TimerMgr::Instance()->Init();
    int scaled = 0, unscaled = 0;
    TimerUtil::GetSimpleTimer()->AddTimer(0.1f, Action(&scaled, [&] { ++scaled; }));
    TimerUtil::GetUnscaledSimpleTimer()->AddTimer(0.1f, Action(&unscaled, [&] { ++unscaled; }));
    // Half a second passes unscaled, and the one-shot timer fires once in it; the scaled clock
    // stands still, so the other timer does not come due.
    eng().StepFrames(10, 0.05f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(TimeScaleUtil::GetDeltaTime(false), 0.0f);
    EXPECT_EQ(TimeScaleUtil::GetDeltaTime(true), 0.05f);
    EXPECT_TRUE(FrameInfo::IsFrameLagging());
}

TEST_F(TimeScaleTest, FrameFigures) {
    EXPECT_FALSE(FrameInfo::IsFrameLagging());
    EXPECT_EQ(FrameInfo::GetSmoothFpsText(), "0");
    eng().StepFrames(30, 1.0f / 60.0f);
    EXPECT_EQ(FrameInfo::GetSmoothFpsText(), "60");
    EXPECT_TRUE(FrameInfo::IsMainThread());
    // Starts true, so the check below also proves that the thread wrote its answer.
    bool onWorker = true;
    std::thread([&] { onWorker = FrameInfo::IsMainThread(); }).join();
    EXPECT_FALSE(onWorker);
    EXPECT_EQ(FrameInfo::LoadsPerFrame, 6);
    EXPECT_EQ(FrameInfo::GetProcessorCountPlusOne(), FrameInfo::GetProcessorCount() + 1);
    FrameInfo::Vibrate();
    EXPECT_EQ(eng().app().vibrations, 1);
}

}  // namespace
