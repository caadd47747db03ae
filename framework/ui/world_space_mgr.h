// WorldSpaceMgr: owns "[WorldSpace]", under which world objects may be parented, and an optional
// world mask that it shows or hides.
#pragma once

#include "engine/object.h"
#include "framework/core/mgr.h"

namespace pelorim {

class WorldSpaceMgr : public BaseMonoMgr<WorldSpaceMgr> {
  public:
    // Makes "[WorldSpace]", records it and parents it under the frame root.
    void Init() override;
    // Parents the object under "[WorldSpace]", keeping its local placement.
    void In(engine::GameObject* obj);
    void SetWorldMask(engine::GameObject* mask) { worldMask_ = mask; }
    // Does nothing while no mask is set.
    void SetWorldMaskActive(bool active);
    engine::GameObject* WorldSpace() const { return worldSpace_.get(); }
    void OnDestroy() override;

  private:
    engine::Ref<engine::GameObject> worldSpace_;
    engine::Ref<engine::GameObject> worldMask_;
};

}  // namespace pelorim
