/*
 * Supplies random numbers from two independent places: the replaceable shared RandomSource, built
 * on first use, and the SeededRandom generator, which exists only after Init. Draws from one do
 * not shift the sequence of the other. Both live in function-local statics without a lock, so
 * calls from several threads need outside coordination.
 */
#include "framework/core/random_source.h"

#include <cstring>
#include <optional>
#include <stdexcept>

namespace pelorim {

namespace {

std::unique_ptr<RandomSource>& SharedSlot() {
    static std::unique_ptr<RandomSource> source;
    return source;
}

std::optional<std::mt19937>& SeededSlot() {
    static std::optional<std::mt19937> generator;
    return generator;
}

}  // namespace

void RandomSource::Fill(std::span<uint8_t> out) {
    for (uint8_t& b : out) b = static_cast<uint8_t>(Range(0, 256));
}

engine::Vector2 RandomSource::InsideUnitCircle() {
    for (;;) {
        // Points in the square's corners are thrown away, which keeps the rest uniform; about 79%
        // of tries succeed. The number of draws therefore varies, and a scripted source must
        // sooner or later supply a pair inside the circle. Braces fix the order: x is drawn before
        // y.
        engine::Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

engine::Vector3 RandomSource::InsideUnitSphere() {
    for (;;) {
        // The same rejection in a cube, where about 52% of tries succeed.
        engine::Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

// The reference is good only until SetShared or SeedShared destroys the source behind it, so fetch
// it anew instead of storing it.
RandomSource& RandomSource::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<GeneratorRandomSource>(std::random_device{}());
    return *slot;
}

void RandomSource::SetShared(std::unique_ptr<RandomSource> source) {
    SharedSlot() = std::move(source);
}

void RandomSource::SeedShared(uint64_t seed) {
    SharedSlot() = std::make_unique<GeneratorRandomSource>(seed);
}

int32_t GeneratorRandomSource::Range(int32_t min, int32_t max) {
    // The distribution requires its lower bound not to exceed its upper one. An empty range also
    // uses up no output, so later draws stay where they were.
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(max) - 1);
    return static_cast<int32_t>(dist(engine_));
}

float GeneratorRandomSource::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    constexpr double kSteps = (1u << 24) - 1;
    double unit = static_cast<double>(engine_() >> 40) / kSteps;
    // The width is computed in double, so a range such as the lowest to the highest float does not
    // overflow.
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

void GeneratorRandomSource::Fill(std::span<uint8_t> out) {
    size_t i = 0;
    // Each output fills eight bytes: 20 bytes take two whole words and half of a third, whose
    // remainder is discarded. Bytes are copied in memory order, so the same seed gives other bytes
    // on a machine of the other byte order.
    for (; i + 8 <= out.size(); i += 8) {
        uint64_t word = engine_();
        std::memcpy(out.data() + i, &word, 8);
    }
    if (i < out.size()) {
        uint64_t word = engine_();
        std::memcpy(out.data() + i, &word, out.size() - i);
    }
}

std::mt19937& SeededRandom::Init(int32_t seed) {
    // Negative seeds wrap modulo 2^32: -1 seeds with 4294967295.
    SeededSlot().emplace(static_cast<uint32_t>(seed));
    return *SeededSlot();
}

std::mt19937& SeededRandom::Generator() {
    if (!SeededSlot()) throw std::logic_error("SeededRandom is used before Init");
    return *SeededSlot();
}

int32_t SeededRandom::RandomInRange(int32_t min, int32_t max) {
    // Fetched before the range test, so a call before Init throws even when the range is empty.
    auto& gen = Generator();
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(max) - 1);
    return static_cast<int32_t>(dist(gen));
}

float SeededRandom::RandomInRange(float min, float max) {
    auto& gen = Generator();
    // 53 random bits make a double in [0, 1) (never 1).
    uint64_t hi = gen() >> 5, lo = gen() >> 6;
    // The 27 bits of hi are shifted up by 2^26 and joined by the 26 bits of lo. The largest result
    // is (2^53 - 1) / 2^53, just under 1.
    double unit = static_cast<double>(hi * 67108864u + lo) / 9007199254740992.0;
    return static_cast<float>(unit * (static_cast<double>(max) - min) + min);
}

}  // namespace pelorim
