/*
 * Checks the text that values and stack traces turn into, and what the lookup helpers leave
 * behind: the clipboard, the opened addresses and the warnings. Each test starts with a fresh
 * build channel, which the lookups consult. Left as created, it lets them through; switched to
 * Release, it makes them log a warning and do nothing else.
 */
#include "game/devtools/debug_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/application.h"
#include "engine/engine.h"
#include "game/devtools/error_lookup_util.h"
#include "tests/game/devtools/build_channel.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace test {

// A record the JSON viewer shows (only written, never read back).
struct ViewedRecord {
    int id = 0;
    std::string name;
};
PELORIM_JSON_RECORD(ViewedRecord, id, name)

}  // namespace test
namespace {

using test::ViewedRecord;

class DebugUtilTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        channel_ = std::make_shared<test::BuildChannel>();
        // The channel is shared, so a test can change channel_->type after this call and the
        // lookups see the new value.
        Channel::Set(channel_);
    }
    std::shared_ptr<test::BuildChannel> channel_;
};

TEST_F(DebugUtilTest, ToStringWritesListsAndTablesOnOneLine) {
    // The pointer needs a type, because a bare nullptr would not say which container is meant. A
    // null container prints "null", an empty one "{}".
    const std::vector<int>* none = nullptr;
    EXPECT_EQ(DebugUtil::ToString(none), "null");
    EXPECT_EQ(DebugUtil::ToString(std::vector<int>{}), "{}");
    EXPECT_EQ(DebugUtil::ToString(std::vector<int>{1, 2, 3}), "{1, 2, 3}");
    EXPECT_EQ(DebugUtil::ToString(std::map<std::string, int>{{"a", 1}, {"b", 2}}), "{a:1, b:2}");
    const std::map<std::string, int>* noTable = nullptr;
    EXPECT_EQ(DebugUtil::ToString(noTable), "null");
}

// The trace must name this function as its method, so the print call has to stay directly in this
// body.
void NamedCaller() {
    DebugUtil::PrintCurrStackTrace();
}

TEST_F(DebugUtilTest, StackTracesNameTheCallerAndTheCurrentStack) {
    NamedCaller();
    ASSERT_EQ(log_.texts().size(), 1u);
    const std::string text = log_.texts()[0];
    EXPECT_TRUE(text.starts_with("[DebugUtil]CurrStackTrace:\n当前堆栈跟踪级别:")) << text;
    // GCC names the caller with its signature ("void pelorim::{anonymous}::NamedCaller()"),
    // clang 14 (without std::source_location) by its name alone.
    const size_t method = text.find("方法:");
    ASSERT_NE(method, std::string::npos) << text;
    // Cutting from the method label to the end of its line keeps a match elsewhere in the trace
    // from counting.
    EXPECT_THAT(text.substr(method, text.find('\n', method) - method),
                testing::HasSubstr("NamedCaller"))
        << text;
    EXPECT_NE(text.find("文件:"), std::string::npos);
    EXPECT_NE(text.find("debug_util_test.cpp"), std::string::npos);
    EXPECT_NE(text.find("行号:"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\nEND"));
    // The printing function must leave itself out of the trace.
    EXPECT_EQ(text.find("PrintCurrStackTrace"), std::string::npos);

    DebugUtil::PrintStackTrace();
    EXPECT_TRUE(log_.texts()[1].starts_with("[DebugUtil]ExtractStackTrace:\nat "));
}

TEST_F(DebugUtilTest, TheJsonViewerHasTheCompactJsonOnTheClipboardBeforeThePageOpens) {
    ErrorLookupUtil::OpenJsonViewer(ViewedRecord{7, "x y"});
    EXPECT_EQ(engine::Application::systemCopyBuffer(), R"({"id":7,"name":"x y"})");
    EXPECT_EQ(eng().app().openedUrls,
              std::vector<std::string>{ErrorLookupSettings::Current().jsonViewerUrl});
}

TEST_F(DebugUtilTest, SearchesEncodeTheMessageAsTheValueOfTheLastKey) {
    // The message holds characters that would break a query if left raw: a space becomes %20,
    // braces %7B and %7D, & becomes %26 and = becomes %3D, while letters stay.
    ErrorLookupUtil::SearchException(std::runtime_error("a {b} & c=d"));
    const auto& urls = eng().app().openedUrls;
    ASSERT_EQ(urls.size(), 4u);
    const auto& s = ErrorLookupSettings::Current();
    EXPECT_EQ(urls[0], s.questionSiteSearch + "a%20%7Bb%7D%20%26%20c%3Dd");
    EXPECT_EQ(urls[1], s.webSearch + "a%20%7Bb%7D%20%26%20c%3Dd");
    EXPECT_EQ(urls[2], s.engineQuestionSearch + "a%20%7Bb%7D%20%26%20c%3Dd");
    EXPECT_TRUE(urls[3].ends_with("tn=baiduerr&bar=&wd=a%20%7Bb%7D%20%26%20c%3Dd"));
    // Encoding works on UTF-8 bytes, so this one character of three bytes gives three escapes.
    EXPECT_EQ(ErrorLookupUtil::UrlEncode("日"), "%E6%97%A5");
}

TEST_F(DebugUtilTest, LookupsRefuseOutsideADevelopmentBuild) {
    channel_->type = BuildType::Release;
    ErrorLookupUtil::OpenJsonViewer(ViewedRecord{});
    ErrorLookupUtil::SearchException(std::runtime_error("x"));
    EXPECT_TRUE(eng().app().openedUrls.empty());
    EXPECT_TRUE(engine::Application::systemCopyBuffer().empty());
    // One warning for each of the two refused calls.
    EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), 2u);
}

}  // namespace
}  // namespace pelorim
