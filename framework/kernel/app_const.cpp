#include "framework/kernel/app_const.h"

#include "engine/application.h"
#include "framework/kernel/framework_app_config.h"
#include "framework/kernel/static_state.h"
#include "framework/res/version_info_mgr.h"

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

AppConstTable AppConst = MakeDefaults();

namespace {
const bool g_registered = (StaticState::OnReset([] { AppConst = MakeDefaults(); }), true);
}

std::string AppConstTable::AppVersion() const {
    return engine::Application::version();
}

float AppConstTable::FrameInterval() {
    if (!frameInterval_) RefreshFrameInterval();
    return *frameInterval_;
}

void AppConstTable::RefreshFrameInterval() {
    int fps = engine::Application::targetFrameRate();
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
