/*
 * Forwards to one armature component or to its animation. Calls on a component pass through
 * Require, directly or by way of Anim, and throw when it is null or has no armature data. The
 * forms that take an engine object find the component first and quietly do nothing, or return
 * null, when there is none.
 */
#include "framework/components/armature_util.h"

#include <stdexcept>

#include "framework/components/animation_util.h"

namespace pelorim {

namespace {
engine::ArmatureComponent* Require(engine::ArmatureComponent* armature) {
    // The data is checked too, because ReplaceSlotDisplay reads the armature's name from it.
    if (!armature || !armature->data())
        throw std::invalid_argument("armature component is null or has no armature");
    return armature;
}
engine::ArmatureAnimation& Anim(engine::ArmatureComponent* a) {
    return *Require(a)->animation();
}
}  // namespace

void ArmatureUtil::PlayIdle(engine::GameObject* obj) {
    if (!obj) return;
    // An object that has the component but no armature data still ends in the exception, thrown by
    // way of Play.
    if (auto* armature = obj->GetComponent<Arm>()) PlayIdle(armature);
}

void ArmatureUtil::PlayIdle(Arm* armature) {
    // Leaves the play count at its default of 0, so the idle animation repeats until something
    // else takes over.
    Play(armature, DefaultAnimation);
}

void ArmatureUtil::SetSortingOrder(engine::GameObject* obj, int order) {
    if (!obj) return;
    if (auto* armature = obj->GetComponent<Arm>()) armature->set_sortingOrder(order);
}

void ArmatureUtil::Dispose(Arm* armature) {
    Require(armature)->Dispose(true);
}

ArmatureUtil::Arm* ArmatureUtil::GetChildArmature(engine::GameObject* obj) {
    return obj ? GetChildArmature(obj->transform()) : nullptr;
}

ArmatureUtil::Arm* ArmatureUtil::GetChildArmature(engine::Transform* transform) {
    // The count is tested first because index 0 needs at least one child; an armature on a second
    // child is not found.
    if (!transform || transform->childCount() == 0) return nullptr;
    return transform->GetChild(0)->gameObject()->GetComponent<Arm>();
}

ArmatureUtil::State* ArmatureUtil::Play(Arm* armature, const std::string& name, int playTimes) {
    return Anim(armature).Play(name, playTimes);
}

ArmatureUtil::State* ArmatureUtil::FadeIn(Arm* armature, const std::string& name, int playTimes) {
    return Anim(armature).FadeIn(name, FadeTime, playTimes, FadeLayer, {},
                                 engine::AnimationFadeOutMode::SameLayerAndGroup);
}

ArmatureUtil::State* ArmatureUtil::GetState(Arm* armature, const std::string& name) {
    return Anim(armature).GetState(name);
}

bool ArmatureUtil::IsPlaying(Arm* armature, const std::string& name) {
    State* state = GetState(armature, name);
    // No state of that name counts as not playing.
    return state && state->isPlaying();
}

float ArmatureUtil::GetTimeScale(Arm* armature) {
    return Anim(armature).timeScale();
}
void ArmatureUtil::SetTimeScale(Arm* armature, float scale) {
    Anim(armature).set_timeScale(scale);
}
bool ArmatureUtil::GetFlipX(Arm* armature) {
    return Require(armature)->flipX();
}
void ArmatureUtil::SetFlipX(Arm* armature, bool flip) {
    Require(armature)->set_flipX(flip);
}
int ArmatureUtil::GetSortingOrder(Arm* armature) {
    return Require(armature)->sortingOrder();
}
void ArmatureUtil::SetSortingOrder(Arm* armature, int order) {
    Require(armature)->set_sortingOrder(order);
}
float ArmatureUtil::FramesToSeconds(int frames) {
    // Uses the fixed 30 frames a second: 45 frames give about 1.5 s, with no regard to the
    // armature's own data.
    return AnimFrameTime::FramesToSeconds(frames);
}

void ArmatureUtil::OnStart(Arm* armature, Arm::EventHandler handler) {
    Require(armature)->AddDBEventListener("start", std::move(handler));
}

engine::ArmatureSlot* ArmatureUtil::GetSlot(Arm* armature, const std::string& slot) {
    return Require(armature)->GetSlot(slot);
}

engine::GameObject* ArmatureUtil::GetSlotObject(Arm* armature, const std::string& slot) {
    engine::ArmatureSlot* s = GetSlot(armature, slot);
    // A slot that does not exist and a slot without an object both give null, so callers cannot
    // tell them apart.
    return s ? s->displayObject.get() : nullptr;
}

engine::ArmatureBone* ArmatureUtil::GetBone(Arm* armature, const std::string& bone) {
    return Require(armature)->GetBone(bone);
}

bool ArmatureUtil::ReplaceSlotDisplay(Arm* armature, const std::string& slot,
                                      const std::string& displayName, int displayIndex) {
    // One name serves as both leading arguments; Require runs first, so a null component throws
    // before its data is read.
    const std::string& name = Require(armature)->data()->name;
    return engine::ArmatureFactory::ReplaceSlotDisplay(name, name, slot, displayName,
                                                       GetSlot(armature, slot), displayIndex);
}

}  // namespace pelorim
