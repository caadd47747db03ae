#include "framework/core/log_util.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/core/json_record.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

// A named namespace: the record's reader is generated with its writer and stays unused here.
namespace logging_test {
struct Sample {
    int id = 0;
    std::string name;
};
PELORIM_JSON_RECORD(Sample, id, name)
}  // namespace logging_test
using logging_test::Sample;

namespace {

class Logging : public FrameworkTest {};

TEST_F(Logging, OffSilencesOrdinaryLinesButNotWarningsAndErrors) {
    LogUtil::EnableLog(false, nullptr);
    LogUtil::Log("[T]plain");
    LogUtil::LogFormat("[T]{0}", 1);
    LogUtil::LogObject("[T]obj", Sample{1, "a"});
    LogUtil::LogWarning("[T]warning");
    LogUtil::LogErrorFormat("[T]error {0}", 2);
    EXPECT_EQ(log_.texts(), (std::vector<std::string>{"[T]warning", "[T]error 2"}));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), 1u);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1u);
}

TEST_F(Logging, LogObjectWritesTheTagALineBreakAndCompactJson) {
    LogUtil::EnableLog(true, [](const nlohmann::ordered_json& j) { return j.dump(); });
    LogUtil::LogObject("[T]record", Sample{7, "dice"});
    EXPECT_TRUE(log_.Contains("[T]record\n{\"id\":7,\"name\":\"dice\"}"));
}

TEST_F(Logging, CollectionTexts) {
    std::vector<int> numbers{1, 2, 3};
    EXPECT_EQ(CollectionStringExtensions::ToString(numbers), "{1, 2, 3}");
    EXPECT_EQ(CollectionStringExtensions::ToString(std::vector<int>{}), "{}");
    EXPECT_EQ(CollectionStringExtensions::ToString(static_cast<const std::vector<int>*>(nullptr)),
              "null");
    EXPECT_EQ(CollectionStringExtensions::ToString(std::map<std::string, int>{{"a", 1}}), "{a:1}");
}

}  // namespace
