/*
 * Carries one login from the connection to its announcement. ConnectLogin opens the link and its
 * completion runs SendLogin; the offline login calls SendLogin directly and hands the cached reply
 * to OnLoginResp, where the network reply arrives too. An accepted reply passes through
 * CheckApkUpdate, which may hold it back behind a prompt, then HandleLoginData and FinishLogin. An
 * online SendLogin fixes isRelogin for the whole pass, while loginCount grows when a reply is
 * accepted; isDelayLogin bars new connections until its timer ends.
 */
#include "framework/net/login_ctrl.h"

#include <cmath>

#include "engine/engine.h"
#include "framework/app/app_facade.h"
#include "framework/app/zc_application.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/math_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/net_const.h"
#include "framework/core/session.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_config_sync.h"
#include "framework/net/login_info_merge.h"
#include "framework/net/login_local_cache.h"
#include "framework/net/login_model.h"
#include "framework/net/login_request_builder.h"
#include "framework/net/reconnect_ctrl.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

namespace {

constexpr int64_t kUnlimitedLoginMs = 4294967295LL;
constexpr int64_t kLoginLimitMs = 120000;

// Returns a reference so that OnInit and OnDispose can assign through it. Holder is local to this
// function, so its type is shared with no other PerEngine use.
LoginCtrl*& LoginCtrlSlot() {
    struct Holder {
        LoginCtrl* value{nullptr};
    };
    return PerEngine<Holder>().value;
}

void DispatchCtrl(uint32_t id, std::any arg = {}) {
    CtrlMsgDispatcher::Instance()->Dispatch(id, arg);
}

}  // namespace

LoginCtrl* LoginCtrl::Instance() {
    return LoginCtrlSlot();
}

// A failed cast leaves the pointer null; UpdateLoginModel then stores nothing, while the rest of
// the login still runs.
void LoginCtrl::OnInit() {
    LoginCtrlSlot() = this;
    loginModel_ = dynamic_cast<LoginModel*>(Refs().moduleMgr->GetModel(LoginModel::Name));
    infoModel_ = dynamic_cast<InfoModel*>(Refs().moduleMgr->GetModel(InfoModel::Name));
}

void LoginCtrl::OnDispose() {
    // Clears the slot only while it names this controller, so a newer one that has registered
    // since stays reachable.
    if (LoginCtrlSlot() == this) LoginCtrlSlot() = nullptr;
    loginModel_ = nullptr;
    infoModel_ = nullptr;
}

void LoginCtrl::AddNetListener() {
    WSNetDispatcher::Instance()->AddPriorityListener(
        std::string(proto::S2C_reg_login::TypeName),
        WSNetDispatcher::Handler(this, &LoginCtrl::OnLoginResp));
}

void LoginCtrl::RemoveNetListener() {
    if (WSNetDispatcher* d = WSNetDispatcher::Existing())
        d->RemovePriorityListener(std::string(proto::S2C_reg_login::TypeName),
                                  WSNetDispatcher::Handler(this, &LoginCtrl::OnLoginResp));
}

// A false result can mean a running delay, no network, or an available or connected link on which
// nothing new was started. Only the no-network case is announced, and only with
// IsWeakNetworkEnabled off.
bool LoginCtrl::ConnectLogin() {
    if (isDelayLogin) {
        LogUtil::Log("[LoginCtrl]ConnectLogin Fail: Need DelayLogin");
        return false;
    }
    LogUtil::Log("[LoginCtrl]ConnectLogin");
    OnlineState().IsLoggedIn = false;
    WSNetMgr* net = WSNetMgr::Instance();
    const bool started = net->Connect([this] { OnConnected(); });
    if (started || NetConst().IsNetAvailable() || net->IsConnected()) {
        ChannelMgr::Instance()->StartTimedEvent("networkavailable_connect_delay");
        return started;
    }
    if (!FrameworkAppConfig().IsWeakNetworkEnabled)
        AppMsgDispatcher::Instance()->Dispatch(AppMsg::ConnectLoginNoNetwork);
    return false;
}

void LoginCtrl::PrepareLocalCache() {
    LoginLocalCache::ResetOnVersionChange();
}

void LoginCtrl::StartWeakNetworkLogin() {
    SendLogin(true);
}

bool LoginCtrl::IsInWeakNetworkMode() {
    WeakNetworkCtrl* weak = WeakNetworkCtrl::Instance();
    return weak && weak->IsInWeakNetworkMode();
}

void LoginCtrl::OnConnected() {
    SendLogin(false);
}

void LoginCtrl::SendLogin(bool offline) {
    WSNetMgr* net = WSNetMgr::Instance();
    ChannelMgr* channel = ChannelMgr::Instance();
    channel->LogEventParam("ws_best_url", net->CurrentUrl());
    channel->EndTimedEvent("networkavailable_connect_delay", kUnlimitedLoginMs, true);
    WeakNetworkCtrl* weak = WeakNetworkCtrl::Instance();
    // Must come before OnLoginResp: HandleLoginData and FinishLogin ask for this mode to choose
    // between the offline and online steps.
    if (weak) weak->SetWeakNetworkMode(offline);

    proto::C2S_reg_login request;
    request.data.emplace();
    LoginRequestBuilder::Fill(*request.data, extraFields ? &*extraFields : nullptr);
    // Needed offline too, although that request is never sent: it loads the stored configuration
    // into memory, from where UpdateOperationConfig puts it into a reply without one.
    // ToCacheLoginMsg leaves conf out of its copy, so returning earlier would lose the
    // configuration.
    LoginLocalCache::FillConfHash(*request.data);

    if (offline) {
        // Without a weak-network controller the reply is null, which OnLoginResp logs and drops.
        OnLoginResp(weak ? weak->GetCachedLoginResp() : nullptr);
        return;
    }
    // An attempt is under way: the next failure may schedule another one.
    if (ReconnectCtrl* reconnect = ReconnectCtrl::Instance()) reconnect->isAutoReConnecting = false;
    // Depends on accepted replies, not attempts: after two failed first tries loginCount is still
    // 0 and this is false; after one accepted reply, even an offline one, it is true.
    isRelogin = loginCount > 0;
    request.data->relogin = isRelogin;
    net->SetNetState(NetState::Logining);
    if (!net->ImmediateSend(request)) {
        LogUtil::LogError("[LoginCtrl]Send Login Fail");
        // Not from inside the socket's open callback: the connection is handed over afterwards.
        engine::Engine::Get().CallAtEndOfFrame([] {
            // Looked up again rather than captured, because the controller may have been disposed
            // by the end of the frame.
            if (LoginCtrl* login = LoginCtrl::Instance()) login->FailLogin();
        });
    }
}

void LoginCtrl::FailLogin() {
    WSNetMgr* net = WSNetMgr::Instance();
    net->SetNetState(NetState::SendLoginError);
    if (net->IsConnected()) {
        net->Close();  // NetClosed starts the reconnect
    } else if (ReconnectCtrl* reconnect = ReconnectCtrl::Instance()) {
        reconnect->AutoReConnectLogin();
    }
}

void LoginCtrl::OnLoginResp(const NetMessage& message) {
    auto reply = std::dynamic_pointer_cast<proto::S2C_reg_login>(message);
    if (!reply) {
        LogUtil::LogError("[LoginCtrl]Login Resp Error: no login reply");
        return;
    }
    WSNetMgr* net = WSNetMgr::Instance();
    const std::string& err = reply->err;
    if (err == kMustDelayErr) {
        const double mustDelay = reply->data ? reply->data->must_delay : 0.0;
        LogUtil::LogFormat("[LoginCtrl]Login Must Delay: {0}", mustDelay);
        isDelayLogin = true;
        net->SetNetState(NetState::LoginFailed_MustDelay);
        // Rounded up so that the timer does not end early: a delay of 2.3 becomes 3, and both the
        // listeners and the timer get 3.
        const int32_t seconds = MathUtil::CeilToInt(static_cast<float>(mustDelay));
        DispatchCtrl(CtrlMsg::LoginMustDelay, std::any(seconds));
        if (SimpleTimer* timer = TimerUtil::GetSimpleTimer())
            timer->AddTimer(static_cast<float>(seconds), Action(this, &LoginCtrl::OnDelayLoginEnd));
        return;
    }
    if (err == kMustUpdateErr && AppConst().IsCheckApkUpdate) {
        CheckApkUpdate(reply);
        return;
    }
    // A MUST UPDATE reply gets this far only with IsCheckApkUpdate off, and is then treated as a
    // success, like an empty error text.
    if (!err.empty() && err != kMustUpdateErr) {
        LogUtil::LogError("[LoginCtrl]Login Resp Error: " + err);
        AppFacade::ShowTips("Login server error!");
        FailLogin();
        return;
    }
    LogUtil::Log("[LoginCtrl]LoginSucceed");
    OnlineState().IsLoggedIn = true;
    net->SetNetState(NetState::LoginSuccess);
    if (ReconnectCtrl* reconnect = ReconnectCtrl::Instance()) reconnect->ResetBackoff();
    const bool wasRelogin = isRelogin;
    // isRelogin is not recomputed here, so FinishLogin still sees how the request was sent: for a
    // first online login loginCount is now 1 and isRelogin false, for the next one 2 and true.
    loginCount += 1;
    if (!wasRelogin) {
        ChannelMgr* channel = ChannelMgr::Instance();
        channel->EndTimedEvent("login_succeed", kLoginLimitMs, true);
        ZCApplication* app = AppFacade::Application();
        if (app && app->IsNewInstall())
            channel->EndTimedEvent("new_user_login_succeed", kLoginLimitMs, true);
    }
    if (AppConst().IsCheckApkUpdate && CheckApkUpdate(reply)) return;
    HandleLoginData(reply);
}

bool LoginCtrl::CheckApkUpdate(const std::shared_ptr<proto::S2C_reg_login>& reply) {
    if (!reply->data || !reply->data->update) return false;
    const proto::Update& update = *reply->data->update;
    if (update.must) {
        LogUtil::Log("[LoginCtrl]Must Need Update Apk");
        isUpdatePending = true;
        ApkUpdatePrompt::ShowForced(update);
        return true;
    }
    if (OnlineState().IsStartUpDone || isRelogin) return false;
    LogUtil::Log("[LoginCtrl]Need Update Apk");
    isUpdatePending = true;
    // The callback holds the reply's shared pointer, so the data outlives this call, and it
    // continues at the step that OnLoginResp skips when a prompt is open.
    ApkUpdatePrompt::ShowOptional(update, [this, reply] { HandleLoginData(reply); });
    return true;
}

void LoginCtrl::HandleLoginData(const std::shared_ptr<proto::S2C_reg_login>& reply) {
    isUpdatePending = false;
    // An empty data block stands in for a missing one, because the steps below and
    // UpdateLoginModel dereference it without a check; the uid is then empty.
    if (!reply->data) reply->data.emplace();
    proto::S2C_reg_login_data& data = *reply->data;
    const std::string uid = data.uid.value_or("");
    auto session = std::make_shared<UserSession>();
    session->Uid = uid;
    AppFacade::SetSession(session);
    if (WeakNetworkCtrl* weak = WeakNetworkCtrl::Instance()) {
        weak->SaveLoginCache(*reply);
        weak->MergePreferences(*reply);
    }
    LoginLocalCache::SetLocalUid(uid);
    // Must precede UpdateLoginModel and the conf reads below: it may fill in a missing conf from
    // memory, and data refers to the same object, so both see it.
    LoginLocalCache::UpdateOperationConfig(*reply);
    UpdateLoginModel(*reply);

    BaseChannel& channel = Channel::Current();
    channel.sendUID(uid);
    channel.onProfileSignIn(data.invite_code.value_or(""));
    if (data.conf && data.conf->client) {
        const proto::ConfClient& client = *data.conf->client;
        if (!client.ad_limit.is_null()) channel.setAdLimitConfig(client.ad_limit.dump());
        if (client.interstitial_time_interval != 0)
            channel.setIntstitlAdInterval(client.interstitial_time_interval);
    }
    if (data.conf && !data.conf->ads.is_null()) channel.setAdConfig(data.conf->ads.dump());

    DispatchCtrl(CtrlMsg::LoginDataApplied);
    // Offline the settings sync is skipped; online FinishLogin is the sync's callback, so the
    // final announcement waits for it.
    if (IsInWeakNetworkMode()) {
        FinishLogin();
    } else if (WSNetMgr::Instance()->IsTextMode()) {
        LoginWssConfig::Sync(*reply, [this] { FinishLogin(); });
    } else {
        LoginObsoleteConfig::Sync(*reply, [this] { FinishLogin(); });
    }
}

void LoginCtrl::UpdateLoginModel(const proto::S2C_reg_login& reply) {
    if (!loginModel_ || !infoModel_) return;
    const proto::S2C_reg_login_data& data = *reply.data;
    loginModel_->loginData = data;
    loginModel_->loginTime = static_cast<int32_t>(TimeMgr::Instance()->GetLocalUnixSeconds());
    // Both counters must be 1: login_cnt 2 with login_days 1 is no longer a new user.
    loginModel_->isNewUser = data.login_cnt == 1 && data.login_days == 1;
    loginModel_->loginDays = data.login_days;
    loginModel_->loginCnt = data.login_cnt;
    LoginInfoMerge::Run(*infoModel_, reply);
}

void LoginCtrl::FinishLogin() {
    WeakNetworkCtrl* weak = WeakNetworkCtrl::Instance();
    if (weak && weak->CheckOfflineCache()) LogUtil::Log("[LoginCtrl]Can Offline Mode");
    ChannelMgr* channel = ChannelMgr::Instance();
    // Offline, neither OnSendAdwords nor onLoginSuccess is called, and listeners get
    // WeakNetworkLoginDone whether or not isRelogin is set.
    if (IsInWeakNetworkMode()) {
        LogUtil::Log("[LoginCtrl]WeakNetworkLogin");
        DispatchCtrl(CtrlMsg::WeakNetworkLoginDone);
    } else {
        const auto* data =
            loginModel_ && loginModel_->loginData ? &*loginModel_->loginData : nullptr;
        LogUtil::Log("[LoginCtrl]InvitedCode: " +
                     (data ? data->invite_code.value_or("") : std::string()));
        channel->OnSendAdwords();
        const auto& session = AppFacade::Session();
        CoreSDK::Current().onLoginSuccess(session ? session->Uid : std::string(),
                                          WSNetMgr::Instance()->CurrentUrl());
        if (isRelogin)
            DispatchCtrl(CtrlMsg::ReloginSucceeded, std::any(loginCount));
        else
            DispatchCtrl(CtrlMsg::LoginSucceeded);
    }
    channel->LogFBEvent("fb_mobile_activate_app");
}

void LoginCtrl::OnDelayLoginEnd() {
    // Cleared first, since ConnectLogin refuses while it is set; LoginDelayOver goes out whatever
    // ConnectLogin returns.
    isDelayLogin = false;
    ConnectLogin();
    DispatchCtrl(CtrlMsg::LoginDelayOver);
}

}  // namespace pelorim
