/*
 * Drives three independent effects: particles advanced by real time, a shake along a curve, and a
 * sprite's half extents read once at start. A shake takes its first step inside Shake and the
 * later ones from an end-of-frame hook, until Step finds the time used up or the component is
 * disabled.
 */
#include "framework/components/scene_effects.h"

#include "engine/engine.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"

namespace pelorim {

void ParticaleUnscaledTime::Start() {
    particle_ = GetComponent<engine::ParticleSystem>();
    lastRealTime_ = engine::Time::realtimeSinceStartupAsDouble();
}

void ParticaleUnscaledTime::Update() {
    // Kept as a double until the difference is taken, so a long session does not coarsen the step.
    double now = engine::Time::realtimeSinceStartupAsDouble();
    if (engine::ParticleSystem* ps = particle_.get())
        ps->Simulate(static_cast<float>(now - lastRealTime_), true, false, true);
    lastRealTime_ = now;
}

void ShakePosition::Shake() {
    if (shaking_ || !shakeData) return;
    shaking_ = true;
    start_ = transform()->localPosition();
    worldDirection_ = transform()->rotation() * direction;
    elapsed_ = 0;
    if (!Step()) return;
    // The hook holds a reference instead of a bare `this`, so it does nothing once the component
    // is gone.
    engine::Ref<ShakePosition> self(this);
    hook_ = engine::Engine::Get().AddFrameHook(engine::FramePhase::EndOfFrame, [self] {
        if (ShakePosition* s = self.get()) s->Step();
    });
}

bool ShakePosition::Step() {
    // The test comes before the step, so the last step may read the curve a little past 1.
    if (elapsed_ > duration) {
        StopShake();
        return false;
    }
    elapsed_ += engine::Time::deltaTime();
    // With a duration of 0.5, 0.49 elapsed and a frame of 0.02, the curve is read at 0.51 / 0.5 =
    // 1.02.
    float k = shakeData->shakeCurve.Evaluate(duration > 0 ? elapsed_ / duration : 1);
    transform()->set_localPosition(start_ + worldDirection_ * (k * magnitude));
    return true;
}

void ShakePosition::StopShake() {
    if (hook_) engine::Engine::Get().RemoveFrameHook(hook_);
    hook_ = 0;
    // Without a running shake `start_` is out of date, and writing it would move the object when
    // the component is disabled.
    if (!shaking_) return;
    shaking_ = false;
    transform()->set_localPosition(start_);
}

void IsometricStaticObject::Start() {
    auto* sr = GetComponent<engine::SpriteRenderer>();
    if (!sr) return;
    engine::Vector3 size = sr->bounds().size();
    halfHeight_ = size.y * 0.5f;
    halfWidth_ = size.x * 0.5f;
}

}  // namespace pelorim
