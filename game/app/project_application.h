// The game's application object and its entry. `AppMain::Main` copies the app configuration into
// the framework and hands the application object to the framework, which runs its Init and then
// its Enable: the whole start-up in one fixed order (engine settings, SDK bootstrap, managers,
// registries, the managers' start-up, display modes, stage 0).
//
// The two display preferences ("Application_isHDMode", "Application_isHFRMode", both on by
// default) are read at every start-up; their setters store them at once.
#pragma once

#include "framework/app/zc_application.h"

namespace pelorim {

class ProjectApplication final : public ZCApplication {
  public:
    static constexpr const char* NewInstallKey = "isNewInstall";
    static constexpr const char* HDModeKey = "Application_isHDMode";
    static constexpr const char* HFRModeKey = "Application_isHFRMode";
    static constexpr int TargetFrameRate = 45;
    static constexpr int HighFrameRate = 60;
    // The resolution with HD off, as a share of the native size in both directions.
    static constexpr float LowResolutionScale = 0.9f;

    // Null while the application quits; otherwise made on first use as "[Application]" under
    // the frame root.
    static ProjectApplication* Instance();

    void Init() override;
    void Enable() override;
    bool IsNewInstall() const override { return isNewInstall_; }

    bool IsHDMode() const { return isHDMode_; }
    void SetIsHDMode(bool on);
    bool IsHFRMode() const { return isHFRMode_; }
    void SetIsHFRMode(bool on);
    // Cameras off, the resolution set at the end of a frame, cameras on again a frame later.
    void SetResolution(int width, int height, bool fullScreen);

    void OnDestroy() override;

  private:
    static void ApplyEngineSettings();
    void ApplyHDMode();
    void ApplyHFRMode();
    void StartUpGameMain();

    bool isNewInstall_ = false;
    bool isHDMode_ = true;
    bool isHFRMode_ = true;
};

class AppMain {
  public:
    // Before the launch builds the frame root: the app configuration's pre-launch hook and the
    // SDK holders' pre-initialisation.
    static void PreLaunch();
    // The name the entry is known by.
    static constexpr const char* TypeName = "ProjectApp.Main.AppMain";
    static void Main();
};

}  // namespace pelorim
