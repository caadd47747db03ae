// TimeScaleUtil: the one global time scale of the engine (no stack: the last caller wins), its
// announcement, the frame's durations, and ways to run a tween, an animator, particles or an
// animation clip on real time instead of the scaled clock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/routine.h"

namespace engine {
class Animation;
class Animator;
class GameObject;
class Tween;
}  // namespace engine

namespace pelorim {

class ParticaleUnscaledTime;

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

    // The same tween, advancing on real time from now on.
    static std::shared_ptr<engine::Tween> IgnoreTimeScale(std::shared_ptr<engine::Tween> tween);
    // The same animator, with its update mode set to unscaled time.
    static engine::Animator* IgnoreTimeScale(engine::Animator* animator);
    // Adds the component that drives the object's particles on real time; returns it.
    static ParticaleUnscaledTime* AddUnscaledParticles(engine::GameObject* obj);
    // A routine for the caller to start. With `useTimeScale` the clip is played the ordinary way
    // (on the scaled clock) and the routine ends at once without calling `onComplete`. Without
    // it the routine drives the clip by real time from its start, applying the pose at the end
    // of every frame; a clip that is not looping stops at its length, and one frame later
    // `onComplete` (when given) is called and the routine ends. A looping clip never completes.
    // An unknown clip name plays nothing and completes nothing; a destroyed component ends it.
    static engine::Routine PlayAnimation(engine::Animation* animation, std::string clipName,
                                         std::function<void()> onComplete, bool useTimeScale);
};

}  // namespace pelorim
