#include "framework/core/json_util.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace pelorim::json_util_test {

enum class Color { Red = 0, Blue = 7 };

struct Inner {
    int n = 4;
};
PELORIM_JSON_RECORD(Inner, n)

struct Record {
    std::string name = "start";
    std::optional<std::string> note;
    float rate = 0.1f;
    Color color = Color::Blue;
    json::DateTime when = json::DateTime{} + std::chrono::hours(24);
    std::vector<uint32_t> ids;
    Inner inner;
};
PELORIM_JSON_RECORD(Record, name, note, rate, color, when, ids, inner)

// A record for the engine's writer: `scratch` is not listed, so the engine never sees it.
struct Saved {
    std::string title = "t";
    int level = 1;
    float speed = 0.1f;
    Color color = Color::Blue;
    std::vector<Inner> items;
    bool on = false;
    int scratch = 9;
};
ENGINE_SERIALIZABLE(Inner, n)
ENGINE_SERIALIZABLE(Saved, title, level, speed, color, items, on)

using namespace std::chrono;

TEST(JsonUtil, EngineFormWritesOnlyListedFieldsCompactlyAndReadsThemBack) {
    Saved s;
    s.level = 3;
    s.items = {Inner{5}, Inner{6}};
    s.scratch = 42;
    const std::string text = JsonUtil::ToJsonEngine(s);
    EXPECT_EQ(
        text,
        R"({"title":"t","level":3,"speed":0.1,"color":7,"items":[{"n":5},{"n":6}],"on":false})");

    auto back = JsonUtil::FromJsonEngine<Saved>(text);
    EXPECT_EQ(back.level, 3);
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items[1].n, 6);
    EXPECT_EQ(back.scratch, 9) << "an unlisted field keeps its constructor value";

    auto partial = JsonUtil::FromJsonEngine<Saved>(R"({"level":8,"scratch":1,"extra":[1]})");
    EXPECT_EQ(partial.level, 8);
    EXPECT_EQ(partial.title, "t") << "absent members keep their constructor values";
    EXPECT_EQ(partial.scratch, 9);

    for (const char* bad : {"", "{", "[1]", "5", R"({"level":"x"})", R"({"items":{}})"})
        EXPECT_THROW((void)JsonUtil::FromJsonEngine<Saved>(bad), JsonError) << bad;
}

TEST(JsonUtil, WritesCompactRecordsInDeclaredOrder) {
    Record r;
    r.when = sys_days(year(2021) / 2 / 19) + hours(18) + minutes(4) + seconds(55);
    r.ids = {1, 4294967295u};
    EXPECT_EQ(JsonUtil::ToJson(r),
              R"({"name":"start","note":null,"rate":0.1,"color":7,"when":"2021-02-19 18:04:55",)"
              R"("ids":[1,4294967295],"inner":{"n":4}})");
    EXPECT_EQ(JsonUtil::ToJson(r), JsonUtil::Json(r).dump());  // direct use gives the same form
    EXPECT_EQ(JsonUtil::ToJsonAsString(std::string("a\"b")), R"("a\"b")");
    EXPECT_EQ(JsonUtil::ToJsonIndented(Inner{}), "{\n  \"n\": 4\n}");
}

TEST(JsonUtil, ReadsBackAndKeepsConstructorValuesForMissingMembers) {
    Record r = JsonUtil::FromJson<Record>(
        R"({"note":"x","color":0,"when":"2021-02-19 18:04:55","extra":{"deep":[1]},"ids":[3]})");
    EXPECT_EQ(r.name, "start");
    EXPECT_EQ(r.note, "x");
    EXPECT_EQ(r.color, Color::Red);
    EXPECT_EQ(json::FormatDate(r.when), "2021-02-19 18:04:55");
    EXPECT_EQ(r.ids, std::vector<uint32_t>{3});
    EXPECT_EQ(r.inner.n, 4);
    EXPECT_EQ(JsonUtil::FromJson<Record>(JsonUtil::ToJson(r)).note, "x");
    EXPECT_EQ(JsonUtil::FromJson<Record>(R"({"inner":null})").inner.n, 4);
    auto map = JsonUtil::FromJson<std::map<std::string, int32_t>>(R"({"a":1,"b":2})");
    EXPECT_EQ(map.at("b"), 2);
}

TEST(JsonUtil, BadTextRaisesJsonError) {
    for (const char* bad :
         {"", "{", "{\"name\":1}", "[1,2]", "{\"when\":\"2021-02-30 00:00:00\"}",
          "{\"when\":\"2021-02-19T18:04:55\"}", "{\"inner\":[]}", "{} trailing"}) {
        EXPECT_THROW((void)JsonUtil::FromJson<Record>(bad), JsonError) << bad;
    }
    EXPECT_THROW((void)JsonUtil::FromJson<std::vector<int>>("{\"a\":1}"), JsonError);
}

TEST(JsonUtil, ParseTreeNeedsAnObject) {
    auto tree = JsonUtil::ParseTree(R"({"b":1,"a":{"c":null}})");
    EXPECT_EQ(JsonUtil::Dump(tree), R"({"b":1,"a":{"c":null}})");  // order as written
    EXPECT_THROW((void)JsonUtil::ParseTree("[1]"), JsonError);
    EXPECT_THROW((void)JsonUtil::ParseTree("not json"), JsonError);
    EXPECT_EQ(JsonUtil::ToTree(Inner{9})["n"], 9);
}

TEST(JsonUtil, InvalidUtf8IsReplacedNotFatal) {
    EXPECT_EQ(JsonUtil::ToJson(std::string("a\xFF")), "\"a\xEF\xBF\xBD\"");
}

}  // namespace pelorim::json_util_test
