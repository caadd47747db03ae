// NumberRollTween: rolls a displayed amount from a start to an end value, calling a formatting
// callback on every step; either in one even run (style 0) or slow-then-fast (style 1: the first
// fifth in 1 s, the rest in 0.5 s, then a 0.5 s rest before the completion). Created paused; the
// completion runs once, at the end or on Stop. Main thread only.
#pragma once

#include <any>
#include <functional>
#include <memory>

#include "engine/tween.h"
#include "game/data/reward_records.h"

namespace pelorim {

class NumberRollTween {
  public:
    using Format = std::function<void(CurrencyKind, double, const std::any&)>;
    static constexpr float CountUpSeconds = 0.5f;

    NumberRollTween(double beginValue, double endValue, Format num2string, CurrencyKind type,
                    std::any text, std::function<void()> complete, int32_t tweenStyle);
    NumberRollTween(const NumberRollTween&) = delete;
    NumberRollTween& operator=(const NumberRollTween&) = delete;
    ~NumberRollTween();

    void Play();
    void Stop();
    static void KillTween(const std::shared_ptr<engine::Tween>& tween);
    bool isFinished() const { return state_->isFinished; }

  private:
    // Shared with the tweens' callbacks, which may outlive this object.
    struct State {
        bool isFinished = false;
        std::function<void()> complete;
        void Finish() {
            if (isFinished) return;
            isFinished = true;
            if (complete) complete();
        }
    };
    std::shared_ptr<State> state_;
    std::shared_ptr<engine::Tween> firstTween_, secondTween_, endCall_;
    bool isStarted_ = false;
};

}  // namespace pelorim
