/*
 * Works out from the account's record and the day table whether a check-in is possible, which day
 * comes next and which ad kind goes with it. Init() fetches the table and models; before it, the
 * queries fall back to a default record, no days and ad kind 1. The record is read anew at each
 * call, so nothing here needs refreshing after a check-in.
 */
#include "game/lobby/session_check_in_helper.h"

#include "framework/net/info_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/check_in_model.h"

namespace pelorim {

void CheckInHelper::Init() {
    table_ = CheckInVOModel::Instance();
    ModuleMgr* modules = ModuleMgr::Instance();
    // Stays null when the model has another type; DailyCheckIn() then returns no record.
    infoModel_ = dynamic_cast<InfoModel*>(modules->GetModel(InfoModel::Name));
    checkInModel_ = dynamic_cast<CheckInModel*>(modules->GetModel(CheckInModel::Name));
}

std::optional<proto::BasicDailyCheckIn> CheckInHelper::DailyCheckIn() const {
    if (!infoModel_ || !infoModel_->infoData.basic) return std::nullopt;
    return infoModel_->infoData.basic->daily_check_in;
}

bool CheckInHelper::IsFirstWeek() const {
    return DailyCheckIn().value_or(proto::BasicDailyCheckIn{}).day < 7;
}

int32_t CheckInHelper::DayCount() const {
    return table_ ? table_->Count() : 0;
}

bool CheckInHelper::CanCheckIn() const {
    const proto::BasicDailyCheckIn record = DailyCheckIn().value_or(proto::BasicDailyCheckIn{});
    const int32_t n = DayCount();
    // With N = 30: day 30 means all is done, day 28 gives true whatever next_time says, and day 29
    // gives true only when next_time is 0 or less.
    if (record.day == n) return false;
    if (record.day + 1 != n) return true;
    return record.next_time <= 0;
}

bool CheckInHelper::IsCheckInSettled() const {
    // Unlike CanCheckIn, this takes next_time into account on every day.
    return !CanCheckIn() || DailyCheckIn().value_or(proto::BasicDailyCheckIn{}).next_time != 0;
}

int32_t CheckInHelper::NextDay() const {
    const int32_t day = DailyCheckIn().value_or(proto::BasicDailyCheckIn{}).day;
    const int32_t n = DayCount();
    // Stops at the last day: with N = 30, 29 gives 30 and 30 stays 30. An empty table gives 0 for
    // day 0, which AdKindForDay answers with 1.
    return day < n ? day + 1 : n;
}

int32_t CheckInHelper::AdKindForNextDay() const {
    return AdKindForDay(NextDay());
}

int32_t CheckInHelper::AdKindForDay(int32_t day) const {
    if (!table_ || day <= 0 || day > DayCount()) return 1;
    const auto row = table_->GetVO(day);
    if (!row) return 1;
    if (row->interstitial == 1 && row->video == 0) return 2;
    if (row->interstitial == 0 && row->video == 1) return 3;
    // Both flags set, or neither, ends here.
    return 1;
}

}  // namespace pelorim
