/*
 * Hooks into scene loading and, on the first load of the entry scene, builds the frame objects and
 * hands the application's main to the launcher. The two registered functions and the ran flag sit
 * in one state per engine. Each function must be registered before it is used: the pre-launch one
 * before the entry scene has loaded, the main before the launch ends.
 */
#include "framework/app/main_launcher.h"

#include <chrono>

#include "engine/application.h"
#include "engine/engine.h"
#include "framework/app/engine_launcher.h"
#include "framework/core/app_const.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/engine_state.h"
#include "framework/core/frame_objects.h"
#include "framework/core/log_util.h"
#include "framework/core/plugin_platform.h"

namespace pelorim {

namespace {
struct EntryState {
    std::function<void()> appMain;
    std::function<void()> preLaunch;
    bool ran = false;
};
EntryState& Entry() {
    return PerEngine<EntryState>();
}

void RunAppMain() {
    // Checked here because calling an empty std::function would throw std::bad_function_call; the
    // launch then ends with only the error logged.
    if (!Entry().appMain) {
        LogUtil::LogError("[MainLauncher]No application main is registered");
        return;
    }
    Entry().appMain();
}
}  // namespace

void MainLauncher::RegisterAppMain(std::function<void()> main) {
    Entry().appMain = std::move(main);
}

void MainLauncher::RegisterPreLaunch(std::function<void()> preLaunch) {
    Entry().preLaunch = std::move(preLaunch);
}

void MainLauncher::Install() {
    engine::Engine::Get().AddAfterSceneLoadHook([](const std::string& scene) {
        SceneMain(scene);
        SceneLoadAfter(scene);
    });
}

void MainLauncher::SceneMain(const std::string& scene) {
    if (scene != EntryScene) return;
    LogUtil::Log("[MainLauncher]SceneMain");
    if (Entry().ran) return;
    // Set before Main, so a second load of the entry scene only logs, even if it comes during the
    // launch.
    Entry().ran = true;
    Main();
}

void MainLauncher::SceneLoadAfter(const std::string& scene) {
    if (scene == EntryScene) LogUtil::Log("[MainLauncher]SceneLoadAfter");
}

void MainLauncher::Main() {
    LogUtil::Log("[MainLauncher]Main");
    const std::string& version = engine::Application::engineVersion();
    // Prefix test: "2021.3.5" matches "2021.3" and stays silent, "2022.1.0" is logged; the launch
    // goes on either way.
    if (version.rfind(BuiltWithEngineVersion, 0) != 0)
        LogUtil::Log("[MainLauncher]Engine version " + version +
                     " differs from the built-with version " + BuiltWithEngineVersion);
    AppConst().StartTime = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(engine::Engine::Get().UtcNowMs()));
    if (Entry().preLaunch) Entry().preLaunch();
    engine::GameObject* frame = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
    frame->AddComponent<ZephrinFrame>();
    FrameObjects().FrameRoot = frame;
    KeepAlive::Keep(frame);
    engine::GameObject* launcher = engine::GameObject::Create(FrameObjectsTable::LauncherName);
    EngineObjectUtil::SetParent(launcher, frame);
    FrameObjects().Launcher = launcher;
    launcher->AddComponent<EngineLauncher>()->Init(RunAppMain);
}

}  // namespace pelorim
