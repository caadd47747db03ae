// Small effect components for scene objects: a particle effect that keeps real time, a position
// shake along a curve, and the footprint of an isometric sprite.
#pragma once

#include <memory>

#include "engine/animation_curve.h"
#include "engine/object.h"

namespace engine {
class ParticleSystem;
}

namespace pelorim {

// Steps the object's particle system by real time, so the effect plays at normal speed whatever
// the game's time scale.
class ParticaleUnscaledTime : public engine::Component {
  public:
    void Start() override;
    void Update() override;

  private:
    engine::Ref<engine::ParticleSystem> particle_;
    double lastRealTime_ = 0;
};

// The shake curve asset: over time 0 to 1; new assets rise flat from (0, 0) to (1, 1).
struct ShakePositionData {
    engine::AnimationCurve shakeCurve = engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
};

// Shakes the object's local position along `direction` (in its own axes) by the curve times
// `magnitude`, over `duration` seconds of scaled time, stepping at the end of each frame; ends
// back at the start position. Disabling the component ends a running shake there too.
class ShakePosition : public engine::Component {
  public:
    std::shared_ptr<ShakePositionData> shakeData;
    engine::Vector3 direction{1, 0, 0};
    float duration = 0.5f;
    float magnitude = 0.5f;

    // Starts a shake unless one runs or there is no curve asset.
    void Shake();
    bool isShaking() const { return shaking_; }

    void OnDisable() override { StopShake(); }

  private:
    // One step; false once the shake is over.
    bool Step();
    void StopShake();

    bool shaking_ = false;
    int hook_ = 0;
    engine::Vector3 start_;
    engine::Vector3 worldDirection_;
    float elapsed_ = 0;
};

// Measures its sprite's footprint when it starts; the floor line it draws exists in the editor
// only.
class IsometricStaticObject : public engine::Component {
  public:
    float m_floorHeight = 0;

    void Start() override;
    float halfHeight() const { return halfHeight_; }
    float halfWidth() const { return halfWidth_; }

  private:
    float halfHeight_ = 0;
    float halfWidth_ = 0;
};

}  // namespace pelorim
