/*
 * Keeps one table of application settings, made with its defaults on first use, and fills parts of
 * it from elsewhere: the version string is asked of the engine on each call, while the release
 * flag, channel type and version parts are copies that stay as they are until Refresh runs again.
 */
#include "framework/core/app_const.h"

#include "engine/application.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/version_info_mgr.h"

namespace pelorim {

namespace {
AppConstTable MakeDefaults() {
    AppConstTable t;
    t.PackageName = kDefaultPackageName;
    return t;
}
// Without a target frame rate (-1) the engine runs at its default rate.
constexpr int kDefaultFrameRate = 60;
}  // namespace

AppConstTable& AppConst() {
    struct Holder {
        AppConstTable value = MakeDefaults();
    };
    return PerEngine<Holder>().value;
}

namespace {}

std::string AppConstTable::AppVersion() const {
    return engine::Application::version();
}

float AppConstTable::FrameInterval() {
    if (!frameInterval_) RefreshFrameInterval();
    return *frameInterval_;
}

void AppConstTable::RefreshFrameInterval() {
    int fps = engine::Application::targetFrameRate();
    // A rate of 30 gives about 0.0333; -1 or 0 takes the fallback of 60, about 0.0167, which also
    // keeps zero out of the division.
    frameInterval_ = 1.0f / static_cast<float>(fps > 0 ? fps : kDefaultFrameRate);
}

void AppConstTable::Init() {
    IsReadInPlace = true;
    IsHotUpdateAsset = false;
    IsAssistDebug = true;
}

void AppConstTable::Refresh() {
    VersionInfoMgr* info = VersionInfoMgr::Instance();
    IsRelease = info->IsRelease();
    ChannelType = info->ChannelType();
    VersionParts = info->VersionParts();
}

}  // namespace pelorim
