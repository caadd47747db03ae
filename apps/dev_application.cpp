/*
 * Brings up the framework and begins a login. DevAppMain copies the settings into the shared
 * configuration, then has Instance() build the component and hands it to AppFacade. Enable
 * registers managers and modules, starts them through GlobalMgr and ends in StartLogin, whose
 * outcome arrives later through the control message dispatcher.
 */
#include "apps/dev_application.h"

#include <any>
#include <memory>

#include "engine/engine.h"
#include "framework/app/app_facade.h"
#include "framework/app/global_mgr.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/settings.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer_mgr.h"
#include "framework/core/version_info_mgr.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/heartbeat_ctrl.h"
#include "framework/net/http_mgr.h"
#include "framework/net/info_model.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/login_model.h"
#include "framework/net/login_modules.h"
#include "framework/net/protocol_setup.h"
#include "framework/net/reconnect_ctrl.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/net/ws_net_proxy_mgr.h"
#include "framework/net/ws_socket.h"
#include "framework/ui/module_mgr.h"

namespace pelorim::dev {

namespace {
engine::Ref<DevApplication> g_app;

void LogServerTime(const std::any&) {
    LogUtil::LogFormat("[Pelorim]Server time: {0}", TimeMgr::Instance()->GetServerUnixSeconds());
}
}  // namespace

DevApplication* DevApplication::Instance() {
    // Tested before g_app, so a late call during shutdown gets null and cannot build a new object.
    // Callers must allow for null.
    if (IsAppQuit()) return nullptr;
    if (!g_app) {
        auto* obj = engine::GameObject::Create(FrameObjectsTable::ApplicationName);
        EngineObjectUtil::SetParent(obj, FrameObjects().FrameRoot.get());
        FrameObjects().Application = obj;
        // g_app is set only after AddComponent returns. Code running inside that call must not use
        // Instance(), which would still find it empty and make a second object.
        g_app = obj->AddComponent<DevApplication>();
    }
    return g_app.get();
}

void DevApplication::Enable() {
    AppFacade::InvokeEnableHook();
    ZCApplication::Enable();
    AppConst().Init();
    RegisterManagers();
    RegisterModules();
    AppFacade::InvokeSetupHook();
    // Managers, protocol setup and modules are all registered by now; StartLogin must stay after
    // this call, since it relies on the started managers.
    GlobalMgr::Instance()->StartUp();
    AppConst().Refresh();
    LogUtil::Log("[Application]StartUpGameMain");
    StartLogin();
}

void DevApplication::RegisterManagers() {
    // The connection comes first: the modules' Init registers their handlers with it.
    GlobalMgr* g = GlobalMgr::Instance();
    g->AddMgr(TimerMgr::Instance());
    g->AddMgr(ChannelMgr::Instance());
    g->AddMgr(HttpMgr::Instance());
    g->AddMgr(WSNetProxyMgr::Instance());
    g->AddMgr(WSNetMgr::Instance());
    g->AddMgr(ModuleMgr::Instance());
    g->AddMgr(TimeMgr::Instance());
    g->AddMgr(VersionInfoMgr::Instance());
    ProtocolSetup::Setup();
    ProtocolSetup::SetupQuietTypes();
}

void DevApplication::RegisterModules() {
    // Fills the same ModuleMgr that RegisterManagers gave to GlobalMgr.
    LoginModules{}.Register(*ModuleMgr::Instance());
}

void DevApplication::StartLogin() {
    auto* ctrl = CtrlMsgDispatcher::Instance();
    // Both listeners are added before ConnectLogin, so a quick success is not missed. A first
    // login and a relogin log the time through the same function, which ignores the message's
    // payload.
    ctrl->AddListener(CtrlMsg::LoginSucceeded, Listener<std::any>(&LogServerTime));
    ctrl->AddListener(CtrlMsg::ReloginSucceeded, Listener<std::any>(&LogServerTime));
    LoginCtrl* login = LoginCtrl::Instance();
    if (!login) {
        LogUtil::LogError("[Pelorim]No login controller");
        return;
    }
    login->PrepareLocalCache();
    // False means the attempt never began; it is only logged, and nothing here tries again.
    if (!login->ConnectLogin()) LogUtil::LogError("[Pelorim]The login did not start");
}

void DevAppMain() {
    LogUtil::LogFormat("[AppMain]Main Time: {0}", engine::Time::realtimeSinceStartup());
    const Settings& settings = Settings::Current();
    // Must precede the PackageName copy below, which reads the configuration these settings fill.
    FrameworkAppConfig().ApplySettings(settings);
    WsPackage::SetTrustStore(settings.trustStore);
    AppConst().PackageName = FrameworkAppConfig().PackageName;
    AppConst().ConfigVersion = "20210219180455";
    AppConst().WssConfigVersionBuiltIn = "20210219180455";
    // Comes last, so the application is created with the settings, trust store and constants in
    // place.
    AppFacade::SetApplication(DevApplication::Instance());
}

}  // namespace pelorim::dev
