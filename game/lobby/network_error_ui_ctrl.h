// The network-error window: in the offline (weak-network) mode, asks the player once whether to
// keep reconnecting or carry on offline, with a box to remember the choice, and shows the live
// connection state refreshed once a second. The weak-network controller opens it (CtrlMsg
// OpenNetworkError) only with the weak-network switch on, which it is not as shipped; the choice is
// kept by NetworkErrorCtrl and NetworkErrorModel (framework/net). Main thread only.
#pragma once

#include <any>
#include <memory>

#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"

namespace pelorim {

namespace CS603_gameWindows {
class com_networkError;
}

class NetworkErrorModel;
class NetworkErrorUICtrl;

class NetworkErrorUI final : public BaseUI {
  public:
    static constexpr const char* Name = "NetworkErrorUI";

    NetworkErrorUI() : BaseUI(Name) {}

    void OnRefresh() override;
    CS603_gameWindows::com_networkError* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;

  private:
    void RefreshState();
    // Both buttons: the choice, the remember flag from the toggle, then the close.
    void Choose(bool autoReconnect);

    CS603_gameWindows::com_networkError* view_ = nullptr;
    NetworkErrorModel* model_ = nullptr;
    float refreshInterval_ = 1.0f;
    float sinceRefresh_ = 0;
};

class NetworkErrorUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "NetworkErrorUICtrl";

    void ChooseAutoReconnect();
    void ChooseOffline();
    const std::shared_ptr<NetworkErrorUI>& View() const { return view_; }

  protected:
    void OnInit() override {}
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    std::shared_ptr<NetworkErrorUI> view_;
};

}  // namespace pelorim
