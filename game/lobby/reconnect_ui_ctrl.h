// The reconnect window: tells the player that the game has no working link to the server, shows
// the live connection state (and, during a server-imposed login delay, a countdown) and offers a
// retry and a feedback button. It opens on every sign that the link is lost or cannot be made and
// closes on any login success. The connection logic itself is ReconnectCtrl's (framework/net);
// this is its window. Main thread only.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "framework/core/action.h"
#include "framework/net/net_state.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"

namespace pelorim {

namespace CS603_gameWindows {
class com_retry;
}

class ReconnectUICtrl;

class ReconnectUI final : public BaseUI {
  public:
    static constexpr const char* Name = "ReconnectUI";
    // How long one state must last, with the window open, before the second button page shows
    // and "network_error" is reported.
    static constexpr float kStatusDelay = 5.0f;

    ReconnectUI() : BaseUI(Name) {}

    void StartCountdown(int seconds);
    void HideCountdown();
    // "Error: Network error: {status text}, GameSence Shown: {loading screen open}".
    std::string ReportText() const;
    void OnRefresh() override;

    CS603_gameWindows::com_retry* View() const { return view_; }
    float Countdown() const { return countdown_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;

  private:
    void OnStatusTimer();
    ReconnectUICtrl* Owner() const;

    CS603_gameWindows::com_retry* view_ = nullptr;
    float countdown_ = 0;
    NetState lastState_ = NetState::None;
};

class ReconnectUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "ReconnectUICtrl";
    static constexpr float kConnectWatchdog = 10.0f;

    // The retry button: a new login unless a delay or a parse error makes it pointless.
    void Retry();
    // The feedback button: the channel's feedback form with the window's report.
    void SendFeedback();

    bool IsArmed() const { return armed_; }
    const std::shared_ptr<ReconnectUI>& View() const { return view_; }

    void Init() override;
    void Dispose() override;

  protected:
    void OnInit() override {}
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    void OnArm(const std::any& arg);
    void OnDisarm(const std::any& arg);
    void OnLoginMustDelay(const std::any& arg);
    void OnLoginDelayOver(const std::any& arg);
    void OnUpdatePanelClosed(const std::any& arg);
    void OnLinkLost(const std::any& arg);
    void StartWatchdog(const std::any& arg);
    void CancelWatchdog(const std::any& arg);
    void OnWatchdog();

    bool armed_ = true;
    std::shared_ptr<ReconnectUI> view_;
};

}  // namespace pelorim
