// The random picks of the board rules: weighted picks (faces, one or two dice) and uniform picks
// (gift kinds, the slot a prop acts on). The rules make every pick through one source, so a game
// replays exactly when the same picks come back.
//
// A uniform pick among fewer than two takes no draw (as MathUtil::RandomIndex); a weighted pick
// always takes one.
#pragma once

#include <cstdint>
#include <span>

namespace pelorim {

class BoardDraws {
  public:
    virtual ~BoardDraws() = default;
    // An index whose weight is positive; -1 when no weight is.
    virtual int32_t WeightedIndex(std::span<const float> weights) = 0;
    // An index in [0, count); -1 for no elements.
    virtual int32_t UniformIndex(int32_t count) = 0;
};

// The shared random source (MathUtil), so a seeded RandomSource seeds the board too.
class RandomBoardDraws final : public BoardDraws {
  public:
    int32_t WeightedIndex(std::span<const float> weights) override;
    int32_t UniformIndex(int32_t count) override;
};

}  // namespace pelorim
