// A curve over time made of keys with tangents, evaluated by cubic Hermite interpolation between
// neighbouring keys and held flat before the first and after the last key.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The curve from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    void AddKey(Keyframe k);
    const std::vector<Keyframe>& keys() const { return keys_; }

  private:
    std::vector<Keyframe> keys_;  // ordered by time
};

}  // namespace engine
