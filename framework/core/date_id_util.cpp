/*
 * Builds record ids as text by joining the caller's prefix to either a counter with the engine's
 * local time or a folded random number. The counter is one static value shared by all prefixes, so
 * ids with different prefixes take numbers from the same sequence.
 */
#include "framework/core/date_id_util.h"

#include <chrono>
#include <cstdio>

#include "engine/engine.h"
#include "framework/core/random_source.h"

namespace pelorim {

int32_t DateIdUtil::counter_ = 0;

std::string DateIdUtil::LocalTimeStamp() {
    auto& eng = engine::Engine::Get();
    // The offset is widened to 64 bits before it is multiplied, then added so that the calendar
    // code below can treat the sum as plain UTC; an offset of 120 minutes adds 7200000 ms.
    int64_t localMs = eng.UtcNowMs() + int64_t{eng.timeZoneOffsetMinutes()} * 60000;
    using namespace std::chrono;
    sys_time<milliseconds> t{milliseconds{localMs}};
    auto day = floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss hms{floor<seconds>(t - day)};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u%02d%02d%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

std::string DateIdUtil::NewId(std::string_view prefix) {
    counter_ = counter_ >= 1000 ? 0 : counter_ + 1;
    return std::string(prefix) + std::to_string(counter_) + "_" + LocalTimeStamp();
}

std::string DateIdUtil::NewHashId(std::string_view prefix) {
    // The identifier's four 32-bit words folded into one.
    auto& source = RandomSource::Shared();
    uint32_t hash = 0;
    for (int i = 0; i < 4; ++i) hash ^= static_cast<uint32_t>(source.Range(INT32_MIN, INT32_MAX));
    return std::string(prefix) + std::to_string(static_cast<int32_t>(hash));
}

}  // namespace pelorim
