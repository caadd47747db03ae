// TimeScaleUtil: the one global time scale of the engine (no stack: the last caller wins), its
// announcement, and the frame's durations.
#pragma once

namespace pelorim {

class TimeScaleUtil {
  public:
    // The pitch of sounds that ignore the time scale.
    static constexpr float NormalTimeScale = 1.0f;

    // Sets the engine's time scale, then dispatches AppMsg TimeScaleChanged with the new scale
    // (a boxed float) on AppMsgDispatcher, also when the value did not change. Listeners run
    // inside this call. A negative scale is refused by the engine (std::invalid_argument).
    static void SetTimeScale(float scale);
    static float GetTimeScale();
    // The last frame's duration in seconds: real when `unscaled`, else scaled.
    static float GetDeltaTime(bool unscaled);
};

}  // namespace pelorim
