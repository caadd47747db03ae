/*
 * Schedules new logins after the link is lost and passes on the player's auto-reconnect choice.
 * The event handlers and the periodic check all end in AutoReConnectLogin, which tests the
 * conditions and sets a timer; RetryLogin starts the login when it fires. While isAutoReConnecting
 * is true, further closes and failures add no second timer. Handlers that see a changed situation
 * call ResetBackoff first, whereas closes and failures do not, so their waits grow.
 */
#include "framework/net/reconnect_ctrl.h"

#include <algorithm>

#include "framework/app/app_facade.h"
#include "framework/app/zc_application.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/net_const.h"
#include "framework/core/session.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

namespace {

template <class T>
T*& Slot() {
    // Local to the template, so each T has a Holder type of its own and with it a separate
    // pointer, null at first.
    struct Holder {
        T* value{nullptr};
    };
    return PerEngine<Holder>().value;
}

using AnyListener = Listener<std::any>;

bool IsAppPaused() {
    ZCApplication* app = AppFacade::Application();
    return app && app->IsAppPause();
}

bool IsDelayLogin() {
    LoginCtrl* login = LoginCtrl::Instance();
    return login && login->isDelayLogin;
}

}  // namespace

ReconnectCtrl* ReconnectCtrl::Instance() {
    return Slot<ReconnectCtrl>();
}

void ReconnectCtrl::OnInit() {
    Slot<ReconnectCtrl>() = this;
}

// The slot is cleared only if it still points here, so a newer controller stays registered. The
// pending retry is bound to this object and has to go too, or the timer would call a disposed
// controller.
void ReconnectCtrl::OnDispose() {
    if (Slot<ReconnectCtrl>() == this) Slot<ReconnectCtrl>() = nullptr;
    StopPeriodicCheck();
    if (TimerMgr::Existing())
        if (SimpleTimer* timer = TimerUtil::GetSimpleTimer())
            timer->RemoveTimer(Action(this, &ReconnectCtrl::RetryLogin));
}

void ReconnectCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    subs += ChannelDispatcher::Instance()->SubscribePriority(
        ChannelRawMsg::NetworkConnected, AnyListener(this, &ReconnectCtrl::OnNetworkConnected));
    // OnAppResume ignores the message's argument; the pause test in AutoReConnectLogin keeps it
    // from scheduling anything while the application is paused.
    subs += MainThreadDispatcher::Instance()->SubscribePriority(
        MainThreadMsg::ApplicationPause, AnyListener(this, &ReconnectCtrl::OnAppResume));
    AppMsgDispatcher* app = AppMsgDispatcher::Instance();
    subs += app->SubscribePriority(AppMsg::NetInterrupted,
                                   AnyListener(this, &ReconnectCtrl::OnNetClosed));
    subs +=
        app->SubscribePriority(AppMsg::NetClosed, AnyListener(this, &ReconnectCtrl::OnNetClosed));
    subs += app->SubscribePriority(AppMsg::NetException,
                                   AnyListener(this, &ReconnectCtrl::OnNetException));
    subs += Refs().ctrlMsgDispatcher->Subscribe(
        CtrlMsg::LaunchEnterLobby, AnyListener(this, &ReconnectCtrl::StartPeriodicCheck));
}

void ReconnectCtrl::AutoReConnectLogin() {
    WSNetMgr* net = WSNetMgr::Instance();
    const bool paused = IsAppPaused();
    const bool connected = net->IsConnected();
    const bool available = NetConst().IsNetAvailable();
    const bool delay = IsDelayLogin();
    LogUtil::LogFormat(
        "[LoginCtrl]AutoReConnectLogin IsAppPause:{0} IsConnected:{1} IsNetAvailable:{2} "
        "isDelayLogin:{3} isAutoReConnecting:{4}",
        paused, connected, available, delay, isAutoReConnecting);
    // Done before the early return, so the session counts as logged out even when no attempt is
    // scheduled.
    OnlineState().IsLoggedIn = false;
    if (paused || connected || !available || delay || isAutoReConnecting) return;
    isAutoReConnecting = true;
    // Counted only past the tests, so refused calls do not lengthen the wait. Attempt 1 keeps 1 s,
    // attempt 2 doubles it to 2 s, and attempt 7 would reach 64 s and is cut to 60 s.
    attemptCount += 1;
    if (attemptCount >= 2) retryDelay = std::min(retryDelay * 2.0f, kMaxRetryDelay);
    if (SimpleTimer* timer = TimerUtil::GetSimpleTimer())
        timer->AddTimer(retryDelay, Action(this, &ReconnectCtrl::RetryLogin));
}

// The flag is cleared along with the wait, or the AutoReConnectLogin call that follows in the
// handlers could be turned away.
void ReconnectCtrl::ResetBackoff() {
    isAutoReConnecting = false;
    attemptCount = 0;
    retryDelay = 1.0f;
}

void ReconnectCtrl::RetryLogin() {
    WSNetMgr* net = WSNetMgr::Instance();
    if (net->IsConnected()) return;
    // The attempt is under way: its failure (NetException, NetClosed) schedules the next wait.
    isAutoReConnecting = false;
    LoginCtrl* login = LoginCtrl::Instance();
    // The attempt is given up here, but with the flag already cleared a later event can schedule a
    // new one.
    if (IsDelayLogin() || !login) return;
    // With no login begun and no connection, the next wait is scheduled here instead of being left
    // to a failure message.
    if (!login->ConnectLogin() && !net->IsConnected() && NetConst().IsNetAvailable())
        AutoReConnectLogin();
}

void ReconnectCtrl::OnNetworkConnected(const std::any&) {
    if (!WSNetMgr::Instance()->IsConnectRequested()) return;
    ResetBackoff();
    AutoReConnectLogin();
}

void ReconnectCtrl::OnAppResume(const std::any&) {
    WSNetMgr* net = WSNetMgr::Instance();
    if (!net->IsConnectRequested()) return;
    // Compares the stages by number, so it depends on their order in the enum. Before
    // ConnectLogin, a resume starts no login of its own.
    if (static_cast<int32_t>(AppFacade::GetLaunchStage()) <
        static_cast<int32_t>(LaunchStage::ConnectLogin))
        return;
    // Tested before the reset: a resume without network keeps the grown wait, and a live session
    // is not marked logged out by AutoReConnectLogin.
    if (net->IsConnected() || !NetConst().IsNetAvailable()) return;
    ResetBackoff();
    AutoReConnectLogin();
}

void ReconnectCtrl::OnNetClosed(const std::any&) {
    AutoReConnectLogin();
}

void ReconnectCtrl::OnNetException(const std::any&) {
    ChannelMgr::Instance()->LogEventParam("networkavailable_connect_error",
                                          Channel::Current().network());
    AutoReConnectLogin();
}

void ReconnectCtrl::StartPeriodicCheck(const std::any&) {
    // Ends an earlier loop first, so showing the lobby again does not leave two running.
    StopPeriodicCheck();
    if (Timer* timer = TimerUtil::GetTimer())
        checkLoop_ = timer->AddLoopTimer(checkInterval,
                                         [this](TimerRecord& record) { OnPeriodicCheck(record); });
}

void ReconnectCtrl::OnPeriodicCheck(TimerRecord&) {
    WSNetMgr* net = WSNetMgr::Instance();
    // IsConnecting is tested as well, so that a connection still being opened is left alone.
    if (net->IsConnected() || net->IsConnecting() || !NetConst().IsNetAvailable()) return;
    ResetBackoff();
    AutoReConnectLogin();
}

void ReconnectCtrl::StopPeriodicCheck() {
    if (checkLoop_) checkLoop_->Dispose();
    checkLoop_.reset();
}

NetworkErrorCtrl* NetworkErrorCtrl::Instance() {
    return Slot<NetworkErrorCtrl>();
}

void NetworkErrorCtrl::OnInit() {
    Slot<NetworkErrorCtrl>() = this;
    // The cast gives null when the model is missing or of another class; SetAutoReconnect allows
    // for that.
    model_ = dynamic_cast<NetworkErrorModel*>(Refs().moduleMgr->GetModel(NetworkErrorModel::Name));
}

void NetworkErrorCtrl::OnDispose() {
    if (Slot<NetworkErrorCtrl>() == this) Slot<NetworkErrorCtrl>() = nullptr;
    model_ = nullptr;
}

void NetworkErrorCtrl::EnableAutoReconnect() {
    SetAutoReconnect(true);
}
void NetworkErrorCtrl::DisableAutoReconnect() {
    SetAutoReconnect(false);
}

void NetworkErrorCtrl::SetAutoReconnect(bool on) {
    if (model_) model_->isAutoReconnect = on;
    // Sent even without a model. The payload has to be exactly a bool, since WeakNetworkCtrl reads
    // it with any_cast<bool> and ignores other types.
    Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::AutoReconnectChanged, std::any(on));
}

}  // namespace pelorim
