// The registry of the game's modules (models, view classes, controllers, view controllers), each
// found by its name and driven through Construct, Init, StartUp, ReadData, StartGame and Dispose.
// Every pass walks models, then controllers, then view controllers, each table in the order in
// which its names were first registered. Exceptions of a module are not caught: they end the pass.
// The tables hold the modules from registration until they are emptied at quit.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/mgr.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"
#include "framework/ui/base_ui_ctrl.h"

namespace pelorim {

// Names in first-registration order; registering a name again replaces the value in place.
template <class V>
class NamedTable {
  public:
    void Put(const std::string& name, V value) {
        if (auto it = index_.find(name); it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        index_.emplace(name, entries_.size());
        entries_.emplace_back(name, std::move(value));
    }
    const V* Find(const std::string& name) const {
        auto it = index_.find(name);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // By index: a step may look modules up; nothing registers during a pass.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (size_t i = 0; i < entries_.size(); ++i) fn(entries_[i].second);
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    size_t size() const { return entries_.size(); }

  private:
    std::vector<std::pair<std::string, V>> entries_;
    std::unordered_map<std::string, size_t> index_;
};

class ModuleMgr : public BaseMgr<ModuleMgr> {
  public:
    // A view class is kept as its type; nothing creates views through this table.
    using UIClass = const std::type_info*;

    void AddModel(const std::string& name, std::shared_ptr<BaseModel> model);
    void AddUI(const std::string& uiName, UIClass viewClass);
    void AddCtrl(const std::string& name, std::shared_ptr<BaseCtrl> ctrl);
    void AddUICtrl(const std::string& name, std::shared_ptr<BaseUICtrl> ctrl);

    // Null, with an error line naming the missing name, when absent.
    BaseModel* GetModel(const std::string& name) const;
    UIClass GetUI(const std::string& uiName) const;
    BaseCtrl* GetCtrl(const std::string& name) const;
    BaseUICtrl* GetUICtrl(const std::string& name) const;

    // The base step, then InitModule.
    void Init() override;
    // Construct of every model, of every enabled controller and view controller not in the
    // disabled-module list (those listed are switched off instead); then Init of every model,
    // controller and view controller.
    void InitModule();
    void StartUpAllModule();
    void AllModuleReadData();
    void AllModuleStartGame();
    // On: only a disabled, unconstructed module, which gets Construct, Init and StartUp.
    // Off: only an enabled, constructed module, which gets Dispose.
    void SetCtrlEnabled(const std::string& name, bool on);
    void SetUICtrlEnabled(const std::string& name, bool on);
    void RestartModel(const std::string& name);
    void RestartAllModel();
    // Models, controllers, then view controllers are disposed; the tables are emptied after.
    void DisposeAllModule();
    void DisposeAllModel();
    void DisposeAllCtrl();
    // The base step, then the four tables are dropped.
    void Dispose() override;

  private:
    static void SwitchEnabled(BaseCtrl* ctrl, bool on);

    NamedTable<std::shared_ptr<BaseModel>> models_;
    NamedTable<UIClass> uis_;
    NamedTable<std::shared_ptr<BaseCtrl>> ctrls_;
    NamedTable<std::shared_ptr<BaseUICtrl>> uiCtrls_;
};

}  // namespace pelorim
