/*
 * Shows one modal window while the server link is down and lets the player retry the login or send
 * a report. Messages from four dispatchers lead to OnOpenUI or OnCloseUI, where view_ records
 * whether a window exists and armed_ decides whether one may be made. A connection attempt starts
 * a watchdog timer that arms and opens the window unless the link comes up first. While open, the
 * view polls the network state at each refresh and reports a state that lasts; its buttons call
 * back into the controller through Owner().
 */
#include "game/lobby/reconnect_ui_ctrl.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/net_const.h"
#include "framework/core/string_format_util.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/lobby/window_util.h"
#include "game/shell/feature_switches.h"
#include "game/shell/ui_globals.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace {
using AnyListener = Listener<std::any>;
}  // namespace

// ---- ReconnectUI ----

void ReconnectUI::OnConfig(UIConfig& config) {
    config.PackageName = "CS603_gameWindows";
    config.AssetName = "com_retry";
    config.Layer = UILayer::System;
    config.IsModal = true;
    config.MaskColor = UIMaskColor;
    config.IsClickMaskClose = false;
    config.IsUpdate = true;
    config.IsOpenAnim = false;
    config.IsCloseAnim = false;
}

ReconnectUICtrl* ReconnectUI::Owner() const {
    // The cast is unchecked. It holds because OnOpenUI makes the view with a ReconnectUICtrl as
    // its controller.
    return static_cast<ReconnectUICtrl*>(Ctrl());
}

void ReconnectUI::OnBindView() {
    // Null when the root component has another type, so the other hooks test view_ before using
    // it.
    view_ = dynamic_cast<CS603_gameWindows::com_retry*>(RootComponent());
}

void ReconnectUI::OnOpenBefore(const std::any&) {
    if (!view_ || !view_->m_child4) return;
    auto* bar = view_->m_child4;
    // One handler serves both buttons and tells them apart by the sender.
    AddButtonClick(
        [this, bar](engine::ui::EventContext& context) {
            ReconnectUICtrl* owner = Owner();
            if (!owner) return;
            if (context.sender == bar->m_child1) {
                owner->Retry();
            } else if (context.sender == bar->m_child0) {
                owner->SendFeedback();
            }
        },
        bar);
}

void ReconnectUI::OnOpen(const std::any&) {
    if (!view_) return;
    // The countdown label is hidden through its alpha, not removed: OnRefresh keeps writing its
    // text, and StartCountdown makes it visible again.
    if (view_->m_child8) view_->m_child8->set_alpha(0);
    if (view_->m_child7) {
        BaseChannel& channel = Channel::Current();
        view_->m_child7->text = channel.aid() + "\nver" + channel.ver();
    }
}

void ReconnectUI::OnClose() {
    // The status timer is bound to this view, so it must not outlive the open window. An equal
    // Action built here is enough to find it.
    if (TimerMgr::Existing())
        if (SimpleTimer* timer = TimerUtil::GetSimpleTimer())
            timer->RemoveTimer(Action(this, &ReconnectUI::OnStatusTimer));
    lastState_ = NetState::None;
}

void ReconnectUI::StartCountdown(int seconds) {
    if (view_ && view_->m_child8) view_->m_child8->set_alpha(1);
    // Kept as a float because OnRefresh takes the frame time off it. Zero or a negative value
    // shows as "0s".
    countdown_ = static_cast<float>(seconds);
}

void ReconnectUI::HideCountdown() {
    // Only the label goes; the remaining time still runs down in OnRefresh.
    if (view_ && view_->m_child8) view_->m_child8->set_alpha(0);
}

std::string ReconnectUI::ReportText() const {
    // The label text already carries the "Status: " prefix that OnRefresh writes, so the report
    // holds it too. Without a label the status is empty.
    const std::string status = view_ && view_->m_child5 ? view_->m_child5->text : std::string();
    return StringFormatUtil::Format("Error: Network error: {0}, GameSence Shown: {1}", status,
                                    WindowUtil::IsLoadingUIOpen() ? "True" : "False");
}

void ReconnectUI::OnRefresh() {
    const NetState state = WindowUtil::CurrentNetState();
    // Only a change of state gets past this test. lastState_ starts as None, so the first other
    // state after opening counts as a change.
    if (state != lastState_) {
        lastState_ = state;
        if (SimpleTimer* timer = TimerUtil::GetSimpleTimer()) {
            const Action statusTimer(this, &ReconnectUI::OnStatusTimer);
            // Removing the pending timer first restarts the delay at each change. A state that
            // gives way after 3 seconds is therefore not reported, and its successor gets the full
            // 5 seconds.
            timer->RemoveTimer(statusTimer);
            timer->AddTimer(kStatusDelay, statusTimer);
        }
        if (view_ && view_->m_child5)
            view_->m_child5->text = std::string("Status: ") + NetStateName(state);
    }
    if (!view_ || !view_->m_child8) return;
    if (countdown_ > 0) {
        countdown_ -= engine::Time::deltaTime();
        // Rounded up, so 2.3 seconds left shows "3s" and 0 appears only once the time is used up.
        // The clamp covers a last frame longer than the remainder.
        const auto shown = static_cast<long long>(std::ceil(std::max(countdown_, 0.0f)));
        view_->m_child8->text = StringFormatUtil::Format("Please wait {0}s...", shown);
    } else {
        view_->m_child8->text = "Please wait 0s...";
    }
}

// Runs when one state has lasted kStatusDelay. lastState_ is still that state, since a change seen
// by OnRefresh would have restarted the timer.
void ReconnectUI::OnStatusTimer() {
    if (view_ && view_->m_child4 && view_->m_child4->m_controller0)
        view_->m_child4->m_controller0->SetSelectedIndexQuietly(1);
    ChannelMgr::Instance()->LogEventParam("network_error",
                                          std::string(NetStateName(lastState_)) + "," +
                                              (WindowUtil::IsLoadingUIOpen() ? "False" : "True"));
}

// ---- ReconnectUICtrl ----

void ReconnectUICtrl::Init() {
    // Init and Dispose read separate switches, so one can be off while the other is on.
    if (FeatureSwitches().ReconnectUIInitOn) BaseUICtrl::Init();
}

void ReconnectUICtrl::Dispose() {
    if (FeatureSwitches().ReconnectUIDisposeOn) BaseUICtrl::Dispose();
}

// Closes the view directly instead of through OnCloseUI, so no CloseGameLoadingUI message is sent
// during disposal. The watchdog is removed first because it is bound to this controller.
void ReconnectUICtrl::OnDispose() {
    if (TimerMgr::Existing())
        if (SimpleTimer* timer = TimerUtil::GetSimpleTimer())
            timer->RemoveTimer(Action(this, &ReconnectUICtrl::OnWatchdog));
    if (view_) {
        view_->Close();
        view_.reset();
    }
}

void ReconnectUICtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    UICtrlMsgDispatcher* ui = Refs().uiCtrlMsgDispatcher;
    subs += ui->Subscribe(UICtrlMsg::OpenReconnectUIForLaunch,
                          AnyListener(this, &ReconnectUICtrl::OnOpenUI));
    subs +=
        ui->Subscribe(UICtrlMsg::OpenReconnectUI, AnyListener(this, &ReconnectUICtrl::OnOpenUI));
    subs +=
        ui->Subscribe(UICtrlMsg::CloseReconnectUI, AnyListener(this, &ReconnectUICtrl::OnCloseUI));
    subs += ui->Subscribe(UICtrlMsg::ArmReconnectUI, AnyListener(this, &ReconnectUICtrl::OnArm));
    subs +=
        ui->Subscribe(UICtrlMsg::DisarmReconnectUI, AnyListener(this, &ReconnectUICtrl::OnDisarm));

    CtrlMsgDispatcher* ctrl = Refs().ctrlMsgDispatcher;
    // Each of these means the login is through, so the window has no more purpose.
    for (uint32_t id :
         {CtrlMsg::LoginSucceeded, CtrlMsg::ReloginSucceeded, CtrlMsg::WeakNetworkLoginDone})
        subs += ctrl->Subscribe(id, AnyListener(this, &ReconnectUICtrl::OnCloseUI));
    subs += ctrl->Subscribe(CtrlMsg::LoginMustDelay,
                            AnyListener(this, &ReconnectUICtrl::OnLoginMustDelay));
    subs += ctrl->Subscribe(CtrlMsg::LoginDelayOver,
                            AnyListener(this, &ReconnectUICtrl::OnLoginDelayOver));
    subs += ctrl->Subscribe(CtrlMsg::UpdatePanelClosed,
                            AnyListener(this, &ReconnectUICtrl::OnUpdatePanelClosed));

    subs += ChannelDispatcher::Instance()->Subscribe(ChannelRawMsg::NetworkDisconnected,
                                                     AnyListener(this, &ReconnectUICtrl::OnOpenUI));

    AppMsgDispatcher* app = AppMsgDispatcher::Instance();
    // The watchdog spans the time from NetConnecting to NetConnected.
    subs +=
        app->Subscribe(AppMsg::NetConnecting, AnyListener(this, &ReconnectUICtrl::StartWatchdog));
    subs +=
        app->Subscribe(AppMsg::NetConnected, AnyListener(this, &ReconnectUICtrl::CancelWatchdog));
    for (uint32_t id : {AppMsg::ConnectLoginNoNetwork, AppMsg::NetClosed, AppMsg::NetException,
                        AppMsg::NetInterrupted, AppMsg::NetUnavailable})
        subs += app->Subscribe(id, AnyListener(this, &ReconnectUICtrl::OnLinkLost));
}

// Every request to open ends here, and a refused one is dropped, not queued. Callers that need the
// view must test view_ afterwards.
void ReconnectUICtrl::OnOpenUI(const std::any&) {
    // Without a weak-network controller the app configuration decides: offline mode counts as
    // unavailable when the weak network is not enabled.
    WeakNetworkCtrl* weak = WeakNetworkCtrl::Instance();
    const bool offlineUnavailable =
        weak ? weak->IsOfflineModeUnavailable() : !FrameworkAppConfig().IsWeakNetworkEnabled;
    // No window opens while the player can go on offline, while disarmed, or while the update
    // panel is shown. An existing view makes repeated signals harmless.
    if (!offlineUnavailable || !armed_ || UIGlobals::UpdatePanelShown() || view_) return;
    // view_ is set before Open(), so an open request arriving during the opening does not make a
    // second window.
    view_ = BaseUI::Make<ReconnectUI>(this);
    view_->Open();
}

void ReconnectUICtrl::OnCloseUI(const std::any&) {
    if (!view_) return;
    // Hold the view for the whole close: its hooks still run on it.
    std::shared_ptr<ReconnectUI> view = std::move(view_);
    // view_ is already empty here, so a close message sent during Close() returns at the test
    // above.
    view->Close();
    // Retry() opens the loading screen, so it is taken down along with the window.
    Refs().uiCtrlMsgDispatcher->Dispatch(UICtrlMsg::CloseGameLoadingUI);
}

void ReconnectUICtrl::OnArm(const std::any& arg) {
    // After a completed login the request is ignored and armed_ keeps its value.
    if (WindowUtil::CurrentNetState() == NetState::LoginSuccess) return;
    armed_ = true;
    OnOpenUI(arg);
}

void ReconnectUICtrl::OnDisarm(const std::any&) {
    // Only later openings are blocked; a window already open stays. OnArm or the watchdog arms it
    // again.
    armed_ = false;
}

void ReconnectUICtrl::OnLoginMustDelay(const std::any& arg) {
    // Opens the window if none is there; an open one is kept and gets the countdown. If opening
    // was refused, there is no view to count in.
    OnOpenUI(arg);
    if (!view_) return;
    int seconds = 0;
    // any_cast matches the exact type, so both integer widths are tried. An argument of another
    // type leaves 0 seconds.
    if (const auto* i = std::any_cast<int32_t>(&arg)) {
        seconds = *i;
    } else if (const auto* l = std::any_cast<int64_t>(&arg)) {
        seconds = static_cast<int>(*l);
    }
    view_->StartCountdown(seconds);
}

void ReconnectUICtrl::OnLoginDelayOver(const std::any& arg) {
    OnOpenUI(arg);
    if (view_) view_->HideCountdown();
}

// OnOpenUI refuses while the update panel is shown, so a link lost meanwhile is caught up on here.
// It takes both no network and no live connection; a missing net manager counts as not connected.
void ReconnectUICtrl::OnUpdatePanelClosed(const std::any& arg) {
    WSNetMgr* net = WSNetMgr::Existing();
    const bool connected = net && net->IsConnected();
    if (!NetConst().IsNetAvailable() && !connected) OnOpenUI(arg);
}

void ReconnectUICtrl::OnLinkLost(const std::any& arg) {
    // Sent even when OnOpenUI then refuses, so the loading screen does not depend on this window.
    Refs().uiCtrlMsgDispatcher->Dispatch(UICtrlMsg::CloseGameLoadingUI);
    OnOpenUI(arg);
}

void ReconnectUICtrl::StartWatchdog(const std::any&) {
    if (SimpleTimer* timer = TimerUtil::GetSimpleTimer())
        timer->AddTimer(kConnectWatchdog, Action(this, &ReconnectUICtrl::OnWatchdog));
}

void ReconnectUICtrl::CancelWatchdog(const std::any&) {
    if (SimpleTimer* timer = TimerUtil::GetSimpleTimer())
        timer->RemoveTimer(Action(this, &ReconnectUICtrl::OnWatchdog));
}

void ReconnectUICtrl::OnWatchdog() {
    // The timer may fire after the login has succeeded; then nothing is shown. Otherwise the
    // window is armed even if OnDisarm had blocked it, so an attempt stuck for 10 seconds becomes
    // visible.
    if (WindowUtil::CurrentNetState() == NetState::LoginSuccess) return;
    armed_ = true;
    OnOpenUI({});
}

void ReconnectUICtrl::Retry() {
    const NetState state = WindowUtil::CurrentNetState();
    // In these states the button does nothing: neither a login nor the loading screen is started.
    if (state == NetState::LoginFailed_MustDelay || state == NetState::PreferencesParseError ||
        state == NetState::ConfigParseError)
        return;
    if (LoginCtrl* login = LoginCtrl::Instance()) login->ConnectLogin();
    // Covers the wait for the result; OnCloseUI or OnLinkLost closes the loading screen again.
    Refs().uiCtrlMsgDispatcher->Dispatch(UICtrlMsg::OpenGameLoadingUI);
}

void ReconnectUICtrl::SendFeedback() {
    // The report quotes the window's status label, so nothing is sent without a view.
    if (view_) Channel::Current().feedback(view_->ReportText());
}

}  // namespace pelorim
