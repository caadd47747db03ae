#include "framework/net/offline_time_ctrl.h"

#include <cstdint>

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/time_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/preferences_store.h"

namespace pelorim {

OfflineTimeCtrl*& OfflineTimeCtrl::InstanceRef() {
    return EngineSlot<OfflineTimeCtrl, OfflineTimeCtrl*>();
}

void OfflineTimeCtrl::OnInit() {
    InstanceRef() = this;
}

void OfflineTimeCtrl::OnDispose() {
    if (InstanceRef() == this) InstanceRef() = nullptr;
}

void OfflineTimeCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    auto* app = AppMsgDispatcher::Instance();
    subs += app->Subscribe(AppMsg::ApplicationPause,
                           Listener<std::any>(this, &OfflineTimeCtrl::StampOfflineTime));
    subs += app->Subscribe(AppMsg::ApplicationQuit,
                           Listener<std::any>(this, &OfflineTimeCtrl::StampOfflineTime));
    if (auto* main = MainThreadDispatcher::Instance())
        subs += main->Subscribe(MainThreadMsg::ApplicationPause,
                                Listener<std::any>(this, &OfflineTimeCtrl::ReportOfflineDuration));
    subs += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LaunchCreateWorld,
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
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::OfflineTimeReported, std::any(away));
    prefs->SetOfflineTimestamp(0);
}

}  // namespace pelorim
