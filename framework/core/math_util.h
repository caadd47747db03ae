// MathUtil: small numeric, random and vector operations used all over the program. Every random
// draw goes through RandomSource::Shared().
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/math.h"
#include "framework/core/random_source.h"

namespace engine {
class Transform;
}

namespace pelorim {

class MathUtil {
  public:
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

    static constexpr Vector3 Right{1, 0, 0};
    static constexpr Vector3 Up{0, 1, 0};
    static constexpr Vector3 Forward{0, 0, 1};
    static constexpr Vector3 One{1, 1, 1};
    static constexpr float PI = 3.1415927f;
    static constexpr float InvPI = 0.31830987f;
    static constexpr float Cos15 = 0.9659258f;
    static constexpr float Cos20 = 0.9396926f;
    static constexpr float Cos30 = 0.8660254f;
    static constexpr float Cos35 = 0.81915206f;
    static constexpr float Cos45 = 0.70710677f;
    static constexpr float Cos60 = 0.49999997f;
    static constexpr float Cos75 = 0.25881907f;
    static constexpr Vector2 Right2D{1, 0};
    static constexpr Vector2 Up2D{0, 1};
    static constexpr float Epsilon = 0.001f;

    // Rounding and comparison.
    // floor(value * 10^digits + 0.5) / 10^digits: halves round up (toward positive infinity).
    static float RoundTo(float value, int digits);
    static int32_t RoundHalfUpToInt(float value);
    // Nearest whole number, halves to even.
    static int32_t RoundToInt(float value);
    static int32_t CeilToInt(float value);
    static int32_t FloorToInt(float value);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    static float Clamp(float value, float min, float max);
    // Equality within a few single-precision epsilons of the larger magnitude.
    static bool Approximately(float a, float b);
    static bool NearlyEqual(float a, float b);   // within 0.001
    static bool RoughlyEqual(float a, float b);  // within 0.05
    static bool IsOdd(int32_t value) { return (value & 1) != 0; }
    static bool IsEven(int32_t value) { return (value & 1) == 0; }
    static std::string ToOneDecimalString(float value);
    // t wrapped into [0, length]; not a number for length 0.
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    // The shortest turn from current to target in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
    static float MoveTowardsValue(float current, float target, float maxDelta);
    static float DegToRad(float degrees) { return PI * degrees / 180.0f; }
    static float RadToDeg(float radians) { return radians * 180.0f / PI; }
    static float TravelTime(Vector3 a, Vector3 b, float speed);
    static float TravelTime(float a, float b, float speed);
    static float TravelTime(float distance, float speed);

    // Random draws.
    static float Random01();
    static bool RandomBool();
    // True with the given probability: never for 0 or less, always for 1 or more.
    static bool Chance(float probability);
    // True with probability percent in 100: never for 0 or less, always for 100 or more.
    static bool Chance(int32_t percent);
    static int32_t RandomInRange(int32_t min, int32_t max);  // max excluded
    static float RandomInRange(float min, float max);        // both ends included
    // Two elements: a draw between them (the second excluded for integers); one or more than two:
    // the first element; none (a missing range): 0.
    static int32_t RandomInRange(std::span<const int32_t> range);
    static float RandomInRange(std::span<const float> range);
    static int32_t RandomInRangeInclusive(int32_t min, int32_t max);
    static int32_t RandomInRangeInclusive(std::span<const int32_t> range);
    static float RandomInRangeInclusive(float min, float max) { return RandomInRange(min, max); }
    static float RandomInRangeInclusive(std::span<const float> range) {
        return RandomInRange(range);
    }
    static Vector2 RandomInsideCircle();
    static Vector3 RandomInsideSphere();
    // -1 for no elements, 0 for one (without a draw), else a draw in [0, count).
    static int32_t RandomIndex(int32_t count);
    template <std::ranges::sized_range C>
    static int32_t RandomIndexOf(const C& items) {
        return RandomIndex(static_cast<int32_t>(std::ranges::size(items)));
    }
    // The element at RandomIndex of a list or array; std::out_of_range when it is empty.
    template <std::ranges::random_access_range C>
    static const std::ranges::range_value_t<C>& RandomListItem(const C& items) {
        int32_t i = RandomIndexOf(items);
        if (i < 0) throw std::out_of_range("MathUtil.RandomListItem: the collection is empty");
        return std::ranges::begin(items)[i];
    }
    template <std::ranges::random_access_range C>
    static const std::ranges::range_value_t<C>& RandomArrayItem(const C& items) {
        return RandomListItem(items);
    }
    // One of an enumeration's declared values, which the caller lists (C++ cannot list them).
    template <class E>
    requires std::is_enum_v<E>
    static E RandomEnumValue(std::initializer_list<E> declaredValues) {
        return RandomListItem(std::span<const E>(declaredValues.begin(), declaredValues.size()));
    }
    // A weighted pick: an index with probability weight / sum. -1 when no weight is positive.
    static int32_t RandomWeightedIndex(std::span<const float> weights);
    static int32_t RandomWeightedIndex(std::span<const int32_t> weights);
    // The key of a weighted pick over (key, weight) pairs with float or int32 weights; the key
    // type's default when no weight is positive.
    template <std::ranges::random_access_range C>
    static auto RandomWeightedKey(const C& pairs) {
        using Pair = std::ranges::range_value_t<C>;
        using Key = typename Pair::first_type;
        using Weight = typename Pair::second_type;
        auto first = std::ranges::begin(pairs);
        size_t count = std::ranges::size(pairs);
        auto weightAt = [&](size_t k) { return first[static_cast<std::ptrdiff_t>(k)].second; };
        int32_t i;
        if constexpr (std::is_floating_point_v<Weight>)
            i = PickByFloatWeight(count, weightAt);
        else
            i = PickByIntWeight(count, weightAt);
        return i < 0 ? Key{} : first[i].first;
    }
    // In-place Fisher-Yates shuffle from the end.
    template <std::ranges::random_access_range C>
    static void Shuffle(C&& items) {
        auto& source = RandomSource::Shared();
        auto first = std::ranges::begin(items);
        for (auto i = static_cast<int32_t>(std::ranges::size(items)); i-- > 0;) {
            int32_t j = source.Range(0, i + 1);
            std::swap(first[j], first[i]);
        }
    }

    // Vectors and movement.
    static float Distance2D(Vector2 a, Vector2 b);
    static float SqrDistance(Vector3 a, Vector3 b);
    static float SqrDistance(Vector2 a, Vector2 b);
    static bool IsSamePosition(Vector3 a, Vector3 b);
    static bool IsWithinDistance(Vector3 a, Vector3 b, float distance);
    // Returns the length; scales the vector to unit length when the length is above 0.
    static float NormalizeWithLength(Vector3& vector);
    static Vector3 ClampDistance(Vector3 point, Vector3 centre, float radius, float scale);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    // One frame of movement at `speed`; true once within arriveDistance of the target.
    static bool MoveTransformTowards(engine::Transform* transform, Vector3 target,
                                     float arriveDistance, float speed);
    static Vector3 DominantGroundAxis(Vector3 direction);
    static Vector3 LerpClamped(Vector3 a, Vector3 b, float t);
    static float LineAngle(Vector3 a, Vector3 b);
    static Vector3 QuadraticBezier(Vector3 start, Vector3 end, Vector3 control, float t);
    static Vector2 RotateAround2D(Vector2 centre, Vector2 point, float angleDegrees);

  private:
    template <class WeightAt>
    static int32_t PickByFloatWeight(size_t count, WeightAt weightAt);
    template <class WeightAt>
    static int32_t PickByIntWeight(size_t count, WeightAt weightAt);
};

// The walk over running totals. A draw equal to the full sum (the draw includes its upper end)
// picks the last positive weight, so a pick never fails while some weight is positive.
template <class WeightAt>
int32_t MathUtil::PickByFloatWeight(size_t count, WeightAt weightAt) {
    float sum = 0;
    int32_t lastPositive = -1;
    for (size_t i = 0; i < count; ++i) {
        float w = weightAt(i);
        sum += w;
        if (w > 0) lastPositive = static_cast<int32_t>(i);
    }
    if (lastPositive < 0) return -1;
    float r = RandomSource::Shared().Range(0.0f, sum);
    float running = 0;
    for (size_t i = 0; i < count; ++i) {
        running += weightAt(i);
        if (running > r) return static_cast<int32_t>(i);
    }
    return lastPositive;
}

template <class WeightAt>
int32_t MathUtil::PickByIntWeight(size_t count, WeightAt weightAt) {
    int64_t sum = 0;
    int32_t lastPositive = -1;
    for (size_t i = 0; i < count; ++i) {
        int32_t w = weightAt(i);
        sum += w;
        if (w > 0) lastPositive = static_cast<int32_t>(i);
    }
    if (lastPositive < 0 || sum <= 0) return -1;
    if (sum > INT32_MAX) throw std::overflow_error("MathUtil: the weights add up past int32");
    int64_t r = RandomSource::Shared().Range(0, static_cast<int32_t>(sum));
    int64_t running = 0;
    for (size_t i = 0; i < count; ++i) {
        running += weightAt(i);
        if (running > r) return static_cast<int32_t>(i);
    }
    return lastPositive;
}

}  // namespace pelorim
