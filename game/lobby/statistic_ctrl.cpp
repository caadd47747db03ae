/*
 * Turns switch changes, coin changes and direct Log calls into reports. OnInit publishes the
 * controller in a per-engine slot and hooks it into the lobby's feature table, and AddListener
 * subscribes to the coin value and to the two messages that trigger the gifts-switch report. Named
 * events go through Report to the user session and then the report sink, while coin spending goes
 * to the sink alone. OnDispose takes back the slot and the hook.
 */
#include "game/lobby/statistic_ctrl.h"

#include <cmath>

#include "engine/engine.h"
#include "framework/core/engine_state.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/preferences_record.gen.h"
#include "game/lobby/main_feature_queries.h"
#include "game/platform/user_session_ctrl.h"
#include "game/platform/user_session_reports.h"

namespace pelorim {

namespace {

// Returns a reference, so callers both read and assign the slot; it starts as null for each
// engine.
StatisticCtrl*& StatisticCtrlSlot() {
    struct Holder {
        StatisticCtrl* value{nullptr};
    };
    return PerEngine<Holder>().value;
}

using AnyListener = Listener<std::any>;

}  // namespace

StatisticCtrl* StatisticCtrl::Instance() {
    return StatisticCtrlSlot();
}

void StatisticCtrl::OnInit() {
    StatisticCtrlSlot() = this;
    infoModel_ = dynamic_cast<InfoModel*>(Refs().moduleMgr->GetModel(InfoModel::Name));
    // The lobby reports its PayPal home page through its feature table.
    LobbyFeatureQueries::Current().logPayPalHomepage = [] {
        // The instance is looked up at call time instead of being captured, so the hook holds no
        // pointer that could outlive the controller.
        if (StatisticCtrl* stats = Instance()) stats->LogPayPalHomepage();
    };
}

void StatisticCtrl::OnDispose() {
    // Cleared only if it still points here, so disposing of an older controller doesn't unregister
    // a newer one.
    if (StatisticCtrlSlot() == this) StatisticCtrlSlot() = nullptr;
    LobbyFeatureQueries::Current().logPayPalHomepage = nullptr;
    infoModel_ = nullptr;
}

void StatisticCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    subs += TypedDataChangeDispatcher<double>::Instance()->Subscribe(
        PreferencesKeys::coin, Listener<ValueChange<double>*>(this, &StatisticCtrl::OnCoinChanged));
    CtrlMsgDispatcher* ctrl = Refs().ctrlMsgDispatcher;
    subs += ctrl->Subscribe(CtrlMsg::LaunchEnterLobby,
                            AnyListener(this, &StatisticCtrl::ReportGiftsSwitch));
    subs += ctrl->Subscribe(CtrlMsg::GiftsSwitchChanged,
                            AnyListener(this, &StatisticCtrl::ReportGiftsSwitch));
}

void StatisticCtrl::Report(const char* name) {
    // Without a user session the first report is left out, but the sink still gets the event.
    if (UserSessionCtrl* session = UserSessionCtrl::Instance()) session->LogUserEvent(name);
    ReportSink::Current().LogEvent(name);
}

void StatisticCtrl::LogPayPalHomepage() {
    Report("Paypal_homepage");
}

void StatisticCtrl::LogPayPalImpression() {
    Report("PayPal_impression");
}

void StatisticCtrl::LogPayPalClick() {
    Report("PayPal_click");
}

void StatisticCtrl::LogPayPalRewardSuccess() {
    Report("PayPal_reward_success");
}

bool StatisticCtrl::IsGiftsSwitchOn() {
    // The model may not have been there at OnInit, so the lookup is tried again until it succeeds.
    if (!infoModel_)
        infoModel_ = dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
    if (!infoModel_ || !infoModel_->GetBasic()) return false;
    return infoModel_->GetBasic()->gifts_switch;
}

void StatisticCtrl::ReportGiftsSwitch(const std::any&) {
    const bool on = IsGiftsSwitchOn();
    if (UserSessionCtrl* session = UserSessionCtrl::Instance())
        session->SetUserStatus("PayPal_turn_on", on ? 1 : 0);
    ReportSink& sink = ReportSink::Current();
    sink.LogEventParam("PayPal_turn_on", on ? "1" : "0");
    if (!on) return;
    sink.LogEvent("gifts_switch_on");
    // Whole seconds since start-up, rounded down: 12.9 is reported as 12.
    const auto seconds =
        static_cast<int64_t>(std::floor(engine::Time::realtimeSinceStartupAsDouble()));
    sink.LogEventValue("gifts_switch_open_duration", seconds, 1);
}

void StatisticCtrl::OnCoinChanged(ValueChange<double>* change) {
    if (!change) return;
    const double delta = change->NewValue - change->OldValue;
    // Only a drop counts as spending, and it is passed on with its sign: from 100 to 70 reports
    // -30. Gains and unchanged values send nothing.
    if (delta < 0) ReportSink::Current().LogSpentCredits("Coin", "Coin_Null", delta);
}

}  // namespace pelorim
