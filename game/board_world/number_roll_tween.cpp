/*
 * Builds the roll from paused engine tweens chained by their completion callbacks, where each
 * stage starts the next and the last one finishes the shared state. Play starts only the first
 * stage, while Stop and the destructor kill whatever is still running. The final callback holds
 * the state weakly, so it does nothing once the object is gone.
 */
#include "game/board_world/number_roll_tween.h"

namespace pelorim {

namespace {

// A paused tween of a double over `seconds`, formatting every step.
std::shared_ptr<engine::Tween> Roll(double from, double to, float seconds,
                                    const NumberRollTween::Format& format, CurrencyKind type,
                                    const std::any& text) {
    auto value = std::make_shared<float>(0.0f);
    // The tween itself runs from 0 to 1 as a float, and the amount is worked out in double, so
    // large amounts keep their precision. From 10 to 20, a step at 0.25 formats 12.5.
    auto tween = engine::Tweens::To([value] { return *value; },
                                    [value, from, to, format, type, text](float t) {
                                        *value = t;
                                        if (format) format(type, from + (to - from) * t, text);
                                    },
                                    1.0f, seconds);
    tween->Pause();
    return tween;
}

}  // namespace

NumberRollTween::NumberRollTween(double beginValue, double endValue, Format num2string,
                                 CurrencyKind type, std::any text, std::function<void()> complete,
                                 int32_t tweenStyle)
    : state_(std::make_shared<State>()) {
    state_->complete = std::move(complete);
    // The start value is shown at construction, before Play.
    if (num2string) num2string(type, beginValue, text);
    std::weak_ptr<State> weak = state_;
    auto finish = [weak] {
        if (auto s = weak.lock()) s->Finish();
    };
    // Any other style makes no tweens, so the completion then comes only from Stop.
    if (tweenStyle == 0) {
        firstTween_ = Roll(beginValue, endValue, CountUpSeconds, num2string, type, text);
        firstTween_->OnComplete(finish);
    } else if (tweenStyle == 1) {
        // From 0 to 100 the first stage ends at about 20, and the second covers the remaining 80
        // in half the time.
        const double mid = beginValue + (endValue - beginValue) * static_cast<double>(0.2f);
        firstTween_ = Roll(beginValue, mid, 1.0f, num2string, type, text);
        secondTween_ = Roll(mid, endValue, 0.5f, num2string, type, text);
        endCall_ = engine::Tweens::DelayedCall(0.5f, finish);
        endCall_->Pause();
        auto second = secondTween_;
        auto end = endCall_;
        firstTween_->OnComplete([second] { second->Play(); });
        secondTween_->OnComplete([end] { end->Play(); });
    }
}

NumberRollTween::~NumberRollTween() {
    // Destruction does not run the completion; only the last stage or Stop does.
    KillTween(firstTween_);
    KillTween(secondTween_);
    KillTween(endCall_);
}

void NumberRollTween::Play() {
    if (isStarted_) return;
    isStarted_ = true;
    if (firstTween_) firstTween_->Play();
}

void NumberRollTween::Stop() {
    // The tweens are killed before the completion runs, so no later step can overwrite what it
    // displays. The end value is not formatted here.
    if (!state_->isFinished) {
        KillTween(firstTween_);
        KillTween(secondTween_);
        KillTween(endCall_);
    }
    state_->Finish();
}

void NumberRollTween::KillTween(const std::shared_ptr<engine::Tween>& tween) {
    if (tween && tween->IsActive() && !tween->IsComplete()) tween->Kill(false);
}

}  // namespace pelorim
