/*
 * Publishes the running model through an engine slot and rebuilds its two public collections in
 * OnReadData. Activities holds the rows in display order and Titles the texts; the two are joined
 * only by the `jump` string. A table row with another `jump` than those named here has no title,
 * so a reader must allow for a missing entry.
 */
#include "game/lobby/session_activity_model.h"

#include "framework/core/engine_state.h"
#include "game/data/player_facade.h"
#include "game/data/vo_tables.gen.h"
#include "game/shell/feature_switches.h"

namespace pelorim {

namespace {

// Returned by reference, so OnInit and OnDispose can write the slot.
ActivityModel*& ActivityModelSlot() {
    return EngineSlot<ActivityModel, ActivityModel*>();
}

// Makes a row for an entry that comes from a switch and not from the table. Only id and jump are
// set.
std::shared_ptr<const ShareConfigVO> MadeRow(int32_t id, const std::string& jump) {
    auto row = std::make_shared<ShareConfigVO>();
    row->id = id;
    row->jump = jump;
    return row;
}

}  // namespace

ActivityModel* ActivityModel::Instance() {
    return ActivityModelSlot();
}

void ActivityModel::OnInit() {
    ActivityModelSlot() = this;
}

void ActivityModel::OnDispose() {
    // Clears the slot only if it still points here, so disposing an older model does not drop a
    // newer one.
    if (ActivityModelSlot() == this) ActivityModelSlot() = nullptr;
}

bool ActivityModel::HasShareVoByJump(const std::string& jump) const {
    // The match is exact, including case.
    for (const auto& row : ShareConfigVOModel::Instance()->GetVOList())
        if (row && row->jump == jump) return true;
    return false;
}

void ActivityModel::OnReadData() {
    const FeatureSwitchesTable& switches = FeatureSwitches();
    // Leaves before anything is cleared, so earlier contents stay.
    if (!switches.ActivityListOn) return;
    Titles.clear();
    if (switches.CheckInActivityOn)
        Titles["CheckIn"] = PlayerFacade::Instance()->IsGiftsSwitchOn()
                                ? "Daily Check in Activity To Win $1 Cash"
                                : "Daily Check in Activity To Win 18000 Diamonds";
    if (switches.InviteOn) Titles["Invite"] = "Rewards Activity To Invite Friends";
    static constexpr std::pair<const char*, const char*> kShareTitles[] = {
        {"Facebook", "Follow Facebook HomePage to Participate in the Lucky Draw"},
        {"Instagram", "Follow Instagram HomePage to Join Activities to Win Rewards"},
        {"Twitter", "Follow Twitter HomePage to Participate in Rewards Activites"},
        {"Youtube", "Subscribe to Youtube Channel to join Rewards Activites"},
    };
    // A share title is added only when the table has a row for it.
    for (const auto& [jump, title] : kShareTitles)
        if (HasShareVoByJump(jump)) Titles[jump] = title;

    Activities.clear();
    if (switches.CheckInActivityOn) Activities.push_back(MadeRow(CheckInRowId, "CheckIn"));
    if (switches.InviteOn) Activities.push_back(MadeRow(InviteRowId, "Invite"));
    // Table order is kept and null rows are left out, so readers find no null entries.
    for (const auto& row : ShareConfigVOModel::Instance()->GetVOList())
        if (row) Activities.push_back(row);
}

}  // namespace pelorim
