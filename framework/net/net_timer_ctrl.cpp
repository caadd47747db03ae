/*
 * Splits countdown timers between the local and the server table of NetTimerModel: the tick
 * completes the local ones, S2C_timer_out the server's, and both paths end in Complete. Sync
 * answers bring the limits that decide the split and set isSynced_, so new timers stay local until
 * the first good answer. Sync requests and their answers are paired purely by order, through
 * pendingCallbacks_. OnInit has to run before timers are added or messages handled, since it sets
 * model_.
 */
#include "framework/net/net_timer_ctrl.h"

#include <algorithm>
#include <limits>

#include "framework/core/date_id_util.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/net_timer_model.h"
#include "framework/net/preferences_store.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

NetTimerCtrl*& NetTimerCtrl::InstanceRef() {
    return EngineSlot<NetTimerCtrl, NetTimerCtrl*>();
}

namespace {
// The wire carries 64-bit seconds; a timer keeps 32-bit ones.
int32_t ToSeconds(int64_t value) {
    // Clamping keeps the sign of large values: 3,000,000,000 becomes 2,147,483,647, where a plain
    // cast would give a negative time-out that is due at once.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

void NetTimerCtrl::OnInit() {
    InstanceRef() = this;
    // Looked up once, so the model must already be registered when this controller is initialised;
    // the other methods use model_ directly.
    model_ = dynamic_cast<NetTimerModel*>(ModuleMgr::Instance()->GetModel(NetTimerModel::Name));
}

void NetTimerCtrl::OnDispose() {
    // The tick's lambda captures this, so it has to stop before the controller goes.
    if (tick_) tick_->Dispose();
    tick_ = nullptr;
    model_ = nullptr;
    // Cleared only while it still points here, so disposing an old controller does not unregister
    // a newer one.
    if (InstanceRef() == this) InstanceRef() = nullptr;
}

void NetTimerCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    subs += CtrlMsgDispatcher::Instance()->SubscribePriority(
        CtrlMsg::PreferencesReady, Listener<std::any>(this, &NetTimerCtrl::OnPreferencesReady));
    if (auto* net = WSNetDispatcher::Instance()) {
        subs += net->Subscribe("S2C_timer_add",
                               WSNetDispatcher::Handler(this, &NetTimerCtrl::OnTimerAdd));
        subs += net->Subscribe("S2C_timer_del",
                               WSNetDispatcher::Handler(this, &NetTimerCtrl::OnTimerDel));
        subs += net->Subscribe("S2C_timer_out",
                               WSNetDispatcher::Handler(this, &NetTimerCtrl::OnTimerOut));
        subs += net->Subscribe("S2C_timer_sync",
                               WSNetDispatcher::Handler(this, &NetTimerCtrl::OnTimerSync));
    }
}

void NetTimerCtrl::OnPreferencesReady(const std::any&) {
    // The running tick doubles as the once-per-run guard: a repeated PreferencesReady neither
    // syncs again nor adds a second tick, which would count every local timer twice as fast. If no
    // Timer was available, tick_ stays null and the next message tries again.
    if (tick_) return;
    LogUtil::Log("[NetTimerCtrl]OnSyncTimer");
    SendTimerSync(nullptr, nullptr);
    if (Timer* timer = TimerUtil::GetTimer())
        tick_ = timer->AddLoopTimer(1.0f, [this](TimerRecord&) { OnTick(); });
}

bool NetTimerCtrl::SendTimerSync(const std::vector<std::string>* ids,
                                 std::function<void()> callback) {
    // The message object is reused, so ids is overwritten on each call; a null pointer clears the
    // field, while an empty list is sent as an empty list.
    syncMessage_.data->ids = ids ? std::optional<std::vector<std::string>>(*ids) : std::nullopt;
    if (!WSNetMgr::Instance()->Send(syncMessage_)) return false;
    // Queued only after a successful send, and even when the callback is empty: each sent request
    // needs exactly one entry, or later answers would run the wrong callback.
    pendingCallbacks_.push_back(std::move(callback));
    LogUtil::Log("[NetTimeCtrl]SendProto_TimerSync");
    return true;
}

void NetTimerCtrl::SendTimerAdd(const NetTimerData& timer) {
    addMessage_.data->id = timer.id;
    addMessage_.data->timeout = timer.timeout;
    addMessage_.data->data = timer.data;
    WSNetMgr::Instance()->Send(addMessage_);
    LogUtil::Log("[NetTimerCtrl]SendProto_TimerAdd");
}

void NetTimerCtrl::SendTimerDel(const std::vector<std::string>& ids) {
    delMessage_.data->ids = ids;
    WSNetMgr::Instance()->Send(delMessage_);
    LogUtil::Log("[NetTimerCtrl]SendProto_TimeDel");
}

void NetTimerCtrl::DeleteTimerById(const std::string& id) {
    SendTimerDel({id});
}

NetTimerPtr NetTimerCtrl::MakeTimer(bool isLocal, bool outlineRun, int32_t timeout,
                                    std::optional<TimerCallBackData> data) const {
    auto timer = std::make_shared<NetTimerData>();
    timer->id = DateIdUtil::NewId(IdPrefix);
    timer->isLocal = isLocal;
    timer->outlineRun = outlineRun;
    // The server's present time, not the last synchronised second: a timer made long after the
    // last synchronisation must not be credited with the time in between.
    timer->startTimeStamp = TimeMgr::Instance()->GetServerUnixSeconds();
    timer->timeout = timeout;
    timer->elapsed = 0;
    timer->data = std::move(data);
    return timer;
}

NetTimerPtr NetTimerCtrl::AddTimer(int32_t timeout, std::optional<TimerCallBackData> data,
                                   bool outlineRun) {
    bool isLocal = true;
    // With the initial limits of 60 seconds and 30 timers, a synced 90-second outlineRun timer
    // goes to the server while 29 are held there, but stays local at 30. A 59-second one is local
    // in either case. A negative maximum is raised to 0 first, because cast straight to size_t it
    // would become a huge limit.
    if (outlineRun && isSynced_ && timeout >= minTimeout_)
        isLocal = model_->ServerCount() >= static_cast<size_t>(std::max(maxCount_, 0));
    NetTimerPtr timer = MakeTimer(isLocal, outlineRun, timeout, std::move(data));
    LogUtil::LogFormat(
        isLocal ? "[NetTimerCtrl] Timer Add {0}" : "[NetTimerCtrl] Net Timer Add {0}",
        timer->ToString());
    if (!model_->Add(timer, true)) {
        LogUtil::LogError("[NetTimerCtrl] Timer Error, id repeat!");
        return nullptr;
    }
    // Sent only after the model has accepted the id, so a rejected timer never reaches the server.
    if (!timer->isLocal) SendTimerAdd(*timer);
    return timer;
}

NetTimerPtr NetTimerCtrl::AddLocalTimer(int32_t timeout, std::optional<TimerCallBackData> data) {
    NetTimerPtr timer = MakeTimer(true, false, timeout, std::move(data));
    if (!model_->Add(timer, false)) {
        LogUtil::LogError("[NetTimerCtrl] id repeat!");
        return nullptr;
    }
    return timer;
}

bool NetTimerCtrl::ExtendTimer(const std::string& id, int32_t extraSeconds) {
    // Answered before the lookup, so true for a zero change does not show that the timer exists.
    if (extraSeconds == 0) return true;
    NetTimerPtr timer = model_->Find(id);
    if (!timer || timer->elapsed >= timer->timeout) return false;
    // Added in 64 bits and then clamped, so a large extension cannot overflow.
    timer->timeout = ToSeconds(int64_t{timer->timeout} + extraSeconds);
    auto* prefs = PreferencesStore::Get();
    // With a minimum of 60, a server timer of 100 changed by -50 becomes a local one of 50;
    // changed by -200 it would be -100 and is raised to 1. If the elapsed seconds already exceed
    // the new time-out, the next tick completes it. A result equal to the minimum also counts as
    // too short here, though AddTimer accepts that value for the server.
    if (timer->timeout <= minTimeout_) {
        if (timer->timeout <= 0) timer->timeout = 1;
        if (timer->isLocal) {
            prefs->SaveNetTimers();
            return true;
        }
        // Too short for the server: the client counts the rest.
        model_->MoveToLocal(id);
        DeleteTimerById(id);
    }
    // Sends the new total time-out, not the difference, under the id the server already knows.
    if (!timer->isLocal) SendTimerAdd(*timer);
    prefs->SaveNetTimers();
    return true;
}

void NetTimerCtrl::DeleteTimer(const std::string& id) {
    NetTimerPtr timer = model_->Remove(id);
    // An unknown id yields null, and then nothing is sent.
    if (timer && !timer->isLocal) DeleteTimerById(id);
}

NetTimerPtr NetTimerCtrl::FindTimer(const std::string& id) const {
    return model_->Find(id);
}

void NetTimerCtrl::OnTimerSync(const NetMessage& message) {
    auto* reply = dynamic_cast<proto::S2C_timer_sync*>(message.get());
    if (!reply) {
        LogUtil::LogError("[NetTimeCtrl]pack is not S2C_timer_sync");
        return;
    }
    // Returning here leaves isSynced_ as it is, so after a failed first request the next good
    // answer still does the initial load.
    if (!reply->err.empty()) {
        LogUtil::Log("[NetTimeCtrl] Sync Err:" + reply->err);
        // The failed request's callback goes with it, so later answers keep theirs.
        if (!pendingCallbacks_.empty()) pendingCallbacks_.pop_front();
        return;
    }
    if (reply->data) {
        minTimeout_ = reply->data->min_timeout;
        maxCount_ = reply->data->max_count;
        const auto& timers = reply->data->timers;
        for (size_t i = 0; timers && i < timers->size(); ++i) {
            const auto& entry = (*timers)[i];
            if (!entry) {
                LogUtil::LogError("[NetTimerCtrl] pack error,timers null cnt:" + std::to_string(i));
                continue;
            }
            auto timer = std::make_shared<NetTimerData>();
            timer->id = entry->id.value_or("");
            timer->isLocal = false;
            timer->outlineRun = true;
            // This is the time of receipt, not the original start; the progress so far is carried
            // by elapsed.
            timer->startTimeStamp = TimeMgr::Instance()->GetServerUnixSeconds();
            timer->timeout = ToSeconds(entry->timeout);
            timer->elapsed = ToSeconds(entry->elapsed);
            timer->data = entry->data;
            if (isSynced_)
                model_->UpdateServerTimer(timer);
            else
                model_->Add(timer, true);
        }
    }
    // Runs even when the answer has no data. The local timers are loaded and the flag is set
    // before the notice goes out, so its listeners already find IsSynced() true.
    if (!isSynced_) {
        model_->LoadLocalTimers(TimeMgr::Instance()->GetSyncedServerSeconds());
        isSynced_ = true;
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::NetTimerNotice);
    }
    std::function<void()> callback;
    if (!pendingCallbacks_.empty()) {
        // Taken off the queue before it runs, so a callback may itself call SendTimerSync without
        // disturbing the pairing.
        callback = std::move(pendingCallbacks_.front());
        pendingCallbacks_.pop_front();
    }
    LogUtil::Log("[NetTimeCtrl]NetTimer Sync");
    if (callback) callback();
}

void NetTimerCtrl::OnTimerAdd(const NetMessage& message) {
    auto* reply = dynamic_cast<proto::S2C_timer_add*>(message.get());
    if (!reply) {
        LogUtil::LogError("[NetTimeCtrl]pack is not SC2_timer_add");
        return;
    }
    LogUtil::LogFormat("[NetTimeCtrl]time add, Current Time Cnt {0}",
                       reply->data ? reply->data->timer_cnt : 0);
}

void NetTimerCtrl::OnTimerDel(const NetMessage& message) {
    auto* reply = dynamic_cast<proto::S2C_timer_del*>(message.get());
    if (!reply) {
        LogUtil::LogError("[NetTimeCtrl]pack is not S2C_timer_del");
        return;
    }
    if (!reply->err.empty()) LogUtil::LogError("[NetTimeCtrl] del err:" + reply->err);
    LogUtil::LogFormat("[NetTimeCtrl]time del,Current Time Cnt {0}",
                       reply->data ? reply->data->timer_cnt : 0);
}

void NetTimerCtrl::OnTimerOut(const NetMessage& message) {
    auto* reply = dynamic_cast<proto::S2C_timer_out*>(message.get());
    if (!reply || !reply->data) {
        LogUtil::LogError("[NetTimeCtrl]pack data is not S2C_timer_out");
        return;
    }
    const std::string id = reply->data->id.value_or("");
    // The result is ignored on purpose of completion: the callback record comes from the message,
    // so it is dispatched even if the model does not hold the id.
    model_->RemoveFrom(id, false);
    Complete(id, ToSeconds(reply->data->timeout), reply->data->data);
}

void NetTimerCtrl::OnTick() {
    // Collected first: a completion may add, extend or delete timers.
    std::vector<NetTimerPtr> due;
    for (const NetTimerPtr& timer : model_->LocalTimers()) {
        timer->elapsed += 1;
        // A new timer of 3 seconds is due on the third tick; one with a time-out of 0 or less is
        // due on the first.
        if (timer->elapsed >= timer->timeout) due.push_back(timer);
    }
    for (const NetTimerPtr& timer : due) {
        // A timer deleted by an earlier completion of this second does not fire.
        if (!model_->RemoveFrom(timer->id, true)) continue;
        Complete(timer->id, timer->timeout, timer->data);
    }
    // Server timers are only counted here, never completed; the count lets ExtendTimer refuse one
    // whose time has run out.
    for (const NetTimerPtr& timer : model_->ServerTimers()) timer->elapsed += 1;
}

void NetTimerCtrl::Complete(const std::string& id, int32_t timeout,
                            const std::optional<TimerCallBackData>& data) {
    // A timer without a callback record ends silently apart from the log line; the callers have
    // already removed it. A record without a tag is dispatched under the empty tag.
    if (!data) {
        LogUtil::LogFormat("[NetTimeCtrl] TimeData is not TimeCallBackData, data:{0}", "");
        return;
    }
    TagMsgDispatcher::Instance()->Dispatch(data->tag.value_or(""), std::any(*data));
    LogUtil::LogFormat("[NetTimeCtrl] TimerComplete id={0} timeout={1}", id, timeout);
}

}  // namespace pelorim
