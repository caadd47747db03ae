// The development application of the desktop host: the framework's managers and the connection
// and login modules, without the game. After start-up it logs in against the configured game
// server; once the login is done it logs the server's time, and the heartbeat keeps the session
// alive until the host quits.
#pragma once

#include "framework/app/zc_application.h"

namespace pelorim::dev {

class DevApplication : public ZCApplication {
  public:
    // Null once the application has quit; otherwise made on first use under the frame root.
    static DevApplication* Instance();

    void Enable() override;

  private:
    void RegisterManagers();
    void RegisterModules();
    void StartLogin();
};

// The application's main: configuration from the settings, then SetApplication.
void DevAppMain();

}  // namespace pelorim::dev
