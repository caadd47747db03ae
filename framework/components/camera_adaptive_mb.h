// Fits a camera to the screen so that the 720-pixel design width stays visible on screens
// narrower than the design's 9:16, and the design height on wider ones.
//
// Orthographic: on a narrower screen the size grows by ScreenAspect / DesignAspect (6.4 on
// 720 x 1280 becomes 8.0 on 1080 x 2400); otherwise it is the given size. Perspective: on a
// narrower screen the field of view is 60 times the design-equivalent height (the screen height
// at the design width, rounded) over the design height (75 on 1080 x 2400); otherwise 60.
#pragma once

#include "engine/camera.h"

namespace pelorim {

class CameraAdaptiveMB : public engine::Component {
  public:
    // Stores the mode and size and fits the object's camera at once; nothing without a camera.
    void DoAdaptive(bool orthographic, float size);

    bool orthographic() const { return orthographic_; }
    float size() const { return size_; }

  private:
    bool orthographic_ = true;
    float size_ = 0;
    engine::Ref<engine::Camera> camera_;
};

}  // namespace pelorim
