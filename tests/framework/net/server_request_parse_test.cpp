// The server's one reading of a request: the same value as the game's JSON parser gives, in time
// linear in the text (the benchmark shows the time), and a refusal in place of a value too deep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/game_server.h"

namespace pelorim::test {
namespace {

TEST(ServerRequestParse, ReadsTheValueTheGameParserReads) {
    std::string wide = "{";
    for (int i = 0; i < 40; ++i)
        wide += "\"k" + std::to_string(i % 30) + "\":" + std::to_string(i) + ",";
    wide += "\"k3\":{\"k3\":[1,{\"a\":2,\"a\":3}]}}";
    const std::vector<std::string> texts = {
        R"({"type":"C2S_x","data":{"b":1,"a":[true,null,"s",-2,1.5e3,18446744073709551615]}})",
        R"({"a":1,"b":2,"a":3})",  // a repeated key keeps its first place and its last value
        wide,
        R"([[],{},"",[[{"x":{}}]]])",
        R"("just a string")",
        "17",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        const server::RequestText parsed = server::ParseRequest(text, 64);
        EXPECT_EQ(parsed.refusal, nullptr);
        const json::Json expected = json::Json::parse(text);
        EXPECT_EQ(parsed.value, expected);
        EXPECT_EQ(parsed.value.dump(), expected.dump()) << "the keys keep their order";
    }
    for (const char* broken : {"", "{", R"({"a":})", "[1,]", "{\"a\":1} x", "nul"}) {
        SCOPED_TRACE(broken);
        const server::RequestText parsed = server::ParseRequest(broken, 64);
        EXPECT_TRUE(parsed.value.is_discarded());
        EXPECT_EQ(parsed.refusal, nullptr);
    }
}

TEST(ServerRequestParse, ATextNestedTooDeepIsRefusedWithItsTypeKept) {
    const auto nested = [](int depth) {
        return R"({"type":"C2S_preferences","data":{"v":)" + std::string(depth, '[') +
               std::string(depth, ']') + R"(,"w":1}})";
    };
    // The envelope and "data" are two levels.
    const server::RequestText fits = server::ParseRequest(nested(62), 64);
    EXPECT_EQ(fits.refusal, nullptr);
    EXPECT_EQ(fits.value, json::Json::parse(nested(62)));
    for (int depth : {63, 100000}) {
        const server::RequestText deep = server::ParseRequest(nested(depth), 64);
        EXPECT_STREQ(deep.refusal, server::kNestedTooDeep);
        EXPECT_EQ(deep.value.at("type"), "C2S_preferences");
        EXPECT_EQ(deep.value.at("data").at("w"), 1);
    }
    server::ReceivedMessage m;
    m.type = "C2S_preferences";
    m.json = nested(100000);
    bool called = false;
    testing::internal::CaptureStderr();
    const auto actions = server::Script::Handle(
        [&called](const server::ReceivedMessage&) {
            called = true;
            return std::vector<server::ServerAction>{};
        },
        m);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(called);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(json::Json::parse(actions[0].json).at("err"), server::Script::kBadRequest);
    EXPECT_NE(log.find("nested too deep"), std::string::npos) << log;
}

}  // namespace
}  // namespace pelorim::test
