#include "framework/kernel/app_facade.h"

#include "framework/kernel/framework_app_config.h"
#include "framework/kernel/static_state.h"
#include "framework/kernel/zc_application.h"

namespace pelorim {

namespace {
struct FacadeState {
    engine::Ref<ZCApplication> application;
    std::shared_ptr<UserSession> session;
};
FacadeState g_state;
const bool g_registered = (StaticState::OnReset([] { g_state = FacadeState{}; }), true);

void Run(const std::function<void()>& hook) {
    if (hook) hook();
}
}  // namespace

void AppFacade::SetApplication(ZCApplication* app) {
    g_state.application = app;
    app->Init();
    app->Enable();
}

ZCApplication* AppFacade::Application() {
    return g_state.application.get();
}

void AppFacade::Restart() {
    if (ZCApplication* app = Application()) app->Restart();
}

void AppFacade::Quit() {
    if (ZCApplication* app = Application()) app->Quit();
}

void AppFacade::InvokeEnableHook() {
    Run(FrameworkAppConfig.EnableHook);
}
void AppFacade::InvokeSetupHook() {
    Run(FrameworkAppConfig.SetupHook);
}
void AppFacade::InvokeLaunchDoneHook() {
    Run(FrameworkAppConfig.LaunchDoneHook);
}

const std::shared_ptr<UserSession>& AppFacade::Session() {
    return g_state.session;
}
void AppFacade::SetSession(std::shared_ptr<UserSession> session) {
    g_state.session = std::move(session);
}

}  // namespace pelorim
