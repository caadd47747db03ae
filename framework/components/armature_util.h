// ArmatureUtil: the framework's door to the armature runtime (the second skeletal animation).
// A null component is refused with std::invalid_argument; the object forms skip an object
// without the component.
#pragma once

#include <string>

#include "engine/armature.h"

namespace pelorim {

class ArmatureUtil {
  public:
    using Arm = engine::ArmatureComponent;
    using State = engine::ArmatureAnimationState;

    static constexpr const char* DefaultAnimation = "Idle";
    static constexpr float FadeTime = 0.1f;
    static constexpr int FadeLayer = 0;

    static void PlayIdle(engine::GameObject* obj);
    static void PlayIdle(Arm* armature);
    static void SetSortingOrder(engine::GameObject* obj, int order);
    static void Dispose(Arm* armature);
    static Arm* GetChildArmature(engine::GameObject* obj);
    static Arm* GetChildArmature(engine::Transform* transform);
    // A play count of 0 plays forever.
    static State* Play(Arm* armature, const std::string& name, int playTimes = 0);
    // Fades in over 0.1 s on layer 0, fading out the same layer and group.
    static State* FadeIn(Arm* armature, const std::string& name, int playTimes);
    static State* GetState(Arm* armature, const std::string& name);
    static bool IsPlaying(Arm* armature, const std::string& name);
    static float GetTimeScale(Arm* armature);
    static void SetTimeScale(Arm* armature, float scale);
    static bool GetFlipX(Arm* armature);
    static void SetFlipX(Arm* armature, bool flip);
    static int GetSortingOrder(Arm* armature);
    static void SetSortingOrder(Arm* armature, int order);
    static float FramesToSeconds(int frames);
    static void OnStart(Arm* armature, Arm::EventHandler handler);
    static engine::ArmatureSlot* GetSlot(Arm* armature, const std::string& slot);
    // The slot's display when it is an engine object, else null.
    static engine::GameObject* GetSlotObject(Arm* armature, const std::string& slot);
    static engine::ArmatureBone* GetBone(Arm* armature, const std::string& bone);
    static bool ReplaceSlotDisplay(Arm* armature, const std::string& slot,
                                   const std::string& displayName, int displayIndex);
};

}  // namespace pelorim
