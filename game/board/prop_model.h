// PropModel: the player's prop inventory (Universal, Skip, Bomb). The counts belong to the
// player's save record (`props`, kept and uploaded by PreferencesMgr), so they outlive a game and
// a reinstall; every change goes through this model, which saves the whole map after it.
// Registered under "PropModel". Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/core/subscription.h"
#include "framework/ui/base_model.h"
#include "game/data/shared_records.h"

namespace pelorim {

class PropModel final : public BaseModel {
  public:
    static constexpr const char* Name = "PropModel";
    static constexpr PropType kAllProps[] = {PropType::Universal, PropType::Skip, PropType::Bomb};

    // Gives every prop kind the inventory lacks an entry of 0 (saving when it added any).
    void EnsureAllProps();
    // Adds each count, then saves once.
    void AddProps(const std::map<PropType, int32_t>& props);
    // False at 0 or below; otherwise one fewer, saved.
    bool UseProp(PropType type);
    int32_t GetPropCount(PropType type) const;
    // The Name of the first row of the PropName table with that PropType, or the empty text.
    std::string GetPropName(PropType type) const;

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    // EnsureAllProps as a priority listener of the scene being shown (CtrlMsg 10).
    void AddListener() override;
    void RemoveListener() override;

  private:
    Subscription showScene_;
};

}  // namespace pelorim
