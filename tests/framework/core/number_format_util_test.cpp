/*
 * Pins the text that amounts become when shortened with a unit suffix. The suffix table comes
 * first, then the magnitude count, then each family of formatter with its own limit and rounding.
 * The families differ on purpose in these expectations: some round to nearest, some up, and some
 * cut. A change to shared scaling code can therefore pass one test and break another, and boundary
 * values such as 1000 and 1000001 are where that shows.
 */
#include "framework/core/number_format_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace pelorim {
namespace {

// The index is the power of one thousand, so "aa" at index 5 stands for 1e15. Two irregular spots
// are part of the expected data: "aj " carries a trailing space, and "cy" is followed directly by
// "da".
TEST(NumberFormatUtil, SuffixTableHoldsAllHundredAndSevenEntries) {
    const std::vector<std::string> expected = {
        "",    "K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai",
        "aj ", "ak", "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av", "aw",
        "ax",  "ay", "az", "ba", "bb", "bc", "bd", "be", "bf", "bg", "bh", "bi", "bj", "bk",
        "bl",  "bm", "bn", "bo", "bp", "bq", "br", "bs", "bt", "bu", "bv", "bw", "bx", "by",
        "bz",  "ca", "cb", "cc", "cd", "ce", "cf", "cg", "ch", "ci", "cj", "ck", "cl", "cm",
        "cn",  "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv", "cw", "cx", "cy", "da", "db",
        "dc",  "dd", "de", "df", "dg", "dh", "di", "dj", "dk", "dl", "dm", "dn", "do", "dp",
        "dq",  "dr", "ds", "dt", "du", "dv", "dw", "dx", "dy"};
    const auto& table = NumberFormatUtil::UnitSuffixes();
    ASSERT_EQ(expected.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i], expected[i]) << "index " << i;
}

// The count is of divisions by ten while the value is still above 1. 10 becomes 1 after one
// division and stops, whereas 11 goes to 1.1 and then 0.11, giving 2. Exact powers thus count one
// lower than the values just above them: 1000 gives 3 and 1001 gives 4.
TEST(NumberFormatUtil, MagnitudeCountsDivisionsWhileAboveOne) {
    struct Case {
        double value;
        int magnitude;
    };
    for (Case c : {Case{0, 0}, Case{-5, 0}, Case{1, 0}, Case{1.5, 1}, Case{10, 1}, Case{11, 2},
                   Case{100, 2}, Case{1000, 3}, Case{1001, 4}, Case{1e6, 6}}) {
        EXPECT_EQ(NumberFormatUtil::GetMagnitude(c.value), c.magnitude) << c.value;
    }
    // Infinity divided by ten stays infinite, so the value alone can't end the count; the test
    // asks only for a result beyond 308. NaN compares false with 1, so its count is 0.
    EXPECT_GT(NumberFormatUtil::GetMagnitude(std::numeric_limits<double>::infinity()), 308);
    EXPECT_EQ(NumberFormatUtil::GetMagnitude(std::nan("")), 0);
}

TEST(NumberFormatUtil, UnitStringWithTwoDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    // An exact power stays in the smaller unit, so 1e6 is "1000.00K" and 1000001 is the first to
    // read "1.00M". Rounding doesn't move a value up a unit either: 999999 gives "1000.00K". Below
    // the first suffix the decimals are dropped and the number is rounded, which turns 2.5 into
    // "3". 5e245 is 500 times 1e243, hence index 81, "cy".
    for (Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1000"}, Case{1000.01, "1.00K"},
                   Case{1500, "1.50K"}, Case{999999, "1000.00K"}, Case{1e6, "1000.00K"},
                   Case{1000001, "1.00M"}, Case{2.5e9, "2.50B"}, Case{1000000000000001.0, "1.00aa"},
                   Case{1.5e42, "1.50aj "}, Case{1.5e30, "1.50af"}, Case{5e245, "500.00cy"},
                   Case{5e247, "50.00da"}, Case{2.5, "3"}, Case{1.005e3 + 0.5, "1.01K"}}) {
        EXPECT_EQ(NumberFormatUtil::ToUnitString(c.value, 2), c.text) << c.value;
    }
    EXPECT_EQ(NumberFormatUtil::ToUnitString(1500, 0), "2K");
    // The largest double is about 179.77e306, so skipping the six characters of "179.77" leaves
    // the suffix at index 102.
    EXPECT_EQ(NumberFormatUtil::ToUnitString(std::numeric_limits<double>::max(), 2).substr(6),
              "du");
}

TEST(NumberFormatUtil, TruncatedUnitString) {
    EXPECT_EQ(NumberFormatUtil::ToUnitStringTruncated(1999), "1K");
    EXPECT_EQ(NumberFormatUtil::ToUnitStringTruncated(999.9), "999");
    EXPECT_EQ(NumberFormatUtil::ToUnitStringTruncated(1e6), "1000K");
    EXPECT_EQ(NumberFormatUtil::ToUnitStringTruncated(2.5e9), "2B");
}

TEST(NumberFormatUtil, GroupedUnitStringRoundsTheScaledAmountUp) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // Up to 1,000,000 the number is written whole; above it the scaled amount is rounded up, so
    // 1000001 / 1000 = 1000.001 becomes "1,001K". Every value here fits in 32 bits, which lets the
    // same table drive both integer widths without the cast losing anything.
    for (Case c : {Case{0, "0"}, Case{1234, "1,234"}, Case{1000000, "1,000,000"},
                   Case{1000001, "1,001K"}, Case{1234567, "1,235K"}, Case{2147483647, "2,148M"}}) {
        EXPECT_EQ(NumberFormatUtil::ToGroupedUnitString(static_cast<int32_t>(c.value)), c.text)
            << c.value;
        EXPECT_EQ(NumberFormatUtil::ToGroupedUnitString(c.value), c.text) << c.value;
    }
    // In trillions this would be about 9,223,372, still above a million, so one more step is taken
    // to 9,223.37, which rounds up to 9,224.
    EXPECT_EQ(NumberFormatUtil::ToGroupedUnitString(std::numeric_limits<int64_t>::max()),
              "9,224aa");
    EXPECT_EQ(NumberFormatUtil::ToGroupedUnitString(int32_t{-1234}), "-1,234");
}

TEST(NumberFormatUtil, AmountAndSeparatedForms) {
    // The two-decimal form is chosen by the value before rounding: 999.999 is under 1000 and so
    // prints as "1000.00" without a separator.
    EXPECT_EQ(NumberFormatUtil::ToAmountString(999.999), "1000.00");
    EXPECT_EQ(NumberFormatUtil::ToAmountString(12.3), "12.30");
    EXPECT_EQ(NumberFormatUtil::ToAmountString(1000), "1,000");
    // The fraction is gone before scaling; had .7 been kept, rounding up would have given
    // "2,501K".
    EXPECT_EQ(NumberFormatUtil::ToAmountString(2500000.7), "2,500K");
    EXPECT_EQ(NumberFormatUtil::ToAmountString(1e12),
              "2,148M");  // the whole part saturates at int32
    EXPECT_EQ(NumberFormatUtil::ToSeparatedUnitString(1234567, ","), "1,234,567");
    EXPECT_EQ(NumberFormatUtil::ToSeparatedUnitString(10000000, ","), "10,000,000");
    // Here the whole number is kept up to 10,000,000, and scaling rounds to nearest: 10000.001
    // gives 10,000 and 12345.6789 gives 12,346.
    EXPECT_EQ(NumberFormatUtil::ToSeparatedUnitString(10000001, ","), "10,000K");
    EXPECT_EQ(NumberFormatUtil::ToSeparatedUnitString(12345678.9, ","), "12,346K");
    EXPECT_EQ(NumberFormatUtil::ToSeparatedUnitString(1234567, " "), "1 234 567");
    EXPECT_EQ(NumberFormatUtil::ToSeparatedUnitString(123, "."), "123");
}

// Works on digit text, so the length of the whole part picks the unit. Up to six digits stay
// whole; longer numbers lose groups of three until four to six digits remain. "1234567.89" has
// seven, drops three and reads "1,234K" with no rounding. Sixteen digits drop twelve, which leads
// to "1,111T".
TEST(BigNumberFormatUtil, CountsDigitsAndCutsWithoutRounding) {
    struct Case {
        const char* digits;
        const char* text;
    };
    for (Case c :
         {Case{"", ""}, Case{"0", "0"}, Case{"999999", "999,999"}, Case{"1000000", "1,000K"},
          Case{"1234567.89", "1,234K"}, Case{"123456789012", "123,456M"},
          Case{"1234567890123", "1,234B"}, Case{"12.5", "12"}}) {
        EXPECT_EQ(BigNumberFormatUtil::ToGroupedUnitString(c.digits), c.text) << c.digits;
    }
    EXPECT_EQ(BigNumberFormatUtil::ToGroupedUnitString(std::string(16, '1')), "1,111T");
}

}  // namespace
}  // namespace pelorim
