#include "framework/core/math_util.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/engine.h"
#include "framework/core/fixed_point_text.h"

namespace pelorim {

using engine::Vector2;
using engine::Vector3;

float MathUtil::RoundTo(float value, int digits) {
    float p = std::pow(10.0f, static_cast<float>(digits));
    return std::floor(value * p + 0.5f) / p;
}

int32_t MathUtil::RoundHalfUpToInt(float value) {
    return static_cast<int32_t>(RoundTo(value, 0));
}

int32_t MathUtil::RoundToInt(float value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

int32_t MathUtil::CeilToInt(float value) {
    return static_cast<int32_t>(std::ceil(value));
}

int32_t MathUtil::FloorToInt(float value) {
    return static_cast<int32_t>(std::floor(value));
}

int32_t MathUtil::Clamp(int32_t value, int32_t min, int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float MathUtil::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

bool MathUtil::Approximately(float a, float b) {
    constexpr float kFloor = std::numeric_limits<float>::min() * 8.0f;
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kFloor);
}

bool MathUtil::NearlyEqual(float a, float b) {
    return std::fabs(a - b) < 0.001f;
}

bool MathUtil::RoughlyEqual(float a, float b) {
    return std::fabs(a - b) < 0.05f;
}

std::string MathUtil::ToOneDecimalString(float value) {
    return FixedPointText(value, 1);
}

float MathUtil::Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float MathUtil::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float MathUtil::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MathUtil::MoveTowardsValue(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? 1.0f : -1.0f) * maxDelta;
}

float MathUtil::TravelTime(Vector3 a, Vector3 b, float speed) {
    return Vector3::Distance(a, b) / speed;
}

float MathUtil::TravelTime(float a, float b, float speed) {
    return std::fabs(a - b) / speed;
}

float MathUtil::TravelTime(float distance, float speed) {
    return distance / speed;
}

float MathUtil::Random01() {
    return RandomSource::Shared().Range(0.0f, 1.0f);
}

bool MathUtil::RandomBool() {
    return RandomSource::Shared().Value() > 0.5f;
}

bool MathUtil::Chance(float probability) {
    return probability > 0 && probability >= RandomSource::Shared().Value();
}

bool MathUtil::Chance(int32_t percent) {
    return RandomSource::Shared().Range(0, 100) < percent;
}

int32_t MathUtil::RandomInRange(int32_t min, int32_t max) {
    return RandomSource::Shared().Range(min, max);
}

float MathUtil::RandomInRange(float min, float max) {
    return RandomSource::Shared().Range(min, max);
}

int32_t MathUtil::RandomInRange(std::span<const int32_t> range) {
    if (range.empty()) return 0;
    return range.size() == 2 ? RandomInRange(range[0], range[1]) : range[0];
}

float MathUtil::RandomInRange(std::span<const float> range) {
    if (range.empty()) return 0;
    return range.size() == 2 ? RandomInRange(range[0], range[1]) : range[0];
}

int32_t MathUtil::RandomInRangeInclusive(int32_t min, int32_t max) {
    if (max < std::numeric_limits<int32_t>::max()) return RandomInRange(min, max + 1);
    if (min == max) return min;
    // max + 1 does not fit: shift the range down by one instead.
    if (min > std::numeric_limits<int32_t>::min()) return RandomInRange(min - 1, max) + 1;
    // Every int32 value: no half-open int32 range holds them all, so four random bytes.
    std::array<uint8_t, 4> bytes{};
    RandomSource::Shared().Fill(bytes);
    uint32_t value = 0;
    for (uint8_t b : bytes) value = (value << 8) | b;
    return std::bit_cast<int32_t>(value);
}

int32_t MathUtil::RandomInRangeInclusive(std::span<const int32_t> range) {
    if (range.empty()) return 0;
    return range.size() == 2 ? RandomInRangeInclusive(range[0], range[1]) : range[0];
}

Vector2 MathUtil::RandomInsideCircle() {
    return RandomSource::Shared().InsideUnitCircle();
}

Vector3 MathUtil::RandomInsideSphere() {
    return RandomSource::Shared().InsideUnitSphere();
}

int32_t MathUtil::RandomIndex(int32_t count) {
    if (count <= 0) return -1;
    if (count == 1) return 0;
    return RandomInRange(0, count);
}

int32_t MathUtil::RandomWeightedIndex(std::span<const float> weights) {
    return PickByFloatWeight(weights.size(), [&](size_t i) { return weights[i]; });
}

int32_t MathUtil::RandomWeightedIndex(std::span<const int32_t> weights) {
    return PickByIntWeight(weights.size(), [&](size_t i) { return weights[i]; });
}

float MathUtil::Distance2D(Vector2 a, Vector2 b) {
    return Vector2::Distance(a, b);
}

float MathUtil::SqrDistance(Vector3 a, Vector3 b) {
    Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

float MathUtil::SqrDistance(Vector2 a, Vector2 b) {
    Vector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

bool MathUtil::IsSamePosition(Vector3 a, Vector3 b) {
    return SqrDistance(b, a) == 0.0f;
}

bool MathUtil::IsWithinDistance(Vector3 a, Vector3 b, float distance) {
    return SqrDistance(a, b) <= distance * distance;
}

float MathUtil::NormalizeWithLength(Vector3& vector) {
    float length = vector.Magnitude();
    if (length > 0) vector = vector * (1.0f / length);
    return length;
}

Vector3 MathUtil::ClampDistance(Vector3 point, Vector3 centre, float radius, float scale) {
    float limit = radius * scale;
    Vector3 offset = point - centre;
    float distance = offset.Magnitude();
    if (distance <= limit) return point;
    return centre + offset / distance * limit;
}

Vector3 MathUtil::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    float sqr = SqrDistance(target, current);
    if (sqr == 0.0f || (maxDelta >= 0 && sqr <= maxDelta * maxDelta)) return target;
    return current + (target - current) / std::sqrt(sqr) * maxDelta;
}

bool MathUtil::MoveTransformTowards(engine::Transform* transform, Vector3 target,
                                    float arriveDistance, float speed) {
    Vector3 moved = MoveTowards(transform->position(), target, engine::Time::deltaTime() * speed);
    transform->set_position(moved);
    return SqrDistance(moved, target) <= arriveDistance * arriveDistance;
}

Vector3 MathUtil::DominantGroundAxis(Vector3 direction) {
    if (std::fabs(direction.x) > std::fabs(direction.z)) return direction.x > 0 ? Right : -Right;
    return direction.z > 0 ? Forward : -Forward;
}

Vector3 MathUtil::LerpClamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * Clamp(t, 0.0f, 1.0f);
}

float MathUtil::LineAngle(Vector3 a, Vector3 b) {
    return std::atan((b.y - a.y) / (b.x - a.x)) * 180.0f * InvPI;
}

Vector3 MathUtil::QuadraticBezier(Vector3 start, Vector3 end, Vector3 control, float t) {
    float u = 1.0f - t;
    return start * (u * u) + control * (2.0f * t * u) + end * (t * t);
}

Vector2 MathUtil::RotateAround2D(Vector2 centre, Vector2 point, float angleDegrees) {
    float a = DegToRad(angleDegrees);
    float c = std::cos(a), s = std::sin(a);
    Vector2 d = point - centre;
    return {centre.x + d.x * c - d.y * s, centre.y + d.y * c + d.x * s};
}

}  // namespace pelorim
