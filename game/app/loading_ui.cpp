/*
 * Connects start-up messages to the loading view, the message boxes and the reconnect request. The
 * controller makes a new view for each opening and drops it on closing, so the bar's forward-only
 * progress starts again from 0 each time. Progress messages pass through the controller to the
 * view, which tweens the bar. The settings timer belongs to the controller instead, so closing the
 * view does not stop it; a login or disposal does.
 */
#include "game/app/loading_ui.h"

#include "engine/tween.h"
#include "framework/core/action.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/simple_timer.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/shell/feature_switches.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

}  // namespace

// ---- LoadingUI ----

LoadingUI::LoadingUI(LoadingUICtrl* owner) : BaseUI(Name), owner_(owner) {}

void LoadingUI::OnConfig(UIConfig& config) {
    config.PackageName = "CS608_loading";
    config.AssetName = "com_loading";
    config.Layer = UILayer::Loading;
    config.IsOpenAnim = false;
    config.IsCloseAnim = false;
    config.IsModal = false;
    config.IsUpdate = false;
}

void LoadingUI::OnBindView() {
    // The cast gives null when the root is not the generated component; the mark and the bar then
    // stay null, and the methods using them do nothing.
    root_ = dynamic_cast<CS608_loading::com_loading*>(RootComponent());
}

void LoadingUI::OnOpen(const std::any&) {
    if (progressBar_) progressBar_->set_value(0);
}

void LoadingUI::OnUIDestroy() {
    // These are plain pointers into the view's component tree, so they are cleared here to make
    // later calls stop at the null checks.
    root_ = nullptr;
    serverMark_ = nullptr;
    progressBar_ = nullptr;
}

void LoadingUI::RefreshServerMark() {
    if (!serverMark_) return;
    switch (Channel::GetChannelType()) {
        case ChannelType::LocalDebug:
            serverMark_->text = "TestServer";
            break;
        case ChannelType::NetCheck:
        case ChannelType::NetRelease:
            serverMark_->text.clear();
            break;
    }
}

void LoadingUI::SetLoadingValue(int32_t value, float duration, std::function<void()> callback) {
    // The comparison is with the last target, not the bar's position in mid-tween. After 40, a 30
    // is ignored and a 60 accepted; on a new view even 0 is ignored, since shownValue_ starts at
    // 0.
    if (!progressBar_ || value <= shownValue_) return;
    shownValue_ = value;
    std::shared_ptr<engine::Tween> tween = progressBar_->TweenValue(value, duration);
    if (callback) {
        // Without a tween there is no completion to wait for, so the callback runs at once and the
        // caller's next step is not lost.
        if (tween)
            tween->OnComplete(std::move(callback));
        else
            callback();
    }
}

// ---- LoadingUIImpl ----

void LoadingUIImpl::OnBindView() {
    LoadingUI::OnBindView();
    if (!root_) return;
    serverMark_ = root_->m_child2;
    progressBar_ = root_->m_child3;
}

void LoadingUIImpl::OnOpen(const std::any& arg) {
    LoadingUI::OnOpen(arg);
    RefreshServerMark();
}

// ---- LoadingUICtrl ----

void LoadingUICtrl::Init() {
    // Init and Dispose test the same switch, so it must not change between them, or the base would
    // be started without being disposed, or the reverse.
    if (FeatureSwitches().LoadingUIOn) BaseUICtrl::Init();
}

void LoadingUICtrl::Dispose() {
    if (FeatureSwitches().LoadingUIOn) BaseUICtrl::Dispose();
}

void LoadingUICtrl::OnDispose() {
    // The timer's action is bound to this controller, so it has to be removed before the
    // controller goes away.
    StopSettingsWatchdog();
    boxes_.Close();
    if (view_) {
        view_->Close();
        view_.reset();
    }
}

void LoadingUICtrl::AddListener() {
    // Opening and closing arrive through two dispatchers but end in the same handlers, whose view_
    // checks make a repeated open or close harmless.
    SubscriptionList& subs = Subscriptions();
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    subs += ui->Subscribe(UICtrlMsg::OpenLoadingUI,
                          AnyListener(this, [this](const std::any& a) { OnOpenUI(a); }));
    subs += ui->Subscribe(UICtrlMsg::CloseLoadingUI,
                          AnyListener(this, [this](const std::any& a) { OnCloseUI(a); }));
    AppMsgDispatcher* app = AppMsgDispatcher::Instance();
    subs += app->Subscribe(AppMsg::ShowLoadingUI,
                           AnyListener(this, [this](const std::any& a) { OnOpenUI(a); }));
    subs += app->Subscribe(AppMsg::SetLoadingProgress,
                           AnyListener(this, [this](const std::any& a) { OnProgress(a); }));
    subs += app->Subscribe(AppMsg::HideLoadingUI,
                           AnyListener(this, [this](const std::any& a) { OnCloseUI(a); }));
    subs += app->Subscribe(AppMsg::ShowMessageBox, AnyListener(this, [this](const std::any& a) {
                               if (const auto* request = std::any_cast<MessageBoxRequest>(&a))
                                   boxes_.Show(*request);
                           }));
    subs += app->Subscribe(AppMsg::GameSettingsRequest,
                           AnyListener(this, [this](const std::any&) { StartSettingsWatchdog(); }));
    subs += app->Subscribe(AppMsg::PreferencesParseError,
                           AnyListener(this, [](const std::any&) { RequestReconnect(); }));
    subs += app->Subscribe(AppMsg::ConfigParseError,
                           AnyListener(this, [](const std::any&) { RequestReconnect(); }));
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    subs += ctrl->Subscribe(CtrlMsg::LoginSucceeded,
                            AnyListener(this, [this](const std::any&) { StopSettingsWatchdog(); }));
    subs += ctrl->Subscribe(CtrlMsg::ReloginSucceeded,
                            AnyListener(this, [this](const std::any&) { StopSettingsWatchdog(); }));
}

void LoadingUICtrl::OnOpenUI(const std::any& arg) {
    if (view_) return;
    view_ = BaseUI::Make<LoadingUIImpl>(this, this);
    view_->Open(arg);
}

void LoadingUICtrl::OnCloseUI(const std::any&) {
    if (!view_) return;
    view_->Close();
    view_.reset();
}

void LoadingUICtrl::OnProgress(const std::any& arg) {
    if (!view_) return;
    // The pointer form of any_cast needs exactly an int32_t; a float or an empty argument gives
    // null and is ignored instead of throwing.
    if (const auto* percent = std::any_cast<int32_t>(&arg)) view_->SetProgress(*percent);
}

void LoadingUICtrl::StartSettingsWatchdog() {
    TimerUtil::GetSimpleTimer()->AddTimer(SettingsWatchdogDelay,
                                          Action(this, &LoadingUICtrl::OnSettingsWatchdog));
}

void LoadingUICtrl::StopSettingsWatchdog() {
    // Disposal also comes through here, possibly with no timer manager left, so its existence is
    // checked before the timer is asked for.
    if (!TimerMgr::Existing()) return;
    if (SimpleTimer* timer = TimerUtil::GetSimpleTimer())
        timer->RemoveTimer(Action(this, &LoadingUICtrl::OnSettingsWatchdog));
}

void LoadingUICtrl::OnSettingsWatchdog() {
    RequestReconnect();
}

void LoadingUICtrl::RequestReconnect() {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenReconnectUI);
}

}  // namespace pelorim
