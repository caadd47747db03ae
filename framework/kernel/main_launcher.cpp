#include "framework/kernel/main_launcher.h"

#include <chrono>

#include "engine/application.h"
#include "engine/engine.h"
#include "framework/kernel/app_const.h"
#include "framework/kernel/engine_launcher.h"
#include "framework/kernel/frame_objects.h"
#include "framework/kernel/log_util.h"
#include "framework/kernel/plugin_platform.h"
#include "framework/kernel/static_state.h"
#include "framework/util/engine_object_util.h"

namespace pelorim {

namespace {
struct EntryState {
    std::function<void()> appMain;
    bool ran = false;
};
EntryState g_entry;
const bool g_registered = (StaticState::OnReset([] { g_entry = EntryState{}; }), true);

void RunAppMain() {
    if (!g_entry.appMain) {
        LogUtil::LogError("[MainLauncher]No application main is registered");
        return;
    }
    g_entry.appMain();
}
}  // namespace

void MainLauncher::RegisterAppMain(std::function<void()> main) {
    g_entry.appMain = std::move(main);
}

void MainLauncher::Install() {
    engine::Engine::Get().AddAfterSceneLoadHook([](const std::string& scene) { SceneMain(scene); });
}

void MainLauncher::SceneMain(const std::string& scene) {
    if (scene != EntryScene || g_entry.ran) return;
    g_entry.ran = true;
    Main();
}

void MainLauncher::Main() {
    LogUtil::Log("[MainLauncher]Main");
    const std::string& version = engine::Application::engineVersion();
    if (version.rfind(BuiltWithEngineVersion, 0) != 0)
        LogUtil::LogWarning("[MainLauncher]Engine version " + version +
                            " differs from the built-with version " + BuiltWithEngineVersion);
    AppConst.StartTime = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(engine::Engine::Get().UtcNowMs()));
    engine::GameObject* frame = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
    frame->AddComponent<ZephrinFrame>();
    FrameObjects.FrameRoot = frame;
    KeepAlive::Keep(frame);
    engine::GameObject* launcher = engine::GameObject::Create(FrameObjectsTable::LauncherName);
    EngineObjectUtil::SetParent(launcher, frame);
    FrameObjects.Launcher = launcher;
    launcher->AddComponent<EngineLauncher>()->Init(RunAppMain);
}

}  // namespace pelorim
