/*
 * Compares the loaded save with the login data, updates the counters in the save and notes which
 * announcements are due. OnPreferencesReady has to run before FlushPending for anything to be
 * sent, as the two share only the queue of message ids.
 */
#include "game/lobby/preferences_data_ready_ctrl.h"

#include <string>

#include "framework/core/dispatchers.h"
#include "framework/core/time_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/preferences_mgr.h"

namespace pelorim {

namespace {
using AnyListener = Listener<std::any>;
}  // namespace

void PreferencesDataReadyCtrl::OnInit() {
    if (ModuleMgr* mm = Refs().moduleMgr)
        loginModel_ = dynamic_cast<LoginModel*>(mm->GetModel(LoginModel::Name));
}

void PreferencesDataReadyCtrl::OnDispose() {
    loginModel_ = nullptr;
    pending_.clear();
}

void PreferencesDataReadyCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    CtrlMsgDispatcher* ctrl = Refs().ctrlMsgDispatcher;
    subs += ctrl->Subscribe(CtrlMsg::PreferencesReady,
                            AnyListener(this, &PreferencesDataReadyCtrl::OnPreferencesReady));
    subs += ctrl->Subscribe(CtrlMsg::LaunchEnterLobby,
                            AnyListener(this, &PreferencesDataReadyCtrl::FlushPending));
}

void PreferencesDataReadyCtrl::OnPreferencesReady(const std::any&) {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    int64_t now = 0;
    int32_t loginDays = 0;
    if (loginModel_ && loginModel_->loginData) {
        now = loginModel_->loginData->now;
        loginDays = loginModel_->loginData->login_days;
    }
    TimeMgr* time = TimeMgr::Instance();
    const std::string today = time->ToDayString(time->ToDateTime(now));

    // A missing saved date counts as a new day. The first start of a day sets the counter to 1,
    // and a second one on the same day makes it 2.
    if (prefs->GetDate() && *prefs->GetDate() == today) {
        prefs->SetLoginGameTodayTimes(prefs->GetLoginGameTodayTimes() + 1);
    } else {
        prefs->SetDate(today);
        pending_.push_back(CtrlMsg::ModuleControlChanged);
        prefs->SetLoginGameTodayTimes(1);
    }
    if (loginDays != prefs->GetLastLoginDays()) {
        prefs->SetLastLoginDays(loginDays);
        pending_.push_back(CtrlMsg::ServerSwitchesChanged);
        // Goes out after the new login-day count is stored but before the start count goes up, so
        // a listener called here reads the new login days and the old start count.
        Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::PreferencesReadyNotice);
    }
    prefs->SetGameStartCount(prefs->GetGameStartCount() + 1);
}

void PreferencesDataReadyCtrl::FlushPending(const std::any&) {
    // The queue is taken out before sending, so a listener that queues another message does not
    // disturb the loop, and a second lobby entry does not repeat what was sent.
    std::vector<uint32_t> pending = std::move(pending_);
    pending_.clear();
    for (uint32_t id : pending) Refs().ctrlMsgDispatcher->Dispatch(id);
}

}  // namespace pelorim
