// The rules of a large PayPal card's record: its rows, the wait and start times of its states, the
// people ahead, and whether it may be exchanged.
#include <algorithm>
#include <span>

#include "framework/core/engine_state.h"
#include "framework/core/math_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/shared_records.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

// In a debug build this replaces the draw from the status row, so a state can be waited out in a
// minute.
constexpr int32_t kDebugWaitSeconds = 60;
// Seconds one person ahead takes in a debug build. With the 60 second wait the queue starts at 3
// people: 60 / 25 is 2 with 10 left over, and the rest counts as one more.
constexpr int32_t kDebugProcessSpeed = 25;
constexpr int32_t kHour = 3600;

bool IsDebugBuild() {
    return Channel::Current().buildType() == BuildType::Debug;
}

// These states have neither a wait nor a start time. The getters test this before they touch the
// maps, so no entry is made or saved for them.
bool WaitsNothing(CardState_large state) {
    return state == CardState_large::None || state == CardState_large::Success ||
           state == CardState_large::Failure;
}

// Empty tag type; it only gives the exchange rule a slot of its own in the engine state.
struct ExchangeRuleKey {};

CardData_large_Ref::ExchangeRule& Rule() {
    return EngineSlot<ExchangeRuleKey, CardData_large_Ref::ExchangeRule>();
}

// State and start-time changes go to both saves; wait times and a reset write the large-card save
// alone.
void SaveBoth() {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    prefs->SaveCardLargeDic();
    prefs->SaveCardDataDay();
}

}  // namespace

// Null when the table has no row for this id, so callers check the result before use.
std::shared_ptr<const ActivityCardVO> CardData_large_Ref::VO() const {
    ActivityCardVOModel* table = ActivityCardVOModel::Instance();
    return table->HasId(id) ? table->GetVO(id) : nullptr;
}

int32_t CardData_large_Ref::CardCount() const {
    std::shared_ptr<const ActivityCardVO> row = VO();
    return row ? row->CardDenomination : cardCount;
}

void CardData_large_Ref::SetState(CardState_large value) {
    state = static_cast<int32_t>(value);
    SaveBoth();
}

std::shared_ptr<const CardStatusVO> CardData_large_Ref::GetStatusVO(CardState_large of) const {
    std::shared_ptr<const ActivityCardVO> row = VO();
    if (!row) return nullptr;
    // States count from 1 and the row's Status list from 0: state 1 reads Status[0], while a state
    // of 0 gives -1 and no row.
    const int32_t position = static_cast<int32_t>(of) - 1;
    if (position < 0 || position >= static_cast<int32_t>(row->Status.size())) return nullptr;
    CardStatusVOModel* table = CardStatusVOModel::Instance();
    const int32_t statusId = row->Status[static_cast<size_t>(position)];
    return table->HasId(statusId) ? table->GetVO(statusId) : nullptr;
}

int32_t CardData_large_Ref::GetWaitTime(CardState_large of) {
    if (WaitsNothing(of)) return 0;
    const int32_t key = static_cast<int32_t>(of);
    // A stored 0 means "not drawn yet". Any other value is kept, so the random wait is drawn once
    // and stays the same across calls.
    if (const int32_t stored = waitTimes[key]; stored != 0) return stored;
    std::shared_ptr<const CardStatusVO> row = GetStatusVO(of);
    if (!row) return 0;
    const int32_t drawn = IsDebugBuild()
                              ? kDebugWaitSeconds
                              : MathUtil::RandomInRange(std::span<const int32_t>(row->Time));
    SetWaitTime(of, drawn);
    // The stored value, not the draw: a draw cut to whole hours would otherwise jump back at the
    // next call.
    return waitTimes[key];
}

// Outside debug builds, whole hours are kept: 7300 seconds become 7200, and 3599 stay 3599.
void CardData_large_Ref::SetWaitTime(CardState_large of, int32_t seconds) {
    // Under an hour the time stays as drawn; cut to 0 it would be drawn again at every call.
    if (!IsDebugBuild() && seconds >= kHour) seconds = seconds / kHour * kHour;
    waitTimes[static_cast<int32_t>(of)] = seconds;
    PreferencesMgr::Instance()->SaveCardLargeDic();
}

int64_t CardData_large_Ref::GetStatusTime(CardState_large of) {
    if (WaitsNothing(of)) return 0;
    // The activation wait counts from the exchange itself, so its start is never taken from the
    // map.
    if (of == CardState_large::Activation) return exchangeTime;
    const int32_t key = static_cast<int32_t>(of);
    // The first question about a state starts its clock: the server time is stored and saved here,
    // and later calls return that same time.
    if (!statusTImes.count(key)) SetStatusTime(of, TimeMgr::Instance()->GetServerUnixSeconds());
    return statusTImes[key];
}

void CardData_large_Ref::SetStatusTime(CardState_large of, int64_t time) {
    statusTImes[static_cast<int32_t>(of)] = time;
    SaveBoth();
}

int32_t CardData_large_Ref::GetNeedAdCount(CardState_large of) const {
    std::shared_ptr<const CardStatusVO> row = GetStatusVO(of);
    return row ? row->Videos : 0;
}

bool CardData_large_Ref::CheckStateCondition(CardState_large of) const {
    return PreferencesMgr::Instance()->GetWatchAdCount() >= GetNeedAdCount(of);
}

// Start 1000, wait 7200 and server time 3000 leave 5200 seconds; once the end has passed the
// result stays 0.
int64_t CardData_large_Ref::GetCurRemainTime() {
    const int64_t start = GetCurStatusTime();
    const int64_t wait = GetCurWaitTime();
    return std::max<int64_t>(0, start + wait - TimeMgr::Instance()->GetServerUnixSeconds());
}

bool CardData_large_Ref::IsValueEnough() const {
    return PlayerFacade::Instance()->GetPayPalBalance() >= static_cast<float>(CardCount());
}

// With a table row the installed rule decides alone, and without a rule the answer is no. A card
// without a row needs enough balance and a state of None.
bool CardData_large_Ref::CheckCanExchange() const {
    if (std::shared_ptr<const ActivityCardVO> row = VO()) {
        const ExchangeRule& rule = Rule();
        return rule && rule(*row, *this);
    }
    return IsValueEnough() && State() == CardState_large::None;
}

int32_t CardData_large_Ref::GetCurStateRemainPeople() {
    const int64_t remain = GetCurRemainTime();
    std::shared_ptr<const CardStatusVO> row = CurStatusVO();
    if (!row) return 0;
    const int32_t speed = ProcessSpeedOf(*row);
    // Guards the division below: without a usable speed one person stays ahead until the time runs
    // out.
    if (speed <= 0) return remain > 0 ? 1 : 0;
    // Rounded up, so the count reaches 0 only when no time remains: 130 seconds at speed 60 show 3
    // people.
    return static_cast<int32_t>(remain / speed + (remain % speed != 0 ? 1 : 0));
}

int32_t CardData_large_Ref::ProcessSpeedOf(const CardStatusVO& row) {
    return IsDebugBuild() ? kDebugProcessSpeed : row.ProcessSpeed;
}

// Forgetting the start and wait times makes the next query stamp a new start and draw a new wait.
// The state is not touched here.
void CardData_large_Ref::ResetData() {
    exchangeTime = 0;
    email = "";
    statusTImes.clear();
    waitTimes.clear();
    PreferencesMgr::Instance()->SaveCardLargeDic();
}

void CardData_large_Ref::SetExchangeRule(ExchangeRule rule) {
    Rule() = std::move(rule);
}

}  // namespace pelorim
