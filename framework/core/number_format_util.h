// Short display texts of amounts: up to a threshold written in full, above it divided by 1,000
// one or more times and followed by a unit suffix ("K", "M", "B", "T", "aa", "ab", ...). Pure
// functions over a read-only table; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelorim {

class NumberFormatUtil {
  public:
    static constexpr size_t kSuffixCount = 107;
    // Index = how many times the amount was divided by 1,000. Entry 14 is "aj " (with a space).
    static const std::array<std::string, kSuffixCount>& UnitSuffixes();

    // How many times the amount divides by 10 while the quotient is above 1: 0 for 1 or less,
    // 1 for 1.5 and 10, 2 for 11 and 100, 4 for 1,001.
    static int32_t GetMagnitude(double value);
    // Up to 1,000 in full without decimals; above, `decimals` decimals and a suffix
    // (1,500 gives "1.50K", 1,000,000 gives "1000.00K").
    static std::string ToUnitString(double value, int32_t decimals);
    // The same with the (scaled) amount truncated to a whole number: 1,999 gives "1K".
    static std::string ToUnitStringTruncated(double value);
    // Up to 1,000,000 in full with "," groups; above, the scaled amount rounded up, with groups
    // and a suffix: 1,000,001 gives "1,001K".
    static std::string ToGroupedUnitString(int32_t value);
    static std::string ToGroupedUnitString(int64_t value);
    // Below 1,000 with two decimals; from 1,000 on, ToGroupedUnitString of the whole part.
    static std::string ToAmountString(double value);
    // Up to 10,000,000 in full with `separator` between groups; above, the scaled amount (more
    // than 10,000) with separators and a suffix.
    static std::string ToSeparatedUnitString(double value, std::string_view separator);
};

// The grouped unit form of an amount written as decimal digits (a fraction is cut off): six
// digits stay in full, seven to nine get "K", ten to twelve "M", and so on, never rounded.
class BigNumberFormatUtil {
  public:
    static std::string ToGroupedUnitString(std::string_view digits);
};

}  // namespace pelorim
