/*
 * Holds one DialogServices value in an engine slot and sends each dialog request to the installed
 * function, or to a fallback when that function is empty. The purchase offer test has no installed
 * function and goes straight to IAPCtrl.
 */
#include "game/board_ui/board_ui_common.h"

#include "framework/core/log_util.h"
#include "framework/net/protocol/proto_records.gen.h"
#include "game/data/player_facade.h"
#include "game/platform/iap_ctrl.h"

namespace pelorim {

namespace {
struct DialogServicesKey {};
DialogServices& Installed() {
    return EngineSlot<DialogServicesKey, DialogServices>();
}
}  // namespace

void DialogServices::Install(DialogServices services) {
    // Replaces the whole set, so a function left empty in the new value returns to its fallback.
    Installed() = std::move(services);
}

void DialogServices::ShowInterstitial() {
    if (const auto& show = Installed().showInterstitial) {
        show();
        return;
    }
    PlayerFacade::Instance()->TryShowInterstitial(0);
}

bool DialogServices::IsPurchaseOfferAllowed(int32_t minLoginDays, float minPayPalBalance) {
    return IAPCtrl::PurchaseOfferAllowed(minLoginDays, minPayPalBalance);
}

void DialogServices::ReportPayPalEvent(const std::string& name) {
    if (const auto& report = Installed().reportPayPalEvent) {
        report(name);
        return;
    }
    LogUtil::Log("[DialogServices]statistics event " + name);
}

}  // namespace pelorim
