/*
 * Compares Format's output for numbered placeholders with the expected texts, then checks which
 * error malformed text and a missing argument give.
 */
#include "engine/format.h"

#include <gtest/gtest.h>

using engine::Format;
using engine::FormatError;

TEST(Format, CompositeFormattingCases) {
    struct Case {
        std::string got, want;
    };
    // A width after the comma pads: 4 puts "5" at the right end of four places, and -3 puts "a" at
    // the left end of three. Doubled braces give a single literal one.
    std::vector<Case> cases = {
        {Format("[GlobalMgr]{0}", "x"), "[GlobalMgr]x"},
        {Format("{1}-{0}", 1, 2), "2-1"},
        {Format("{0}", true), "True"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0:F2}", 3.14159), "3.14"},
        {Format("{0:D3}", 7), "007"},
        {Format("{0,4}|{1,-3}|", 5, "a"), "   5|a  |"},
        {Format("{{literal}} {0}", 1), "{literal} 1"},
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:X}", 255), "FF"},
        {Format("{0}", int64_t{1} << 40), "1099511627776"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, MalformedTextAndMissingArgumentsThrow) {
    // "{}" is refused too: a placeholder needs its number.
    for (const char* bad : {"{", "}", "{a}", "{0", "{-1}", "{}"}) {
        try {
            Format(bad, 1);
            ADD_FAILURE() << bad;
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "Format is invalid.") << bad;
        }
    }
    try {
        // The text is well formed, but index 2 needs three arguments and one is given, hence the
        // different message.
        Format("{2}", 1);
        ADD_FAILURE();
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "Args is invalid.");
    }
}
