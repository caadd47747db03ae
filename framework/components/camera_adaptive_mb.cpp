/*
 * Fits the camera in a single DoAdaptive call, which compares height-over-width ratios and then
 * sets either the orthographic size or the field of view.
 */
#include "framework/components/camera_adaptive_mb.h"

#include <cmath>

#include "framework/core/app_paths.h"

namespace pelorim {

void CameraAdaptiveMB::DoAdaptive(bool orthographic, float size) {
    orthographic_ = orthographic;
    size_ = size;
    camera_ = GetComponent<engine::Camera>();
    engine::Camera* cam = camera_.get();
    if (!cam) return;
    const ScreenConstTable& screen = ScreenConst();
    const bool narrower = screen.ScreenAspect > screen.DesignAspect;
    const float w = screen.ScreenSize.x, h = screen.ScreenSize.y;
    cam->set_orthographic(orthographic);
    if (orthographic) {
        cam->set_orthographicSize(narrower ? h / (screen.DesignAspect * w) * size : size);
        return;
    }
    if (!narrower) {
        cam->set_fieldOfView(60);
        return;
    }
    // The screen height rescaled to the design width: 1080 x 2400 gives 720 / 1080 * 2400 = 1600,
    // and 60 * 1600 / 1280 is 75.
    float designEquivalentHeight = std::round(static_cast<float>(screen.DesignWidth()) / w * h);
    cam->set_fieldOfView(60 * (designEquivalentHeight / static_cast<float>(screen.DesignHeight())));
}

}  // namespace pelorim
