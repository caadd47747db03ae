// The static front door of the framework: it holds the application object and the logged-in
// user's session, and offers restart and quit.
#pragma once

#include <memory>

#include "engine/object.h"
#include "framework/kernel/session.h"

namespace pelorim {

class ZCApplication;

class AppFacade {
  public:
    // Stores the application object, then runs its Init, then its Enable.
    static void SetApplication(ZCApplication* app);
    static ZCApplication* Application();
    static void Restart();
    static void Quit();

    // The app configuration's start-up hooks; an absent one does nothing.
    static void InvokeEnableHook();
    static void InvokeSetupHook();
    static void InvokeLaunchDoneHook();

    static const std::shared_ptr<UserSession>& Session();
    static void SetSession(std::shared_ptr<UserSession> session);
};

}  // namespace pelorim
