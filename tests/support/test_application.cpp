/*
 * Boots a small application through the launcher in three stages. BootTestApplication registers
 * TestAppMain before it loads the entry scene, TestAppMain fills the configuration and hands the
 * application to AppFacade, and Enable registers the managers before it starts them. The
 * application lives in one file-wide reference, which Instance fills on demand.
 */
#include "tests/support/test_application.h"

#include "engine/engine.h"
#include "framework/app/app_facade.h"
#include "framework/app/global_mgr.h"
#include "framework/app/main_launcher.h"
#include "framework/core/app_const.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/settings.h"
#include "framework/core/time_mgr.h"
#include "framework/core/version_info_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim::test {

namespace {
engine::Ref<TestApplication> g_app;

Settings TestSettings() {
    return Settings::Parse(R"({"aesKey": "TestOnlyAesKey16", "aesIv": "TestOnlyAesIv016",
                               "wsEndpoints": ["wss://test.pelorim.invalid"]})",
                           "test settings");
}
}  // namespace

TestApplication* TestApplication::Instance() {
    if (ZCApplication::IsAppQuit()) return nullptr;
    if (!g_app) {
        auto* obj = engine::GameObject::Create(FrameObjectsTable::ApplicationName);
        EngineObjectUtil::SetParent(obj, FrameObjects().FrameRoot.get());
        // Set before AddComponent, so code that runs while the component is being added already
        // finds the object here.
        FrameObjects().Application = obj;
        g_app = obj->AddComponent<TestApplication>();
    }
    return g_app.get();
}

void TestApplication::Enable() {
    ++enableCount;
    AppFacade::InvokeEnableHook();
    ZCApplication::Enable();
    AppConst().Init();
    GlobalMgr* g = GlobalMgr::Instance();
    g->AddMgr(ModuleMgr::Instance());
    g->AddMgr(TimeMgr::Instance());
    g->AddMgr(VersionInfoMgr::Instance());
    // Runs between the framework's own managers and StartUp, so extra managers are registered by
    // the time GlobalMgr starts. Calling an empty std::function would throw, hence the test. The
    // hook is static and stays set for later tests until it is reassigned.
    if (registerExtraManagers) registerExtraManagers();
    AppFacade::InvokeSetupHook();
    g->StartUp();
    AppConst().Refresh();
    LogUtil::Log("[Application]StartUpGameMain");
    LogUtil::Log(IsRestart() ? "[TestApplication]EnterMain" : "[TestApplication]InitialMain");
}

void TestAppMain() {
    LogUtil::LogFormat("[AppMain]Main Time: {0}", engine::Time::realtimeSinceStartup());
    FrameworkAppConfig().ApplySettings(TestSettings());
    AppConst().PackageName = FrameworkAppConfig().PackageName;
    AppConst().ConfigVersion = "20210219180455";
    AppConst().WssConfigVersionBuiltIn = "20210219180455";
    // Instance creates the application on first use, so the configuration above is already in
    // place by then.
    AppFacade::SetApplication(TestApplication::Instance());
}

void BootTestApplication() {
    MainLauncher::RegisterAppMain(TestAppMain);
    MainLauncher::Install();
    engine::Engine::Get().LoadScene(MainLauncher::EntryScene);
}

}  // namespace pelorim::test
