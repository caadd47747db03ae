#include "framework/net/heartbeat_ctrl.h"

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

namespace {

constexpr int64_t kRoundTripLimitMs = 60000;

HeartBeatCtrl*& InstanceSlot() {
    struct Holder {
        HeartBeatCtrl* value{nullptr};
    };
    return PerEngine<Holder>().value;
}

using AnyListener = Listener<std::any>;
const std::string kReplyType(proto::S2C_heartbeat::TypeName);

// The replies' times are plain numbers that read 0 when the server left them out: no server
// clock of this game stands at 1970 or before, so such a value names no time.
bool NamesATime(int64_t seconds) {
    return seconds > 0;
}

}  // namespace

HeartBeatCtrl* HeartBeatCtrl::Instance() {
    return InstanceSlot();
}

HeartBeatCtrl::HeartBeatCtrl() {
    heartbeat_.data.emplace();
}

void HeartBeatCtrl::OnInit() {
    InstanceSlot() = this;
    loginModel_ = dynamic_cast<LoginModel*>(Refs().moduleMgr->GetModel(LoginModel::Name));
}

void HeartBeatCtrl::OnDispose() {
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
    StopLoop();
    loginModel_ = nullptr;
}

void HeartBeatCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    AppMsgDispatcher* app = AppMsgDispatcher::Instance();
    subs +=
        app->SubscribeLate(AppMsg::NetConnected, AnyListener(this, &HeartBeatCtrl::StartHeartbeat));
    subs += app->SubscribeLate(AppMsg::NetClosed, AnyListener(this, &HeartBeatCtrl::StopHeartbeat));
    CtrlMsgDispatcher* ctrl = Refs().ctrlMsgDispatcher;
    subs += ctrl->SubscribeLate(CtrlMsg::LoginSucceeded,
                                AnyListener(this, &HeartBeatCtrl::SyncServerTimeFromLogin));
    subs += ctrl->SubscribeLate(CtrlMsg::ReloginSucceeded,
                                AnyListener(this, &HeartBeatCtrl::SyncServerTimeFromLogin));
}

void HeartBeatCtrl::AddNetListener() {
    SubscriptionList& subs = Subscriptions();
    subs += WSNetDispatcher::Instance()->SubscribePriority(
        kReplyType, WSNetDispatcher::Handler(this, &HeartBeatCtrl::OnHeartbeatResp));
}

void HeartBeatCtrl::ApplyServerTime(int64_t seconds) {
    TimeMgr::Instance()->SetServerTime(seconds);
    Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::HeartbeatNotice);
}

void HeartBeatCtrl::StartHeartbeat(const std::any&) {
    isAnswered = true;
    SyncServerTimeFromLogin({});
    StopLoop();
    // The heartbeat sent on connecting is outstanding like any other: the first tick sends again
    // only once it has been answered (a send that failed leaves nothing to wait for).
    if (WSNetMgr::Instance()->ImmediateSend(heartbeat_)) isAnswered = false;
    if (Timer* timer = TimerUtil::GetUnscaledTimer())
        loop_ = timer->AddLoopTimer(TimeMgr::GetHeartbeatInterval(),
                                    [this](TimerRecord& r) { OnHeartbeatTick(r); });
}

void HeartBeatCtrl::OnHeartbeatTick(TimerRecord&) {
    if (isAnswered) {
        isAnswered = false;
        if (WSNetMgr::Instance()->ImmediateSend(heartbeat_)) {
            ChannelMgr::Instance()->StartTimedEvent("networkavailable_delay");
            return;
        }
    }
    if (CloseOnMissedHeartbeat) {
        StopLoop();
        WSNetMgr::Instance()->Close();
    }
}

void HeartBeatCtrl::OnHeartbeatResp(const NetMessage& message) {
    auto reply = std::dynamic_pointer_cast<proto::S2C_heartbeat>(message);
    if (!reply || !reply->err.empty()) return;
    ChannelMgr::Instance()->EndTimedEvent("networkavailable_delay", kRoundTripLimitMs, false);
    isAnswered = true;
    // A reply without its data, or without a time in it, carries no time: the clock keeps what
    // it learned last.
    if (reply->data && NamesATime(reply->data->time)) ApplyServerTime(reply->data->time);
}

void HeartBeatCtrl::StopHeartbeat(const std::any&) {
    StopLoop();
}

void HeartBeatCtrl::SyncServerTimeFromLogin(const std::any&) {
    // A login reply without "now" leaves the clock alone.
    if (loginModel_ && loginModel_->loginData && NamesATime(loginModel_->loginData->now))
        ApplyServerTime(loginModel_->loginData->now);
}

bool HeartBeatCtrl::SendHeartbeat() {
    return WSNetMgr::Instance()->Send(heartbeat_);
}

bool HeartBeatCtrl::IsLoopRunning() const {
    return loop_ && loop_->owner() && loop_->owner()->Contains(loop_.get());
}

void HeartBeatCtrl::StopLoop() {
    if (loop_) loop_->Dispose();
}

}  // namespace pelorim
