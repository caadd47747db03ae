#include "framework/core/json_record.h"

#include <gtest/gtest.h>

namespace pelorim::test_json {

enum class Kind { A = 0, B = 3 };

struct Rec {
    std::optional<std::string> name;
    int cnt = 1;
    float ratio = 0.1f;
    Kind kind = Kind::B;
    std::string text = "keep";
};
PELORIM_JSON_RECORD(Rec, name, cnt, ratio, kind, text)

TEST(JsonRecord, WritesAllFieldsInOrderWithShortFloats) {
    json::Json j = Rec{};
    EXPECT_EQ(j.dump(), R"({"name":null,"cnt":1,"ratio":0.1,"kind":3,"text":"keep"})");
}

TEST(JsonRecord, ReadKeepsDefaultsForMissingAndIgnoresUnknown) {
    auto r = json::Json::parse(R"({"cnt":5,"extra":true,"name":"x"})").get<Rec>();
    EXPECT_EQ(r.cnt, 5);
    EXPECT_EQ(r.name.value_or(""), "x");
    EXPECT_EQ(r.text, "keep");
    EXPECT_FLOAT_EQ(r.ratio, 0.1f);
    auto n = json::Json::parse(R"({"text":null})").get<Rec>();
    EXPECT_EQ(n.text, "");
}

}  // namespace pelorim::test_json
