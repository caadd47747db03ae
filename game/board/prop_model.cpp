/*
 * Works directly on the prop map that PreferencesMgr hands out by reference, so this model holds
 * no counts of its own. Changes are made in that map first and SaveProps follows. A kind without
 * an entry reads as 0 and cannot be used.
 */
#include "game/board/prop_model.h"

#include "framework/core/dispatchers.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_prop_name.gen.h"

namespace pelorim {

void PropModel::AddListener() {
    showScene_ = CtrlMsgDispatcher::Instance()->SubscribePriority(
        CtrlMsg::LaunchShowScene,
        Listener<std::any>(this, [this](const std::any&) { EnsureAllProps(); }));
}

void PropModel::RemoveListener() {
    showScene_.Reset();
}

void PropModel::EnsureAllProps() {
    auto* prefs = PreferencesMgr::Instance();
    PropCounts& props = prefs->GetProps();
    bool added = false;
    for (PropType type : kAllProps) {
        // Tests for the entry, not the number: a kind already used down to 0 is left alone and
        // causes no save.
        if (props.count(type) == 0) {
            props[type] = 0;
            added = true;
        }
    }
    if (added) prefs->SaveProps();
}

void PropModel::AddProps(const std::map<PropType, int32_t>& add) {
    auto* prefs = PreferencesMgr::Instance();
    PropCounts& props = prefs->GetProps();
    // A kind without an entry starts from 0 here, so adding 2 to a missing Bomb gives 2.
    for (const auto& [type, count] : add) props[type] += count;
    prefs->SaveProps();
}

bool PropModel::UseProp(PropType type) {
    auto* prefs = PreferencesMgr::Instance();
    PropCounts& props = prefs->GetProps();
    auto it = props.find(type);
    // A lookup with find adds no entry when the use is refused. From a count of 1 the first call
    // succeeds and leaves 0, the second returns false.
    if (it == props.end() || it->second <= 0) return false;
    --it->second;
    prefs->SaveProps();
    return true;
}

int32_t PropModel::GetPropCount(PropType type) const {
    const PropCounts& props = PreferencesMgr::Instance()->GetProps();
    auto it = props.find(type);
    return it == props.end() ? 0 : it->second;
}

std::string PropModel::GetPropName(PropType type) const {
    for (const auto& row : PropNameVOModel::Instance()->GetVOList())
        if (row->PropType == static_cast<int32_t>(type)) return row->Name;
    return "";
}

}  // namespace pelorim
