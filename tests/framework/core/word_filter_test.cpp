/*
 * Checks two filters that replace listed words with one star per UTF-16 unit and match case
 * exactly. WordFilter stops at the shortest word on a path, while WordFilterByFirstChar tries
 * words in list order.
 */
#include "framework/core/word_filter.h"

#include <gtest/gtest.h>

namespace pelorim {
namespace {

using Words = std::vector<std::string>;

TEST(WordFilter, FindsAndStarsWordsWithRestartsAfterEachRun) {
    WordFilter f(Words{"bad", "ad", ""});
    EXPECT_EQ(f.Replace("a bad day"), "a *** day");
    EXPECT_TRUE(f.Contains("adage"));
    EXPECT_FALSE(f.Contains("a b a d"));
    WordFilter one(Words{"bad"});
    // The second b breaks the first attempt but must itself begin a new one.
    EXPECT_TRUE(one.Contains("bbad"));
    EXPECT_EQ(one.Replace("bbad"), "b***");
    EXPECT_FALSE(one.Contains("BAD"));
    EXPECT_EQ(one.Replace("BAD"), "BAD");
    EXPECT_EQ(one.Replace(""), "");
}

TEST(WordFilter, TheShortestWordOnAPathWins) {
    WordFilter f(Words{"abc", "ab"});
    // "ab" is complete before "abc", so the search stops there and c stays.
    EXPECT_EQ(f.Replace("abc"), "**c");
    EXPECT_EQ(f.Replace("xabcab"), "x**c**");
}

TEST(WordFilter, CountsUtf16UnitsAndKeepsOtherBytes) {
    // "坏蛋" (two BMP characters) and "😀" (one surrogate pair).
    WordFilter f(Words{"\xE5\x9D\x8F\xE8\x9B\x8B", "\xF0\x9F\x98\x80"});
    // The emoji is one character but two units, hence two stars.
    EXPECT_EQ(f.Replace("\xE4\xBD\xA0\xE5\x9D\x8F\xE8\x9B\x8B!\xF0\x9F\x98\x80"),
              "\xE4\xBD\xA0**!**");
    // Bytes that are not valid UTF-8 come back unchanged.
    EXPECT_EQ(f.Replace("ok \xFF\xFE"), "ok \xFF\xFE");
}

TEST(WordFilterByFirstChar, BuildsTrimmedDistinctListsAndReplacesInListOrder) {
    WordFilterByFirstChar f(Words{"bad", " bad ", "   ", "", "ba"});
    EXPECT_FALSE(f.IsClean("so bad"));
    EXPECT_TRUE(f.IsClean("b a d"));
    EXPECT_TRUE(f.IsClean(""));
    // With ba listed first, the result would be "**d".
    EXPECT_EQ(f.Replace("bad"), "***");  // bad was listed before ba
    EXPECT_EQ(f.Replace("bat"), "**t");
    WordFilterByFirstChar only(Words{"bad"});
    EXPECT_EQ(only.Replace("ba bad"), "ba ***");
    EXPECT_EQ(only.Replace("clean text"), "clean text");
    EXPECT_EQ(only.Replace(""), "");
    EXPECT_TRUE(only.IsClean("BAD"));
    EXPECT_EQ(only.Replace("BAD"), "BAD");
    WordFilterByFirstChar wide(
        Words{"\xE3\x80\x80\xE5\x9D\x8F\xE3\x80\x80"});  // ideographic spaces trimmed
    EXPECT_EQ(wide.Replace("\xE5\x9D\x8F!"), "*!");
}

}  // namespace
}  // namespace pelorim
