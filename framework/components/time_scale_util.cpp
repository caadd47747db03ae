/*
 * Sets and reads the engine's time scale, and moves tweens, animators and particles to real time
 * by setting a mode on them or adding a component. PlayAnimation works differently: it is a
 * coroutine that measures real time itself and poses the clip by hand once a frame. No state is
 * kept here, since the scale lives in the engine and a clip's progress in its coroutine.
 */
#include "framework/components/time_scale_util.h"

#include <any>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/tween.h"
#include "framework/components/scene_effects.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"

namespace pelorim {

void TimeScaleUtil::SetTimeScale(float scale) {
    engine::Time::set_timeScale(scale);
    // Dispatched after the engine has taken the scale, so a listener that calls GetTimeScale reads
    // the new value.
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::TimeScaleChanged, std::any(scale));
}

float TimeScaleUtil::GetTimeScale() {
    return engine::Time::timeScale();
}

float TimeScaleUtil::GetDeltaTime(bool unscaled) {
    return unscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
}

std::shared_ptr<engine::Tween> TimeScaleUtil::IgnoreTimeScale(
    std::shared_ptr<engine::Tween> tween) {
    if (tween) tween->SetUpdate(true);
    return tween;
}

engine::Animator* TimeScaleUtil::IgnoreTimeScale(engine::Animator* animator) {
    if (animator) animator->set_updateMode(engine::AnimatorUpdateMode::UnscaledTime);
    return animator;
}

ParticaleUnscaledTime* TimeScaleUtil::AddUnscaledParticles(engine::GameObject* obj) {
    return obj ? obj->AddComponent<ParticaleUnscaledTime>() : nullptr;
}

engine::Routine TimeScaleUtil::PlayAnimation(engine::Animation* animation, std::string clipName,
                                             std::function<void()> onComplete, bool useTimeScale) {
    engine::Ref<engine::Animation> anim(animation);
    if (!anim) co_return;
    if (useTimeScale) {
        anim->Play(clipName);
        co_return;
    }
    engine::AnimationClipState* state = anim->GetState(clipName);
    if (!state) co_return;
    state->set_enabled(true);
    float progress = 0;
    state->set_time(0);
    anim->Play(clipName);
    double last = engine::Time::realtimeSinceStartupAsDouble();
    const float length = state->length();
    while (true) {
        const double now = engine::Time::realtimeSinceStartupAsDouble();
        // The clock stays in double and only the small difference is narrowed, so steps keep their
        // precision after a long run.
        progress += static_cast<float>(now - last);
        last = now;
        // With length 2, a progress of 0.5 gives 0.25. A clip of length 0 goes straight to 1
        // instead of dividing by zero, and unless it loops it ends on this first pass.
        state->set_normalizedTime(length > 0 ? progress / length : 1.0f);
        anim->Sample();
        bool stopped = false;
        if (progress >= length) {
            if (state->wrapMode() == engine::WrapMode::Loop) {
                // A loop restarts at exactly 0: with length 2, a progress of 2.03 does not carry
                // the extra 0.03 over.
                progress = 0;
            } else {
                state->set_enabled(false);
                stopped = true;
            }
        }
        if (stopped) break;
        co_await engine::WaitForEndOfFrame();
        // The component (and its states) went with its object, or the clip was replaced.
        if (!anim || !(state = anim->GetState(clipName))) co_return;
    }
    co_await engine::WaitForNextFrame();
    if (onComplete) onComplete();
}

}  // namespace pelorim
