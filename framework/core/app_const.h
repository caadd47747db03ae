// The application constants and switches: defaults at first use, written by the start-up and by a
// few managers, read everywhere. Nothing here is stored.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pelorim {

struct DesignSize {
    int width = 0;
    int height = 0;
};

struct AppConstTable {
    std::string PackageName;  // the package id of FrameworkAppConfig at first use
    bool IsDebugBuild = true;
    std::optional<std::string> ConfigVersion;
    std::optional<std::string> WssConfigVersionBuiltIn;
    std::optional<std::string> WssConfigVersionCurrent;
    std::optional<std::string> WssConfigVersionLoaded;
    bool IsReadInPlace = true;
    bool IsHotUpdateAsset = false;
    bool IsAssistDebug = true;
    bool IsShowDebugConsole = false;
    bool IsShowAppProfiler = false;
    bool IsEngineLogEnabled = true;
    bool IsEnableLog = true;
    bool HasAssetPackage = true;
    DesignSize DesignResolution{720, 1280};
    bool IsApplyEngineSettings = true;
    std::string AndroidPlayerClass = "com.pelorim.engine.PlayerActivity";
    bool DefaultDebug = true;
    int DefaultBuildType = 1;
    int DefaultVerCode = 1;
    bool DefaultPreloadInterstitial = true;
    bool DefaultPreloadVideo = true;
    bool IsMultiLanguage = false;
    std::string DefaultLanguage = "en";
    std::string CurLanguage = "en";
    bool IsCheckApkUpdate = true;
    float HideSplashDelay = 0.5f;
    bool IsLoadingProgressAnim = true;
    float ProgressAnimStep = 1.0f / 45.0f;
    float ProgressCompleteDelay = 0.5f;
    float ShowSceneDelay = 0.5f;
    std::vector<std::string> DisabledModules;
    bool IsRelease = false;
    int ChannelType = 0;
    std::optional<std::vector<std::string>> VersionParts;
    // Two arrays of their own: the update step changes one without touching the other.
    std::vector<std::string> ResVersionLocal{"0", "0", "0"};
    std::vector<std::string> ResVersionServer{"0", "0", "0"};
    std::optional<std::chrono::system_clock::time_point> StartTime;
    bool IsAllowRollbackConfig = false;
    bool IsParseConfigOnInit = false;

    // The engine's application version string.
    std::string AppVersion() const;
    // 1 / the engine's target frame rate at first use; recomputed by RefreshFrameInterval.
    float FrameInterval();

    // IsReadInPlace true, IsHotUpdateAsset false, IsAssistDebug true, on every platform.
    void Init();
    // Copies the release flag, the channel type and the version parts of VersionInfoMgr.
    void Refresh();
    void RefreshFrameInterval();

  private:
    std::optional<float> frameInterval_;
};

AppConstTable& AppConst();

}  // namespace pelorim
