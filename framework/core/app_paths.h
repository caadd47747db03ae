// The framework's folders and files below the persistent-data folder, made at first use; and the
// screen metrics and device facts computed once.
#pragma once

#include <string>
#include <thread>

#include "engine/math.h"

namespace pelorim {

struct AppPathsTable {
    std::string DataDir, ConfigDir, CacheDir, OperationConfigDir, WssConfigDir, ObsoleteConfigDir;
    std::string WssConfigPrefix = "W";
    // The game-settings file in use; empty until the login configuration sync sets it.
    std::string WssConfigFile;
    std::string OperationConfigFile, CacheLoginMsgFile, CacheServerGameDataFile,
        CacheLocalGameDataFile;
    std::string CacheServerPreferencesFile, CacheLocalPreferencesFile;
    std::string LogDir;
    std::string LogExt = ".log";
    std::string ReceivedLogPrefix = "Received_";
    std::string UnhandledLogPrefix = "Unhandled_";

    // All paths from the persistent-data folder P (ending in "/").
    explicit AppPathsTable(const std::string& persistent);
};

// Made at first use from PathUtil::GetPersistentPath.
AppPathsTable& AppPaths();

// Screen metrics from the screen size W by H and the design resolution w by h, kept from first use.
struct ScreenConstTable {
    engine::Vector2 ScreenSize;
    std::string ScreenSizeText;
    float OrthoSize, DesignAspect, ScreenAspect;
    float ScaledHeight, ScaledWidth, WidthFactor, HeightFactor, WidthScale, HeightScale;
    int designWidth, designHeight;

    ScreenConstTable(int screenWidth, int screenHeight, int designW, int designH);
    int DesignWidth() const { return designWidth; }
    int DesignHeight() const { return designHeight; }
};

const ScreenConstTable& ScreenConst();

struct DeviceInfo {
    // The thread that first used the table: the main thread, when first touched there.
    static std::thread::id MainThread();
    static bool IsMainThread();
    static std::string DeviceId();
    static std::string GpuName();
    static std::string GpuType();
};

}  // namespace pelorim
