// The second skeletal-animation stand-in (armatures): animations played a number of times, with
// fade-in on layers and groups, slots whose display may be an engine object, bones, a flip, a
// sorting order and named event notices ("start" when a state begins, "complete" when it has
// played its count). Nothing is drawn; states advance once a frame by scaled time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

struct ArmatureData {
    std::string name;
    std::vector<std::pair<std::string, float>> animations;  // name, duration in seconds
    std::vector<std::string> bones;
    std::vector<std::string> slots;
};

enum class AnimationFadeOutMode { None, SameLayer, SameGroup, SameLayerAndGroup, All, Single };

class ArmatureAnimationState {
  public:
    const std::string& name() const { return name_; }
    int playTimes() const { return playTimes_; }  // 0: forever
    int currentPlayTimes() const { return currentPlayTimes_; }
    float currentTime() const { return time_; }
    float totalTime() const { return duration_; }
    int layer() const { return layer_; }
    const std::string& group() const { return group_; }
    float fadeInTime() const { return fadeInTime_; }
    bool isPlaying() const { return !completed_ && !fadedOut_; }
    bool isCompleted() const { return completed_; }
    bool isFadedOut() const { return fadedOut_; }

  private:
    friend class ArmatureAnimation;
    std::string name_;
    float duration_ = 0;
    int playTimes_ = 0;
    int currentPlayTimes_ = 0;
    float time_ = 0;
    int layer_ = 0;
    std::string group_;
    float fadeInTime_ = 0;
    bool completed_ = false;
    bool fadedOut_ = false;
    bool started_ = false;
};

class ArmatureComponent;

class ArmatureAnimation {
  public:
    explicit ArmatureAnimation(ArmatureComponent* owner) : owner_(owner) {}
    // Stops every state and plays the animation; null for an unknown name.
    ArmatureAnimationState* Play(const std::string& name, int playTimes = -1);
    // Fades the animation in on a layer; the fade-out mode says which playing states end.
    ArmatureAnimationState* FadeIn(const std::string& name, float fadeInTime, int playTimes,
                                   int layer, const std::string& group, AnimationFadeOutMode mode);
    ArmatureAnimationState* GetState(const std::string& name) const;
    bool isPlaying() const;
    const std::string& lastAnimationName() const { return lastName_; }
    float timeScale() const { return timeScale_; }
    void set_timeScale(float s) { timeScale_ = s; }
    void AdvanceTime(float dt);

  private:
    ArmatureAnimationState* Start(const std::string& name, int playTimes, int layer,
                                  std::string group, float fadeInTime);
    ArmatureComponent* owner_;
    std::vector<std::unique_ptr<ArmatureAnimationState>> states_;
    std::string lastName_;
    float timeScale_ = 1;
};

struct ArmatureBone {
    std::string name;
};

struct ArmatureSlot {
    std::string name;
    int displayIndex = 0;
    // The engine object shown in the slot, when its display is one.
    Ref<GameObject> displayObject;
    std::string displayName;
};

class ArmatureComponent : public Component {
  public:
    using EventHandler = std::function<void(const std::string& type, ArmatureAnimationState*)>;

    void Initialize(std::shared_ptr<const ArmatureData> data);
    const ArmatureData* data() const { return data_.get(); }
    ArmatureAnimation* animation() { return animation_.get(); }
    ArmatureSlot* GetSlot(const std::string& name);
    ArmatureBone* GetBone(const std::string& name);
    bool flipX() const { return flipX_; }
    void set_flipX(bool on) { flipX_ = on; }
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int order) { sortingOrder_ = order; }
    void AddDBEventListener(const std::string& type, EventHandler handler);
    // Releases the armature; with `disposeProxy` the component's object is destroyed too.
    void Dispose(bool disposeProxy = true);
    bool isDisposed() const { return disposed_; }

    void Update() override;
    void DispatchEvent(const std::string& type, ArmatureAnimationState* state);

  private:
    std::shared_ptr<const ArmatureData> data_;
    std::unique_ptr<ArmatureAnimation> animation_;
    std::vector<ArmatureSlot> slots_;
    std::vector<ArmatureBone> bones_;
    std::multimap<std::string, EventHandler> handlers_;
    bool flipX_ = false;
    int sortingOrder_ = 0;
    bool disposed_ = false;
};

// Replaces slot displays from the loaded texture atlases; records each replacement.
class ArmatureFactory {
  public:
    struct Replacement {
        std::string dragonBonesName, armatureName, slotName, displayName;
        int displayIndex;
    };
    static bool ReplaceSlotDisplay(const std::string& dragonBonesName,
                                   const std::string& armatureName, const std::string& slotName,
                                   const std::string& displayName, ArmatureSlot* slot,
                                   int displayIndex = -1);
    static const std::vector<Replacement>& Replacements();

    std::vector<Replacement> replacements;
};

}  // namespace engine
