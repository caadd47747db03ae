/*
 * Fills the hook points of the dialog, lobby, redeem, save-record and channel code with lambdas
 * over the real features. Install runs nothing of those features beyond their registration: each
 * lambda looks up its controller, model or table when it is called, so a hook follows whatever
 * instance exists at that moment. A missing controller turns the ad, PayPal report and user status
 * hooks into no-ops.
 */
#include "game/app/feature_wiring.h"

#include <optional>
#include <string>
#include <utility>

#include "framework/net/channel_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/board_ui/board_ui_common.h"
#include "game/cashout/iap_exchange_ctrl.h"
#include "game/cashout/large_card_rules.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/main_feature_queries.h"
#include "game/lobby/statistic_ctrl.h"
#include "game/platform/ad_facade_hooks.h"
#include "game/platform/iap_ctrl.h"
#include "game/platform/interstitial_ctrl.h"
#include "game/platform/user_session_ctrl.h"
#include "game/platform/user_session_reports.h"
#include "game/store/paypal_trial_model.h"
#include "game/store/redeem_ctrl.h"

namespace pelorim {

void FeatureWiring::Install() {
    AdFacadeHooks::Install();

    // The struct is filled completely before it is handed over, because the move below leaves this
    // local copy unusable for later additions.
    DialogServices dialogs;
    dialogs.showInterstitial = [] {
        if (InterstitialCtrl* ads = InterstitialCtrl::Instance()) ads->ShowInterstitial(nullptr);
    };
    dialogs.reportPayPalEvent = [](const std::string& name) {
        StatisticCtrl* stats = StatisticCtrl::Instance();
        if (stats == nullptr) return;
        // The names are compared exactly, so an event with any other name is dropped without a
        // report.
        if (name == "PayPal_impression") stats->LogPayPalImpression();
        if (name == "PayPal_click") stats->LogPayPalClick();
        if (name == "PayPal_reward_success") stats->LogPayPalRewardSuccess();
    };
    DialogServices::Install(std::move(dialogs));

    // The lobby queries are assigned one by one on the current object, so queries not named here
    // keep what they had.
    LobbyFeatureQueries::Current().isPurchaseOfferAllowed = [] {
        const CommonVOStatic* common = CommonVOStatic::Instance();
        return IAPCtrl::PurchaseOfferAllowed(common->ForceSubscriptionOpenDay,
                                             common->OpenSubscriptionPpValue);
    };

    LobbyFeatureQueries::Current().hasIAPExchangeRedSpot = [] {
        return IAPExchangeRedSpot::HasRedSpot();
    };
    LobbyFeatureQueries::Current().isDayTrackClosed = [] {
        return LargeCardRules::IsDayTrackClosed();
    };
    LobbyFeatureQueries::Current().hasLargeRedSpot = [] {
        return ExchangeLargeRedSpot::HasRedSpot();
    };

    // The redeem store lists the PayPal trial's cash-out first while the trial offers it.
    PayPalCardModel::SetTrialOffer([]() -> std::optional<double> {
        // The cast yields null both for an unregistered model and for one of another type; either
        // way the store gets no offer, as it does when the trial cannot be redeemed.
        auto* trial = dynamic_cast<PayPalTrialModel*>(
            ModuleMgr::Instance()->GetModel(PayPalTrialModel::Name));
        if (trial == nullptr || !trial->CanRedeem()) return std::nullopt;
        return trial->GetFirstRedeemUsd();
    });

    // A credit spend of the save-record manager goes out as the standard spent-credits event.
    PreferencesMgr::Instance()->SetSpentCreditsReporter(
        [](const std::string& from, int32_t change) {
            // The sink is fetched for each spend, so one put in place after Install still receives
            // the event.
            ReportSink::Current().LogSpentCredits("Credit", from, change);
        });

    ChannelMgr::Instance()->SetUserStatusReporter(
        [](const std::string& name, const std::string& value) {
            if (UserSessionCtrl* session = UserSessionCtrl::Instance())
                session->SetUserStatus(name, value);
        });
}

}  // namespace pelorim
