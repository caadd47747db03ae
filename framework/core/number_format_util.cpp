/*
 * Shortens amounts for display in three moves: count the magnitude, derive from it how many
 * divisions by 1,000 to make, then scale the amount and append a suffix. The number of divisions
 * is also the index into the suffix table, so the scaled number and its unit cannot drift apart.
 * The double versions differ in the magnitude they still write in full and in how they treat the
 * fraction. The digit-string version works on the text itself, so its precision does not depend on
 * a floating-point type.
 */
#include "framework/core/number_format_util.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/core/fixed_point_text.h"

namespace pelorim {

namespace {

constexpr int kLastSuffix = static_cast<int>(NumberFormatUtil::kSuffixCount) - 1;
// Past the largest double's magnitude (309), so that infinity ends the count too.
constexpr int kMagnitudeCap = 400;

// The loops must fill exactly kSuffixCount entries: 5 fixed ones, 26 each for the first letters a
// and b, and 25 each for c and d make 107. Changing a letter range means changing the constant
// too, or the writes run past the array.
std::array<std::string, NumberFormatUtil::kSuffixCount> BuildSuffixes() {
    std::array<std::string, NumberFormatUtil::kSuffixCount> table;
    size_t i = 0;
    for (const char* s : {"", "K", "M", "B", "T"}) table[i++] = s;
    for (char first = 'a'; first <= 'd'; ++first) {
        char lastSecond = first <= 'b' ? 'z' : 'y';
        for (char second = 'a'; second <= lastSecond; ++second)
            table[i++] = std::string{first, second};
    }
    // Index 14 is 5 + 9, the slot the loop has just filled with "aj", so this has to come after
    // the loops.
    table[14] = "aj ";
    return table;
}

const std::string& Suffix(int steps) {
    return NumberFormatUtil::UnitSuffixes()[static_cast<size_t>(std::clamp(steps, 0, kLastSuffix))];
}

// `separator` between groups of three digits counted from the right; a leading minus sign is
// not counted as a digit.
std::string Grouped(std::string_view digits, std::string_view separator) {
    std::string_view sign;
    if (digits.starts_with('-')) {
        sign = digits.substr(0, 1);
        digits.remove_prefix(1);
    }
    std::string out(sign);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: in "1234567" before the
        // 2 (six left) and before the 5 (three left). The test on i keeps "123" from starting with
        // one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

// Truncation toward zero that saturates instead of overflowing.
int32_t TruncToInt32(double v) {
    // NaN has to go first: it fails both range comparisons below and would reach the integer cast,
    // which is undefined for it.
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Divisions by 1,000 so that the mantissa's magnitude lies at or below `fullDigits`:
// ceil((m - fullDigits) / 3) steps from magnitude fullDigits + 1 on.
int StepsAbove(int magnitude, int fullDigits) {
    if (magnitude <= fullDigits) return 0;
    // Adding 2 makes the integer division round up. With fullDigits 3, magnitudes 4 to 6 give one
    // step and 7 gives two; the cap keeps the index inside the suffix table.
    return std::min((magnitude - fullDigits + 2) / 3, kLastSuffix);
}

double Scaled(double value, int steps) {
    for (int i = 0; i < steps; ++i) value /= 1000.0;
    return value;
}

template <class Int>
std::string GroupedUnit(Int value) {
    int steps = 0;
    if (value >= 2) {
        int m = NumberFormatUtil::GetMagnitude(static_cast<double>(value));
        // Magnitudes 7 to 9 give one step and 10 to 12 give two, so one million has magnitude 6
        // and stays in full, while ten million (7) becomes "10,000K".
        if (m > 6) steps = std::min((m - 1) / 3 - 1, kLastSuffix);
    }
    float mantissa =
        std::ceil(static_cast<float>(value) / std::pow(10.0f, static_cast<float>(3 * steps)));
    return Grouped(std::to_string(static_cast<int64_t>(mantissa)), ",") + Suffix(steps);
}

}  // namespace

const std::array<std::string, NumberFormatUtil::kSuffixCount>& NumberFormatUtil::UnitSuffixes() {
    static const auto table = BuildSuffixes();
    return table;
}

// Zero, negative amounts and NaN fail the first comparison and give 0, so the callers that rely on
// this count never shorten a negative amount.
int32_t NumberFormatUtil::GetMagnitude(double value) {
    int32_t m = 0;
    while (value > 1 && m < kMagnitudeCap) {
        value /= 10;
        ++m;
    }
    return m;
}

std::string NumberFormatUtil::ToUnitString(double value, int32_t decimals) {
    int steps = StepsAbove(GetMagnitude(value), 3);
    // Without a suffix, `decimals` is ignored.
    if (steps == 0) return FixedPointText(value, 0);
    return FixedPointText(Scaled(value, steps), decimals) + Suffix(steps);
}

std::string NumberFormatUtil::ToUnitStringTruncated(double value) {
    int steps = StepsAbove(GetMagnitude(value), 3);
    // Truncation comes after scaling, so everything below the unit is lost: 1,999,999 has
    // magnitude 7, takes two steps to 1.999999 and gives "1M".
    return std::to_string(TruncToInt32(Scaled(value, steps))) + Suffix(steps);
}

std::string NumberFormatUtil::ToGroupedUnitString(int32_t value) {
    return GroupedUnit(value);
}

std::string NumberFormatUtil::ToGroupedUnitString(int64_t value) {
    return GroupedUnit(value);
}

std::string NumberFormatUtil::ToAmountString(double value) {
    if (value < 1000) return FixedPointText(value, 2);
    // The fraction goes before the rounding up, so 1,000,000.5 becomes 1,000,000 and is still
    // written in full.
    return ToGroupedUnitString(TruncToInt32(value));
}

std::string NumberFormatUtil::ToSeparatedUnitString(double value, std::string_view separator) {
    // Magnitude 8 is the first to be scaled: 10,000,001 takes one step and, with "," as separator,
    // reads "10,000K".
    int steps = StepsAbove(GetMagnitude(value), 7);
    return Grouped(FixedPointText(Scaled(value, steps), 0), separator) + Suffix(steps);
}

std::string BigNumberFormatUtil::ToGroupedUnitString(std::string_view digits) {
    digits = digits.substr(0, digits.find('.'));
    int d = digits.empty() ? 0 : static_cast<int>(digits.size()) - 1;
    // Here d is the digit count less one: seven digits give 6 / 3 - 1 = 1 step, ten give 2. Since
    // 3 * steps is at most d - 3, the cut below leaves at least four characters: "1234567" becomes
    // "1,234K".
    int steps = d > 5 ? std::min(d / 3 - 1, kLastSuffix) : 0;
    digits.remove_suffix(static_cast<size_t>(3 * steps));
    return Grouped(digits, ",") + Suffix(steps);
}

}  // namespace pelorim
