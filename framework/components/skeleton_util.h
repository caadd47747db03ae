// SkeletonUtil: the framework's door to the skeletal-animation runtime. Operations act on track 0
// unless they take a track. A null component is refused with std::invalid_argument; the object
// forms skip an object without the component.
#pragma once

#include <string>

#include "engine/skeleton.h"

namespace pelorim {

class SkeletonUtil {
  public:
    using Skel = engine::SkeletonComponent;
    using Entry = engine::TrackEntry;

    static constexpr const char* DefaultAnimation = "Idle";

    static void PlayIdle(engine::GameObject* obj);
    static void PlayIdle(Skel* skeleton);
    // Every renderer under the object, the object's own included.
    static void SetSortingOrder(engine::GameObject* obj, int order);
    static engine::SkeletonAnimation* GetChildSkeleton(engine::GameObject* obj);
    static engine::SkeletonAnimation* GetChildSkeleton(engine::Transform* transform);
    static engine::SkeletonGraphic* GetGraphic(engine::GameObject* obj);

    static Entry* PlayLoop(Skel* skeleton, const std::string& name);
    static Entry* Play(Skel* skeleton, const std::string& name, bool loop = false);
    static Entry* Queue(Skel* skeleton, const std::string& name, bool loop, float delay);
    static void SetTimeScale(Skel* skeleton, float scale);
    static float GetTimeScale(Skel* skeleton);
    static void Resume(Skel* skeleton, int track);
    static void SetupPose(Skel* skeleton);
    static void ClearTracks(Skel* skeleton);
    static void ClearTrack(Skel* skeleton);
    // Track 0 cleared, then the animation from its start, not looping.
    static Entry* Restart(Skel* skeleton, const std::string& name);
    // The current animation's name; empty when track 0 is empty.
    static std::string CurrentName(Skel* skeleton);
    static bool IsPlaying(Skel* skeleton, const std::string& name);
    static bool IsFlipped(Skel* skeleton);
    static void SetFlipped(Skel* skeleton, bool flipped);
    static int GetSortingOrder(Skel* skeleton);
    // Puts the track's entry at `time`; with `freeze` it stays there. Null without an entry.
    static Entry* SeekTrack(Skel* skeleton, int track, float time, bool freeze);
    static Entry* SeekTrack(Entry* entry, float time, bool freeze);
    static float FramesToSeconds(int frames);
    static void OnStart(Skel* skeleton, engine::AnimationState::EntryHandler handler);
    static void OnEvent(Skel* skeleton, engine::AnimationState::EventHandler handler);
    static void SetColor(Skel* skeleton, engine::Color color);
    static void SetAttachment(Skel* skeleton, const std::string& slot,
                              const std::string& attachment);

    // Bone followers: the utility component, then the object tree of the bones in follow mode.
    static engine::GameObject* SpawnBones(engine::GameObject* obj);
    static engine::SkeletonUtility* AddSkeletonUtility(engine::GameObject* obj);
    static engine::SkeletonUtilityBone* AddUtilityBone(engine::GameObject* obj,
                                                       const std::string& bone);
    static engine::BoneFollower* AddBoneFollower(engine::GameObject* obj, Skel* skeleton,
                                                 const std::string& bone);
};

}  // namespace pelorim
