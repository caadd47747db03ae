// Counts starts and login days once the save record is loaded, and announces a new day and a
// changed login-day count once the lobby is entered: the first start of a day queues
// CtrlMsg ModuleControlChanged, a changed login-day count queues CtrlMsg ServerSwitchesChanged
// (and sends CtrlMsg PreferencesReadyNotice at once); CtrlMsg LaunchEnterLobby sends what is
// queued, in order. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "framework/ui/base_ctrl.h"

namespace pelorim {

class LoginModel;

class PreferencesDataReadyCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "PreferencesDataReadyCtrl";

    void OnPreferencesReady(const std::any& arg = {});
    void FlushPending(const std::any& arg = {});
    const std::vector<uint32_t>& Pending() const { return pending_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    LoginModel* loginModel_ = nullptr;
    std::vector<uint32_t> pending_;
};

}  // namespace pelorim
