#include "game/board_ui/board_ui_common.h"

#include "framework/core/log_util.h"
#include "framework/net/protocol/proto_records.gen.h"
#include "game/data/player_facade.h"

namespace pelorim {

namespace {
struct DialogServicesKey {};
DialogServices& Installed() {
    return EngineSlot<DialogServicesKey, DialogServices>();
}
}  // namespace

void DialogServices::Install(DialogServices services) {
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
    if (const auto& allowed = Installed().isPurchaseOfferAllowed)
        return allowed(minLoginDays, minPayPalBalance);
    return DefaultPurchaseOfferAllowed(minLoginDays, minPayPalBalance);
}

void DialogServices::ReportPayPalEvent(const std::string& name) {
    if (const auto& report = Installed().reportPayPalEvent) {
        report(name);
        return;
    }
    LogUtil::Log("[DialogServices]statistics event " + name);
}

bool DialogServices::DefaultPurchaseOfferAllowed(int32_t minLoginDays, float minPayPalBalance) {
    PlayerFacade* facade = PlayerFacade::Instance();
    if (const proto::S2C_reg_login_data* login = facade->GetLoginData())
        if (login->ip_country == "BR" || login->ip_country == "CA") return false;
    if (facade->GetLoginDays() >= minLoginDays) return true;
    return facade->GetPayPalBalance() >= minPayPalBalance;
}

}  // namespace pelorim
