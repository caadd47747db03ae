// AnimationUtil: the framework's door to the engine animator (layer 0, start time 0), and the
// frame time the animation wrappers share (30 frames a second).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"

namespace pelorim {

struct AnimFrameTime {
    static constexpr int FramesPerSecond = 30;
    static constexpr float SecondsPerFrame = 0.033333335f;
    static float FramesToSeconds(int frames) {
        return static_cast<float>(frames) * SecondsPerFrame;
    }
};

class AnimationUtil {
  public:
    using Animator = engine::Animator;
    using Clip = std::shared_ptr<engine::AnimationClip>;
    using Controller = std::shared_ptr<engine::RuntimeAnimatorController>;

    static constexpr int Layer = 0;
    static constexpr float StartTime = 0;

    static int32_t NameToHash(const std::string& name) { return Animator::StringToHash(name); }
    static void Play(Animator* animator, int32_t stateHash);
    static void Play(Animator* animator, const std::string& stateName);
    static bool HasState(Animator* animator, const std::string& stateName);
    // Applies the current pose without moving time.
    static void Sample(Animator* animator);
    static float NormalizedTime(Animator* animator);
    static float FramesToSeconds(int frames, float fps);
    // 0 when the animator, its controller or the clip is missing.
    static float ClipLength(const Animator* animator, const std::string& clipName);
    static std::shared_ptr<engine::PlayableGraph> PlayClip(Animator* animator, Clip clip);
    // Adds the event to the clip of that name when it is the one playing; false otherwise.
    static bool AddEvent(Animator* animator, const std::string& clipName, float time,
                         const std::string& functionName, float floatParameter);
    // Gives the target an override of the source's controller with the clips replaced by name.
    static void OverrideClips(const Animator* source, Animator* target,
                              const std::vector<Clip>& clips);
    static std::shared_ptr<engine::AnimatorOverrideController> MakeOverride(
        const Controller& controller, const std::vector<Clip>& clips);
    static float EvaluateCurve(const engine::AnimationCurve& curve, float time) {
        return curve.Evaluate(time);
    }
};

}  // namespace pelorim
