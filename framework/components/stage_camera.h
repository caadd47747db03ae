// The UI toolkit's stage camera: an orthographic camera "Stage Camera" that draws the UI layer.
#pragma once

namespace engine {
class Camera;
}

namespace pelorim {

struct StageCamera {
    // The stage camera, made when there is none yet.
    static engine::Camera* Ensure();
};

}  // namespace pelorim
