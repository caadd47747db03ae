/*
 * Collects user statuses and event counts and either hands each one to the report sink at once or
 * queues it in memory for the game server, as a per-engine flag decides. On the queued road,
 * entering the lobby arms two loop timers and merges what an earlier run stored; the timers then
 * flush both maps while the session is online. A pause or disposal flushes once more and stores
 * what could not be sent. A map is emptied only after its send succeeded, so a failed send leaves
 * the facts in place for the next attempt.
 */
#include "game/platform/user_session_ctrl.h"

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/core/session.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/platform/user_session_reports.h"

namespace pelorim {

namespace {

// The flag sits beside the instance pointer, not in the controller, so it can be set before a
// controller exists and outlasts its disposal.
struct SessionSlot {
    UserSessionCtrl* instance = nullptr;
    bool reportDirect = true;
};

SessionSlot& Slot() {
    return PerEngine<SessionSlot>();
}

using AnyListener = Listener<std::any>;

}  // namespace

UserSessionCtrl* UserSessionCtrl::Instance() {
    return Slot().instance;
}

bool UserSessionCtrl::ReportDirect() {
    return Slot().reportDirect;
}

void UserSessionCtrl::SetReportDirect(bool direct) {
    Slot().reportDirect = direct;
}

void UserSessionCtrl::OnInit() {
    Slot().instance = this;
}

void UserSessionCtrl::OnDispose() {
    // Timers go first because their callbacks capture this. The last flush comes before the login
    // model is dropped, since FlushEvents reads the login time from it.
    CancelTimers();
    OnBackground();
    // Clears only its own registration, so a controller that has registered since then stays
    // reachable.
    if (Slot().instance == this) Slot().instance = nullptr;
    loginModel_ = nullptr;
}

void UserSessionCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    subs += Refs().ctrlMsgDispatcher->Subscribe(
        CtrlMsg::LaunchEnterLobby, AnyListener(this, &UserSessionCtrl::StartReporting));
    subs += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::ApplicationPause, AnyListener(this, &UserSessionCtrl::OnBackground));
}

void UserSessionCtrl::SetUserStatus(const std::string& name, const std::string& value) {
    if (ReportDirect()) {
        ReportSink::Current().logUserStatus(name, value);
        return;
    }
    // Overwrites by name: "3" and then "4" set for one name between two flushes sends only "4".
    statuses_[name] = value;
}

void UserSessionCtrl::SetUserStatus(const std::string& name, int32_t value) {
    SetUserStatus(name, std::to_string(value));
}

void UserSessionCtrl::LogUserEvent(const std::string& key) {
    if (ReportDirect()) {
        ReportSink::Current().logUserEvent(key, 1);
        return;
    }
    // A missing key starts at 0, so three calls between two flushes become one record with times
    // 3.
    ++eventCounts_[key];
}

void UserSessionCtrl::StartReporting(const std::any&) {
    if (ReportDirect()) return;
    // The lobby message can arrive more than once; cancelling first keeps a single pair of timers
    // running.
    CancelTimers();
    if (Timer* timer = TimerUtil::GetTimer()) {
        statusTimer_ = timer->AddLoopTimer(statusInterval_, [this](TimerRecord&) {
            if (OnlineState().IsOnline()) FlushStatus();
        });
        eventTimer_ = timer->AddLoopTimer(eventInterval_, [this](TimerRecord&) {
            if (OnlineState().IsOnline()) FlushEvents();
        });
    }
    loginModel_ = dynamic_cast<LoginModel*>(Refs().moduleMgr->GetModel(LoginModel::Name));
    // Loads before the first flush, so that stored facts leave with it instead of waiting for a
    // timer tick.
    LoadStored();
    if (OnlineState().IsOnline()) {
        FlushStatus();
        FlushEvents();
    }
}

void UserSessionCtrl::CancelTimers() {
    if (statusTimer_) statusTimer_->Dispose();
    if (eventTimer_) eventTimer_->Dispose();
    statusTimer_.reset();
    eventTimer_.reset();
}

void UserSessionCtrl::LoadStored() {
    // Stored facts are taken into memory and the keys deleted, so that what is sent from here on
    // is never read and sent again at a later start. Facts recorded in this run before reporting
    // started are kept: a status set now is newer than a stored one, and counts add up.
    if (PrefsUtil::HasKey(StatusKey)) {
        if (auto stored = PrefsUtil::ReadObject<std::map<std::string, std::string>>(StatusKey))
            for (auto& [name, value] : *stored) statuses_.try_emplace(name, value);
        // The key goes even when its content could not be read as a map.
        PrefsUtil::DeleteKey(StatusKey);
    }
    if (PrefsUtil::HasKey(EventsKey)) {
        // A stored count of 2 and 3 more from this run give 5.
        if (auto stored = PrefsUtil::ReadObject<std::map<std::string, int32_t>>(EventsKey))
            for (auto& [key, count] : *stored) eventCounts_[key] += count;
        PrefsUtil::DeleteKey(EventsKey);
    }
}

// Answers true for an empty queue too, so OnBackground takes false to mean that facts are still
// waiting.
bool UserSessionCtrl::FlushStatus() {
    if (statuses_.empty()) return true;
    auto& list = statusMessage_.data->status;
    // The message object is reused between flushes; emplace gives it a fresh list.
    list.emplace();
    for (const auto& [name, value] : statuses_) {
        proto::UserStatus record;
        record.name = name;
        record.value = value;
        list->push_back(std::move(record));
    }
    const bool sent = WSNetMgr::Instance()->Send(statusMessage_);
    if (sent) {
        statuses_.clear();
        // A copy stored at an earlier background is now sent as well.
        if (PrefsUtil::HasKey(StatusKey)) PrefsUtil::DeleteKey(StatusKey);
    }
    // Only the message's copy is dropped here, sent or not; after a failure the map still holds
    // everything for a retry.
    list->clear();
    return sent;
}

bool UserSessionCtrl::FlushEvents() {
    if (eventCounts_.empty()) return true;
    auto& list = eventMessage_.data->events;
    list.emplace();
    for (const auto& [key, count] : eventCounts_) {
        proto::UserEvent record;
        record.e = key;
        record.times = count;
        list->push_back(std::move(record));
    }
    // The model is fetched in StartReporting, so a flush before that reports session time 0.
    eventMessage_.data->session_time = loginModel_ ? loginModel_->loginTime : 0;
    const bool sent = WSNetMgr::Instance()->Send(eventMessage_);
    if (sent) {
        eventCounts_.clear();
        if (PrefsUtil::HasKey(EventsKey)) PrefsUtil::DeleteKey(EventsKey);
    }
    list->clear();
    return sent;
}

void UserSessionCtrl::OnBackground(const std::any&) {
    if (ReportDirect()) return;
    if (OnlineState().IsOnline()) {
        // Each kind is saved only if its own send failed. Saving leaves the maps filled, so a game
        // that comes back can still send them, and that flush then deletes the stored copy.
        if (!FlushStatus()) SaveStatus();
        if (!FlushEvents()) SaveEvents();
        return;
    }
    SaveEvents();
    SaveStatus();
}

void UserSessionCtrl::SaveStatus() {
    if (!statuses_.empty()) PrefsUtil::WriteObject(StatusKey, statuses_);
}

void UserSessionCtrl::SaveEvents() {
    if (!eventCounts_.empty()) PrefsUtil::WriteObject(EventsKey, eventCounts_);
}

}  // namespace pelorim
