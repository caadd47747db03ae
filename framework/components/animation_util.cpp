/*
 * Wraps the engine animator with a fixed layer and start time, and builds controllers whose clips
 * are swapped by name. Calls that need a live animator throw std::invalid_argument on null, mostly
 * through Require, while ClipLength answers 0 instead.
 */
#include "framework/components/animation_util.h"

#include <stdexcept>

namespace pelorim {

namespace {
engine::Animator* Require(engine::Animator* animator) {
    if (!animator) throw std::invalid_argument("animator is null");
    return animator;
}
}  // namespace

void AnimationUtil::Play(Animator* animator, int32_t stateHash) {
    Require(animator)->Play(stateHash, Layer, StartTime);
}

void AnimationUtil::Play(Animator* animator, const std::string& stateName) {
    Require(animator)->Play(stateName, Layer, StartTime);
}

bool AnimationUtil::HasState(Animator* animator, const std::string& stateName) {
    return Require(animator)->HasState(Layer, NameToHash(stateName));
}

void AnimationUtil::Sample(Animator* animator) {
    Require(animator)->Advance(0);
}

float AnimationUtil::NormalizedTime(Animator* animator) {
    return Require(animator)->GetCurrentAnimatorStateInfo(Layer).normalizedTime;
}

float AnimationUtil::FramesToSeconds(int frames, float fps) {
    // 12 frames at 24 fps: 1/24 * 12 = 0.5, times 30 is 15, times 0.033333335 is about 0.5 s
    // again, so the last two factors nearly cancel. The fps must not be 0, which would give
    // infinity, or NaN for 0 frames.
    return 1.0f / fps * static_cast<float>(frames) * AnimFrameTime::FramesPerSecond *
           AnimFrameTime::SecondsPerFrame;
}

float AnimationUtil::ClipLength(const Animator* animator, const std::string& clipName) {
    if (!animator || !animator->runtimeAnimatorController()) return 0;
    // The first clip with the name decides.
    for (const auto& clip : animator->runtimeAnimatorController()->animationClips())
        if (clip->name() == clipName) return clip->length();
    return 0;
}

std::shared_ptr<engine::PlayableGraph> AnimationUtil::PlayClip(Animator* animator, Clip clip) {
    return Require(animator)->PlayClip(std::move(clip), engine::DirectorUpdateMode::GameTime);
}

bool AnimationUtil::AddEvent(Animator* animator, const std::string& clipName, float time,
                             const std::string& functionName, float floatParameter) {
    Clip clip = Require(animator)->currentClip();
    if (!clip || clip->name() != clipName) return false;
    // Changes the clip object itself, so the event reaches whoever shares that clip.
    clip->AddEvent({time, functionName, floatParameter});
    return true;
}

void AnimationUtil::OverrideClips(const Animator* source, Animator* target,
                                  const std::vector<Clip>& clips) {
    // Checked by hand because Require takes a non-const animator.
    if (!source) throw std::invalid_argument("animator is null");
    Require(target)->set_runtimeAnimatorController(
        MakeOverride(source->runtimeAnimatorController(), clips));
}

std::shared_ptr<engine::AnimatorOverrideController> AnimationUtil::MakeOverride(
    const Controller& controller, const std::vector<Clip>& clips) {
    auto over = std::make_shared<engine::AnimatorOverrideController>(controller);
    // Without a controller there are no originals to match, so the override comes back with
    // nothing replaced.
    if (!controller) return over;
    // Null entries and clips with no namesake in the controller are skipped.
    for (const auto& original : controller->animationClips())
        for (const auto& clip : clips)
            if (clip && clip->name() == original->name()) over->Override(original, clip);
    return over;
}

}  // namespace pelorim
