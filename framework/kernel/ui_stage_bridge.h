// Where the camera manager meets the UI toolkit: the toolkit's stage camera and the point
// conversions of its root. The toolkit puts its own functions here when it starts; until then a
// plain stage camera object "Stage Camera" and an identity root (one UI unit per screen pixel,
// y down) stand in.
#pragma once

#include <functional>

#include "engine/math.h"

namespace engine {
class Camera;
}

namespace pelorim {

struct UIStageBridge {
    // Makes sure the stage camera exists and returns it.
    static std::function<engine::Camera*()> EnsureStageCamera;
    // Screen point with y down -> the UI root's own coordinates, and back.
    static std::function<engine::Vector2(engine::Vector2)> RootGlobalToLocal;
    static std::function<engine::Vector2(engine::Vector2)> RootLocalToGlobal;
};

}  // namespace pelorim
