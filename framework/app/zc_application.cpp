/*
 * Turns engine notices into application messages and runs the teardown that restart and quit
 * share. A restart is a chain: Restart clears the scene, RestartDisposeStep disposes modules and
 * managers, and RestartEnableStep builds the singleton root anew, with the end of a frame between
 * the steps. The engine's quit notice runs the same disposal at once. Messages about losing focus
 * or pausing go out directly, while those about coming back pass through the main-thread
 * dispatcher.
 */
#include "framework/app/zc_application.h"

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/tween.h"
#include "framework/app/global_mgr.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/engine_state.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/plugin_platform.h"
#include "framework/core/scene_object_util.h"
#include "framework/core/session.h"
#include "framework/core/time_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

namespace {

const char* BoolText(bool v) {
    return v ? "True" : "False";
}

// Names whose objects survive a restart together with everything below them; a new lasting root
// has to be added here or DestroySceneObjects may take it.
bool IsKeptName(const std::string& name) {
    return name == FrameObjectsTable::LauncherName ||
           name == FrameObjectsTable::EngineEventSystemName ||
           name == FrameObjectsTable::ApplicationName ||
           name == FrameObjectsTable::EngineSingletonName ||
           name == FrameObjectsTable::TweenRootName ||
           name == FrameObjectsTable::DelayInvokeRootName;
}
}  // namespace

bool ZCApplication::IsAppQuit() {
    return AppQuitAnnounced();
}

void ZCApplication::Init() {
    LogUtil::Log("[Application]Init " + FrameworkAppConfig().AppName);
    isAppFocus_ = true;
}

// Runs again as the last step of each restart, after the former "[EngineSingleton]" was destroyed,
// so an override must bear repeated calls.
void ZCApplication::Enable() {
    LogUtil::Log("[Application]Enable " + FrameworkAppConfig().AppName);
    FrameObjects().Application = gameObject();
    engine::GameObject* root = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
    FrameObjects().EngineSingleton = root;
    EngineObjectUtil::SetParent(root, FrameObjects().FrameRoot.get());
}

void ZCApplication::Restart() {
    LogUtil::Log("[Application]Restart");
    // Stays true from the first restart on; the count tells later restarts apart.
    isRestart_ = true;
    ++restartCount_;
    // Step 1 now; each later step waits for the end of a frame.
    engine::Tweens::KillAll(false);
    DestroySceneObjects();
    // The reference lets the callback find out that the component was destroyed before the frame
    // ended; the chain then stops.
    engine::Ref<ZCApplication> self(this);
    engine::Engine::Get().CallAtEndOfFrame([self] {
        if (self) self->RestartDisposeStep();
    });
}

void ZCApplication::RestartDisposeStep() {
    DisposeAll();
    SceneObjectUtil::Destroy(FrameObjects().EngineSingleton.get());
    engine::Ref<ZCApplication> self(this);
    engine::Engine::Get().CallAtEndOfFrame([self] {
        if (self) self->RestartEnableStep();
    });
}

void ZCApplication::RestartEnableStep() {
    // A virtual call, so the game's override runs here too.
    Enable();
}

void ZCApplication::Quit() {
    engine::Application::Quit();
}

void ZCApplication::OnClickAppHome() {
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::ClickAppHome);
    LogUtil::Log("[Application]OnClickAppHome");
}

void ZCApplication::OnClickAppEscape() {
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::ClickAppEscape);
    LogUtil::Log("[Application]OnClickAppEscape");
}

void ZCApplication::DisposeAll() {
    ModuleMgr::Instance()->DisposeAllModule();
    GlobalMgr::Instance()->DisposeAll();
    GlobalMgr::Instance()->Dispose();
}

bool ZCApplication::CanDestroy(const engine::GameObject* obj) {
    if (!obj) return false;
    if (obj->name() == FrameObjectsTable::FrameRootName) return false;
    // The walk starts at the object itself, so a child of "[Launcher]" is refused at its parent,
    // while a child of the frame root with no kept name is accepted.
    for (const engine::GameObject* g = obj; g; g = g->parent())
        if (IsKeptName(g->name())) return false;
    return true;
}

void ZCApplication::DestroySceneObjects() {
    for (engine::GameObject* obj : engine::Engine::Get().AllObjects())
        if (obj->activeInHierarchy() && CanDestroy(obj)) SceneObjectUtil::Destroy(obj);
}

void ZCApplication::OnApplicationFocus(bool focused) {
    LogUtil::Log(std::string("[Application]OnApplicationFocus: ") + BoolText(focused));
    isAppFocus_ = focused;
    if (focused) {
        if (auto* d = MainThreadDispatcher::Instance())
            d->Dispatch(MainThreadMsg::ApplicationFocus, true);
    } else {
        // Stored before the message, so its listeners already read the new time.
        lastFocusFlaseTime_ = TimeMgr::Instance()->GetServerUnixSeconds();
        AppMsgDispatcher::Instance()->Dispatch(AppMsg::ApplicationFocus, false);
    }
}

void ZCApplication::OnApplicationPause(bool paused) {
    LogUtil::Log(std::string("[Application]OnApplicationPause: ") + BoolText(paused));
    isAppPause_ = paused;
    if (paused) {
        // At once, so that its listeners finish before the process is suspended.
        AppMsgDispatcher::Instance()->Dispatch(AppMsg::ApplicationPause, true);
    } else if (auto* d = MainThreadDispatcher::Instance()) {
        // Without a dispatcher the message is dropped, but the flag above is already updated.
        d->Dispatch(MainThreadMsg::ApplicationPause, false);
    }
}

void ZCApplication::OnApplicationQuit() {
    LogUtil::Log("[Application]OnApplicationQuit");
    // Set first, so the quit listeners and the disposal see IsAppQuit as true.
    AppQuitAnnounced() = true;
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::ApplicationQuit);
    DisposeAll();
}

void ZCApplication::Update() {
    const char* platform = PluginPlatform::CurrentName();
    // The null test must come first, since building a std::string from null is undefined.
    if (!platform || std::string(platform) != PluginPlatform::Android) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::Home)) OnClickAppHome();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnClickAppEscape();
}

}  // namespace pelorim
