/*
 * Hands both kinds of pick straight to MathUtil and returns its index unchanged, keeping no state.
 */
#include "game/board/board_draws.h"

#include "framework/core/math_util.h"

namespace pelorim {

int32_t RandomBoardDraws::WeightedIndex(std::span<const float> weights) {
    return MathUtil::RandomWeightedIndex(weights);
}

int32_t RandomBoardDraws::UniformIndex(int32_t count) {
    return MathUtil::RandomIndex(count);
}

}  // namespace pelorim
