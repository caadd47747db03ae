// Start-up of the three native-side objects: the platform OS, the channel (with its callback
// receiver, channel type and release flag) and the core analytics SDK, in that order, each on its
// bracket-named object under the framework root. The objects come from the SDK list of the
// framework's copy of the app configuration; a kind the list lacks gets its Android object.
#pragma once

#include <memory>
#include <vector>

#include "framework/core/framework_app_config.h"

namespace pelorim {

class BaseChannel;
class BaseCoreSDK;
class BasePlatformOS;

class SDKBootstrap {
  public:
    // The objects sorted out of an SDK list: a later object of a kind replaces an earlier one.
    struct Choice {
        std::shared_ptr<BasePlatformOS> platformOS;
        std::shared_ptr<BaseChannel> channel;
        std::shared_ptr<BaseCoreSDK> coreSdk;
    };

    // Before the framework starts; the three holders have nothing to do yet.
    static void PreInit();
    // Sorts FrameworkAppConfig().SdkObjects, then initialises the platform OS, the channel and
    // the core SDK with the choices (a missing one gets the holder's default), then installs the
    // channel's answers.
    static void Init();
    // The framework's questions to the channel: network reachability (NetConst), the device
    // language (LanguageUtil) and the vibration (VibrationSetting).
    static void InstallChannelAnswers();
    static Choice Sort(const std::vector<std::shared_ptr<ISDK>>& objects);

    // An iOS build: the iOS channel, platform OS and core SDK. (An Android build lists its
    // channel only; the platform OS and core SDK are then the Android defaults.)
    static std::vector<std::shared_ptr<ISDK>> IosSdkObjects();
    // A desktop run: the base channel, the Windows platform OS and the base core SDK.
    static std::vector<std::shared_ptr<ISDK>> DesktopSdkObjects();
};

}  // namespace pelorim
