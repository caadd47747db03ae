// The store billing of the native side, as the purchase controller uses it: the five calls it
// makes. The answers come back as native callbacks on `ChannelDispatcher`: the result code of a
// store flow (`ChannelRawMsg` 24, an integer), then the purchase itself (`ChannelMsg` 10004 with
// an `IapPurchaseData` for a one-time product, 10003 with a `PurchaseData` for a subscription).
//
// One billing per engine: `ChannelBilling` (the active channel's billing calls) until another is
// installed; tests install a simulated store behind the channel's callback receiver. Main thread
// only.
#pragma once

#include <memory>
#include <string>

#include "framework/net/protocol/purchase_records.h"

namespace pelorim {

class IAPBilling {
  public:
    IAPBilling() = default;
    IAPBilling(const IAPBilling&) = delete;
    IAPBilling& operator=(const IAPBilling&) = delete;
    virtual ~IAPBilling() = default;

    virtual bool isBillingInitSuccess() = 0;
    virtual std::string getBillingProductPrice(const std::string& productId) = 0;
    virtual void queryBillingProductDetails(const data::ProductDetailsData& details) = 0;
    // The native side reports the purchases it still holds through the purchase callbacks.
    virtual void queryBillingPurchaseHistory() = 0;
    virtual void launchBillingFlow(const std::string& productId) = 0;

    static IAPBilling& Current();
    // Installs `billing` for the current engine; null goes back to the channel's.
    static void Set(std::shared_ptr<IAPBilling> billing);
};

// The active channel's billing calls (the desktop channel answers with its fixed defaults).
class ChannelBilling final : public IAPBilling {
  public:
    bool isBillingInitSuccess() override;
    std::string getBillingProductPrice(const std::string& productId) override;
    void queryBillingProductDetails(const data::ProductDetailsData& details) override;
    void queryBillingPurchaseHistory() override;
    void launchBillingFlow(const std::string& productId) override;
};

}  // namespace pelorim
