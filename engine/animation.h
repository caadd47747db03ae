// The clip-playing animation component (the engine's plain animation player, beside the state
// machine of Animator): clips added under names, one state per clip with its time, speed and wrap
// mode. Playing states advance once a frame by scaled time; a state that is not looping stops at
// the end of its clip. `Sample` applies the current pose at once (counted, since nothing is drawn).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/object.h"

namespace engine {

// Named apart from the skeleton's AnimationState (engine/skeleton.h): two classes of one name in
// one namespace would break the one-definition rule.
class AnimationClipState {
  public:
    AnimationClipState(std::string name, std::shared_ptr<AnimationClip> clip)
        : name_(std::move(name)), clip_(std::move(clip)), wrapMode_(clip_->wrapMode()) {}
    const std::string& name() const { return name_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    float length() const { return clip_->length(); }
    // Seconds into the clip.
    float time() const { return time_; }
    void set_time(float t) { time_ = t; }
    float normalizedTime() const { return length() > 0 ? time_ / length() : 0; }
    void set_normalizedTime(float n) { time_ = n * length(); }
    float speed() const { return speed_; }
    void set_speed(float s) { speed_ = s; }
    WrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(WrapMode m) { wrapMode_ = m; }
    // Playing.
    bool enabled() const { return enabled_; }
    void set_enabled(bool on) { enabled_ = on; }

  private:
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    WrapMode wrapMode_;
    float time_ = 0;
    float speed_ = 1;
    bool enabled_ = false;
};

class Animation : public Component {
  public:
    // Adds the clip under a name (replacing a state of that name).
    void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
    // The state of a clip name, or null.
    AnimationClipState* GetState(const std::string& name);
    // Plays the named clip from the start, stopping the others; false for an unknown name.
    bool Play(const std::string& name);
    void Stop();
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // Applies the pose of every playing state at its current time.
    void Sample() { ++samples_; }
    int samples() const { return samples_; }

    void Update() override;

  private:
    std::map<std::string, std::unique_ptr<AnimationClipState>> states_;
    int samples_ = 0;
};

}  // namespace engine
