// The VIP subscription's product, its registered controller and the screen's view controller.
#include "game/store/vip_subscription.h"

#include "framework/app/app_facade.h"
#include "framework/core/engine_state.h"
#include "framework/net/channel.h"
#include "game/cashout/card_helper.h"
#include "game/data/vo_tables.gen.h"
#include "game/platform/iap_ctrl.h"

namespace pelorim {

namespace {

// Empty tags used only as template arguments, so that the two EngineSlot calls below name
// different slots.
struct SubscriptionRowKey {};
struct VIPCtrlKey {};

std::shared_ptr<const IAPVO>& RowSlot() {
    return EngineSlot<SubscriptionRowKey, std::shared_ptr<const IAPVO>>();
}

VIPCtrl*& CtrlSlot() {
    return EngineSlot<VIPCtrlKey, VIPCtrl*>();
}

}  // namespace

// ---- VIPSubscriptionProduct

std::shared_ptr<const IAPVO> VIPSubscriptionProduct::SubscriptionRow() {
    std::shared_ptr<const IAPVO>& row = RowSlot();
    // Only a found row ends the search. With no controller, no listed id, or an id the table
    // lacks, the slot stays empty and the next call looks again. Once filled, it answers without
    // asking the controller.
    if (row) return row;
    IAPCtrl* iap = IAPCtrl::Instance();
    if (!iap || iap->GetSubscribeRowIds().empty()) return nullptr;
    IAPVOModel* table = IAPVOModel::Instance();
    const int32_t id = iap->GetSubscribeRowIds().front();
    if (table->HasId(id)) row = table->GetVO(id);
    return row;
}

std::string VIPSubscriptionProduct::ProductIdOf(const IAPVO& row, int32_t buildType) {
    // A number outside the enum matches no case and ends at the empty string, as All does; the
    // methods below take an empty product as not subscribed.
    switch (static_cast<BuildType>(buildType)) {
        case BuildType::Debug:
        case BuildType::DebugFormal:
            return row.debug_productId;
        case BuildType::Release:
            return row.productId;
        case BuildType::All:
            break;
    }
    return {};
}

std::string VIPSubscriptionProduct::GetProductId() {
    std::shared_ptr<const IAPVO> row = SubscriptionRow();
    if (!row) return {};
    return ProductIdOf(*row, static_cast<int32_t>(Channel::Current().buildType()));
}

// An empty product id, from a missing row or a build type without one, gives false here and 0 in
// GetSubscribeDays, without asking the controller.
bool VIPSubscriptionProduct::IsSubscribed() {
    IAPCtrl* iap = IAPCtrl::Instance();
    const std::string product = GetProductId();
    return iap && !product.empty() && iap->IsSubscribe(product);
}

int32_t VIPSubscriptionProduct::GetSubscribeDays() {
    IAPCtrl* iap = IAPCtrl::Instance();
    const std::string product = GetProductId();
    return iap && !product.empty() ? iap->GetCurrSubscribeDays(product) : 0;
}

std::optional<data::IAPItem> VIPSubscriptionProduct::GetIAPItem() {
    IAPCtrl* iap = IAPCtrl::Instance();
    if (!iap || !SubscriptionRow()) return std::nullopt;
    return iap->GetIAPItem(GetProductId());
}

// ---- VIPCtrl

VIPCtrl* VIPCtrl::Instance() {
    return CtrlSlot();
}

void VIPCtrl::OnInit() {
    CtrlSlot() = this;
    // The card missions count the VIP days of this product.
    CardHelper::SetSubscribeDaysSource([] { return VIPSubscriptionProduct::GetSubscribeDays(); });
}

void VIPCtrl::OnDispose() {
    // Only the controller held in the slot takes the registration back. If a second one has been
    // initialized since, disposing the first leaves the second's slot and days source in place.
    if (CtrlSlot() != this) return;
    CtrlSlot() = nullptr;
    CardHelper::SetSubscribeDaysSource({});
}

// ---- VIPUICtrl

void VIPUICtrl::OnOpenUI(const std::any& arg) {
    const ExchangeCommonVOStatic* common = ExchangeCommonVOStatic::Instance();
    if (!IAPCtrl::PurchaseOfferAllowed(common->ForceSubscriptionOpenDay,
                                       common->OpenSubscriptionPpValue))
        return;
    IAPCtrl* iap = IAPCtrl::Instance();
    // This comes after the offer check, which refuses silently, so the toast reaches only players
    // to whom the offer is allowed.
    if (!iap || !iap->IsBillingReady()) {
        AppFacade::ShowChannelToast("Network error, request failed.");
        return;
    }
    SingleViewUICtrl::OnOpenUI(arg);
}

}  // namespace pelorim
