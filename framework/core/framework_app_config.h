// The framework's copy of the app configuration, and the AES key and initialisation vector that
// the frame codec and the encrypted local files use. The secrets and the server's endpoints come
// from the deployment settings (see settings.h), never from literals in code.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pelorim {

struct Settings;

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
    // When false a platform channel answers the release build type without asking.
    bool QueryBuildType = true;
    // Start-up hooks run by AppFacade; absent ones do nothing.
    std::function<void()> EnableHook;
    std::function<void()> SetupHook;
    std::function<void()> LaunchDoneHook;

    // Takes the AES key and IV, the endpoints (and the server host they name) and the
    // weak-network switch from the settings.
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
