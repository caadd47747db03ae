/*
 * Forwards short calls to a component's animation state, which holds the tracks, or to its
 * skeleton, which holds the pose. Playing, queuing and time scale go through the state; flipping,
 * colour, attachments and the setup pose go to the skeleton and leave the tracks alone. Calls that
 * start an animation return its entry, through which a caller can adjust that one animation, as
 * SeekTrack does.
 */
#include "framework/components/skeleton_util.h"

#include <stdexcept>

#include "framework/components/animation_util.h"

namespace pelorim {

namespace {
constexpr int kTrack = 0;

// Throws before the state or skeleton pointer is followed, and returns its argument so that the
// check can stand inside an expression.
engine::SkeletonComponent* Require(engine::SkeletonComponent* skeleton) {
    if (!skeleton || !skeleton->valid())
        throw std::invalid_argument("skeleton component is null or has no data");
    return skeleton;
}
engine::AnimationState& State(engine::SkeletonComponent* s) {
    return *Require(s)->state();
}
engine::Skeleton& Bones(engine::SkeletonComponent* s) {
    return *Require(s)->skeleton();
}
}  // namespace

void SkeletonUtil::PlayIdle(engine::GameObject* obj) {
    if (!obj) return;
    // An object without the component is passed over here, before the checked overload could
    // throw.
    if (auto* skeleton = obj->GetComponent<engine::SkeletonAnimation>()) PlayIdle(skeleton);
}

void SkeletonUtil::PlayIdle(Skel* skeleton) {
    PlayLoop(skeleton, DefaultAnimation);
}

void SkeletonUtil::SetSortingOrder(engine::GameObject* obj, int order) {
    if (!obj) return;
    // `true` takes in renderers on inactive objects, so they already have the order when they are
    // shown.
    for (auto* r : obj->GetComponentsInChildren<engine::Renderer>(true)) r->sortingOrder = order;
}

engine::SkeletonAnimation* SkeletonUtil::GetChildSkeleton(engine::GameObject* obj) {
    return obj ? GetChildSkeleton(obj->transform()) : nullptr;
}

engine::SkeletonAnimation* SkeletonUtil::GetChildSkeleton(engine::Transform* transform) {
    // `GetChild(0)` needs a child, hence the count test. Later children and deeper levels are not
    // searched.
    if (!transform || transform->childCount() == 0) return nullptr;
    return transform->GetChild(0)->gameObject()->GetComponent<engine::SkeletonAnimation>();
}

engine::SkeletonGraphic* SkeletonUtil::GetGraphic(engine::GameObject* obj) {
    return obj ? obj->GetComponent<engine::SkeletonGraphic>() : nullptr;
}

SkeletonUtil::Entry* SkeletonUtil::PlayLoop(Skel* skeleton, const std::string& name) {
    return State(skeleton).SetAnimation(kTrack, name, true);
}

SkeletonUtil::Entry* SkeletonUtil::Play(Skel* skeleton, const std::string& name, bool loop) {
    return State(skeleton).SetAnimation(kTrack, name, loop);
}

SkeletonUtil::Entry* SkeletonUtil::Queue(Skel* skeleton, const std::string& name, bool loop,
                                         float delay) {
    // Lines up behind what the track already holds, where SetAnimation replaces the current entry.
    return State(skeleton).AddAnimation(kTrack, name, loop, delay);
}

void SkeletonUtil::SetTimeScale(Skel* skeleton, float scale) {
    State(skeleton).set_timeScale(scale);
}
float SkeletonUtil::GetTimeScale(Skel* skeleton) {
    return State(skeleton).timeScale();
}
// The track number is ignored, since this scale belongs to the whole state. A scale of 2 set
// earlier becomes 1, and an entry frozen by SeekTrack stays frozen because its own scale is still
// 0.
void SkeletonUtil::Resume(Skel* skeleton, int) {
    State(skeleton).set_timeScale(1);
}
void SkeletonUtil::SetupPose(Skel* skeleton) {
    Bones(skeleton).SetToSetupPose();
}
void SkeletonUtil::ClearTracks(Skel* skeleton) {
    State(skeleton).ClearTracks();
}
void SkeletonUtil::ClearTrack(Skel* skeleton) {
    State(skeleton).ClearTrack(kTrack);
}

SkeletonUtil::Entry* SkeletonUtil::Restart(Skel* skeleton, const std::string& name) {
    // With the track emptied first, the new entry has no previous animation to blend from.
    ClearTrack(skeleton);
    Entry* entry = State(skeleton).SetAnimation(kTrack, name, false);
    entry->set_trackTime(0);
    return entry;
}

std::string SkeletonUtil::CurrentName(Skel* skeleton) {
    Entry* entry = State(skeleton).GetCurrent(kTrack);
    return entry ? entry->animationName() : std::string();
}

bool SkeletonUtil::IsPlaying(Skel* skeleton, const std::string& name) {
    Entry* entry = State(skeleton).GetCurrent(kTrack);
    // Compares the name alone, so a frozen entry still counts as playing.
    return entry && entry->animationName() == name;
}

bool SkeletonUtil::IsFlipped(Skel* skeleton) {
    return Bones(skeleton).scaleX() < 0;
}
void SkeletonUtil::SetFlipped(Skel* skeleton, bool flipped) {
    // The sign carries the flip and the size is fixed at 1: a scaleX of 0.5 becomes -1 when
    // flipped.
    Bones(skeleton).set_scaleX(flipped ? -1.0f : 1.0f);
}

int SkeletonUtil::GetSortingOrder(Skel* skeleton) {
    auto* renderer = Require(skeleton)->GetComponent<engine::Renderer>();
    // 0 also stands for a missing renderer. This reads the component's own object, while
    // SetSortingOrder writes to the whole tree.
    return renderer ? renderer->sortingOrder : 0;
}

SkeletonUtil::Entry* SkeletonUtil::SeekTrack(Skel* skeleton, int track, float time, bool freeze) {
    return SeekTrack(State(skeleton).GetCurrent(track), time, freeze);
}

SkeletonUtil::Entry* SkeletonUtil::SeekTrack(Entry* entry, float time, bool freeze) {
    if (!entry) return nullptr;
    entry->set_trackTime(time);
    // Stops this entry alone; other tracks run on. Passing false does not set the scale back, so
    // an entry frozen before stays frozen.
    if (freeze) entry->set_timeScale(0);
    return entry;
}

float SkeletonUtil::FramesToSeconds(int frames) {
    return AnimFrameTime::FramesToSeconds(frames);
}

void SkeletonUtil::OnStart(Skel* skeleton, engine::AnimationState::EntryHandler handler) {
    // Appended to the handlers already there, so registering one twice makes it run twice per
    // start.
    State(skeleton).Start.push_back(std::move(handler));
}

void SkeletonUtil::OnEvent(Skel* skeleton, engine::AnimationState::EventHandler handler) {
    State(skeleton).Event.push_back(std::move(handler));
}

void SkeletonUtil::SetColor(Skel* skeleton, engine::Color color) {
    Bones(skeleton).SetColor(color);
}

void SkeletonUtil::SetAttachment(Skel* skeleton, const std::string& slot,
                                 const std::string& attachment) {
    Bones(skeleton).SetAttachment(slot, attachment);
}

engine::GameObject* SkeletonUtil::SpawnBones(engine::GameObject* obj) {
    if (!obj) return nullptr;
    return AddSkeletonUtility(obj)->SpawnHierarchy(engine::SkeletonUtilityBone::Mode::Follow);
}

engine::SkeletonUtility* SkeletonUtil::AddSkeletonUtility(engine::GameObject* obj) {
    // Reuses a utility already on the object, so repeated SpawnBones calls share one. `obj` must
    // not be null.
    return obj->GetOrAddComponent<engine::SkeletonUtility>();
}

engine::SkeletonUtilityBone* SkeletonUtil::AddUtilityBone(engine::GameObject* obj,
                                                          const std::string& bone) {
    // Adds a further component on every call, unlike AddSkeletonUtility.
    auto* b = obj->AddComponent<engine::SkeletonUtilityBone>();
    b->boneName = bone;
    return b;
}

engine::BoneFollower* SkeletonUtil::AddBoneFollower(engine::GameObject* obj, Skel* skeleton,
                                                    const std::string& bone) {
    auto* f = obj->AddComponent<engine::BoneFollower>();
    f->skeleton = engine::Ref<engine::SkeletonComponent>(Require(skeleton));
    f->boneName = bone;
    return f;
}

}  // namespace pelorim
