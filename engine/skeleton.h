// The skeletal-animation stand-in: skeleton data with named animations (durations and keyed
// events), bones and slots; an animation state with tracks, queued entries, time scales and
// start, event, complete and end notices; and the components that carry them, one for the world
// (drawn by a mesh renderer) and one for the UI. Nothing is drawn; track times advance once a
// frame by scaled time.
//
// Notices run synchronously: a start when an entry becomes current (also inside SetAnimation),
// an end when it is replaced or cleared, a complete each time its play reaches the animation's
// end (each loop for looping entries). Unknown animation, slot or attachment names throw
// std::invalid_argument, as the runtime does.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/renderer.h"

namespace engine {

struct SkeletonAnimationInfo {
    std::string name;
    float duration = 1;
    // Keyed events of the animation: time in seconds and event name.
    std::vector<std::pair<float, std::string>> events;
};

struct SkeletonData {
    std::vector<SkeletonAnimationInfo> animations;
    // Bones as (name, parent name); the root has an empty parent.
    std::vector<std::pair<std::string, std::string>> bones;
    // Slots with the attachments they may show; the first is the setup attachment.
    std::map<std::string, std::vector<std::string>> slots;

    const SkeletonAnimationInfo* FindAnimation(const std::string& name) const;
};

class TrackEntry {
  public:
    const std::string& animationName() const { return animation_.name; }
    float animationEnd() const { return animation_.duration; }
    int trackIndex() const { return trackIndex_; }
    bool loop() const { return loop_; }
    void set_loop(bool on) { loop_ = on; }
    float trackTime() const { return trackTime_; }
    void set_trackTime(float t) { trackTime_ = t; }
    float timeScale() const { return timeScale_; }
    void set_timeScale(float s) { timeScale_ = s; }
    // Seconds after the previous entry's start at which a queued entry begins.
    float delay() const { return delay_; }
    bool IsComplete() const { return trackTime_ >= animation_.duration; }

  private:
    friend class AnimationState;
    SkeletonAnimationInfo animation_;
    int trackIndex_ = 0;
    bool loop_ = false;
    float trackTime_ = 0;
    float timeScale_ = 1;
    float delay_ = 0;
    int completions_ = 0;
};

class AnimationState {
  public:
    using EntryHandler = std::function<void(TrackEntry*)>;
    using EventHandler = std::function<void(TrackEntry*, const std::string& eventName)>;

    explicit AnimationState(const SkeletonData* data) : data_(data) {}

    TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    // Queues after the current entry: a positive delay counts from its start; zero or less
    // counts from its end. On an empty track it becomes current at once (after the delay).
    TrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* GetCurrent(int track) const;
    void ClearTracks();
    void ClearTrack(int track);
    float timeScale() const { return timeScale_; }
    void set_timeScale(float s) { timeScale_ = s; }
    void Update(float dt);

    std::vector<EntryHandler> Start, Complete, End;
    std::vector<EventHandler> Event;

  private:
    // Entries are shared so that one a handler replaces stays valid until the notice returns.
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::vector<std::shared_ptr<TrackEntry>> queue;
        float idle = 0;  // time spent empty while an entry waits
    };
    std::shared_ptr<TrackEntry> MakeEntry(int track, const std::string& name, bool loop);
    void Begin(Track& track, std::shared_ptr<TrackEntry> entry);
    void Advance(Track& track, float dt);
    void Notify(const std::vector<EntryHandler>& handlers, TrackEntry* entry);
    Track& TrackAt(int track);

    const SkeletonData* data_;
    std::map<int, Track> tracks_;
    float timeScale_ = 1;
};

class Skeleton {
  public:
    explicit Skeleton(const SkeletonData* data);
    float scaleX() const { return scaleX_; }
    void set_scaleX(float s) { scaleX_ = s; }
    float scaleY() const { return scaleY_; }
    void set_scaleY(float s) { scaleY_ = s; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Every bone back to its setup transform and every slot back to its setup attachment.
    void SetToSetupPose();
    int setupPoseCount() const { return setupPoseCount_; }
    void SetAttachment(const std::string& slot, const std::string& attachment);
    // The attachment a slot shows (empty: none).
    std::string GetAttachment(const std::string& slot) const;

  private:
    const SkeletonData* data_;
    float scaleX_ = 1, scaleY_ = 1;
    Color color_ = Color::white();
    std::map<std::string, std::string> attachments_;
    int setupPoseCount_ = 0;
};

// What both skeleton components share: the data, its state and its skeleton.
class SkeletonComponent : public Component {
  public:
    // Gives the component its data; state and skeleton start anew.
    void Initialize(std::shared_ptr<const SkeletonData> data);
    bool valid() const { return data_ != nullptr; }
    AnimationState* state() const { return state_.get(); }
    Skeleton* skeleton() const { return skeleton_.get(); }
    const SkeletonData* data() const { return data_.get(); }
    void Update() override;

  private:
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<AnimationState> state_;
    std::unique_ptr<Skeleton> skeleton_;
};

// The world form; its object gets a mesh renderer.
class SkeletonAnimation : public SkeletonComponent {
  public:
    void Awake() override;
};

// The UI form.
class SkeletonGraphic : public SkeletonComponent {};

// One object of a spawned bone hierarchy.
class SkeletonUtilityBone : public Component {
  public:
    enum class Mode { Follow, Override };
    std::string boneName;
    Mode mode = Mode::Follow;
};

// Builds objects that mirror a skeleton's bones under its own object.
class SkeletonUtility : public Component {
  public:
    // Makes one child object per bone (nested as the bones are), each with a bone component
    // in the given mode; the root bone's object is returned. Null when the object has no
    // skeleton component.
    GameObject* SpawnHierarchy(SkeletonUtilityBone::Mode mode);
};

// Keeps its object on one bone of a skeleton.
class BoneFollower : public Component {
  public:
    Ref<SkeletonComponent> skeleton;
    std::string boneName;
};

}  // namespace engine
