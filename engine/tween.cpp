/*
 * Moves values over time. The factories build a tween, hand it to the runner through Started and
 * return the shared handle for further setup. Once a frame Tick passes the frame time to Advance,
 * which waits out the delay, calls Begin to capture the start and then calls Render with the
 * played time; Finish marks the end and runs the complete callback. A sequence takes appended
 * tweens over from the runner and feeds them time from its own Render. The flags `killed_` and
 * `inSequence_` tell the runner which tweens to drop.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kBack = 1.70158f;

TweenRunner& Runner() {
    return Engine::Get().Service<TweenRunner>();
}

template <class T>
std::shared_ptr<T> Started(std::shared_ptr<T> tween) {
    // Adding does not advance the tween, so the caller can still chain setters on the returned
    // handle before its first frame.
    Runner().Add(tween);
    return tween;
}
}  // namespace

float EaseValue(Ease ease, float t) {
    // Input outside [0, 1] is held at the ends, so the curves below need no range checks.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The two halves meet at 0.5: t = 0.25 gives 0.125, and t = 0.75 gives 1 - 0.25 / 2 =
            // 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack:
            // The square term wins early on and pulls the value below 0: t = 0.5 gives about 0.338
            // - 0.425 = -0.088.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::InOutBack: {
            float s = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((s + 1) * 2 * t - s)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((s + 1) * (t * 2 - 2) + s) + 2) / 2;
        }
    }
    return t;
}

// ---- Tween ----

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetRecyclable(bool on) {
    recyclable_ = on;
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    target_ = Ref<Object>(target);
    // Lets Advance tell a tween whose target is gone from one that never had a target.
    hadTarget_ = target != nullptr;
    return *this;
}
Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

float Tween::EasedFraction(float t) const {
    // A zero duration counts as fully played, which also avoids dividing by zero.
    return duration_ <= 0 ? 1.0f : EaseValue(ease_, t / duration_);
}

void Tween::Finish() {
    // Both flags are set before the callback runs, so a Kill from inside it returns at once and
    // cannot complete the tween twice.
    complete_ = true;
    killed_ = true;
    // A copy: the callback may drop the last handle of this tween.
    auto keep = shared_from_this();
    // Calling a copy keeps the running function alive even if the callback sets another one on
    // this tween.
    if (auto fn = onComplete_) fn();
}

// A completing kill ignores any remaining delay and a pause, and it does not run the update
// callback.
void Tween::Kill(bool complete) {
    if (killed_) return;
    if (!complete) {
        killed_ = true;
        return;
    }
    // A tween killed before its first advance has not read its start yet. Without Begin a shake
    // would put its object at an origin it never captured.
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    elapsed_ = duration_;
    Render(duration_);
    Finish();
}

bool Tween::Advance(float dt) {
    if (killed_) return true;
    if (paused_) return false;
    if (hadTarget_ && !target_) {
        killed_ = true;
        return true;
    }
    if (!begun_) {
        waited_ += dt;
        if (waited_ < delay_) return false;
        // Time beyond the delay is played in the same step. With a delay of 0.5 and two steps of
        // 0.3, `waited_` reaches 0.6 and 0.1 is played.
        dt = waited_ - delay_;
        begun_ = true;
        Begin();
    }
    elapsed_ = std::min(duration_, elapsed_ + dt);
    Render(elapsed_);
    if (onUpdate_) onUpdate_();
    // The setter or the update callback may have killed the tween. Going on to Finish would run
    // the complete callback after a plain kill, or a second time after a completing one.
    if (killed_) return true;
    if (elapsed_ >= duration_) {
        Finish();
        return true;
    }
    return false;
}

// ---- shake, callback, sequence ----

ShakeTween::ShakeTween(Transform* transform, float duration, Vector3 strength, int vibrato)
    : Tween(duration), object_(transform->gameObject()), strength_(strength), vibrato_(vibrato) {}

void ShakeTween::Begin() {
    if (auto* go = object_.get()) origin_ = go->transform()->localPosition();
}

void ShakeTween::Render(float t) {
    GameObject* go = object_.get();
    if (!go) return;
    // The end restores the exact origin instead of relying on the fade reaching zero. It also
    // catches a zero duration before the division below.
    if (t >= duration()) {
        go->transform()->set_localPosition(origin_);
        return;
    }
    // For duration 1, vibrato 10 and t = 0.25 the fade is 0.75 and the phase is 5 pi, so x and z
    // are near 0 and y is offset by about -0.75 of its strength.
    float fade = 1 - t / duration();
    float phase = t * static_cast<float>(vibrato_) * 2 * kPi;
    Vector3 offset{strength_.x * std::sin(phase), strength_.y * std::cos(phase),
                   strength_.z * std::sin(phase)};
    go->transform()->set_localPosition(origin_ + offset * fade);
}

// The delay is passed as the tween's duration, so the function runs at the end of play and
// `delay_` stays 0.
CallbackTween::CallbackTween(float delay, std::function<void()> fn)
    : Tween(delay), fn_(std::move(fn)) {
    SetEase(Ease::Linear);
}

void CallbackTween::Render(float t) {
    if (called_ || t < duration()) return;
    called_ = true;
    if (fn_) fn_();
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
    if (!tween || tween.get() == this) return *this;
    tween->inSequence_ = true;
    // With 2 seconds already in the sequence, a tween with delay 0.5 and duration 1 gets start
    // 2.5, and the total becomes 3.5. Both values are read once here, so set them before
    // appending.
    parts_.push_back({tween, duration_ + tween->delay_, 0});
    duration_ += tween->delay_ + tween->duration_;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto call = std::make_shared<CallbackTween>(0.0f, std::move(fn));
    call->inSequence_ = true;
    // The call takes no time: `duration_` stays as it is, and the next part begins at the same
    // moment.
    parts_.push_back({call, duration_, 0});
    return *this;
}

void Sequence::Render(float t) {
    // Parts are handed time in order; a later part starts only once the earlier ones are done.
    for (size_t i = 0; i < parts_.size(); ++i) {
        Part& part = parts_[i];
        // Going back by the delay gives the time from which the part is fed, because the part
        // waits out its own delay in Advance.
        float begin = part.start - part.tween->delay_;
        if (t < begin) break;
        float want = t - begin;
        // The part receives only the time it has not had yet: begun at 2, it gets 0.3 at t = 2.3
        // and 0.2 more at t = 2.5. The zero case lets a callback or another part of no length run
        // exactly at its start.
        if (want > part.consumed || (want == 0 && part.consumed == 0)) {
            float dt = want - part.consumed;
            part.consumed = want;
            part.tween->Advance(dt);
        }
        if (part.tween->IsActive()) break;
    }
}

// ---- runner ----

TweenInit& TweenInit::SetCapacity(int tweeners, int sequences) {
    Tweens::SetTweensCapacity(tweeners, sequences);
    return *this;
}

TweenRunner::TweenRunner() {
    Engine::Get().AddFrameHook(FramePhase::Update, [this] { Tick(); });
}

void TweenRunner::Add(std::shared_ptr<Tween> tween) {
    playing_.push_back(std::move(tween));
}

void TweenRunner::Tick() {
    const TimeState& time = Engine::Get().time();
    // Callbacks may add or kill tweens and so change `playing_` during the walk. The copy keeps
    // the iteration valid and holds each tween alive until the loop ends.
    auto list = playing_;
    for (auto& tween : list) {
        // A part gets its time from its sequence; advancing it here as well would play it too
        // fast.
        if (tween->inSequence_) continue;
        tween->Advance(tween->ignoreTimeScale_ ? time.unscaledDeltaTime : time.deltaTime);
    }
    std::erase_if(playing_, [](const auto& t) { return t->killed_ || t->inSequence_; });
}

template <class Pred>
int TweenRunner::KillWhere(Pred&& pred, bool complete) {
    auto list = playing_;
    int count = 0;
    for (auto& tween : list) {
        // Checked at each step because a complete callback run by this loop may already have
        // killed a later tween. Parts of a sequence are neither matched nor counted.
        if (tween->killed_ || tween->inSequence_ || !pred(*tween)) continue;
        tween->Kill(complete);
        ++count;
    }
    std::erase_if(playing_, [](const auto& t) { return t->killed_ || t->inSequence_; });
    return count;
}

int TweenRunner::KillAll(bool complete) {
    return KillWhere([](const Tween&) { return true; }, complete);
}

int TweenRunner::KillTarget(const Object* target, bool complete) {
    // A null `target` matches the tweens whose own target is null.
    return KillWhere([target](const Tween& t) { return t.target() == target; }, complete);
}

int TweenRunner::KillId(const std::string& id, bool complete) {
    return KillWhere([&id](const Tween& t) { return t.id() == id; }, complete);
}

int TweenRunner::PlayingCount() const {
    return static_cast<int>(std::count_if(playing_.begin(), playing_.end(), [](const auto& t) {
        // Dead tweens and sequence parts can stay in the list until the next sweep, so they are
        // filtered out here. Paused tweens count.
        return !t->killed_ && !t->inSequence_;
    }));
}

// ---- static face ----

TweenInit Tweens::Init(bool recycleAllByDefault, bool useSafeMode) {
    TweenSettings& s = Runner().settings();
    s.initialised = true;
    s.recycleAllByDefault = recycleAllByDefault;
    s.useSafeMode = useSafeMode;
    ++s.timesInitialised;
    return {};
}

void Tweens::SetTweensCapacity(int tweeners, int sequences) {
    TweenSettings& s = Runner().settings();
    s.tweenersCapacity = tweeners;
    s.sequencesCapacity = sequences;
    ++s.timesCapacitySet;
}

const TweenSettings& Tweens::Settings() {
    return Runner().settings();
}

std::shared_ptr<Tweener<float>> Tweens::To(std::function<float()> get,
                                           std::function<void(float)> set, float end,
                                           float duration) {
    return Started(std::make_shared<Tweener<float>>(std::move(get), std::move(set), end, duration));
}

std::shared_ptr<Tweener<double>> Tweens::To(std::function<double()> get,
                                            std::function<void(double)> set, double end,
                                            float duration) {
    return Started(
        std::make_shared<Tweener<double>>(std::move(get), std::move(set), end, duration));
}

std::shared_ptr<Tweener<Vector2>> Tweens::To(std::function<Vector2()> get,
                                             std::function<void(Vector2)> set, Vector2 end,
                                             float duration) {
    return Started(
        std::make_shared<Tweener<Vector2>>(std::move(get), std::move(set), end, duration));
}

std::shared_ptr<Tweener<Vector3>> Tweens::To(std::function<Vector3()> get,
                                             std::function<void(Vector3)> set, Vector3 end,
                                             float duration) {
    return Started(
        std::make_shared<Tweener<Vector3>>(std::move(get), std::move(set), end, duration));
}

namespace {
// A transform tween reads and writes through a weak handle of its object, so it is harmless
// after the object is gone (its target check kills it on the next advance).
std::shared_ptr<Tweener<Vector3>> TransformTween(Transform* transform, Vector3 end, float duration,
                                                 Vector3 (Transform::*get)() const,
                                                 void (Transform::*set)(Vector3)) {
    // `transform` is dereferenced right away and must not be null; later access goes through the
    // handle.
    Ref<GameObject> obj(transform->gameObject());
    auto tween = std::make_shared<Tweener<Vector3>>(
        [obj, get] { return obj ? (obj->transform()->*get)() : Vector3{}; },
        [obj, set](Vector3 v) {
            if (obj) (obj->transform()->*set)(v);
        },
        end, duration);
    // The target is the game object, not the transform, so killing by target needs the game
    // object's pointer.
    tween->SetTarget(obj.get());
    return Started(tween);
}
}  // namespace

std::shared_ptr<Tweener<Vector3>> Tweens::Move(Transform* transform, Vector3 end, float duration) {
    return TransformTween(transform, end, duration, &Transform::position, &Transform::set_position);
}

std::shared_ptr<Tweener<Vector3>> Tweens::LocalMove(Transform* transform, Vector3 end,
                                                    float duration) {
    return TransformTween(transform, end, duration, &Transform::localPosition,
                          &Transform::set_localPosition);
}

std::shared_ptr<Tweener<Vector3>> Tweens::Scale(Transform* transform, Vector3 end, float duration) {
    return TransformTween(transform, end, duration, &Transform::localScale,
                          &Transform::set_localScale);
}

std::shared_ptr<ShakeTween> Tweens::ShakePosition(Transform* transform, float duration,
                                                  Vector3 strength, int vibrato) {
    auto tween = std::make_shared<ShakeTween>(transform, duration, strength, vibrato);
    tween->SetTarget(transform->gameObject());
    return Started(tween);
}

std::shared_ptr<CallbackTween> Tweens::DelayedCall(float delay, std::function<void()> fn,
                                                   bool ignoreTimeScale) {
    // Killing the returned tween before its time cancels the call, while completing it runs the
    // function immediately.
    auto tween = std::make_shared<CallbackTween>(delay, std::move(fn));
    tween->SetUpdate(ignoreTimeScale);
    return Started(tween);
}

std::shared_ptr<Sequence> Tweens::NewSequence() {
    // The sequence is already playing with duration 0. Append its parts before the next tick,
    // since an empty sequence completes on its first advance.
    return Started(std::make_shared<Sequence>());
}

int Tweens::KillAll(bool complete) {
    return Runner().KillAll(complete);
}
int Tweens::Kill(const Object* target, bool complete) {
    return Runner().KillTarget(target, complete);
}
int Tweens::Kill(const std::string& id, bool complete) {
    return Runner().KillId(id, complete);
}
int Tweens::PlayingCount() {
    return Runner().PlayingCount();
}

Vector3 Tweens::Lerp(Vector3 from, Vector3 to, float fraction, Ease ease) {
    // With the back eases the result can lie outside the span between `from` and `to`.
    return from + (to - from) * EaseValue(ease, fraction);
}

}  // namespace engine
