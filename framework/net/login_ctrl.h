// The login: opens the connection, sends C2S_reg_login as soon as the socket is open and handles
// the reply: a server-imposed delay, a required or offered application update, an error, or
// success, after which the reply is stored (LoginModel, InfoModel, the session, the local
// caches), server settings go to the native channel, the game settings are brought up to date and
// the end of the login is announced on the controller bus (LoginSucceeded for the first login of
// the run, ReloginSucceeded for later ones).
//
// A login request that cannot be sent, and a reply with an error text, set the state
// SendLoginError and hand over to the reconnect path, so the login never waits on an open socket
// for an answer that will not come. The same code serves the offline login, in which the cached
// reply of an earlier login stands in for the server's. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"

namespace pelorim {

class LoginModel;
class InfoModel;

class LoginCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "LoginCtrl";
    static constexpr const char* kMustDelayErr = "RELOGIN MUST DELAY";
    static constexpr const char* kMustUpdateErr = "MUST UPDATE";

    static LoginCtrl* Instance();

    // An update prompt opened by this login is showing.
    bool isUpdatePending = false;
    // The login now running is not the first successful one of this run.
    bool isRelogin = false;
    // Accepted replies of this run.
    int32_t loginCount = 0;
    // Further names for the request's extra_fields (nothing fills it).
    std::optional<std::vector<std::string>> extraFields;
    // A server-imposed login delay is running; no login starts meanwhile.
    bool isDelayLogin = false;

    // Starts a connection whose completion sends the login request; true when one was started.
    bool ConnectLogin();
    // The start-up step before the first ConnectLogin.
    void PrepareLocalCache();
    void StartWeakNetworkLogin();
    void SendLogin(bool offline);
    void OnConnected();
    void OnLoginResp(const NetMessage& message);
    bool CheckApkUpdate(const std::shared_ptr<proto::S2C_reg_login>& reply);
    void HandleLoginData(const std::shared_ptr<proto::S2C_reg_login>& reply);
    void UpdateLoginModel(const proto::S2C_reg_login& reply);
    void FinishLogin();
    void OnDelayLoginEnd();

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddNetListener() override;
    void RemoveNetListener() override;

  private:
    static bool IsInWeakNetworkMode();
    // The request could not be sent or was refused: give the link to the reconnect path.
    void FailLogin();

    LoginModel* loginModel_ = nullptr;
    InfoModel* infoModel_ = nullptr;
};

}  // namespace pelorim
