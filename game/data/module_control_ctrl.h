// Daily use limits of features. Each feature has a key, a row key of the `ModuleControl` table
// that says whether it is closed and how many uses a day it has (a separate count on the first
// login day). The counters live in the save record (`moduleControlDict`), so they travel to the
// server with it, and are cleared when a login on a new day announces GameCtrlMsg::NewDay.
//
// A key without a row is never closed and has no limit (-1); its uses are still counted. A key
// without a counter is always usable, so a limit of 0 still allows the first use. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "framework/ui/base_ctrl.h"

namespace pelorim {

class LoginModel;
class ModuleControlVOModel;
class PreferencesMgr;

class ModuleControlCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "ModuleControlCtrl";

    // The controller between its Init and its Dispose; null otherwise.
    static ModuleControlCtrl* Instance();

    bool IsClosed(const std::string& key) const;
    int32_t GetLimit(const std::string& key) const;
    int32_t GetUseCount(const std::string& key) const;
    bool CanUse(const std::string& key, bool force = false) const;
    // Counts one use; false (and nothing counted) when an unforced use is not allowed. The use
    // that reaches the limit announces GameCtrlMsg::ModuleLimitReached with the key. A forced use
    // is counted past the limit and for a closed key.
    bool Use(const std::string& key, bool force = false);
    void OnNewDay(const std::any& ignored);

  protected:
    void OnInit() override;
    void OnStartUp() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    LoginModel* loginModel_ = nullptr;
    PreferencesMgr* preferencesMgr_ = nullptr;
    ModuleControlVOModel* table_ = nullptr;
};

}  // namespace pelorim
