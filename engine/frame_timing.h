// Frame timings and scalable render buffers. Without a GPU a frame's CPU and GPU times are both
// its unscaled duration; the buffers' scale factors only record what was asked.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct FrameTiming {
    double cpuFrameTime = 0;  // milliseconds
    double gpuFrameTime = 0;  // milliseconds
    int64_t frameIndex = 0;
};

struct FrameTimingManager {
    // Takes the timing of the current frame (once per frame; later calls in it add nothing).
    static void CaptureFrameTimings();
    // Copies up to `count` of the captured timings, newest first; returns how many.
    static uint32_t GetLatestTimings(uint32_t count, std::vector<FrameTiming>& out);
};

struct ScalableBufferManager {
    // Scales the render buffers; each factor is kept within [0, 1].
    static void ResizeBuffers(float widthScale, float heightScale);
    static float widthScaleFactor();
    static float heightScaleFactor();
    // How many resizes were asked in the current engine.
    static int resizeCount();
};

}  // namespace engine
