#include "game/platform/sdk_bootstrap.h"

#include "framework/net/channel.h"
#include "game/platform/platform_os.h"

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
    PlatformOSMgr::Init(std::move(choice.platformOS));
    Channel::Init(std::move(choice.channel));
    CoreSDK::Init(std::move(choice.coreSdk));
}

std::vector<std::shared_ptr<ISDK>> SDKBootstrap::DesktopSdkObjects() {
    return {std::make_shared<BaseChannel>(), std::make_shared<WindowsPlatformOS>(),
            std::make_shared<BaseCoreSDK>()};
}

}  // namespace pelorim
