/*
 * Fills the name tables, walks them for the life steps and hands out modules by name. Registration
 * has to come before Init, because InitModule constructs and initialises just what the tables hold
 * at that moment. The start-up, read-data and start-game passes are separate calls left to the
 * owner. Lookups share one helper, and the two enable switches share one transition routine built
 * on those lookups.
 */
#include "framework/ui/module_mgr.h"

#include <algorithm>

#include "framework/core/app_const.h"
#include "framework/core/log_util.h"

namespace pelorim {

namespace {
bool IsDisabledByList(const std::string& name) {
    const auto& list = AppConst().DisabledModules;
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Returns the value by copy. In the shared-pointer tables that copy is a temporary handle, so the
// raw pointer a getter takes from it is borrowed: it stays good only while the table or another
// owner holds the module. A miss gives `V{}`, which is null for all four tables.
template <class V>
V Lookup(const NamedTable<V>& table, const std::string& name, const char* error) {
    const V* found = table.Find(name);
    if (!found) {
        LogUtil::LogError(std::string(error) + name);
        return V{};
    }
    return *found;
}
}  // namespace

// The model must not be null, since its name is set through the pointer before the handle moves
// into the table.
void ModuleMgr::AddModel(const std::string& name, std::shared_ptr<BaseModel> model) {
    model->SetModelName(name);
    models_.Put(name, std::move(model));
}

void ModuleMgr::AddUI(const std::string& uiName, UIClass viewClass) {
    uis_.Put(uiName, viewClass);
}

void ModuleMgr::AddCtrl(const std::string& name, std::shared_ptr<BaseCtrl> ctrl) {
    ctrl->SetModuleName(name);
    ctrls_.Put(name, std::move(ctrl));
}

void ModuleMgr::AddUICtrl(const std::string& name, std::shared_ptr<BaseUICtrl> ctrl) {
    ctrl->SetModuleName(name);
    uiCtrls_.Put(name, std::move(ctrl));
}

BaseModel* ModuleMgr::GetModel(const std::string& name) const {
    return Lookup(models_, name, "[ModuleMgr]No Have This Model ").get();
}

ModuleMgr::UIClass ModuleMgr::GetUI(const std::string& uiName) const {
    return Lookup(uis_, uiName, "[ModuleMgr] No Have this UI ");
}

BaseCtrl* ModuleMgr::GetCtrl(const std::string& name) const {
    return Lookup(ctrls_, name, "[ModuleMgr]No Have This Ctrl ").get();
}

BaseUICtrl* ModuleMgr::GetUICtrl(const std::string& name) const {
    return Lookup(uiCtrls_, name, "[ModuleMgr]No Have This UICtrl ").get();
}

void ModuleMgr::Init() {
    BaseMgr::Init();
    InitModule();
}

void ModuleMgr::InitModule() {
    // All models are constructed before the controllers, and every Construct ends before the first
    // Init, so an Init can look up modules that are already built.
    models_.ForEach([](auto& m) { m->Construct(); });
    auto constructEnabled = [](auto& c) {
        if (!c->IsEnable()) return;
        if (IsDisabledByList(c->ModuleName())) {
            // Only the flag is cleared, so a listed controller stays unconstructed and
            // SetCtrlEnabled can still bring it up later.
            c->SetIsEnable(false);
            return;
        }
        c->Construct();
    };
    ctrls_.ForEach(constructEnabled);
    uiCtrls_.ForEach(constructEnabled);
    models_.ForEach([](auto& m) { m->Init(); });
    ctrls_.ForEach([](auto& c) { c->Init(); });
    uiCtrls_.ForEach([](auto& c) { c->Init(); });
    LogUtil::Log("[ModuleMgr]InitModule");
}

void ModuleMgr::StartUpAllModule() {
    models_.ForEach([](auto& m) { m->StartUp(); });
    ctrls_.ForEach([](auto& c) { c->StartUp(); });
    uiCtrls_.ForEach([](auto& c) { c->StartUp(); });
    LogUtil::Log("[ModuleMgr]StartUpAllModule");
}

void ModuleMgr::AllModuleReadData() {
    models_.ForEach([](auto& m) { m->ReadData(); });
    ctrls_.ForEach([](auto& c) { c->ReadData(); });
    uiCtrls_.ForEach([](auto& c) { c->ReadData(); });
    LogUtil::Log("[ModuleMgr]AllModuleReadData");
}

void ModuleMgr::AllModuleStartGame() {
    models_.ForEach([](auto& m) { m->StartGame(); });
    ctrls_.ForEach([](auto& c) { c->StartGame(); });
    uiCtrls_.ForEach([](auto& c) { c->StartGame(); });
    LogUtil::Log("[ModuleMgr]AllModuleStartGame");
}

// A request that matches the present state does nothing. Switching on catches up with Construct,
// Init and StartUp but not with ReadData or StartGame. Switching on again after an off works only
// if Dispose left the module unconstructed.
void ModuleMgr::SwitchEnabled(BaseCtrl* ctrl, bool on) {
    if (!ctrl) return;
    if (on && !ctrl->IsEnable() && !ctrl->IsConstructed()) {
        ctrl->SetIsEnable(true);
        ctrl->Construct();
        ctrl->Init();
        ctrl->StartUp();
    } else if (!on && ctrl->IsEnable() && ctrl->IsConstructed()) {
        ctrl->Dispose();
        ctrl->SetIsEnable(false);
    }
}

void ModuleMgr::SetCtrlEnabled(const std::string& name, bool on) {
    // An unknown name is logged by the lookup and arrives here as null, which is ignored.
    SwitchEnabled(GetCtrl(name), on);
}

void ModuleMgr::SetUICtrlEnabled(const std::string& name, bool on) {
    SwitchEnabled(GetUICtrl(name), on);
}

void ModuleMgr::RestartModel(const std::string& name) {
    if (BaseModel* model = GetModel(name)) model->Restart();
}

void ModuleMgr::RestartAllModel() {
    models_.ForEach([](auto& m) { m->Restart(); });
}

void ModuleMgr::DisposeAllModule() {
    // Every module is disposed before any is freed: a controller's dispose may still read a
    // model (through a reference it or a facade kept).
    models_.ForEach([](auto& m) { m->Dispose(); });
    ctrls_.ForEach([](auto& c) { c->Dispose(); });
    uiCtrls_.ForEach([](auto& c) { c->Dispose(); });
    // The view class table is left alone: it holds type pointers, which need no dispose step.
    models_.Clear();
    ctrls_.Clear();
    uiCtrls_.Clear();
}

void ModuleMgr::DisposeAllModel() {
    models_.ForEach([](auto& m) { m->Dispose(); });
    models_.Clear();
}

void ModuleMgr::DisposeAllCtrl() {
    ctrls_.ForEach([](auto& c) { c->Dispose(); });
    uiCtrls_.ForEach([](auto& c) { c->Dispose(); });
    ctrls_.Clear();
    uiCtrls_.Clear();
}

// Drops the handles without calling Dispose on the modules; DisposeAllModule has to run earlier if
// they are to get that step.
void ModuleMgr::Dispose() {
    BaseMgr::Dispose();
    models_.Clear();
    uis_.Clear();
    ctrls_.Clear();
    uiCtrls_.Clear();
}

}  // namespace pelorim
