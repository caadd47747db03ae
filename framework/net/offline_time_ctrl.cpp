#include "framework/net/offline_time_ctrl.h"

#include <cstdint>

#include "framework/kernel/dispatchers.h"
#include "framework/kernel/main_thread_dispatcher.h"
#include "framework/kernel/msg_ids.gen.h"
#include "framework/kernel/static_state.h"
#include "framework/kernel/time_mgr.h"
#include "framework/net/ctrl_msg_ids.gen.h"
#include "framework/net/preferences_store.h"

namespace pelorim {

void OfflineTimeCtrl::OnInit() {
    static const bool registered = (StaticState::OnReset([] { instance_ = nullptr; }), true);
    (void)registered;
    instance_ = this;
}

void OfflineTimeCtrl::OnDispose() {
    if (instance_ == this) instance_ = nullptr;
}

void OfflineTimeCtrl::AddListener() {
    auto* app = AppMsgDispatcher::Instance();
    app->AddListener(AppMsg::ApplicationPause,
                     Listener<std::any>(this, &OfflineTimeCtrl::StampOfflineTime));
    app->AddListener(AppMsg::ApplicationQuit,
                     Listener<std::any>(this, &OfflineTimeCtrl::StampOfflineTime));
    if (auto* main = MainThreadDispatcher::Instance())
        main->AddListener(MainThreadMsg::ApplicationPause,
                          Listener<std::any>(this, &OfflineTimeCtrl::ReportOfflineDuration));
    CtrlMsgDispatcher::Instance()->AddListener(
        CtrlMsg::LaunchFinishedLate,
        Listener<std::any>(this, &OfflineTimeCtrl::ReportOfflineDuration));
}

void OfflineTimeCtrl::RemoveListener() {
    auto* app = AppMsgDispatcher::Instance();
    app->RemoveListener(AppMsg::ApplicationPause,
                        Listener<std::any>(this, &OfflineTimeCtrl::StampOfflineTime));
    app->RemoveListener(AppMsg::ApplicationQuit,
                        Listener<std::any>(this, &OfflineTimeCtrl::StampOfflineTime));
    if (auto* main = MainThreadDispatcher::Instance())
        main->RemoveListener(MainThreadMsg::ApplicationPause,
                             Listener<std::any>(this, &OfflineTimeCtrl::ReportOfflineDuration));
    CtrlMsgDispatcher::Instance()->RemoveListener(
        CtrlMsg::LaunchFinishedLate,
        Listener<std::any>(this, &OfflineTimeCtrl::ReportOfflineDuration));
}

void OfflineTimeCtrl::StampOfflineTime(const std::any&) {
    auto* prefs = PreferencesStore::Get();
    if (!prefs || !prefs->HasRecord()) return;
    prefs->SetOfflineTimestamp(TimeMgr::Instance()->GetServerUnixSeconds());
    prefs->FlushAll();
}

void OfflineTimeCtrl::ReportOfflineDuration(const std::any&) {
    auto* prefs = PreferencesStore::Get();
    if (!prefs || !prefs->HasRecord() || prefs->GetOfflineTimestamp() == 0) return;
    const int64_t away = TimeMgr::Instance()->GetServerUnixSeconds() - prefs->GetOfflineTimestamp();
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::OfflineDuration, std::any(away));
    prefs->SetOfflineTimestamp(0);
}

}  // namespace pelorim
