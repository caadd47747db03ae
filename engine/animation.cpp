/*
 * Keeps clip states in a map by name and moves the enabled ones forward on each Update. Play and
 * Stop just set a state's flag and time, which Update reads later, so a started clip first moves
 * at the next Update.
 */
#include "engine/animation.h"

#include <cmath>

#include "engine/engine.h"

namespace engine {

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
    if (!clip) return;
    states_[name] = std::make_unique<AnimationClipState>(name, std::move(clip));
}

AnimationClipState* Animation::GetState(const std::string& name) {
    auto it = states_.find(name);
    return it != states_.end() ? it->second.get() : nullptr;
}

bool Animation::Play(const std::string& name) {
    AnimationClipState* state = GetState(name);
    // An unknown name leaves here before the loop below, so whatever was playing goes on.
    if (!state) return false;
    for (auto& [_, other] : states_) other->set_enabled(false);
    state->set_time(0);
    state->set_enabled(true);
    return true;
}

void Animation::Stop() {
    for (auto& [_, state] : states_) {
        state->set_enabled(false);
        state->set_time(0);
    }
}

bool Animation::isPlaying() const {
    for (const auto& [_, state] : states_)
        if (state->enabled()) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    auto it = states_.find(name);
    return it != states_.end() && it->second->enabled();
}

void Animation::Update() {
    const float dt = Engine::Get().time().deltaTime;
    for (auto& [_, state] : states_) {
        if (!state->enabled()) continue;
        const float length = state->length();
        float t = state->time() + dt * state->speed();
        if (t >= length) {
            if (state->wrapMode() == WrapMode::Loop && length > 0) {
                // The remainder keeps the overshoot: a 2-second loop that reaches 2.1 goes on from
                // 0.1. A zero length takes the other branch, since fmod by zero gives NaN.
                t = std::fmod(t, length);
            } else {
                state->set_enabled(false);
                t = length;
            }
        }
        state->set_time(t);
    }
}

}  // namespace engine
