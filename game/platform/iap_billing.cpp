/*
 * Chooses the store billing for the running engine and forwards the default one's calls to the
 * active channel. Channel::Current() is looked up at every call, so a changed channel takes effect
 * with the next one.
 */
#include "game/platform/iap_billing.h"

#include "framework/core/engine_state.h"
#include "framework/net/channel.h"

namespace pelorim {

namespace {

struct BillingSlot {
    std::shared_ptr<IAPBilling> installed;
    ChannelBilling channel;
};

}  // namespace

IAPBilling& IAPBilling::Current() {
    BillingSlot& slot = PerEngine<BillingSlot>();
    // The reference is borrowed: fetch it again for each use, because Set may release the
    // installed billing behind it.
    if (slot.installed) return *slot.installed;
    return slot.channel;
}

void IAPBilling::Set(std::shared_ptr<IAPBilling> billing) {
    PerEngine<BillingSlot>().installed = std::move(billing);
}

bool ChannelBilling::isBillingInitSuccess() {
    return Channel::Current().isBillingInitSuccess();
}

std::string ChannelBilling::getBillingProductPrice(const std::string& productId) {
    return Channel::Current().getBillingProductPrice(productId);
}

void ChannelBilling::queryBillingProductDetails(const data::ProductDetailsData& details) {
    Channel::Current().queryBillingProductDetails(details);
}

void ChannelBilling::queryBillingPurchaseHistory() {
    Channel::Current().queryBillingPurchaseHistory();
}

void ChannelBilling::launchBillingFlow(const std::string& productId) {
    Channel::Current().launchBillingFlow(productId);
}

}  // namespace pelorim
