// TickMgr: callback lists run once a frame, once in the late pass and once per fixed step.
//
// The plain list runs first in the frame hook, then the `Frame` levels; the late hook runs the
// `LateFrame` levels and the fixed-step hook the `FixedStep` levels. A phase has ten levels,
// run from 0 to 9; a priority above 9 counts as 9, a negative one is refused.
//
// Changes made by a callback during a pass: lists are walked by index while the index is below
// the list's current length, so an action appended to the list being walked runs in the same
// pass, and removing an action that comes before the current one makes the walk skip the next
// one. A level emptied during its own pass ends that level's walk.
// A failing action is logged and the pass goes on. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/action.h"
#include "framework/core/mgr.h"

namespace pelorim {

enum class TickPhase : int32_t { Frame = 1, LateFrame = 2, FixedStep = 3 };

class TickMgr final : public BaseMonoMgr<TickMgr> {
  public:
    static constexpr int PriorityLevels = 10;

    // The plain list: append / remove the first occurrence.
    void Add(Action action);
    void Remove(const Action& action);
    // A level of a phase. Throws std::invalid_argument for an unknown phase and
    // std::out_of_range for a negative priority.
    void Add(Action action, TickPhase phase, int priority);
    void Remove(const Action& action, TickPhase phase, int priority);

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    using List = std::vector<Action>;
    using Slots = std::array<std::shared_ptr<List>, PriorityLevels>;

    std::shared_ptr<List>& Slot(TickPhase phase, int priority);
    void RunPhase(TickPhase phase);
    static void RunGuarded(const Action& action);

    List plain_;
    std::array<Slots, 3> phases_;
};

}  // namespace pelorim
