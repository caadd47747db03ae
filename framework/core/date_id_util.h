// DateIdUtil: short ids for records, unique within a run: a prefix, a counter and the local time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelorim {

class DateIdUtil {
  public:
    // prefix + counter + "_" + local time as yyyyMMddHHmmss, e.g. "T1_20240305070809". The
    // counter runs 1 .. 1000 and then starts again at 0. Main thread only.
    static std::string NewId(std::string_view prefix);
    // prefix + the 32-bit hash of a fresh random 128-bit identifier (may start with "-").
    static std::string NewHashId(std::string_view prefix);
    // The engine's local wall-clock time as yyyyMMddHHmmss (24-hour clock).
    static std::string LocalTimeStamp();

  private:
    static int32_t counter_;
};

}  // namespace pelorim
