// Developer aids for rendering: an on-screen panel that scales the render buffers down and up
// and shows the scale, the resolution and the last frame times; and a component that fixes the
// frame rate at 60 without vertical sync when it starts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"

namespace pelorim {

class CameraDynamicResolution : public engine::Component {
  public:
    float maxResolutionWidthScale = 1;
    float maxResolutionHeightScale = 1;
    float minResolutionWidthScale = 0.1f;
    float minResolutionHeightScale = 0.1f;
    float scaleWidthIncrement = 0.1f;
    float scaleHeightIncrement = 0.1f;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void ModifiedResolution(float widthScale, float heightScale);

    float widthScale() const { return widthScale_; }
    float heightScale() const { return heightScale_; }
    const std::string& infoText() const { return info_; }

  private:
    void DetermineResolution();

    float widthScale_ = 1;
    float heightScale_ = 1;
    uint32_t frameCount_ = 0;
    double gpuFrameTime_ = 0;
    double cpuFrameTime_ = 0;
    std::string info_;
};

class OnDemandRendering : public engine::Component {
  public:
    void Start() override;
};

}  // namespace pelorim
