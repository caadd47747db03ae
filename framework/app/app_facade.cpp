#include "framework/app/app_facade.h"

#include <any>

#include "framework/app/zc_application.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/timer_mgr.h"

namespace pelorim {

namespace {
struct FacadeState {
    engine::Ref<ZCApplication> application;
    LaunchStage launchStage = LaunchStage::Unstart;
    float progressAnimDelay = 0;
};
FacadeState& State() {
    return PerEngine<FacadeState>();
}

void Run(const std::function<void()>& hook) {
    if (hook) hook();
}

void Send(uint32_t id, std::any argument = {}) {
    AppMsgDispatcher::Instance()->Dispatch(id, std::move(argument));
}

// Runs the action `delay` seconds ahead on the shared scaled simple timer. Every call gets a
// callback identity of its own, so pending calls never replace one another.
void After(float delay, std::function<void()> action) {
    SimpleTimer* timer = TimerUtil::GetSimpleTimer();
    if (!timer) return;
    auto token = std::make_shared<std::function<void()>>(std::move(action));
    timer->AddTimer(delay, Action(token.get(), [token] { (*token)(); }));
}
}  // namespace

const char* LaunchStageName(LaunchStage stage) {
    switch (stage) {
        case LaunchStage::Unstart:
            return "Unstart";
        case LaunchStage::VersionUpdate:
            return "VersionUpdate";
        case LaunchStage::AssetsInit:
            return "AssetsInit";
        case LaunchStage::PermanentAssetsInit:
            return "PermanentAssetsInit";
        case LaunchStage::ConnectLogin:
            return "ConnectLogin";
        case LaunchStage::PreferencesInit:
            return "PreferencesInit";
        case LaunchStage::ConfigInit:
            return "ConfigInit";
        case LaunchStage::PreloadStart:
            return "PreloadStart";
        case LaunchStage::ShowScene:
            return "ShowScene";
    }
    return "";
}

void AppFacade::SetApplication(ZCApplication* app) {
    State().application = app;
    app->Init();
    app->Enable();
}

ZCApplication* AppFacade::Application() {
    return State().application.get();
}

void AppFacade::Restart() {
    if (ZCApplication* app = Application()) app->Restart();
}

void AppFacade::Quit() {
    if (ZCApplication* app = Application()) app->Quit();
}

LaunchStage AppFacade::GetLaunchStage() {
    return State().launchStage;
}

void AppFacade::InvokeEnableHook() {
    Run(FrameworkAppConfig().EnableHook);
}
void AppFacade::InvokeSetupHook() {
    Run(FrameworkAppConfig().SetupHook);
}
void AppFacade::InvokeLaunchDoneHook() {
    Run(FrameworkAppConfig().LaunchDoneHook);
}

const std::string& AppFacade::GetAppName() {
    return FrameworkAppConfig().AppName;
}
const std::vector<std::string>& AppFacade::GetWsEndpoints() {
    return FrameworkAppConfig().WsEndpoints;
}
bool AppFacade::IsWeakNetworkEnabled() {
    return FrameworkAppConfig().IsWeakNetworkEnabled;
}

const std::shared_ptr<UserSession>& AppFacade::Session() {
    return CurrentSession();
}
void AppFacade::SetSession(std::shared_ptr<UserSession> session) {
    CurrentSession() = std::move(session);
}

void AppFacade::ShowLoadingUI() {
    Send(AppMsg::ShowLoadingUI);
}

void AppFacade::HideLoadingUI(bool delayed) {
    if (delayed)
        After(0.5f, [] { Send(AppMsg::HideLoadingUI); });
    else
        Send(AppMsg::HideLoadingUI);
}

void AppFacade::SetLoadingText(const std::string& text) {
    Send(AppMsg::SetLoadingText, text);
}

void AppFacade::SetLoadingUIProgress(int32_t percent, bool animated) {
    if (!animated) {
        Send(AppMsg::SetLoadingProgress, percent);
        return;
    }
    State().progressAnimDelay += AppConst().ProgressAnimStep;
    After(State().progressAnimDelay, [percent] { Send(AppMsg::SetLoadingProgress, percent); });
}

void AppFacade::SetLoadingUIProgressComplete(bool animated) {
    if (!animated) {
        Send(AppMsg::LoadingProgressComplete, int32_t{100});
        return;
    }
    State().progressAnimDelay += AppConst().ProgressCompleteDelay + 2 * AppConst().ProgressAnimStep;
    After(State().progressAnimDelay, [] {
        State().progressAnimDelay = 0;
        Send(AppMsg::LoadingProgressComplete, int32_t{100});
    });
}

void AppFacade::SetLaunchStage(LaunchStage stage, bool animated) {
    State().launchStage = stage;
    SetLaunchStageByName(LaunchStageName(stage), static_cast<int32_t>(stage), animated);
}

void AppFacade::SetLaunchStageByName(const std::string& name, int32_t percent, bool animated) {
    SetLoadingText(name);
    SetLoadingUIProgress(percent, animated);
}

float AppFacade::ProgressAnimDelay() {
    return State().progressAnimDelay;
}

void AppFacade::ShowGameLoadingUI() {
    Send(AppMsg::ShowGameLoadingUI);
}

void AppFacade::ShowGameLoadingUIFor(float seconds, std::function<void()> callback) {
    Send(AppMsg::ShowGameLoadingUIFor, DelayedAction{seconds, std::move(callback)});
}

void AppFacade::HideGameLoadingUI() {
    Send(AppMsg::HideGameLoadingUI);
}

void AppFacade::ShowTips(const std::string& text) {
    Send(AppMsg::ShowTips, text);
}

void AppFacade::ShowChannelToast(const std::string& text) {
    Send(AppMsg::ShowChannelToast, text);
}

void AppFacade::ShowMessageBox(const std::string& text, const std::string& confirmText,
                               const std::string& cancelText, std::function<void()> onConfirm,
                               std::function<void()> onCancel) {
    Send(AppMsg::ShowMessageBox, MessageBoxRequest{text, confirmText, cancelText,
                                                   std::move(onConfirm), std::move(onCancel)});
}

}  // namespace pelorim
