/*
 * Serves draws and video outcomes from a script read front to back, or without one from the random
 * source and a fixed true. The position used_ is also the count of what was taken.
 */
#include "apps/board_driver/scripted_sources.h"

namespace pelorim::board_driver {

void DriverDraws::Fail(const std::string& message) {
    // Keeps the first message until ClearFailure(); a later failure still throws its own text.
    if (!failure_) failure_ = message;
    throw DriverInputError(message);
}

int32_t DriverDraws::Next(int32_t count, const char* kind) {
    if (used_ >= script_->size())
        Fail("the draws file is exhausted after " + std::to_string(script_->size()) + " draws (a " +
             kind + " pick needed one more)");
    int32_t index = (*script_)[used_];
    // Checked before used_ moves, so a refused entry is not counted.
    if (index < 0 || index >= count)
        Fail("draw " + std::to_string(used_) + " is " + std::to_string(index) + ", but the " +
             kind + " pick is among " + std::to_string(count));
    ++used_;
    return index;
}

int32_t DriverDraws::WeightedIndex(std::span<const float> weights) {
    if (!script_) {
        ++used_;
        return random_.WeightedIndex(weights);
    }
    const size_t at = used_;
    int32_t index = Next(static_cast<int32_t>(weights.size()), "weighted");
    // Next() has already moved past the entry, so used_ is put back. With weights {0, 5} and a
    // listed 0, the index is in range but refused.
    if (weights[static_cast<size_t>(index)] <= 0) {
        used_ = at;
        Fail("draw " + std::to_string(at) + " is " + std::to_string(index) +
             ", whose weight is not above 0");
    }
    return index;
}

int32_t DriverDraws::UniformIndex(int32_t count) {
    // A choice of one (or none) is no pick.
    if (count < 2) return count - 1;
    if (!script_) {
        ++used_;
        return random_.UniformIndex(count);
    }
    return Next(count, "uniform");
}

bool DriverVideos::Next() {
    if (!script_) {
        ++used_;
        return true;
    }
    if (used_ >= script_->size())
        throw DriverInputError("the videos file is exhausted after " +
                               std::to_string(script_->size()) + " videos");
    return (*script_)[used_++];
}

}  // namespace pelorim::board_driver
