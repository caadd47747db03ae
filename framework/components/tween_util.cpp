#include "framework/components/tween_util.h"

namespace pelorim {

void TweenUtil::Init() {
    // The capacity goes on the initialisation result and once more directly, so that it holds
    // whichever the library reads.
    engine::Tweens::Init().SetCapacity(TweenersCapacity, SequencesCapacity);
    engine::Tweens::SetTweensCapacity(TweenersCapacity, SequencesCapacity);
}

void TweenUtil::SetRecyclable(const std::shared_ptr<engine::Tween>& tween) {
    if (tween) tween->SetRecyclable(true);
}

engine::Vector3 TweenUtil::LerpLinear(float time, float startTime, float duration,
                                      engine::Vector3 from, engine::Vector3 to) {
    if (duration <= 0) return to;
    return engine::Tweens::Lerp(from, to, (time - startTime) / duration, engine::Ease::Linear);
}

void TweenUtil::Append(const std::shared_ptr<engine::Sequence>& sequence,
                       const std::shared_ptr<engine::Tween>& tween) {
    if (sequence) sequence->Append(tween);
}

void TweenUtil::Play(const std::shared_ptr<engine::Sequence>& sequence) {
    if (sequence) sequence->Play();
}

}  // namespace pelorim
