// Set-up of the crash-reporting service. It stays off for any id that is empty or carries "No"
// (the shipped "NoUseThisID!" marker), and on every platform but Android and iOS.
#pragma once

#include <string>

namespace pelorim {

class CrashReporterSetup {
  public:
    static constexpr int SceneId = 3450;

    // What the service was configured with; `configured` stays false while it is off.
    struct State {
        std::string androidId, iosId;
        std::string channel, version, userId;
        bool configured = false;
        bool debugMode = false;
        bool reportErrorsAutomatically = false;
        bool exceptionHandlerOn = false;
        int sceneId = 0;
    };

    static void Configure(const std::string& channel, const std::string& version,
                          const std::string& userId);
    static void Init(const std::string& androidId, const std::string& iosId);
    static const State& Current();
};

}  // namespace pelorim
