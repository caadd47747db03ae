// Keeps the WebSocket session alive and the server clock in step: from the moment the socket opens
// it sends C2S_heartbeat every heartbeat interval (6 s), but only once the previous one has been
// answered, so at most one is outstanding; each good S2C_heartbeat carries the server's time. The
// login reply's "now" sets the server time too; a reply without its time leaves the clock alone.
// The loop runs on the unscaled clock, so a time scale of 0 does not stop it. Main thread only.
#pragma once

#include <any>

#include "framework/core/timer.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"

namespace pelorim {

class LoginModel;

class HeartBeatCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "HeartBeatCtrl";
    // When true, a tick that finds the last heartbeat unanswered (or cannot send) stops the loop
    // and closes the connection. Nothing sets it.
    static inline bool CloseOnMissedHeartbeat = false;

    static HeartBeatCtrl* Instance();

    HeartBeatCtrl();

    bool isAnswered = true;

    void StartHeartbeat(const std::any& arg);
    void StopHeartbeat(const std::any& arg);
    void OnHeartbeatTick(TimerRecord& record);
    void OnHeartbeatResp(const NetMessage& message);
    void SyncServerTimeFromLogin(const std::any& arg);
    void ApplyServerTime(int64_t seconds);
    bool SendHeartbeat();
    bool IsLoopRunning() const;

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void AddNetListener() override;

  private:
    void StopLoop();

    LoginModel* loginModel_ = nullptr;
    proto::C2S_heartbeat heartbeat_;
    TimerRecordPtr loop_;
};

}  // namespace pelorim
