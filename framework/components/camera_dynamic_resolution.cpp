/*
 * Lets a developer change the render buffer scale by hand and watch the effect. OnGUI turns button
 * presses into new width and height scales, passes them to ScalableBufferManager and draws the
 * text held in info_. Update refreshes the frame times and then rebuilds that text, so the label
 * shows figures from the latest sample. Nothing here changes the scale by itself.
 */
#include "framework/components/camera_dynamic_resolution.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/application.h"
#include "engine/format.h"
#include "engine/frame_timing.h"
#include "engine/gui.h"
#include "framework/core/log_util.h"

namespace pelorim {

using engine::ScalableBufferManager;

namespace {
constexpr uint32_t kFirstSampledFrame = 3;
constexpr uint32_t kTimingsWanted = 2;

int ScaledWidth() {
    // Rounded up, so a fractional size counts as a whole pixel: 1080 at a factor of 0.333 is
    // 359.64 and shows as 360.
    return static_cast<int>(std::ceil(static_cast<float>(engine::Screen::width()) *
                                      ScalableBufferManager::widthScaleFactor()));
}
int ScaledHeight() {
    return static_cast<int>(std::ceil(static_cast<float>(engine::Screen::height()) *
                                      ScalableBufferManager::heightScaleFactor()));
}
}  // namespace

void CameraDynamicResolution::Start() {
    // Gives OnGUI something to draw until the first Update replaces it with the longer text.
    info_ = engine::Format("Scale: {0:F3}x{1:F3}\nResolution: {2}x{3}\n", widthScale_, heightScale_,
                           ScaledWidth(), ScaledHeight());
}

void CameraDynamicResolution::OnGUI() {
    const float oldWidth = widthScale_, oldHeight = heightScale_;
    if (engine::GUI::Button("<size=100>--</size>")) {
        widthScale_ = std::max(minResolutionWidthScale, widthScale_ - scaleWidthIncrement);
        heightScale_ = std::max(minResolutionHeightScale, heightScale_ - scaleHeightIncrement);
    }
    if (engine::GUI::Button("<size=100>++</size>")) {
        widthScale_ = std::min(maxResolutionWidthScale, widthScale_ + scaleWidthIncrement);
        heightScale_ = std::min(maxResolutionHeightScale, heightScale_ + scaleHeightIncrement);
    }
    // A press at a limit clamps back to the old value, so the exact comparison is enough to avoid
    // resizing the buffers for nothing.
    if (widthScale_ != oldWidth || heightScale_ != oldHeight)
        ScalableBufferManager::ResizeBuffers(widthScale_, heightScale_);
    engine::GUI::Label(engine::Format("<size=100>{0}</size>", info_));
}

void CameraDynamicResolution::ModifiedResolution(float widthScale, float heightScale) {
    ScalableBufferManager::ResizeBuffers(widthScale, heightScale);
}

void CameraDynamicResolution::Update() {
    DetermineResolution();
    info_ = engine::Format(
        "Scale: {0:F3}x{1:F3}\nResolution: {2}x{3}\nScaleFactor: {4:F3}x{5:F3}\nGPU: {6:F3} CPU: "
        "{7:F3}",
        widthScale_, heightScale_, ScaledWidth(), ScaledHeight(),
        ScalableBufferManager::widthScaleFactor(), ScalableBufferManager::heightScaleFactor(),
        gpuFrameTime_, cpuFrameTime_);
}

void CameraDynamicResolution::DetermineResolution() {
    ++frameCount_;
    // Frames 1 and 2 return here, so capturing begins with the third Update.
    if (frameCount_ < kFirstSampledFrame) return;
    engine::FrameTimingManager::CaptureFrameTimings();
    std::vector<engine::FrameTiming> timings;
    // With fewer than two timings the previous GPU and CPU times stay in place, and the panel
    // keeps showing them.
    if (engine::FrameTimingManager::GetLatestTimings(kTimingsWanted, timings) < kTimingsWanted) {
        LogUtil::LogFormat("Skipping frame {0}, didn't get enough frame timings.", frameCount_);
        return;
    }
    gpuFrameTime_ = timings[0].gpuFrameTime;
    cpuFrameTime_ = timings[0].cpuFrameTime;
}

void OnDemandRendering::Start() {
    engine::QualitySettings::set_vSyncCount(0);
    engine::Application::set_targetFrameRate(60);
}

}  // namespace pelorim
