// The daily check-in rules, read from the account's `daily_check_in` record (`day`: the days
// already checked in, `next_time`: 0 while a check-in is open) and the CheckIn table (one row per
// day, 1 to N). Without a record every day count reads 0.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/core/singleton.h"
#include "framework/net/protocol/proto_records.gen.h"

namespace pelorim {

class CheckInModel;
class CheckInVOModel;
class InfoModel;

class CheckInHelper final : public Singleton<CheckInHelper> {
  public:
    CheckInHelper() = default;

    void Init();

    std::optional<proto::BasicDailyCheckIn> DailyCheckIn() const;
    bool IsFirstWeek() const;
    int32_t DayCount() const;
    bool CanCheckIn() const;
    bool IsCheckInSettled() const;
    int32_t NextDay() const;
    // 2: interstitial only, 3: video only, 1 otherwise; 1 for a day outside 1..N.
    int32_t AdKindForNextDay() const;
    int32_t AdKindForDay(int32_t day) const;

    CheckInModel* checkInModel() const { return checkInModel_; }

  private:
    CheckInVOModel* table_ = nullptr;
    InfoModel* infoModel_ = nullptr;
    CheckInModel* checkInModel_ = nullptr;
};

}  // namespace pelorim
