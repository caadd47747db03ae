// Boxed values made once and written in place, for handing numbers to code that takes "any
// value" without making a new box each time. The boxes are shared and main-thread only; `Init`
// must run first (a use before it throws std::logic_error).
#pragma once

#include <any>
#include <array>
#include <cstdint>

namespace pelorim {

class ReusableBoxes {
  public:
    static void Init();
    // Each writes the value into its box and returns that box; the next call overwrites it.
    static const std::any& BoxInt(int32_t value);
    static const std::any& BoxUInt(uint32_t value);
    static const std::any& BoxFloat(float value);
    static const std::any& BoxDouble(double value);
};

// The frame's duration as the single argument of a dynamic call, without a new box per frame.
class BoxedDeltaTimeArgs {
  public:
    using Args = std::array<const std::any*, 1>;
    static void Init();
    // Writes the current frame's duration into the box and returns the one-element arguments.
    static const Args& Get();
};

}  // namespace pelorim
