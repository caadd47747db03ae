// The tweening stand-in: value tweens (float, 2D and 3D vectors, transform moves and scales),
// shakes, delayed calls and sequences, advanced once a frame by the runner's Update-phase hook.
//
// Every tween starts playing when it is made and belongs to the runner until it completes or is
// killed; callers keep the shared handle only to query or kill it. A tween reads its start value
// on its first advance (after its delay), so values set between making and the next frame count.
// A tween with a target object is killed, without completing, once that object is destroyed.
// Changes from callbacks: a tween made inside a callback starts advancing on the next frame; a
// tween killed inside a callback is not advanced again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InQuart,
};

// The eased fraction of `t` in [0, 1]; the back eases overshoot past 0 or 1 between the ends.
float EaseValue(Ease ease, float t);

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // true: advances by unscaled time, ignoring the engine's time scale.
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetRecyclable(bool on);
    Tween& SetTarget(Object* target);
    Tween& SetId(std::string id);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    Ease ease() const { return ease_; }
    float delay() const { return delay_; }
    float duration() const { return duration_; }
    // Seconds played since the delay ended, at most the duration.
    float elapsed() const { return elapsed_; }
    bool ignoreTimeScale() const { return ignoreTimeScale_; }
    bool isRecyclable() const { return recyclable_; }
    const std::string& id() const { return id_; }
    Object* target() const { return target_.get(); }
    bool IsActive() const { return !killed_; }
    bool IsComplete() const { return complete_; }
    bool IsPlaying() const { return !killed_ && !paused_; }

    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    // Stops the tween; with `complete` it first jumps to its end and runs its complete callback.
    void Kill(bool complete = false);
    // Jumps to the end, runs the complete callback and ends the tween.
    void Complete() { Kill(true); }

    // Advances by `dt` seconds (the runner and sequences call it); true once finished.
    bool Advance(float dt);

  protected:
    explicit Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}
    // Called once, when the delay has passed, before the first application.
    virtual void Begin() {}
    // Shows the state at played time `t` (0 to duration).
    virtual void Render(float t) = 0;
    // The eased fraction of the duration at played time `t`.
    float EasedFraction(float t) const;

  private:
    friend class Sequence;
    friend class TweenRunner;
    void Finish();

    float duration_;
    float delay_ = 0;
    float waited_ = 0;
    float elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool ignoreTimeScale_ = false;
    bool recyclable_ = false;
    bool begun_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool inSequence_ = false;
    bool hadTarget_ = false;
    Ref<Object> target_;
    std::string id_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
};

// A tween of one value between its start (read at the first advance) and an end value.
template <class V>
class Tweener final : public Tween {
  public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(V)>;
    Tweener(Getter get, Setter set, V end, float duration)
        : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

    // The value to start from instead of the current one.
    Tweener& From(V start) {
        start_ = start;
        hasStart_ = true;
        return *this;
    }
    V endValue() const { return end_; }

  private:
    void Begin() override {
        if (!hasStart_) start_ = get_();
    }
    void Render(float t) override { set_(start_ + (end_ - start_) * EasedFraction(t)); }

    Getter get_;
    Setter set_;
    V start_{};
    V end_;
    bool hasStart_ = false;
};

// Shakes a transform's local position around where it was and puts it back at the end. The
// offset swings `vibrato` times a second along x and y and fades out over the duration.
class ShakeTween final : public Tween {
  public:
    ShakeTween(Transform* transform, float duration, Vector3 strength, int vibrato);

  private:
    void Begin() override;
    void Render(float t) override;
    Ref<GameObject> object_;
    Vector3 strength_;
    int vibrato_;
    Vector3 origin_;
};

// Runs a function when its time has passed.
class CallbackTween final : public Tween {
  public:
    CallbackTween(float delay, std::function<void()> fn);

  private:
    void Render(float t) override;
    std::function<void()> fn_;
    bool called_ = false;
};

// Tweens played one after another. Appended tweens leave the runner and play as parts of the
// sequence; the sequence's duration is the sum of its parts.
class Sequence final : public Tween {
  public:
    Sequence() : Tween(0) {}
    Sequence& Append(const std::shared_ptr<Tween>& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    size_t size() const { return parts_.size(); }

  private:
    void Render(float t) override;
    struct Part {
        std::shared_ptr<Tween> tween;
        float start;     // sequence time at which the part begins (its own delay included)
        float consumed;  // sequence time already handed to the part
    };
    std::vector<Part> parts_;
};

// What the runner was set up with (capacities as asked for; the stand-in does not limit).
struct TweenSettings {
    bool initialised = false;
    bool recycleAllByDefault = false;
    bool useSafeMode = true;
    int tweenersCapacity = 200;
    int sequencesCapacity = 50;
    int timesInitialised = 0;
    int timesCapacitySet = 0;
};

// The result of `Tweens::Init`, on which the capacity can be set.
class TweenInit {
  public:
    TweenInit& SetCapacity(int tweeners, int sequences);
};

// The per-engine runner: owns the playing tweens and advances them once a frame.
class TweenRunner {
  public:
    TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    void Add(std::shared_ptr<Tween> tween);
    // Kills every playing tween (completing it first when asked); returns how many.
    int KillAll(bool complete);
    // Kills the tweens with that target or that id; returns how many.
    int KillTarget(const Object* target, bool complete);
    int KillId(const std::string& id, bool complete);
    int PlayingCount() const;
    TweenSettings& settings() { return settings_; }

  private:
    void Tick();
    template <class Pred>
    int KillWhere(Pred&& pred, bool complete);

    std::vector<std::shared_ptr<Tween>> playing_;
    TweenSettings settings_;
};

// The static face of the tweening stand-in, as game code calls it.
struct Tweens {
    static TweenInit Init(bool recycleAllByDefault = false, bool useSafeMode = true);
    static void SetTweensCapacity(int tweeners, int sequences);
    static const TweenSettings& Settings();

    static std::shared_ptr<Tweener<float>> To(std::function<float()> get,
                                              std::function<void(float)> set, float end,
                                              float duration);
    // The double form, for values a float cannot hold exactly (large counts, money in cents).
    static std::shared_ptr<Tweener<double>> To(std::function<double()> get,
                                               std::function<void(double)> set, double end,
                                               float duration);
    static std::shared_ptr<Tweener<Vector2>> To(std::function<Vector2()> get,
                                                std::function<void(Vector2)> set, Vector2 end,
                                                float duration);
    static std::shared_ptr<Tweener<Vector3>> To(std::function<Vector3()> get,
                                                std::function<void(Vector3)> set, Vector3 end,
                                                float duration);
    // Transform shortcuts: the transform's object is the tween's target.
    static std::shared_ptr<Tweener<Vector3>> Move(Transform* transform, Vector3 end,
                                                  float duration);
    static std::shared_ptr<Tweener<Vector3>> LocalMove(Transform* transform, Vector3 end,
                                                       float duration);
    static std::shared_ptr<Tweener<Vector3>> Scale(Transform* transform, Vector3 end,
                                                   float duration);
    static std::shared_ptr<ShakeTween> ShakePosition(Transform* transform, float duration,
                                                     Vector3 strength, int vibrato = 10);
    static std::shared_ptr<CallbackTween> DelayedCall(float delay, std::function<void()> fn,
                                                      bool ignoreTimeScale = false);
    static std::shared_ptr<Sequence> NewSequence();

    static int KillAll(bool complete = false);
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const std::string& id, bool complete = false);
    static int PlayingCount();

    // The same interpolation the tweens use, for callers that drive their own clocks.
    static Vector3 Lerp(Vector3 from, Vector3 to, float fraction, Ease ease);
};

}  // namespace engine
