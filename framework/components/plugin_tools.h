// Tools of the plug-in folder: centring a root on its renderers, one box collider for a whole
// tree, and a step-by-step follow.
#pragma once

#include "engine/geometry.h"
#include "engine/object.h"

namespace pelorim::ZephrinPlugin {

struct CenterRootPosSubObj {
    // Moves the root's origin to the centre of its renderers' combined bounds while its direct
    // children keep their places (exactly so for a root without rotation or scale).
    static void Center(engine::GameObject* root);
};

struct CombineSubCollider {
    // Replaces every collider of the root and its active descendants (destroyed at once) by one
    // box collider on the root around all their renderers.
    static void Combine(engine::GameObject* root);
};

// Follows one motion: each step adds the frame's share of `duration` to the progress. Make a new
// one to start again.
class SmoothFollow {
  public:
    engine::Vector3 LerpStep(engine::Vector3 from, engine::Vector3 to, float duration);
    engine::Vector3 LerpStepUnclamped(engine::Vector3 from, engine::Vector3 to, float duration);
    float progress() const { return progress_; }

  private:
    void Advance(float duration);
    float progress_ = 0;
};

}  // namespace pelorim::ZephrinPlugin
