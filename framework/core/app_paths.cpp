/*
 * Derives the framework's folder paths and screen metrics once and hands out references to the
 * kept tables, so later calls see the same objects. The paths grow from one root folder, the
 * metrics from the screen size and the design resolution in AppConst. The device facts are not
 * kept: they are answered on each call, the GPU ones with fixed strings.
 */
#include "framework/core/app_paths.h"

#include <memory>

#include "engine/application.h"
#include "engine/format.h"
#include "framework/core/app_const.h"
#include "framework/core/engine_state.h"
#include "framework/core/path_util.h"

namespace pelorim {

// Plain concatenation adds no separator: "/d/" gives "/d/Data/Config/WssConfig/", but "/d" would
// give "/dData/". Members initialize in their declaration order, so DataDir must stay declared
// before ConfigDir and CacheDir, and those before the paths built on them.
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

// The factors divide by ScaledHeight and ScaledWidth, which must therefore stay declared ahead of
// them. A design height of 1280 gives an OrthoSize of 1280 * 0.5 / 100 = 6.4.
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
// Held by pointer because neither table has a default constructor; null means not made yet.
struct Cached {
    std::unique_ptr<AppPathsTable> paths;
    std::unique_ptr<ScreenConstTable> screen;
};
Cached& CachedTables() {
    return PerEngine<Cached>();
}
}  // namespace

AppPathsTable& AppPaths() {
    if (!CachedTables().paths)
        CachedTables().paths = std::make_unique<AppPathsTable>(PathUtil::GetPersistentPath());
    return *CachedTables().paths;
}

// A change to DesignResolution must come before the first call, since the table is not rebuilt.
const ScreenConstTable& ScreenConst() {
    if (!CachedTables().screen)
        CachedTables().screen = std::make_unique<ScreenConstTable>(
            engine::Screen::width(), engine::Screen::height(), AppConst().DesignResolution.width,
            AppConst().DesignResolution.height);
    return *CachedTables().screen;
}

// The engine's own thread, so that the answer is right whichever thread asks first.
std::thread::id DeviceInfo::MainThread() {
    if (engine::Engine* eng = engine::Engine::Current()) return eng->mainThread();
    // With no current engine the caller counts as the main thread, so IsMainThread is then true on
    // whichever thread asks.
    return std::this_thread::get_id();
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
