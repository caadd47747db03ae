// Random sources. Every random draw of the framework goes through the shared RandomSource, so a
// test (or a replay run) can seed it or put a scripted source in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <span>

#include "engine/math.h"

namespace pelorim {

class RandomSource {
  public:
    RandomSource() = default;
    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;
    virtual ~RandomSource() = default;

    // Uniform over min, min + 1, ..., max - 1; min when max <= min.
    virtual int32_t Range(int32_t min, int32_t max) = 0;
    // Uniform over [min, max], both ends included.
    virtual float Range(float min, float max) = 0;
    // Uniform over [0, 1], both ends included.
    virtual float Value() { return Range(0.0f, 1.0f); }
    // Uniform random bytes. The default draws each byte with Range(0, 256), so a scripted source
    // sees one integer draw a byte; generators fill several bytes from one output.
    virtual void Fill(std::span<uint8_t> out);
    // A point inside the unit circle / sphere (radius 1), by rejection over Value().
    virtual engine::Vector2 InsideUnitCircle();
    virtual engine::Vector3 InsideUnitSphere();

    // The source behind every shared draw. Starts as a generator seeded from the system.
    static RandomSource& Shared();
    // Puts `source` in place of the shared one; null goes back to a system-seeded generator.
    static void SetShared(std::unique_ptr<RandomSource> source);
    // Replaces the shared source with a generator seeded with `seed`: the same seed, the same
    // draws.
    static void SeedShared(uint64_t seed);
};

// The default source: a 64-bit Mersenne Twister.
class GeneratorRandomSource : public RandomSource {
  public:
    explicit GeneratorRandomSource(uint64_t seed) : engine_(seed) {}
    int32_t Range(int32_t min, int32_t max) override;
    float Range(float min, float max) override;
    void Fill(std::span<uint8_t> out) override;

  private:
    std::mt19937_64 engine_;
};

// One seeded generator kept for callers that need a run of their own, apart from the shared
// source. Init replaces it; the draws fail with std::logic_error before the first Init.
class SeededRandom {
  public:
    static std::mt19937& Init(int32_t seed);
    // Uniform over min .. max - 1; min when max <= min.
    static int32_t RandomInRange(int32_t min, int32_t max);
    // A double in [0, 1) scaled onto [min, max).
    static float RandomInRange(float min, float max);

  private:
    static std::mt19937& Generator();
};

}  // namespace pelorim
