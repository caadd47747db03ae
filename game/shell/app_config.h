// The game's app configuration and its copy into the framework. The secrets and the server
// addresses are deployment settings (framework/core/settings.h: the file named by
// PELORIM_SETTINGS, else the development file), never literals; everything else is fixed at build
// time. `AppConfigSetup::Run` runs once at the very start of the game's entry, before the
// application object exists; from then on the framework reads only its copy.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/framework_app_config.h"

namespace pelorim {

struct Settings;

struct AppConfigRecord {
    // "wss://" and a host of the game server's domain, from the settings.
    std::vector<std::string> ServerUrls;
    bool UseWeakNetwork = false;
    // The channel, core-SDK and platform-OS objects the SDK bootstrap sorts; empty here, filled
    // by the build's host from the platform layer (the bootstrap's desktop or phone lists).
    std::vector<std::shared_ptr<ISDK>> SdkObjects;
    // When false the Android channel answers build type 3 without asking the native side.
    bool QueryBuildType = true;
    std::string ProductCode = "pel";
    std::string PackageId = "com.orvantagames.pel";
    // 16 characters each, from the settings.
    std::string AesKey;
    std::string AesIv;
    std::string ReleasePath = "/8006/";
    std::string DebugPath = "/8056/";
    std::string NativeCallPrefix = "pel";
    // The "NoUseThisID!" marker keeps the crash reporter off.
    std::string CrashReportAndroidId = "NoUseThisID!5d1c0e7a93";
    std::string CrashReportIosId = "NoUseThisID!";
    // Test setting: the desktop channel's simulated account answers, from the settings.
    bool SimulatedChannelAnswers = false;

    // The record of a build: the fixed values above with the settings' server addresses, key,
    // initialisation vector, weak-network switch and simulated channel answers.
    static AppConfigRecord FromSettings(const Settings& settings);

    // Hooks; as shipped they do nothing.
    static void PreLaunch() {}
    static void OnEnable() {}
    static void OnSetup() {}
    static void OnLaunchDone() {}
};

// The game's configuration of this engine (filled from the current settings on first use).
AppConfigRecord& AppConfig();

class AppConfigSetup {
  public:
    // CopyConfig, CopyPackageId, CopyKeys, CopyFeatureSwitches.
    static void Run();
    static void CopyConfig();
    static void CopyPackageId();
    static void CopyKeys();
    // The feature switches the connection and the game data read, from the game's table.
    static void CopyFeatureSwitches();
};

class BuildVersionStamp {
  public:
    static constexpr const char* kConfigVersion = "20210219180455";
    // The shipped tables' version, as both the built-in and the current configuration version.
    static void Run();
};

}  // namespace pelorim
