/*
 * Brings the game up from the launch entry to its first stage and applies the display settings.
 * Main hands the framework one application object, which Instance creates on demand and keeps in a
 * per-engine slot until OnDestroy empties it. Enable then does the set-up in a fixed order,
 * because its later steps read constants and use managers that earlier steps prepare. The HD and
 * high-frame-rate choices live in member flags and stored preferences. The frame rate goes
 * straight into the engine settings, while the resolution goes through a routine that spans
 * frames.
 */
#include "game/app/project_application.h"

#include <memory>
#include <vector>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "framework/app/app_facade.h"
#include "framework/app/game_mgr.h"
#include "framework/app/global_mgr.h"
#include "framework/components/delay_invoke.h"
#include "framework/components/tween_util.h"
#include "framework/core/app_const.h"
#include "framework/core/app_paths.h"
#include "framework/core/coroutine_mgr.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/engine_state.h"
#include "framework/core/frame_objects.h"
#include "framework/core/log_util.h"
#include "framework/core/net_const.h"
#include "framework/core/prefs_util.h"
#include "framework/core/settings.h"
#include "framework/net/ws_socket.h"
#include "game/app/manager_setup.h"
#include "game/platform/sdk_bootstrap.h"
#include "game/platform/talvero_channel.h"
#include "game/shell/app_config.h"

namespace pelorim {

namespace {

struct ApplicationSlot {
    engine::Ref<ProjectApplication> instance;
};
ApplicationSlot& Slot() {
    return PerEngine<ApplicationSlot>();
}

// The arguments are taken by value because the routine outlives the call that starts it. It
// switches back on just the cameras it switched off itself.
engine::Routine ResolutionRoutine(int width, int height, bool fullScreen) {
    co_await engine::WaitForEndOfFrame();
    std::vector<engine::Ref<engine::Camera>> cameras;
    for (engine::Camera* camera : engine::Camera::allCameras()) {
        camera->set_enabled(false);
        cameras.emplace_back(camera);
    }
    engine::Screen::SetResolution(width, height);
    engine::Engine::Get().app().fullScreen = fullScreen;
    engine::Engine::Get().app().fullScreen = true;
    co_await engine::WaitForEndOfFrame();
    // A camera may have been destroyed during the frame wait, so each entry is tested before use.
    for (auto& camera : cameras)
        if (camera) camera->set_enabled(true);
}

}  // namespace

ProjectApplication* ProjectApplication::Instance() {
    // A live object is returned even while the application quits; quitting only stops a new one
    // from being made. Callers must allow for null.
    if (ProjectApplication* live = Slot().instance.get()) return live;
    if (IsAppQuit()) return nullptr;
    auto* obj = engine::GameObject::Create(FrameObjectsTable::ApplicationName);
    FrameObjects().Application = obj;
    EngineObjectUtil::SetParent(obj, FrameObjects().FrameRoot.get());
    Slot().instance = obj->AddComponent<ProjectApplication>();
    return Slot().instance.get();
}

void ProjectApplication::OnDestroy() {
    // The slot is cleared only when it still points to this object, so the late destruction of an
    // older one cannot drop its successor.
    if (Slot().instance.get() == this) Slot().instance = {};
}

void ProjectApplication::Init() {
    ZCApplication::Init();
    // Only the presence of the key counts, not its value. It is written at once, so the next
    // launch reads false, while this run keeps true to the end and MainScene can ask at any step.
    isNewInstall_ = !PrefsUtil::HasKey(NewInstallKey);
    if (isNewInstall_) PrefsUtil::WriteInt(NewInstallKey, 1);
}

void ProjectApplication::Enable() {
    AppFacade::InvokeEnableHook();
    ZCApplication::Enable();
    // Platform OS, channel and core analytics SDK, from the configured SDK objects, before
    // anything else is set up.
    SDKBootstrap::Init();
    TweenUtil::Init();
    DelayInvoke::Init();
    // The constants must be initialised before the next line reads IsApplyEngineSettings from
    // them.
    AppConst().Init();
    if (AppConst().IsApplyEngineSettings) ApplyEngineSettings();
    ManagerSetup::RegisterManagers();
    AppSetup::RegisterManagers();
    ManagerSetup::RunRegistries();
    AppSetup::RunSetup();
    AppFacade::InvokeSetupHook();
    GlobalMgr::Instance()->StartUp();
    AppSetup::AfterStartUp();
    // Refreshed before NetConst, whose argument depends on IsRelease.
    AppConst().Refresh();
    NetConst().Refresh(AppConst().IsRelease ? 2 : 0);
    // With this switch off, the stored preferences are not read here and both flags keep their
    // default of true. With it on, ApplyHFRMode replaces the rate set earlier by
    // ApplyEngineSettings: 45 becomes 60 unless the player turned the mode off.
    if (AppConst().IsApplyEngineSettings) {
        isHDMode_ = PrefsUtil::ReadBool(HDModeKey, true);
        ApplyHDMode();
        isHFRMode_ = PrefsUtil::ReadBool(HFRModeKey, true);
        ApplyHFRMode();
    }
    StartUpGameMain();
}

void ProjectApplication::ApplyEngineSettings() {
    engine::AppSettings& app = engine::Engine::Get().app();
    app.autoSimulation3D = true;
    app.autoSyncTransforms3D = true;
    app.autoSimulation2D = true;
    app.autoSyncTransforms2D = true;
    engine::Engine::Get().SetLogEnabled(AppConst().IsEngineLogEnabled);
    app.logFilter = 7;
    app.sleepTimeout = -1;
    app.runInBackground = true;
    app.vSyncCount = 0;
    app.lodBias = 1;
    app.antiAliasing = 0;
    app.targetFrameRate = TargetFrameRate;
    // The frame interval is refreshed after the target rate is set, here and in ApplyHFRMode; keep
    // that order when changing either.
    AppConst().RefreshFrameInterval();
}

void ProjectApplication::SetIsHDMode(bool on) {
    isHDMode_ = on;
    PrefsUtil::WriteBool(HDModeKey, on);
    ApplyHDMode();
}

void ProjectApplication::SetIsHFRMode(bool on) {
    isHFRMode_ = on;
    PrefsUtil::WriteBool(HFRModeKey, on);
    ApplyHFRMode();
}

void ProjectApplication::ApplyHDMode() {
    const engine::Vector2 native = ScreenConst().ScreenSize;
    // The scale is applied to the native size, not the current one, so repeated switching does not
    // shrink the picture further. The casts drop the fraction: with HD off, a native 1125 by 2436
    // becomes 1012 by 2192.
    const float scale = isHDMode_ ? 1.0f : LowResolutionScale;
    SetResolution(static_cast<int>(native.x * scale), static_cast<int>(native.y * scale), true);
}

void ProjectApplication::ApplyHFRMode() {
    engine::AppSettings& app = engine::Engine::Get().app();
    app.targetFrameRate = isHFRMode_ ? HighFrameRate : TargetFrameRate;
    app.vSyncCount = 0;
    app.lodBias = 1;
    AppConst().RefreshFrameInterval();
}

void ProjectApplication::SetResolution(int width, int height, bool fullScreen) {
    // Returns before the resolution has changed, since the routine first waits for the end of a
    // frame.
    CoroutineMgr::Instance()->StartRoutine(ResolutionRoutine(width, height, fullScreen));
}

void ProjectApplication::StartUpGameMain() {
    LogUtil::Log("[Application]StartUpGameMain");
    if (IsRestart())
        GameMgr::Instance()->EnterMain();
    else
        GameMgr::Instance()->InitialMain();
}

std::vector<std::shared_ptr<ISDK>> AppMain::ShippedSdkObjects() {
    return {std::make_shared<TalveroChannel>()};
}

void AppMain::PreLaunch() {
    // Fills the list before the hook and PreInit run; a list that is already set is kept.
    if (AppConfig().SdkObjects.empty()) AppConfig().SdkObjects = ShippedSdkObjects();
    AppConfigRecord::PreLaunch();
    SDKBootstrap::PreInit();
}

void AppMain::Main() {
    LogUtil::LogFormat("[AppMain]Main Time: {0}", engine::Time::unscaledTime());
    // The configuration is copied first and the application object handed over last, because the
    // hand-over sets off Init and Enable, which rely on everything set here.
    AppConfigSetup::Run();
    WsPackage::SetTrustStore(Settings::Current().trustStore);
    BuildVersionStamp::Run();
    AppFacade::SetApplication(ProjectApplication::Instance());
}

}  // namespace pelorim
