#include "framework/core/math_util.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "framework/core/byte_order_util.h"
#include "framework/core/fixed_point_text.h"
#include "framework/core/string_check_util.h"
#include "framework/core/vector_util.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_random.h"

namespace pelorim {
namespace {

using engine::Vector2;
using engine::Vector3;
using test::ScriptedRandom;

TEST(MathUtilRounding, HalvesRoundUpInRoundToAndToEvenInRoundToInt) {
    EXPECT_NEAR(MathUtil::RoundTo(2.345f, 2), 2.35f, 1e-5f);
    EXPECT_EQ(MathUtil::RoundTo(-2.5f, 0), -2.0f);
    EXPECT_EQ(MathUtil::RoundHalfUpToInt(2.5f), 3);
    EXPECT_EQ(MathUtil::RoundHalfUpToInt(-2.5f), -2);
    EXPECT_EQ(MathUtil::RoundToInt(2.5f), 2);
    EXPECT_EQ(MathUtil::RoundToInt(3.5f), 4);
    EXPECT_EQ(MathUtil::RoundToInt(-2.5f), -2);
    EXPECT_EQ(MathUtil::CeilToInt(1.01f), 2);
    EXPECT_EQ(MathUtil::CeilToInt(-1.5f), -1);
    EXPECT_EQ(MathUtil::FloorToInt(-1.5f), -2);
    EXPECT_EQ(MathUtil::ToOneDecimalString(2.25f), "2.3");
    EXPECT_EQ(MathUtil::ToOneDecimalString(-0.04f), "0.0");
}

TEST(MathUtilRounding, ClampsAndComparisons) {
    EXPECT_EQ(MathUtil::Clamp(5, 0, 3), 3);
    EXPECT_EQ(MathUtil::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(MathUtil::Clamp(2, 0, 3), 2);
    EXPECT_EQ(MathUtil::Clamp(1.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(MathUtil::Clamp(-0.5f, 0.0f, 1.0f), 0.0f);
    EXPECT_TRUE(MathUtil::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(MathUtil::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(MathUtil::NearlyEqual(1.0f, 1.0009f));
    EXPECT_FALSE(MathUtil::NearlyEqual(1.0f, 1.002f));
    EXPECT_TRUE(MathUtil::RoughlyEqual(1.0f, 1.04f));
    EXPECT_FALSE(MathUtil::RoughlyEqual(1.0f, 1.06f));
    EXPECT_TRUE(MathUtil::IsOdd(-3));
    EXPECT_TRUE(MathUtil::IsEven(0));
}

TEST(MathUtilAngles, DeltaAngleRepeatPingPongAndMoveTowardsValue) {
    EXPECT_FLOAT_EQ(MathUtil::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(MathUtil::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(MathUtil::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(MathUtil::Repeat(7, 3), 1);
    EXPECT_FLOAT_EQ(MathUtil::Repeat(-1, 3), 2);
    EXPECT_TRUE(std::isnan(MathUtil::Repeat(1, 0)));
    EXPECT_FLOAT_EQ(MathUtil::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(MathUtil::PingPong(1, 2), 1);
    EXPECT_FLOAT_EQ(MathUtil::MoveTowardsValue(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(MathUtil::MoveTowardsValue(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(MathUtil::MoveTowardsValue(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(MathUtil::TravelTime(Vector3{0, 0, 0}, Vector3{3, 4, 0}, 2), 2.5f);
    EXPECT_TRUE(std::isinf(MathUtil::TravelTime(1.0f, 0.0f)));
}

TEST(MathUtilRandom, IndexOfOneOrNoneDrawsNothing) {
    ScriptedRandom script;
    EXPECT_EQ(MathUtil::RandomIndex(0), -1);
    EXPECT_EQ(MathUtil::RandomIndex(1), 0);
    EXPECT_TRUE(script.requests().empty());
    script.Push(3);
    EXPECT_EQ(MathUtil::RandomIndex(5), 3);
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_EQ(script.requests()[0].max, 5);
    std::vector<int> empty;
    EXPECT_THROW(MathUtil::RandomListItem(empty), std::out_of_range);
}

TEST(MathUtilRandom, RangesOverArraysExcludeOrIncludeTheUpperEnd) {
    ScriptedRandom script({4, 6});
    EXPECT_EQ(MathUtil::RandomInRange(std::vector<int32_t>{5}), 5);
    EXPECT_EQ(MathUtil::RandomInRange(std::vector<int32_t>{1, 2, 3}), 1);
    EXPECT_EQ(MathUtil::RandomInRange(std::vector<int32_t>{}), 0);
    EXPECT_EQ(MathUtil::RandomInRange(std::vector<int32_t>{3, 7}), 4);
    EXPECT_EQ(MathUtil::RandomInRangeInclusive(std::vector<int32_t>{3, 7}), 6);
    ASSERT_EQ(script.requests().size(), 2u);
    EXPECT_EQ(script.requests()[0].max, 7);
    EXPECT_EQ(script.requests()[1].max, 8);

    RandomSource::SeedShared(7);
    std::set<int> seen, seenInclusive;
    for (int i = 0; i < 400; ++i) {
        seen.insert(MathUtil::RandomInRange(3, 7));
        seenInclusive.insert(MathUtil::RandomInRangeInclusive(3, 7));
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(seenInclusive, (std::set<int>{3, 4, 5, 6, 7}));
    float f = MathUtil::RandomInRange(std::vector<float>{0.5f, 1.5f});
    EXPECT_GE(f, 0.5f);
    EXPECT_LE(f, 1.5f);
}

TEST(MathUtilRandom, InclusiveRangesReachingTheTopOfInt32) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    RandomSource::SeedShared(11);
    EXPECT_EQ(MathUtil::RandomInRangeInclusive(kMax, kMax), kMax);
    std::set<int32_t> top;
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        top.insert(MathUtil::RandomInRangeInclusive(kMax - 1, kMax));
        const int32_t any = MathUtil::RandomInRangeInclusive(kMin, kMax);
        negative = negative || any < 0;
        positive = positive || any > 0;
    }
    EXPECT_EQ(top, (std::set<int32_t>{kMax - 1, kMax}));
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(MathUtilRandom, ChanceOfZeroPercentIsNeverTrueAndHundredAlways) {
    struct Case {
        int percent;
        double draw;
        bool expected;
    };
    for (Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, 1, false}, Case{50, 49, true},
                   Case{50, 50, false}, Case{100, 99, true}, Case{-5, 0, false}}) {
        ScriptedRandom script({c.draw});
        EXPECT_EQ(MathUtil::Chance(c.percent), c.expected) << c.percent << " with " << c.draw;
        EXPECT_EQ(script.requests()[0].max, 100);
    }
    ScriptedRandom script({0, 0.25, 1});
    EXPECT_FALSE(MathUtil::Chance(0.0f));
    EXPECT_TRUE(MathUtil::Chance(0.25f));
    EXPECT_TRUE(MathUtil::Chance(1.0f));
}

TEST(MathUtilRandom, WeightedIndexPicksByRunningTotals) {
    struct Case {
        std::vector<float> weights;
        double draw;
        int expected;
    };
    const std::vector<Case>
        cases =
            {
                {{1, 2, 3}, 0.0, 0}, {{1, 2, 3}, 0.999, 0}, {{1, 2, 3}, 1.0, 1},
                {{1, 2, 3}, 5.5, 2}, {{0, 0, 5}, 0.0, 2},   {{1, 0, 1}, 1.0, 2},
                {{1, 2, 3}, 6.0, 2},  // a draw equal to the sum picks the last positive weight
                {{1, 3, 0}, 4.0, 1},  // ... also when zero weights follow it
            };
    for (const auto& c : cases) {
        ScriptedRandom script({c.draw});
        EXPECT_EQ(MathUtil::RandomWeightedIndex(c.weights), c.expected) << c.draw;
    }
    ScriptedRandom none;
    EXPECT_EQ(MathUtil::RandomWeightedIndex(std::vector<float>{}), -1);
    EXPECT_EQ(MathUtil::RandomWeightedIndex(std::vector<float>{0, 0}), -1);
    EXPECT_EQ(MathUtil::RandomWeightedIndex(std::vector<int32_t>{0, 0}), -1);
    EXPECT_TRUE(none.requests().empty());

    ScriptedRandom ints({3});
    EXPECT_EQ(MathUtil::RandomWeightedIndex(std::vector<int32_t>{2, 0, 2}), 2);
    EXPECT_TRUE(ints.requests()[0].integer);
    EXPECT_EQ(ints.requests()[0].max, 4);
}

TEST(MathUtilRandom, WeightedIndexNeverPicksAZeroWeight) {
    RandomSource::SeedShared(11);
    std::map<int, int> counts;
    for (int i = 0; i < 2000; ++i)
        ++counts[MathUtil::RandomWeightedIndex(std::vector<float>{1, 0, 1})];
    EXPECT_EQ(counts.count(1), 0u);
    EXPECT_EQ(counts.count(-1), 0u);
    EXPECT_GT(counts[0], 800);
    EXPECT_GT(counts[2], 800);
}

TEST(MathUtilRandom, WeightedKeyGivesTheDefaultWhenNothingIsPicked) {
    std::vector<std::pair<std::string, float>> pairs = {{"a", 0}, {"b", 2}, {"c", 1}};
    ScriptedRandom script({2.5, 3.0});
    EXPECT_EQ(MathUtil::RandomWeightedKey(pairs), "c");
    EXPECT_EQ(MathUtil::RandomWeightedKey(pairs), "c");
    EXPECT_EQ(MathUtil::RandomWeightedKey(std::vector<std::pair<int, int32_t>>{{7, 0}}), 0);
    EXPECT_EQ(MathUtil::RandomWeightedKey(std::vector<std::pair<std::string, float>>{}), "");
}

TEST(MathUtilRandom, ShuffleSwapsFromTheEndWithScriptedDraws) {
    // i = 3 draws j in [0, 4), then i = 2 in [0, 3), i = 1 in [0, 2), i = 0 in [0, 1).
    ScriptedRandom script({0, 0, 0, 0});
    std::vector<int> v = {1, 2, 3, 4};
    MathUtil::Shuffle(v);
    EXPECT_EQ(v, (std::vector<int>{2, 3, 4, 1}));
    ASSERT_EQ(script.requests().size(), 4u);
    EXPECT_EQ(script.requests()[0].max, 4);
    EXPECT_EQ(script.requests()[3].max, 1);
}

TEST(MathUtilRandom, SameSeedSameDrawsAndPointsStayInsideTheUnitShapes) {
    RandomSource::SeedShared(42);
    std::vector<float> a;
    for (int i = 0; i < 5; ++i) a.push_back(MathUtil::Random01());
    RandomSource::SeedShared(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(MathUtil::Random01(), a[static_cast<size_t>(i)]);
    for (int i = 0; i < 50; ++i) {
        EXPECT_LE(MathUtil::RandomInsideCircle().Magnitude(), 1.0f);
        EXPECT_LE(MathUtil::RandomInsideSphere().Magnitude(), 1.0f);
    }
    enum class Side { Left, Right };
    Side s = MathUtil::RandomEnumValue({Side::Left, Side::Right});
    EXPECT_TRUE(s == Side::Left || s == Side::Right);
}

TEST(SeededRandom, RepeatsAfterTheSameSeed) {
    SeededRandom::Init(3);
    int a = SeededRandom::RandomInRange(0, 1000);
    float f = SeededRandom::RandomInRange(2.0f, 4.0f);
    SeededRandom::Init(3);
    EXPECT_EQ(SeededRandom::RandomInRange(0, 1000), a);
    EXPECT_EQ(SeededRandom::RandomInRange(2.0f, 4.0f), f);
    EXPECT_GE(f, 2.0f);
    EXPECT_LT(f, 4.0f);
}

TEST(MathUtilVectors, AxesRotationsAndMoves) {
    EXPECT_EQ(MathUtil::DominantGroundAxis({1, 0, 1}), (Vector3{0, 0, 1}));
    EXPECT_EQ(MathUtil::DominantGroundAxis({-2, 5, 1}), (Vector3{-1, 0, 0}));
    EXPECT_EQ(MathUtil::DominantGroundAxis({0, 0, 0}), (Vector3{0, 0, -1}));
    Vector2 r = MathUtil::RotateAround2D({0, 0}, {1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
    EXPECT_EQ(MathUtil::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), (Vector3{4, 0, 0}));
    EXPECT_EQ(MathUtil::MoveTowards({0, 0, 0}, {3, 0, 0}, 4), (Vector3{3, 0, 0}));
    EXPECT_EQ(MathUtil::ClampDistance({10, 0, 0}, {0, 0, 0}, 2, 1.5f), (Vector3{3, 0, 0}));
    EXPECT_EQ(MathUtil::ClampDistance({1, 0, 0}, {0, 0, 0}, 2, 1.5f), (Vector3{1, 0, 0}));
    Vector3 v{0, 3, 4};
    EXPECT_FLOAT_EQ(MathUtil::NormalizeWithLength(v), 5);
    EXPECT_FLOAT_EQ(v.Magnitude(), 1);
    Vector3 zero;
    EXPECT_EQ(MathUtil::NormalizeWithLength(zero), 0);
    EXPECT_EQ(MathUtil::LerpClamped({0, 0, 0}, {2, 0, 0}, 3), (Vector3{2, 0, 0}));
    EXPECT_FLOAT_EQ(MathUtil::LineAngle({0, 0, 0}, {1, 1, 0}), 45);
    EXPECT_EQ(MathUtil::QuadraticBezier({0, 0, 0}, {2, 0, 0}, {1, 2, 0}, 0.5f), (Vector3{1, 1, 0}));
    EXPECT_EQ(BezierUtil::Quadratic({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f), (Vector3{1, 1, 0}));
    EXPECT_EQ(BezierUtil::Cubic({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, 0.5f),
              (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(MathUtil::IsWithinDistance({0, 0, 0}, {3, 4, 0}, 5));
    EXPECT_TRUE(MathUtil::IsSamePosition({1, 2, 3}, {1, 2, 3}));
}

TEST(VectorUtil, ArraysOfTheWrongLengthGiveZero) {
    EXPECT_EQ(VectorUtil::ToVector3(std::vector<float>{1, 2}), (Vector3{1, 2, 0}));
    EXPECT_EQ(VectorUtil::ToVector3(std::vector<float>{1, 2, 3}), (Vector3{1, 2, 3}));
    EXPECT_EQ(VectorUtil::ToVector3(std::vector<float>{1, 2, 3, 4}), Vector3::zero());
    EXPECT_EQ(VectorUtil::ToVector2(std::vector<float>{1, 2, 3}), Vector2{});
    EXPECT_EQ(VectorUtil::ScaleXY(2, 5), (Vector3{2, 2, 5}));
}

TEST(GeometryUtil, PointsOnAnEdgeAreOutsideTheQuad) {
    Vector2 a{0, 0}, b{0, 2}, c{2, 2}, d{2, 0};
    EXPECT_TRUE(GeometryUtil::IsPointInQuad({1, 1}, a, b, c, d));
    EXPECT_FALSE(GeometryUtil::IsPointInQuad({0, 1}, a, b, c, d));
    EXPECT_FALSE(GeometryUtil::IsPointInQuad({3, 1}, a, b, c, d));
    std::array<Vector3, 4> corners = {Vector3{0, 0, 5}, Vector3{0, 2, 5}, Vector3{2, 2, 5},
                                      Vector3{2, 0, 5}};
    EXPECT_TRUE(GeometryUtil::IsPointInQuad(Vector3{1, 1, -3}, corners));
}

TEST(StringCheckUtil, OnlyDigitsAndLettersPass) {
    EXPECT_FALSE(StringCheckUtil::HasInvalidChar("Ab09"));
    EXPECT_TRUE(StringCheckUtil::HasInvalidChar("a_b"));
    EXPECT_TRUE(StringCheckUtil::HasInvalidChar("a b"));
    EXPECT_TRUE(StringCheckUtil::HasInvalidChar("\xC3\xA9"));
}

TEST(ByteOrderUtil, NetworkOrderIsBigEndian) {
    EXPECT_EQ(ByteOrderUtil::HostToNetworkOrder(int32_t{0x01020304}), 0x04030201);
    EXPECT_EQ(ByteOrderUtil::HostToNetworkOrder(int16_t{0x0102}), 0x0201);
    EXPECT_EQ(ByteOrderUtil::ToNetworkOrder(0x11223344u), 0x44332211u);
    std::vector<uint8_t> bytes = {1, 2, 3};
    ByteOrderUtil::ReverseIfLittleEndian(bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 2, 1}));
}

TEST(FixedPointText, RoundsHalfAwayFromZeroOnFifteenDigits) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    for (Case c : {Case{1.005, 2, "1.01"}, Case{2.5, 0, "3"}, Case{-2.5, 0, "-3"},
                   Case{0, 2, "0.00"}, Case{999.999, 2, "1000.00"}, Case{0.005, 2, "0.01"},
                   Case{0.0004, 2, "0.00"}, Case{1234567.891, 1, "1234567.9"},
                   Case{1e20, 0, "100000000000000000000"}, Case{-0.001, 2, "0.00"}}) {
        EXPECT_EQ(FixedPointText(c.value, c.decimals), c.text) << c.value;
    }
}

class TransformMotion : public test::EngineTest {};

TEST_F(TransformMotion, MoversStepTowardTheirTargetEachFrame) {
    auto* mover = engine::GameObject::Create("mover");
    auto* target = engine::GameObject::Create("target");
    target->transform()->set_position({0, 10, 0});
    Frame(0.25f);
    EXPECT_FALSE(MathUtil::MoveTransformTowards(mover->transform(), {0, 10, 0}, 1, 4));
    EXPECT_EQ(mover->transform()->position(), (Vector3{0, 1, 0}));
    mover->transform()->set_position({0, 9.5f, 0});
    EXPECT_TRUE(MathUtil::MoveTransformTowards(mover->transform(), {0, 10, 0}, 1, 4));

    mover->transform()->set_position({0, 0, 0});
    target->transform()->set_position({10, 0, 0});
    TransformMotionUtil::FaceAndAdvance(mover->transform(), target->transform(), 4, 0);
    Vector3 p = mover->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 0, 1e-5f);

    mover->transform()->set_position({0, 0, 0});
    mover->transform()->set_rotation(engine::Quaternion::identity());
    target->transform()->set_position({0.25f, 0, 0});  // close: the turn goes all the way
    TransformMotionUtil::HomeTowards(mover->transform(), target->transform(), 4);
    p = mover->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
}

}  // namespace
}  // namespace pelorim
