/*
 * Checks the text side of the core: formatting, lenient conversion of text to numbers, parsing of
 * bracketed lists, ids built from a counter and the time, sorting by key, and colour texts. The
 * helpers are static, and the tests mostly compare a text with the value it should give. Two ways
 * to fail are kept apart: conversions fall back to zero or false, while formatting, dictionaries
 * and hex colours throw. The date test needs the engine fixture for its fixed clock, and its
 * counter lives on across tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/core/color_util.h"
#include "framework/core/date_id_util.h"
#include "framework/core/sorted_insert_util.h"
#include "framework/core/string_convert.h"
#include "framework/core/string_format_util.h"
#include "framework/core/string_parse_util.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_random.h"

namespace pelorim {
namespace {

using Strings = std::vector<std::string>;

TEST(StringFormatUtil, FormatsAndRaisesOnMissingFormatOrArguments) {
    EXPECT_EQ(StringFormatUtil::Format("{0}-{1:F2}", "a", 1.5), "a-1.50");
    EXPECT_EQ(StringFormatUtil::Format("{2}{1}{0}", 1, 2, 3), "321");
    std::vector<engine::FormatArg> args = {"x", 7};
    EXPECT_EQ(StringFormatUtil::Format("{0}{1}", &args), "x7");
    // Turns a FormatError into its text, so that one line can check which of the two messages was
    // raised. Other exceptions pass through and fail the test.
    auto message = [](auto fn) {
        try {
            fn();
        } catch (const engine::FormatError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const char* missing = nullptr;
    EXPECT_EQ(message([&] { StringFormatUtil::Format(missing, 1); }), "Format is invalid.");
    EXPECT_EQ(message([&] { StringFormatUtil::Format("{0}", nullptr); }), "Args is invalid.");
    // A placeholder beyond the given arguments blames the arguments, while an unclosed brace
    // blames the format.
    EXPECT_EQ(message([&] { StringFormatUtil::Format("{1}", 1); }), "Args is invalid.");
    EXPECT_EQ(message([&] { StringFormatUtil::Format("{0", 1); }), "Format is invalid.");
}

TEST(StringConvert, IntegersParseOrGiveZero) {
    // The same text goes through three widths, so a row shows where a value stops fitting. The
    // expected fields are wider than the results to hold the limits without wrapping.
    struct Case {
        const char* text;
        int64_t asInt, asLong;
        uint64_t asByte;
    };
    // Space around a number is allowed, inside it is not. A value that does not fit becomes 0 and
    // is neither cut nor clamped: "256" is fine as an int but 0 as a byte, and 2147483648, one
    // above the int limit, is 0 as an int but kept as a long.
    for (Case c :
         {Case{"42", 42, 42, 42}, Case{" 42 ", 42, 42, 42}, Case{"\t-7\n", -7, -7, 0},
          Case{"+5", 5, 5, 5}, Case{"12a", 0, 0, 0}, Case{"", 0, 0, 0}, Case{"-", 0, 0, 0},
          Case{"1.5", 0, 0, 0}, Case{"256", 256, 256, 0}, Case{"4 2", 0, 0, 0},
          Case{"2147483648", 0, 2147483648, 0}, Case{"-2147483648", INT32_MIN, -2147483648LL, 0},
          Case{"9223372036854775808", 0, 0, 0}, Case{"-9223372036854775808", 0, INT64_MIN, 0}}) {
        EXPECT_EQ(StringConvert::ToInt(c.text), c.asInt) << c.text;
        EXPECT_EQ(StringConvert::ToLong(c.text), c.asLong) << c.text;
        EXPECT_EQ(StringConvert::ToByte(c.text), c.asByte) << c.text;
    }
    EXPECT_EQ(StringConvert::ToSByte("-128"), -128);
    EXPECT_EQ(StringConvert::ToSByte("128"), 0);
    EXPECT_EQ(StringConvert::ToShort("-32768"), -32768);
    EXPECT_EQ(StringConvert::ToUShort("65535"), 65535);
    // A negative text gives 0, not the 65535 that a wrapping cast would make of -1.
    EXPECT_EQ(StringConvert::ToUShort("-1"), 0);
    EXPECT_EQ(StringConvert::ToUInt("4294967295"), 4294967295u);
    EXPECT_EQ(StringConvert::ToULong("18446744073709551615"), UINT64_MAX);
    // One above the largest 64-bit value, so it falls back to 0.
    EXPECT_EQ(StringConvert::ToULong("18446744073709551616"), 0u);
}

TEST(StringConvert, FloatsAllowPointExponentAndThousands) {
    struct Case {
        const char* text;
        double value;
    };
    // A digit on one side of the point is enough, so ".5" and "5." are read but "." is not. An
    // exponent needs digits, and "0x10" gives 0, where the C library's strtod would read 16.
    for (Case c :
         {Case{"1.5", 1.5}, Case{" -2.25 ", -2.25}, Case{"1e3", 1000}, Case{"1,234.5", 1234.5},
          Case{".5", 0.5}, Case{"5.", 5}, Case{"+1E-2", 0.01}, Case{"abc", 0}, Case{"1e", 0},
          Case{".", 0}, Case{"", 0}, Case{"1.2.3", 0}, Case{"0x10", 0}}) {
        EXPECT_DOUBLE_EQ(StringConvert::ToDouble(c.text), c.value) << c.text;
        EXPECT_FLOAT_EQ(StringConvert::ToFloat(c.text), static_cast<float>(c.value)) << c.text;
    }
    // Overflow differs from the integer case: a value too large for a float becomes infinity, not
    // zero.
    EXPECT_EQ(StringConvert::ToFloat("1e40"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(StringConvert::ToDouble("-Infinity"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(StringConvert::ToFloat("NaN")));
}

TEST(StringConvert, BoolAndTypedValues) {
    for (const char* t : {"True", "true", "TRUE", "1"}) EXPECT_TRUE(StringConvert::ToBool(t)) << t;
    // Bools are matched by spelling and, unlike numbers, are not trimmed, so one space or an odd
    // mix of capitals gives false.
    for (const char* t : {"tRUE", " true", "True ", "yes", "2", ""})
        EXPECT_FALSE(StringConvert::ToBool(t)) << t;
    EXPECT_EQ(StringConvert::ToValue("7", "long"), ConvertedValue(int64_t{7}));
    // The type name is case-sensitive. An unknown name gives the empty value, while a known one
    // with bad text, as in the next check, gives that type's zero.
    EXPECT_EQ(StringConvert::ToValue("7", "Long"), ConvertedValue());
    EXPECT_EQ(StringConvert::ToValue("x", "int"), ConvertedValue(int32_t{0}));
    EXPECT_EQ(StringConvert::ToValue("x", "string"), ConvertedValue(std::string("x")));
    EXPECT_EQ(StringConvert::ToValue("1", "bool"), ConvertedValue(true));
    EXPECT_EQ(StringConvert::ToValue("2.5", "float"), ConvertedValue(2.5f));
    EXPECT_TRUE(StringConvert::IsNullOrWhiteSpace(" \t"));
    EXPECT_FALSE(StringConvert::IsNullOrWhiteSpace(" a"));
    EXPECT_TRUE(StringConvert::StartsWithOrdinal("abc", "ab"));
    EXPECT_FALSE(StringConvert::EndsWithOrdinal("abc", "B"));
}

TEST(StringParseUtil, ListsRowsAndDictionaries) {
    EXPECT_EQ(StringParseUtil::ParseList("[a, b ,c]"), (Strings{"a", "b", "c"}));
    // An empty text still holds one item, the empty one, whereas the two-dimensional form and the
    // dictionary give nothing for it.
    EXPECT_EQ(StringParseUtil::ParseList(""), (Strings{""}));
    EXPECT_EQ(StringParseUtil::ParseList("a,,b"), (Strings{"a", "", "b"}));
    EXPECT_EQ(StringParseUtil::ParseList("[ x ]"), (Strings{"x"}));
    EXPECT_EQ(StringParseUtil::ParseList("x]"), (Strings{"x"}));
    EXPECT_EQ(StringParseUtil::ParseList2D("[1,2][3,4]"),
              (StringParseUtil::Rows{{"1", "2"}, {"3", "4"}}));
    // The comma between the rows stays with the first row, whose text then ends in a comma and
    // yields an empty third item. Rows meant to be clean are written without it.
    EXPECT_EQ(StringParseUtil::ParseList2D("[1,2],[3,4]"),
              (StringParseUtil::Rows{{"1", "2", ""}, {"3", "4"}}));
    EXPECT_TRUE(StringParseUtil::ParseList2D("").empty());
    EXPECT_EQ(StringParseUtil::ParseBraceRows("{a,1}{b,2}"),
              (StringParseUtil::Rows{{"a", "1"}, {"b", "2"}}));
    auto dict = StringConvert::ToStringDictionary("{z,1}{b,2,3}");
    ASSERT_EQ(dict.size(), 2u);
    // The entries keep the order of the text: sorted keys would put "b" first. Items after the
    // second in a row, here the 3, are ignored.
    EXPECT_EQ(dict.begin()->first, "z");
    EXPECT_EQ(dict["z"], "1");
    EXPECT_EQ(dict["b"], "2");
    EXPECT_TRUE(StringParseUtil::ParseDictionary("").empty());
    // A key without a value throws, and so does a repeated key, instead of one value replacing the
    // other.
    EXPECT_THROW((void)StringParseUtil::ParseDictionary("{a}"), std::invalid_argument);
    EXPECT_THROW((void)StringParseUtil::ParseDictionary("{a,1}{a,2}"), std::invalid_argument);
}

class DateIdUtilTest : public test::EngineTest {};

TEST_F(DateIdUtilTest, CounterRunsToAThousandThenZeroAndTheTimeIsLocal) {
    // The counter is shared by the whole run: walk it to 1000 first.
    std::string id;
    // The counter takes the 1001 values from 0 to 1000, so this many calls reach 1000 from any
    // starting point, and the bound ends the loop if it is not reached.
    for (int i = 0; i < 1001 && !id.starts_with("T1000_"); ++i) id = DateIdUtil::NewId("T");
    EXPECT_EQ(id, "T1000_20240305070809");
    EXPECT_EQ(DateIdUtil::NewId("T"), "T0_20240305070809");
    // The prefix has no counter of its own: after T0 the next id gets 1, even with an empty
    // prefix.
    EXPECT_EQ(DateIdUtil::NewId(""), "1_20240305070809");

    // 07:08:09 plus 17 hours is 24:08:09, which is 00:08:09 on the 6th. The engine is restarted to
    // take up the new offset, and the counter goes on to 2 regardless.
    config_.timeZoneOffsetMinutes = 17 * 60;  // the next local day
    RestartEngine();
    EXPECT_EQ(DateIdUtil::NewId("NetTimer"), "NetTimer2_20240306000809");
}

TEST(DateIdUtil, HashIdFoldsTheRandomIdentifier) {
    test::ScriptedRandom script({1, 2, 4, -2147483648.0});
    // The parts 1, 2 and 4 share no bits and fold to 7; with the sign bit of the fourth that is
    // 0x80000007, or -2147483641. The minus belongs to the number and is not a separator.
    EXPECT_EQ(DateIdUtil::NewHashId("H"), "H-2147483641");
}

TEST(SortedInsertUtil, SortsByKeyAndSkipsShortLists) {
    std::vector<std::string> words = {"ccc", "a", "bb", "dddd", ""};
    SortedInsertUtil::SortByKey(
        words, [](const std::string& w) { return static_cast<int32_t>(w.size()); });
    EXPECT_EQ(words, (Strings{"", "a", "bb", "ccc", "dddd"}));
    std::vector<std::string> shorter = {"zz", "y"};
    SortedInsertUtil::SortByKey(
        shorter, [](const std::string& w) { return static_cast<int32_t>(w.size()); });
    EXPECT_EQ(shorter, (Strings{"y", "zz"}));
    int calls = 0;
    std::vector<int> one = {5};
    // One item needs no order, so the key function is not called at all; two items, as above, are
    // sorted.
    SortedInsertUtil::SortByKey(one, [&](int v) { return ++calls, v; });
    EXPECT_EQ(calls, 0);
}

TEST(ColorConst, HexAndHtmlTexts) {
    EXPECT_EQ(ColorConst::ToHexRGBA({1, 1, 1, 1}), "FFFFFFFF");
    // 0.5 * 255 is 127.5, which is rounded up to 128, hex 80. Reading it back gives 128/255, not
    // 0.5, so a colour may shift slightly while its hex text survives the round trip.
    EXPECT_EQ(ColorConst::ToHexRGBA({1, 0.5f, 0, 1}), "FF8000FF");
    engine::Color c = ColorConst::FromHexRGBA("FF8000FF");
    EXPECT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
    EXPECT_EQ(ColorConst::ToHexRGBA(ColorConst::FromHexRGBA("12abCDef")), "12ABCDEF");
    // This form wants eight hex digits and no hash sign; the HTML form below takes the sign, short
    // texts and colour names.
    EXPECT_THROW(ColorConst::FromHexRGBA("#FFFFFF"), std::invalid_argument);
    EXPECT_THROW(ColorConst::FromHexRGBA("GGFFFFFF"), std::invalid_argument);

    engine::Color out;
    EXPECT_TRUE(ColorConst::ParseHtmlColor("#f00", out));
    // In the short form a digit stands for two equal ones, so f is FF, and the missing alpha
    // counts as full.
    EXPECT_EQ(out, (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(ColorConst::ParseHtmlColor("#00FF0080", out));
    EXPECT_EQ(ColorConst::ToHexRGBA(out), "00FF0080");
    EXPECT_TRUE(ColorConst::ParseHtmlColor("Orange", out));
    EXPECT_EQ(ColorConst::ToHexRGBA(out), "FFA500FF");
    test::LogCapture log;
    EXPECT_FALSE(ColorConst::ParseHtmlColor("#12345", out));
    // A failed parse leaves the colour as it was, still the orange from above, and logs the text
    // it could not read.
    EXPECT_EQ(ColorConst::ToHexRGBA(out), "FFA500FF");
    EXPECT_TRUE(log.Contains("[ColorConst]Parse Html String Fairly: #12345"));
}

}  // namespace
}  // namespace pelorim
