// A small application for framework tests, booted the way the game boots: entry, launcher,
// AppFacade::SetApplication, Init, Enable (managers registered, GlobalMgr::StartUp).
#pragma once

#include <functional>
#include <string>

#include "framework/app/zc_application.h"

namespace pelorim::test {

class TestApplication : public ZCApplication {
  public:
    // Null once the application has quit; otherwise made on first use as "[Application]" under
    // the frame root.
    static TestApplication* Instance();

    // Registers the managers; tests may add more after the framework's own.
    static inline std::function<void()> registerExtraManagers;

    int enableCount = 0;
    void Enable() override;
};

// The test application's main: configuration from development settings, then SetApplication.
void TestAppMain();
// Registers TestAppMain, hooks the entry to the engine and loads "0_Main".
void BootTestApplication();

}  // namespace pelorim::test
