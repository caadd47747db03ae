/*
 * Builds a list of keys and blends between the two that surround a time. The constructor and both
 * factories insert through AddKey, which keeps the time order that the binary search in Evaluate
 * relies on.
 */
#include "engine/animation_curve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (auto& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

void AnimationCurve::AddKey(Keyframe k) {
    // Keys may come in any order; one with the time of an existing key goes in before it.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                               [](const Keyframe& a, float t) { return a.time < t; });
    keys_.insert(at, k);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, so dt scales them to the segment. EaseInOut(0, 0, 1,
    // 10) at 0.25 gives 0.15625 * 10 = 1.5625.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * dt * b.inTangent;
}

}  // namespace engine
