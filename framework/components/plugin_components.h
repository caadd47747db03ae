// Components that designers place on scene objects and templates; they work through the engine's
// hooks alone. Their settings are fields filled when placed: place them on an inactive object,
// fill the fields, then activate it, so that "when created" (Awake) sees the placed values.
#pragma once

#include <functional>

#include "engine/camera.h"
#include "engine/renderer.h"

namespace pelorim::ZephrinPlugin {

// Gives the object's mesh renderer the placed lightmap index when created (-1: leave it).
class CombineSubMesh : public engine::Component {
  public:
    int32_t lightmapIndex = -1;
    void Awake() override;
};

// Widens an orthographic camera's view to the background's width on screens narrower than it.
class Camera2dBGAdaptiveMB : public engine::Component {
  public:
    float backgroundWidth = 6.4f;
    void Start() override;
};

// Stretches the object's sprite over the main camera's whole view at `distance` in front of it.
class SpriteFullAdaptiveMB : public engine::Component {
  public:
    static constexpr int RenderQueue = 2980;
    float distance = 1;
    void Awake() override;

  private:
    engine::Ref<engine::SpriteRenderer> sprite_;
};

// Runs `taskFunc` with its object once `duration` seconds of scaled time have passed since it
// started (at once for 0). Disabling it stops and resets the count, which does not start again.
class EffectTaskMB : public engine::Component {
  public:
    float duration = 2;
    bool isFollowObj = true;  // kept for the designers; the component does not read it
    std::function<void(engine::GameObject*)> taskFunc;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    bool isCounting() const { return counting_; }

  private:
    void RunTask();
    bool counting_ = false;
    float elapsed_ = 0;
};

// Flies the object from `from` to `to` on a randomly bent arc in one second of scaled time, then
// destroys it 0.2 s after it arrives.
class RandomArcsMotionMB : public engine::Component {
  public:
    engine::Ref<engine::GameObject> from;
    engine::Ref<engine::GameObject> to;

    void Start() override;
    void Update() override;
    float verticalBend() const { return verticalBend_; }
    float horizontalBend() const { return horizontalBend_; }

  private:
    float verticalBend_ = 0;
    float horizontalBend_ = 0;
    float elapsed_ = 0;
    bool moving_ = false;
};

// Measures its sprite's footprint when it starts; two editor menu actions.
class PosSortingOrder2DMB : public engine::Component {
  public:
    float m_floorHeight = 0;

    void Start() override;
    // Sets the floor height to 0 and logs "ClearFloorHeight".
    void ClearFloorHeight();
    // Logs "DebugSortingOrder".
    void DebugSortingOrder();
    float halfWidth() const { return halfWidth_; }
    float halfHeight() const { return halfHeight_; }

  private:
    float halfWidth_ = 0;
    float halfHeight_ = 0;
    engine::Ref<engine::SpriteRenderer> sprite_;
};

// Keeps its object at `target`'s world position (when it starts and once a frame).
class FollowTransformMB : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    void Start() override { Follow(); }
    void Update() override { Follow(); }

  private:
    void Follow();
};

// Feeds a fill colour and phase to the object's mesh renderer through a property block.
class MPBFillColor : public engine::Component {
  public:
    engine::Color color;
    float phase = 0;

    // The shader property ids of "_FillColor" and "_FillPhase", looked up once.
    static int FillColorId();
    static int FillPhaseId();

    void Awake() override;
    void SetProperty(engine::Color c);
    void SetProperty(float p);
    void SetProperty(engine::Color c, float p);
    void ApplyPropertyBlock();
    void ApplyPropertyBlock(engine::Color c);
    void ApplyPropertyBlock(float p);
    void ApplyPropertyBlock(engine::Color c, float p);
    // Writes the placed colour and phase, then gives the block.
    void ApplyComponentPropertyBlock();
    const engine::MaterialPropertyBlock& propertyBlock() const { return block_; }

  private:
    engine::Ref<engine::MeshRenderer> renderer_;
    engine::MaterialPropertyBlock block_;
};

// Design aids whose drawing exists only in the editor: in a build they sit on objects and do
// nothing.
class AllBoxColliderGizmos : public engine::Component {};
class BoxColliderGizmos : public engine::Component {};
class CapsuleColliderGizmos : public engine::Component {};
class CubeGizmos : public engine::Component {};
class SphereColliderGizmos : public engine::Component {};
class GizmosHelper : public engine::Component {};
class DrawGizmosLineMB : public engine::Component {};
class DrawGizmosSphereMB : public engine::Component {};
class FixABShaderMB : public engine::Component {};

}  // namespace pelorim::ZephrinPlugin
