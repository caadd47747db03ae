/*
 * Decides whether a feature may be used and counts its uses, joining the configuration table, the
 * login record and the saved counters. The pointers are filled in two steps, the login model in
 * OnInit and the other two in OnStartUp. Before that the queries answer openly (not closed, limit
 * -1, count 0), while Use refuses because it has nowhere to count.
 */
#include "game/data/module_control_ctrl.h"

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/game_msg_ids.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

ModuleControlCtrl*& InstanceSlot() {
    return EngineSlot<ModuleControlCtrl, ModuleControlCtrl*>();
}

}  // namespace

ModuleControlCtrl* ModuleControlCtrl::Instance() {
    return InstanceSlot();
}

void ModuleControlCtrl::OnInit() {
    InstanceSlot() = this;
    // Null if the model is missing or of another type; GetLimit then takes the ordinary daily
    // count.
    loginModel_ = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
}

void ModuleControlCtrl::OnStartUp() {
    preferencesMgr_ = PreferencesMgr::Instance();
    table_ = ModuleControlVOModel::Instance();
}

void ModuleControlCtrl::OnDispose() {
    // Clears the slot only if it still holds this controller, so one that has since taken its
    // place stays reachable.
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
    loginModel_ = nullptr;
    preferencesMgr_ = nullptr;
    table_ = nullptr;
}

void ModuleControlCtrl::AddListener() {
    Subscriptions() += CtrlMsgDispatcher::Instance()->Subscribe(
        GameCtrlMsg::NewDay, Listener<std::any>(this, &ModuleControlCtrl::OnNewDay));
}

bool ModuleControlCtrl::IsClosed(const std::string& key) const {
    return table_ && table_->HasKey(key) && table_->GetVO(key)->isClose;
}

int32_t ModuleControlCtrl::GetLimit(const std::string& key) const {
    if (!table_ || !table_->HasKey(key)) return -1;
    std::shared_ptr<const ModuleControlVO> row = table_->GetVO(key);
    const bool firstDay = loginModel_ && loginModel_->loginDays == 1;
    return firstDay ? row->newUseCount : row->useCount;
}

int32_t ModuleControlCtrl::GetUseCount(const std::string& key) const {
    if (!preferencesMgr_) return 0;
    const auto& counters = preferencesMgr_->GetModuleControlDict();
    auto it = counters.find(key);
    return it == counters.end() ? 0 : it->second;
}

bool ModuleControlCtrl::CanUse(const std::string& key, bool force) const {
    if (force) return true;
    if (IsClosed(key)) return false;
    if (!preferencesMgr_) return true;
    const auto& counters = preferencesMgr_->GetModuleControlDict();
    auto it = counters.find(key);
    if (it == counters.end()) return true;
    const int32_t limit = GetLimit(key);
    // With a limit of 3, a counter of 2 still allows a use and a counter of 3 refuses it.
    return limit == -1 || it->second < limit;
}

bool ModuleControlCtrl::Use(const std::string& key, bool force) {
    if (!preferencesMgr_) return false;
    if (!force && !CanUse(key, false)) return false;
    // A key used for the first time gets a counter of 0 here, which the next line raises to 1.
    int32_t& counter = preferencesMgr_->GetModuleControlDict()[key];
    ++counter;
    const int32_t count = counter;
    preferencesMgr_->SaveModuleControlDict();
    // Equality keeps the message to the use that lands on the limit: with a limit of 3 the third
    // use announces it. An unlimited key has -1, which no count matches.
    if (!force && count == GetLimit(key))
        CtrlMsgDispatcher::Instance()->Dispatch(GameCtrlMsg::ModuleLimitReached, std::any(key));
    return true;
}

void ModuleControlCtrl::OnNewDay(const std::any&) {
    if (!preferencesMgr_) return;
    preferencesMgr_->GetModuleControlDict().clear();
    preferencesMgr_->SaveModuleControlDict();
}

}  // namespace pelorim
