/*
 * Keeps a short history of frame durations and the last requested buffer scale in one state object
 * held by the current engine. Capturing puts the newest timing at the front, and reading copies
 * from that end, so a frame appears in the results only if a capture ran during it.
 */
#include "engine/frame_timing.h"

#include <algorithm>
#include <deque>

#include "engine/engine.h"

namespace engine {

namespace {
struct FrameTimingState {
    std::deque<FrameTiming> captured;  // newest first
    float widthScale = 1, heightScale = 1;
    int resizes = 0;
};
FrameTimingState& Timings() {
    return Engine::Get().Service<FrameTimingState>();
}
constexpr size_t kKeptTimings = 64;
}  // namespace

void FrameTimingManager::CaptureFrameTimings() {
    auto& s = Timings();
    int64_t frame = Time::frameCount();
    // Only the front entry needs checking, since the newest capture is there.
    if (!s.captured.empty() && s.captured.front().frameIndex == frame) return;
    double ms = static_cast<double>(Time::unscaledDeltaTime()) * 1000.0;
    // The delta is in seconds: 0.016 becomes 16 ms.
    s.captured.push_front({ms, ms, frame});
    if (s.captured.size() > kKeptTimings) s.captured.pop_back();
}

uint32_t FrameTimingManager::GetLatestTimings(uint32_t count, std::vector<FrameTiming>& out) {
    auto& s = Timings();
    size_t n = std::min<size_t>(count, s.captured.size());
    out.assign(s.captured.begin(), s.captured.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<uint32_t>(n);
}

void ScalableBufferManager::ResizeBuffers(float w, float h) {
    auto& s = Timings();
    s.widthScale = std::clamp(w, 0.0f, 1.0f);
    s.heightScale = std::clamp(h, 0.0f, 1.0f);
    // Counts requests, even ones that leave both factors unchanged.
    ++s.resizes;
}

float ScalableBufferManager::widthScaleFactor() {
    return Timings().widthScale;
}
float ScalableBufferManager::heightScaleFactor() {
    return Timings().heightScale;
}
int ScalableBufferManager::resizeCount() {
    return Timings().resizes;
}

}  // namespace engine
