/*
 * Plays named animations of an armature and reports their start and completion to listeners.
 * Initialize builds slots, bones and a fresh ArmatureAnimation from the data. Play and FadeIn both
 * add states through Start, and the component's Update drives AdvanceTime, which moves the states
 * and sends events back through the owner's DispatchEvent. Handlers run in the middle of that pass
 * and may change the list of states being walked.
 */
#include "engine/armature.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

ArmatureAnimationState* ArmatureAnimation::Start(const std::string& name, int playTimes, int layer,
                                                 std::string group, float fadeInTime) {
    const ArmatureData* data = owner_->data();
    if (!data) return nullptr;
    auto it = std::find_if(data->animations.begin(), data->animations.end(),
                           [&](const auto& a) { return a.first == name; });
    if (it == data->animations.end()) return nullptr;
    auto state = std::make_unique<ArmatureAnimationState>();
    state->name_ = name;
    state->duration_ = it->second;
    // Zero means no limit: AdvanceTime completes a state only when playTimes_ is above 0, so a
    // negative count loops on.
    state->playTimes_ = playTimes < 0 ? 0 : playTimes;
    state->layer_ = layer;
    state->group_ = std::move(group);
    state->fadeInTime_ = fadeInTime;
    // The state is held by unique_ptr, so the returned pointer survives growth of the list. It
    // dangles once Play or FadeIn removes the state, or Initialize or Dispose replaces the
    // animation.
    states_.push_back(std::move(state));
    lastName_ = name;
    return states_.back().get();
}

ArmatureAnimationState* ArmatureAnimation::Play(const std::string& name, int playTimes) {
    // The states are cleared before the name is looked up, so an unknown name returns null with
    // nothing left playing.
    states_.clear();
    return Start(name, playTimes, 0, {}, 0);
}

ArmatureAnimationState* ArmatureAnimation::FadeIn(const std::string& name, float fadeInTime,
                                                  int playTimes, int layer,
                                                  const std::string& group,
                                                  AnimationFadeOutMode mode) {
    // The mode picks which earlier states give way to the new one. With SameLayer, a new state on
    // layer 1 removes those on layer 1 and leaves layer 0 playing.
    for (auto& s : states_) {
        bool sameLayer = s->layer_ == layer, sameGroup = s->group_ == group;
        bool out = false;
        switch (mode) {
            case AnimationFadeOutMode::None:
                break;
            case AnimationFadeOutMode::SameLayer:
                out = sameLayer;
                break;
            case AnimationFadeOutMode::SameGroup:
                out = sameGroup;
                break;
            case AnimationFadeOutMode::SameLayerAndGroup:
                out = sameLayer && sameGroup;
                break;
            case AnimationFadeOutMode::All:
            case AnimationFadeOutMode::Single:
                out = true;
                break;
        }
        if (out) s->fadedOut_ = true;
    }
    // Replaced states are dropped at once, whatever the fade time; fadeInTime is just stored on
    // the new state.
    std::erase_if(states_, [](const auto& s) { return s->fadedOut_; });
    return Start(name, playTimes, layer, group, fadeInTime);
}

ArmatureAnimationState* ArmatureAnimation::GetState(const std::string& name) const {
    // The search runs from the back, so of several states with one name the newest is found.
    for (auto it = states_.rbegin(); it != states_.rend(); ++it)
        if ((*it)->name_ == name) return it->get();
    return nullptr;
}

bool ArmatureAnimation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](const auto& s) { return s->isPlaying(); });
}

void ArmatureAnimation::AdvanceTime(float dt) {
    // Indexes, not iterators: an event handler may play another animation.
    for (size_t i = 0; i < states_.size(); ++i) {
        ArmatureAnimationState* s = states_[i].get();
        if (!s->isPlaying()) continue;
        if (!s->started_) {
            s->started_ = true;
            owner_->DispatchEvent("start", s);
            // The handler may have called Play or FadeIn and so erased s. The slot is compared
            // before s is used again, and if it holds something else the rest of this pass is
            // dropped.
            if (i >= states_.size() || states_[i].get() != s) return;
        }
        s->time_ += dt * timeScale_;
        // Subtracting a zero duration would never bring the time down, and a state without a play
        // limit would stay in the loop below for good.
        if (s->duration_ <= 0) continue;
        // One long step can finish several plays. With duration 1, two plays and time at 2.2, the
        // first round leaves 1.2 and a count of 1, the second reaches 2, so the state completes
        // and its time is set to 1.
        while (s->time_ >= s->duration_ && !s->completed_) {
            s->time_ -= s->duration_;
            ++s->currentPlayTimes_;
            if (s->playTimes_ > 0 && s->currentPlayTimes_ >= s->playTimes_) {
                // The flag and the final time are set before the event, so a handler sees the
                // state as finished.
                s->completed_ = true;
                s->time_ = s->duration_;
                owner_->DispatchEvent("complete", s);
                if (i >= states_.size() || states_[i].get() != s) return;
            }
        }
    }
}

void ArmatureComponent::Initialize(std::shared_ptr<const ArmatureData> data) {
    data_ = std::move(data);
    animation_ = std::make_unique<ArmatureAnimation>(this);
    slots_.clear();
    bones_.clear();
    disposed_ = false;
    // Without data the component stays empty, and Start returns null for any name.
    if (!data_) return;
    for (const auto& s : data_->slots) slots_.push_back({s, 0, {}, {}});
    for (const auto& b : data_->bones) bones_.push_back({b});
}

ArmatureSlot* ArmatureComponent::GetSlot(const std::string& name) {
    for (auto& s : slots_)
        if (s.name == name) return &s;
    return nullptr;
}

ArmatureBone* ArmatureComponent::GetBone(const std::string& name) {
    for (auto& b : bones_)
        if (b.name == name) return &b;
    return nullptr;
}

void ArmatureComponent::AddDBEventListener(const std::string& type, EventHandler handler) {
    handlers_.emplace(type, std::move(handler));
}

void ArmatureComponent::DispatchEvent(const std::string& type, ArmatureAnimationState* state) {
    std::vector<EventHandler> copy;
    auto range = handlers_.equal_range(type);
    // Handlers are copied out first, so a listener added by a handler waits for the next event.
    for (auto it = range.first; it != range.second; ++it) copy.push_back(it->second);
    for (auto& h : copy) h(type, state);
}

void ArmatureComponent::Dispose(bool disposeProxy) {
    disposed_ = true;
    data_.reset();
    // A new, empty animation takes the old one's place instead of null, so a later Play finds an
    // object and returns null for lack of data.
    animation_ = std::make_unique<ArmatureAnimation>(this);
    slots_.clear();
    bones_.clear();
    handlers_.clear();
    if (disposeProxy) Object::Destroy(gameObject());
}

void ArmatureComponent::Update() {
    if (animation_ && !disposed_) animation_->AdvanceTime(Engine::Get().time().deltaTime);
}

bool ArmatureFactory::ReplaceSlotDisplay(const std::string& dragonBonesName,
                                         const std::string& armatureName,
                                         const std::string& slotName,
                                         const std::string& displayName, ArmatureSlot* slot,
                                         int displayIndex) {
    // A null slot returns before anything is recorded, so Replacements lists just the calls that
    // changed a slot.
    if (!slot) return false;
    Engine::Get().Service<ArmatureFactory>().replacements.push_back(
        {dragonBonesName, armatureName, slotName, displayName, displayIndex});
    slot->displayName = displayName;
    slot->displayObject.reset();
    // A negative index keeps the slot's current one, though the record above holds the number as
    // passed.
    if (displayIndex >= 0) slot->displayIndex = displayIndex;
    return true;
}

const std::vector<ArmatureFactory::Replacement>& ArmatureFactory::Replacements() {
    return Engine::Get().Service<ArmatureFactory>().replacements;
}

}  // namespace engine
