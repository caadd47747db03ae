/*
 * Names dice faces and recycles reward-step records through a queue held per engine.
 */
#include "game/board/board_types.h"

#include "framework/core/engine_state.h"

namespace pelorim {

std::string_view DiceTypeName(DiceType type) {
    static constexpr std::string_view kNames[] = {"none",   "dice_1", "dice_2", "dice_3",
                                                  "dice_4", "dice_5", "dice_6", "dice_7",
                                                  "dice_8", "dice_9", "dice_B"};
    auto v = static_cast<int32_t>(type);
    // The range check guards the index: a cast value of 11 or -1 gives "none" instead of reading
    // outside the table.
    return v >= 0 && v <= kMaxDiceValue ? kNames[v] : kNames[0];
}

namespace {
struct GiftPoolHolder {
    std::deque<GiftPkgDataPtr> spares;
};
}  // namespace

std::deque<GiftPkgDataPtr>& GiftPkgDataPool::Spares() {
    return PerEngine<GiftPoolHolder>().spares;
}

GiftPkgDataPtr GiftPkgDataPool::Get() {
    auto& spares = Spares();
    if (spares.empty()) return std::make_shared<GiftPkgData>();
    // Moved out first, so pop_front destroys an emptied pointer and the record lives on.
    GiftPkgDataPtr record = std::move(spares.front());
    spares.pop_front();
    return record;
}

void GiftPkgDataPool::Release(GiftPkgDataPtr record) {
    // A null is dropped, which keeps Get from handing one out.
    if (record) Spares().push_back(std::move(record));
}

size_t GiftPkgDataPool::SpareCount() {
    return Spares().size();
}

}  // namespace pelorim
