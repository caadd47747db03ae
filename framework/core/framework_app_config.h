// The framework's copy of the app configuration, and the AES key and initialisation vector that
// the frame codec and the encrypted local files use. The secrets and the server's endpoints come
// from the deployment settings (see settings.h), never from literals in code.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelorim {

struct Settings;

// Marks the native-side objects the app configuration lists in one array: the channel, the core
// analytics SDK and the platform OS. The SDK bootstrap sorts them by their kind.
class ISDK {
  public:
    virtual ~ISDK() = default;
};

inline constexpr const char* kDefaultPackageName = "com.pelorim.dicegame";

struct FrameworkAppConfigTable {
    std::string AppName = "pel";
    std::string DisplayName = "Pelorim";
    std::string PackageName = kDefaultPackageName;
    std::string AesKey;
    std::string AesIV;
    // WebSocket base addresses, in order ("wss://" and a host name).
    std::vector<std::string> WsEndpoints;
    std::string ReleasePath = "/8006/";
    std::string DebugPath = "/8056/";
    std::string ServerHost;
    // Prefixes every native call name.
    std::string SecondProductCode = "pel";
    // "NoUseThisID!" keeps the crash reporter off.
    std::string CrashReporterAndroidId = "NoUseThisID!";
    std::string CrashReporterIosId = "NoUseThisID!";
    bool IsWeakNetworkEnabled = false;
    // The channel, core-SDK and platform-OS objects of this build, in order; a later object of a
    // kind replaces an earlier one.
    std::vector<std::shared_ptr<ISDK>> SdkObjects;
    // When false a platform channel answers the release build type without asking.
    bool QueryBuildType = true;
    // The desktop channel's simulated account answers (a test login, a verified phone, a rewarded
    // video, a bought subscription). Off unless a test setting turns them on, so that nothing
    // fake reaches a real account.
    bool SimulatedChannelAnswers = false;
    // Start-up hooks run by AppFacade; absent ones do nothing.
    std::function<void()> EnableHook;
    std::function<void()> SetupHook;
    std::function<void()> LaunchDoneHook;

    // Takes the AES key and IV, the endpoints (and the server host they name), the weak-network
    // switch and the simulated channel answers from the settings.
    void ApplySettings(const Settings& settings);
};

FrameworkAppConfigTable& FrameworkAppConfig();

// The AES key and IV (16 characters each), copied from FrameworkAppConfig when first used.
class CryptoKeys {
  public:
    static const std::string& Key();
    static const std::string& IV();
    // Replaces both, as the game's configuration set-up does before anything encrypts.
    static void Set(std::string key, std::string iv);
};

}  // namespace pelorim
