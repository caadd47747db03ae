// The engine animator stand-in: controllers of named states over clips, override controllers,
// clip events, curves, and clips played through a playable graph. States advance once a frame by
// scaled time, or real time in the unscaled update mode (or by hand with `Advance`); nothing is
// drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation_curve.h"
#include "engine/object.h"

namespace engine {

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    float floatParameter = 0;
};

// How a clip goes on at its end (Default: as the player decides, which is Once).
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

class AnimationClip {
  public:
    AnimationClip(std::string name, float length) : name_(std::move(name)), length_(length) {}
    const std::string& name() const { return name_; }
    float length() const { return length_; }
    WrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(WrapMode m) { wrapMode_ = m; }
    const std::vector<AnimationEvent>& events() const { return events_; }
    void AddEvent(AnimationEvent e) { events_.push_back(std::move(e)); }

  private:
    std::string name_;
    float length_;
    WrapMode wrapMode_ = WrapMode::Default;
    std::vector<AnimationEvent> events_;
};

class RuntimeAnimatorController {
  public:
    virtual ~RuntimeAnimatorController() = default;
    // Every clip the controller plays, in state order.
    virtual std::vector<std::shared_ptr<AnimationClip>> animationClips() const = 0;
    // The clip of a state on a layer (only layer 0 exists); null when there is none.
    virtual std::shared_ptr<AnimationClip> StateClip(int layer, int32_t stateHash) const = 0;
};

class AnimatorController : public RuntimeAnimatorController {
  public:
    // A state named like its clip.
    void AddState(std::string name, std::shared_ptr<AnimationClip> clip);
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const override;
    std::shared_ptr<AnimationClip> StateClip(int layer, int32_t stateHash) const override;

  private:
    std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> states_;
};

// Plays another controller's states with some clips replaced.
class AnimatorOverrideController : public RuntimeAnimatorController {
  public:
    explicit AnimatorOverrideController(std::shared_ptr<RuntimeAnimatorController> base)
        : base_(std::move(base)) {}
    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const {
        return base_;
    }
    // Plays `replacement` wherever the base plays `original`.
    void Override(const std::shared_ptr<AnimationClip>& original,
                  std::shared_ptr<AnimationClip> replacement);
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const override;
    std::shared_ptr<AnimationClip> StateClip(int layer, int32_t stateHash) const override;

  private:
    std::shared_ptr<AnimationClip> Replace(std::shared_ptr<AnimationClip> clip) const;
    std::shared_ptr<RuntimeAnimatorController> base_;
    std::vector<std::pair<std::shared_ptr<AnimationClip>, std::shared_ptr<AnimationClip>>>
        overrides_;
};

enum class DirectorUpdateMode { DSPClock, GameTime, UnscaledGameTime, Manual };

// The clock an animator's states advance by: the scaled game time (Normal, AnimatePhysics) or the
// real time (UnscaledTime).
enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };

// A clip played on an animator outside its controller.
struct PlayableGraph {
    std::shared_ptr<AnimationClip> clip;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    bool playing = false;
};

struct AnimatorStateInfo {
    int32_t shortNameHash = 0;
    float normalizedTime = 0;
    float length = 0;
};

class Animator : public Component {
  public:
    static int32_t StringToHash(const std::string& name);

    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const {
        return controller_;
    }
    void set_runtimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c);

    // Starts the state at a normalized time (0: its start); an unknown state plays nothing.
    void Play(int32_t stateHash, int layer = 0, float normalizedTime = 0);
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
    bool HasState(int layer, int32_t stateHash) const;
    // Advances the current state by `dt` seconds (0 applies the current pose).
    void Advance(float dt);
    int samples() const { return samples_; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The clip the current state plays, or null.
    std::shared_ptr<AnimationClip> currentClip() const { return clip_; }
    // Plays a clip through a new playable graph; the graph is the animator's until replaced.
    std::shared_ptr<PlayableGraph> PlayClip(std::shared_ptr<AnimationClip> clip,
                                            DirectorUpdateMode mode);
    const std::shared_ptr<PlayableGraph>& playableGraph() const { return graph_; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void set_updateMode(AnimatorUpdateMode m) { updateMode_ = m; }

    void Update() override;

  private:
    std::shared_ptr<RuntimeAnimatorController> controller_;
    std::shared_ptr<AnimationClip> clip_;
    std::shared_ptr<PlayableGraph> graph_;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    int32_t stateHash_ = 0;
    float time_ = 0;
    int samples_ = 0;
};

}  // namespace engine
