/*
 * Finds clips by the hash of a state name and keeps the clock of the one clip an animator is
 * playing. Play asks the controller for a clip, and an override controller passes the question to
 * its base and then swaps the result. PlayClip sets a clip without asking the controller. Both
 * leave the clip, hash and time that Update and Advance move on and GetCurrentAnimatorStateInfo
 * reads.
 */
#include "engine/animator.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

void AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip) {
    states_.emplace_back(std::move(name), std::move(clip));
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (const auto& [name, clip] : states_)
        if (clip) out.push_back(clip);
    return out;
}

std::shared_ptr<AnimationClip> AnimatorController::StateClip(int layer, int32_t stateHash) const {
    if (layer != 0) return nullptr;
    // The first state with a matching hash wins. A state added without a clip gives null here, so
    // HasState reports false for it.
    for (const auto& [name, clip] : states_)
        if (Animator::StringToHash(name) == stateHash) return clip;
    return nullptr;
}

void AnimatorOverrideController::Override(const std::shared_ptr<AnimationClip>& original,
                                          std::shared_ptr<AnimationClip> replacement) {
    for (auto& [from, to] : overrides_)
        if (from == original) {
            // Overriding the same original again changes its entry, so an original has at most
            // one. A null replacement brings the original back, because Replace skips null
            // targets.
            to = std::move(replacement);
            return;
        }
    overrides_.emplace_back(original, std::move(replacement));
}

std::shared_ptr<AnimationClip> AnimatorOverrideController::Replace(
    std::shared_ptr<AnimationClip> clip) const {
    for (const auto& [from, to] : overrides_)
        if (from == clip && to) return to;
    return clip;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorOverrideController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    if (!base_) return out;
    for (auto& clip : base_->animationClips()) out.push_back(Replace(clip));
    return out;
}

std::shared_ptr<AnimationClip> AnimatorOverrideController::StateClip(int layer,
                                                                     int32_t stateHash) const {
    // The hash is looked up in the base, so states keep the base's names whatever clips replace
    // theirs.
    return base_ ? Replace(base_->StateClip(layer, stateHash)) : nullptr;
}

int32_t Animator::StringToHash(const std::string& name) {
    // FNV-1a: stable across runs, like the engine's name hashes.
    uint32_t h = 2166136261u;
    // The unsigned char keeps bytes above 127 from being sign-extended into the hash, and the
    // unsigned product wraps modulo 2^32 by definition.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return static_cast<int32_t>(h);
}

void Animator::set_runtimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c) {
    controller_ = std::move(c);
    clip_.reset();
    stateHash_ = 0;
    time_ = 0;
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    auto clip = controller_ ? controller_->StateClip(layer, stateHash) : nullptr;
    if (!clip) return;
    clip_ = clip;
    stateHash_ = stateHash;
    // A normalizedTime of 0.5 on a 4-second clip starts at 2 seconds.
    time_ = normalizedTime * clip->length();
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

bool Animator::HasState(int layer, int32_t stateHash) const {
    return controller_ && controller_->StateClip(layer, stateHash) != nullptr;
}

void Animator::Advance(float dt) {
    ++samples_;
    if (clip_) time_ += dt;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer != 0 || !clip_) return {};
    float len = clip_->length();
    // The time is not wrapped at the clip's end, so the normalized time also counts passes: 5
    // seconds into a 2-second clip gives 2.5.
    return {stateHash_, len > 0 ? time_ / len : 0, len};
}

std::shared_ptr<PlayableGraph> Animator::PlayClip(std::shared_ptr<AnimationClip> clip,
                                                  DirectorUpdateMode mode) {
    // The graph takes its copy of the pointer, and the null test is made, before the next line
    // moves clip away.
    graph_ = std::make_shared<PlayableGraph>(PlayableGraph{clip, mode, clip != nullptr});
    clip_ = std::move(clip);
    stateHash_ = clip_ ? StringToHash(clip_->name()) : 0;
    time_ = 0;
    return graph_;
}

void Animator::Update() {
    if (!clip_) return;
    const TimeState& t = Engine::Get().time();
    const bool unscaled =
        updateMode_ == AnimatorUpdateMode::UnscaledTime ||
        (graph_ && graph_->timeUpdateMode == DirectorUpdateMode::UnscaledGameTime);
    time_ += unscaled ? t.unscaledDeltaTime : t.deltaTime;
}

}  // namespace engine
