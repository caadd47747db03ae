#include "framework/kernel/app_paths.h"

#include <memory>

#include "engine/application.h"
#include "engine/format.h"
#include "framework/kernel/app_const.h"
#include "framework/kernel/static_state.h"
#include "framework/util/path_util.h"

namespace pelorim {

AppPathsTable::AppPathsTable(const std::string& p)
    : DataDir(p + "Data/"),
      ConfigDir(DataDir + "Config/"),
      CacheDir(DataDir + "Cache/"),
      OperationConfigDir(ConfigDir + "OperationConfig/"),
      WssConfigDir(ConfigDir + "WssConfig/"),
      ObsoleteConfigDir(ConfigDir + "ObsoleteConfig/"),
      OperationConfigFile(OperationConfigDir + "OperationConfig.bytes"),
      CacheLoginMsgFile(CacheDir + "CacheLoginMsg.bytes"),
      CacheServerGameDataFile(CacheDir + "CacheServerGameData.bytes"),
      CacheLocalGameDataFile(CacheDir + "CacheLocalGameData.bytes"),
      CacheServerPreferencesFile(CacheDir + "CacheServerPreferences.bytes"),
      CacheLocalPreferencesFile(CacheDir + "CacheLocalPreferences.bytes"),
      LogDir(p + "Log/") {}

ScreenConstTable::ScreenConstTable(int W, int H, int w, int h)
    : ScreenSize(static_cast<float>(W), static_cast<float>(H)),
      ScreenSizeText(engine::Format("{0}x{1}", W, H)),
      OrthoSize(static_cast<float>(h) * 0.5f / 100.0f),
      DesignAspect(static_cast<float>(h) / static_cast<float>(w)),
      ScreenAspect(static_cast<float>(H) / static_cast<float>(W)),
      ScaledHeight(DesignAspect * static_cast<float>(H)),
      ScaledWidth(DesignAspect * static_cast<float>(W)),
      WidthFactor(static_cast<float>(W) / ScaledHeight),
      HeightFactor(static_cast<float>(H) / ScaledWidth),
      WidthScale(static_cast<float>(W) / static_cast<float>(w)),
      HeightScale(static_cast<float>(H) / static_cast<float>(h)),
      designWidth(w),
      designHeight(h) {}

namespace {
struct Cached {
    std::unique_ptr<AppPathsTable> paths;
    std::unique_ptr<ScreenConstTable> screen;
    std::unique_ptr<std::thread::id> mainThread;
};
Cached g_cached;
const bool g_registered = (StaticState::OnReset([] { g_cached = Cached{}; }), true);
}  // namespace

AppPathsTable& AppPaths() {
    if (!g_cached.paths)
        g_cached.paths = std::make_unique<AppPathsTable>(PathUtil::GetPersistentPath());
    return *g_cached.paths;
}

const ScreenConstTable& ScreenConst() {
    if (!g_cached.screen)
        g_cached.screen = std::make_unique<ScreenConstTable>(
            engine::Screen::width(), engine::Screen::height(), AppConst.DesignResolution.width,
            AppConst.DesignResolution.height);
    return *g_cached.screen;
}

std::thread::id DeviceInfo::MainThread() {
    if (!g_cached.mainThread)
        g_cached.mainThread = std::make_unique<std::thread::id>(std::this_thread::get_id());
    return *g_cached.mainThread;
}

bool DeviceInfo::IsMainThread() {
    return std::this_thread::get_id() == MainThread();
}

std::string DeviceInfo::DeviceId() {
    return engine::Application::identifier() + "-device";
}
std::string DeviceInfo::GpuName() {
    return "Headless";
}
std::string DeviceInfo::GpuType() {
    return "Null";
}

}  // namespace pelorim
