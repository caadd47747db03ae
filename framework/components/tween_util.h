// TweenUtil: the framework's door to the tweening library.
#pragma once

#include <memory>

#include "engine/tween.h"

namespace pelorim {

class TweenUtil {
  public:
    static constexpr int TweenersCapacity = 1024;
    static constexpr int SequencesCapacity = 1024;

    // Default settings, capacity for 1,024 tweens and 1,024 sequences.
    static void Init();
    static void SetRecyclable(const std::shared_ptr<engine::Tween>& tween);
    // The point between `from` and `to` at the linear ease of (time - startTime) / duration,
    // held at the ends; a duration of 0 or less gives `to`.
    static engine::Vector3 LerpLinear(float time, float startTime, float duration,
                                      engine::Vector3 from, engine::Vector3 to);
    static std::shared_ptr<engine::Sequence> NewSequence() { return engine::Tweens::NewSequence(); }
    static void Append(const std::shared_ptr<engine::Sequence>& sequence,
                       const std::shared_ptr<engine::Tween>& tween);
    static void Play(const std::shared_ptr<engine::Sequence>& sequence);
};

}  // namespace pelorim
