// RotateAnim: turns its object by half a turn (z, -180 degrees over 2 s) every 5 s of game time,
// for as long as the object lives. It is placed on objects of the game's resources; no code
// creates it.
#pragma once

#include "engine/object.h"
#include "engine/routine.h"

namespace pelorim {

class RotateAnim final : public engine::Component {
  public:
    static constexpr float Interval = 5.0f;
    static constexpr float TurnDuration = 2.0f;
    static constexpr float TurnDegrees = 180.0f;

    void Start() override;

  private:
    engine::Routine Rotate();
};

}  // namespace pelorim
