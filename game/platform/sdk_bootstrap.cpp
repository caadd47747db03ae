#include "game/platform/sdk_bootstrap.h"

#include "framework/components/vibration_setting.h"
#include "framework/core/language_util.h"
#include "framework/core/net_const.h"
#include "framework/net/channel.h"
#include "game/platform/channel_android.h"
#include "game/platform/channel_ios.h"
#include "game/platform/platform_os.h"
#include "game/platform/sdk_core.h"

namespace pelorim {

void SDKBootstrap::PreInit() {
    PlatformOSMgr::PreInit();
}

SDKBootstrap::Choice SDKBootstrap::Sort(const std::vector<std::shared_ptr<ISDK>>& objects) {
    Choice choice;
    for (const std::shared_ptr<ISDK>& object : objects) {
        if (!object) continue;
        if (auto os = std::dynamic_pointer_cast<BasePlatformOS>(object))
            choice.platformOS = std::move(os);
        else if (auto channel = std::dynamic_pointer_cast<BaseChannel>(object))
            choice.channel = std::move(channel);
        else if (auto core = std::dynamic_pointer_cast<BaseCoreSDK>(object))
            choice.coreSdk = std::move(core);
    }
    return choice;
}

void SDKBootstrap::Init() {
    Choice choice = Sort(FrameworkAppConfig().SdkObjects);
    // A kind the list lacks gets the Android object: off Android its calls fail softly.
    PlatformOSMgr::Init(std::move(choice.platformOS));
    Channel::Init(choice.channel ? std::move(choice.channel) : std::make_shared<AndroidChannel>());
    CoreSDK::Init(choice.coreSdk ? std::move(choice.coreSdk) : std::make_shared<AndroidCoreSDK>());
    InstallChannelAnswers();
}

void SDKBootstrap::InstallChannelAnswers() {
    // Each asks the channel active at the moment of the question.
    NetConst().NetAvailableAnswer = [] { return Channel::Current().isNetworkAvailable(); };
    LanguageUtil::SetChannelLanguage([] { return Channel::Current().lang(); });
    VibrationSetting::SetChannelVibrate([](int64_t milliseconds, int32_t amplitude) {
        Channel::Current().vibrate(milliseconds, amplitude);
    });
}

std::vector<std::shared_ptr<ISDK>> SDKBootstrap::IosSdkObjects() {
    return {std::make_shared<iOSChannel>(), std::make_shared<iOSPlatformOS>(),
            std::make_shared<iOSCoreSDK>()};
}

std::vector<std::shared_ptr<ISDK>> SDKBootstrap::DesktopSdkObjects() {
    return {std::make_shared<BaseChannel>(), std::make_shared<WindowsPlatformOS>(),
            std::make_shared<BaseCoreSDK>()};
}

}  // namespace pelorim
