// Bringing the session back after the link is lost. Socket closes and failures, the native side's
// network-back notice, the return from the background and a periodic check (every 10 s on the
// scaled clock, from the first showing of the lobby) lead to a new login (LoginCtrl::ConnectLogin)
// after a wait of 1 s that doubles from the second attempt on, up to 60 s: 1, 2, 4, 8, 16, 32, 60,
// 60, ... The waits grow across failed attempts (a connection that never opened, a login the
// server refused) and start again at 1 s after an accepted login or a handler that resets them.
//
// Nothing is scheduled while the application is paused, the socket is connected, the network is
// down, a server-imposed login delay runs, or an attempt is already scheduled. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "framework/core/timer.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"

namespace pelorim {

class ReconnectCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "ReconnectCtrl";
    static constexpr float kMaxRetryDelay = 60.0f;

    static ReconnectCtrl* Instance();

    // An attempt is scheduled.
    bool isAutoReConnecting = false;
    int32_t attemptCount = 0;
    float retryDelay = 1.0f;
    float checkInterval = 10.0f;

    void AutoReConnectLogin();
    void ResetBackoff();
    void RetryLogin();

    void OnNetworkConnected(const std::any& arg);
    void OnAppResume(const std::any& arg);
    void OnNetClosed(const std::any& arg);
    void OnNetException(const std::any& arg);
    void StartPeriodicCheck(const std::any& arg);
    void OnPeriodicCheck(TimerRecord& record);

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    void StopPeriodicCheck();

    TimerRecordPtr checkLoop_;
};

// The player's choice in the network-error window, for the run only.
class NetworkErrorModel final : public BaseModel {
  public:
    static constexpr const char* Name = "NetworkErrorModel";
    bool isRememberChoice = false;
    bool isAutoReconnect = true;

  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

class NetworkErrorCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "NetworkErrorCtrl";
    static NetworkErrorCtrl* Instance();

    void EnableAutoReconnect();
    void DisableAutoReconnect();
    NetworkErrorModel* Model() const { return model_; }

  protected:
    void OnInit() override;
    void OnDispose() override;

  private:
    void SetAutoReconnect(bool on);
    NetworkErrorModel* model_ = nullptr;
};

}  // namespace pelorim
