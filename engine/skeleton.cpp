/*
 * Plays named animations on numbered tracks and keeps the attachment each slot shows. Each frame a
 * component passes the scaled frame time to its animation state, which advances the tracks one by
 * one, fires events and completions, and then promotes a queued entry if it is due. Entries become
 * current in one place, which also sends the end and start notices. Handlers run in the middle of
 * this and may change tracks, so the code copies handler lists and holds entries by shared
 * pointer.
 */
#include "engine/skeleton.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/engine.h"

namespace engine {

const SkeletonAnimationInfo* SkeletonData::FindAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// ---- animation state ----

std::shared_ptr<TrackEntry> AnimationState::MakeEntry(int track, const std::string& name,
                                                      bool loop) {
    const SkeletonAnimationInfo* info = data_ ? data_->FindAnimation(name) : nullptr;
    // Callers make the entry before they touch the track, so an unknown name throws with the
    // current entry and the queue unchanged.
    if (!info) throw std::invalid_argument("Animation not found: " + name);
    auto entry = std::make_shared<TrackEntry>();
    entry->animation_ = *info;
    entry->trackIndex_ = track;
    entry->loop_ = loop;
    return entry;
}

AnimationState::Track& AnimationState::TrackAt(int track) {
    // Creates the track on first use. Map references stay valid when other tracks are added, so a
    // handler may start a new track while this one is being advanced.
    return tracks_[track];
}

void AnimationState::Notify(const std::vector<EntryHandler>& handlers, TrackEntry* entry) {
    // A handler may add or remove handlers; iterating over a copy keeps the loop valid, and such
    // changes count from the next notice.
    auto copy = handlers;
    for (auto& h : copy) h(entry);
}

// The new entry is installed before any notice goes out, so an end handler that asks for the
// current entry already sees the new one. The local pointer keeps the old entry alive until its
// end notice has returned.
void AnimationState::Begin(Track& track, std::shared_ptr<TrackEntry> entry) {
    auto old = std::move(track.current);
    track.current = entry;
    track.idle = 0;
    if (old) Notify(End, old.get());
    Notify(Start, entry.get());
}

TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    auto entry = MakeEntry(track, name, loop);
    Track& t = TrackAt(track);
    t.queue.clear();
    Begin(t, entry);
    return entry.get();
}

TrackEntry* AnimationState::AddAnimation(int track, const std::string& name, bool loop,
                                         float delay) {
    auto entry = MakeEntry(track, name, loop);
    Track& t = TrackAt(track);
    const TrackEntry* previous = !t.queue.empty() ? t.queue.back().get() : t.current.get();
    // The previous entry is the last queued one, or else the current one. A delay of -0.2 after a
    // 1 second animation becomes 0.8, so the new entry starts 0.2 seconds before the end.
    if (previous && delay <= 0) delay += previous->animationEnd();
    entry->delay_ = std::max(0.0f, delay);
    if (!previous && entry->delay_ <= 0) {
        Begin(t, entry);
    } else {
        t.queue.push_back(entry);
    }
    return entry.get();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    // Looks up without creating, so asking about an unused track adds nothing to the map.
    auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : it->second.current.get();
}

void AnimationState::ClearTrack(int track) {
    auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    it->second.queue.clear();
    // Moving out leaves the track empty before the notice runs. The track itself stays in the map,
    // which is what lets ClearTracks call this while iterating.
    if (auto old = std::move(it->second.current)) Notify(End, old.get());
}

void AnimationState::ClearTracks() {
    for (auto& [index, track] : tracks_) ClearTrack(index);
}

void AnimationState::Advance(Track& track, float dt) {
    if (!track.current) {
        if (track.queue.empty()) return;
        track.idle += dt;
        // The small tolerance lets a sum of float steps that falls a hair short of the delay count
        // as having reached it.
        if (track.idle + 1e-6f < track.queue.front()->delay_) return;
        auto next = track.queue.front();
        track.queue.erase(track.queue.begin());
        Begin(track, next);
        return;
    }
    // This copy keeps the entry alive when a handler below replaces it.
    std::shared_ptr<TrackEntry> entry = track.current;
    float before = entry->trackTime_;
    entry->trackTime_ += dt * timeScale_ * entry->timeScale_;
    float after = entry->trackTime_;
    float end = entry->animation_.duration;
    if (after > before && end > 0) {
        // Keyed events and completions crossed by this step, loop by loop.
        int firstLoop = static_cast<int>(std::floor(before / end));
        // Track time runs on across loops instead of wrapping. With a 1 second loop and a step
        // from 0.9 to 1.3, loops 0 and 1 are checked, and an event keyed at 0.25 fires as 1.25.
        int lastLoop = static_cast<int>(std::floor(after / end));
        if (!entry->loop_) lastLoop = std::min(lastLoop, 0);
        for (int loop = firstLoop; loop <= lastLoop; ++loop) {
            for (const auto& [at, name] : entry->animation_.events) {
                float t = loop * end + at;
                // The start is excluded and the end included, so an event exactly on a step
                // boundary fires in one step, not in both.
                if (t > before && t <= after) {
                    auto copy = Event;
                    for (auto& h : copy) h(entry.get(), name);
                }
            }
        }
        int completions =
            entry->loop_ ? static_cast<int>(std::floor(after / end)) : (after >= end ? 1 : 0);
        // The stored count makes each completion fire once: a non-looping entry stops at 1 though
        // its time keeps growing, and a 1 second loop stepping from 0.9 to 2.1 completes twice. A
        // handler that replaces the entry ends the loop.
        while (entry->completions_ < completions && track.current == entry) {
            ++entry->completions_;
            Notify(Complete, entry.get());
        }
    } else if (end <= 0 && entry->completions_ == 0) {
        ++entry->completions_;
        Notify(Complete, entry.get());
    }
    // If a handler replaced the entry, the queue now follows another one and must wait for that
    // entry's own time.
    if (track.current != entry || track.queue.empty()) return;
    auto next = track.queue.front();
    if (entry->trackTime_ + 1e-6f < next->delay_) return;
    track.queue.erase(track.queue.begin());
    // The overshoot carries over: at 1.3 with a delay of 1, the next entry starts at 0.3, so frame
    // length causes no drift.
    next->trackTime_ = std::max(0.0f, entry->trackTime_ - next->delay_);
    Begin(track, next);
}

void AnimationState::Update(float dt) {
    for (auto& [index, track] : tracks_) Advance(track, dt);
}

// ---- skeleton ----

Skeleton::Skeleton(const SkeletonData* data) : data_(data) {
    SetToSetupPose();
}

void Skeleton::SetToSetupPose() {
    attachments_.clear();
    if (data_)
        for (const auto& [slot, names] : data_->slots)
            attachments_[slot] = names.empty() ? std::string() : names.front();
    ++setupPoseCount_;
}

void Skeleton::SetAttachment(const std::string& slot, const std::string& attachment) {
    if (!data_) throw std::invalid_argument("Slot not found: " + slot);
    auto it = data_->slots.find(slot);
    if (it == data_->slots.end()) throw std::invalid_argument("Slot not found: " + slot);
    const auto& names = it->second;
    // An empty attachment name skips this check and leaves the slot showing nothing.
    if (!attachment.empty() && std::find(names.begin(), names.end(), attachment) == names.end())
        throw std::invalid_argument("Attachment not found: " + attachment + ", for slot: " + slot);
    attachments_[slot] = attachment;
}

std::string Skeleton::GetAttachment(const std::string& slot) const {
    auto it = attachments_.find(slot);
    return it == attachments_.end() ? std::string() : it->second;
}

// ---- components ----

void SkeletonComponent::Initialize(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    // The state and the skeleton keep raw pointers into the data; the component's shared pointer
    // keeps it alive for them.
    state_ = std::make_unique<AnimationState>(data_.get());
    skeleton_ = std::make_unique<Skeleton>(data_.get());
}

void SkeletonComponent::Update() {
    if (state_) state_->Update(Engine::Get().time().deltaTime);
}

void SkeletonAnimation::Awake() {
    gameObject()->GetOrAddComponent<MeshRenderer>();
}

GameObject* SkeletonUtility::SpawnHierarchy(SkeletonUtilityBone::Mode mode) {
    auto* skeleton = GetComponent<SkeletonComponent>();
    if (!skeleton || !skeleton->data()) return nullptr;
    std::map<std::string, GameObject*> made;
    GameObject* root = nullptr;
    for (const auto& [bone, parent] : skeleton->data()->bones) {
        GameObject* go = GameObject::Create(bone);
        // Parents must be listed before their children: a bone whose parent has not been made yet
        // is attached directly to this object.
        auto pit = made.find(parent);
        go->transform()->SetParent(pit != made.end() ? pit->second->transform() : transform(),
                                   false);
        auto* b = go->AddComponent<SkeletonUtilityBone>();
        b->boneName = bone;
        b->mode = mode;
        made[bone] = go;
        if (!root) root = go;
    }
    return root;
}

}  // namespace engine
