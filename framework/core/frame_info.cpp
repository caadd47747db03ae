/*
 * Answers each query from the engine's clocks and services or the standard thread library; the
 * only state kept is the main thread's id.
 */
#include "framework/core/frame_info.h"

#include <cmath>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/synchronization_context.h"

namespace pelorim {

std::thread::id FrameInfo::MainThreadId() {
    // Set once by the first call, whichever thread makes it; later calls only read it.
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}

bool FrameInfo::IsFrameLagging() {
    return engine::Time::realtimeSinceStartupAsDouble() - engine::Time::time() > 0.05;
}

float FrameInfo::GetSmoothFps() {
    const float duration = engine::Time::smoothDeltaTime();
    return duration > 0 ? 1.0f / duration : 0.0f;
}

std::string FrameInfo::GetSmoothFpsText() {
    // A smoothed duration of 0.03 s gives 33.3 and the text "33".
    return std::to_string(std::lround(GetSmoothFps()));
}

int32_t FrameInfo::GetProcessorCount() {
    // The standard library may return 0 when the count is unknown.
    return static_cast<int32_t>(std::thread::hardware_concurrency());
}

engine::SynchronizationContext* FrameInfo::GetSynchronizationContext() {
    return engine::SynchronizationContext::Current();
}

void FrameInfo::Vibrate() {
    engine::Handheld::Vibrate();
}

}  // namespace pelorim
