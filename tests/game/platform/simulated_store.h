// The store side of a phone, simulated for the purchase tests: it answers the billing calls the way
// the native billing does, through the channel's callback receiver ("onBillingPurchasesResult",
// then "onBillingIapPurchased" or "onBillingSubscribePurchased" with the native JSON), records
// every sale in the local server's ledger (the store's own record the server verifies against),
// and keeps every purchase it sold, which its purchase-history query reports again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/core/json_record.h"
#include "framework/net/channel_callback_api.h"
#include "game/platform/iap_billing.h"
#include "server/purchase_script.h"

namespace pelorim::test {

class SimulatedStore final : public IAPBilling {
  public:
    SimulatedStore(std::shared_ptr<server::PurchaseLedger> ledger, ChannelCallBackApi* receiver)
        : ledger_(std::move(ledger)), receiver_(receiver) {}

    bool ready = true;
    // The result code of the next store flow: 0 bought, 1 cancelled by the player, ...
    int32_t nextResult = 0;
    std::set<std::string> subscriptions;  // product ids sold as subscriptions
    std::function<int64_t()> now = [] { return int64_t{0}; };
    int64_t subscriptionSeconds = 7 * 86400;
    int32_t quantity = 1;
    std::vector<std::string> calls;
    std::vector<server::StorePurchase> held;

    // The receiver of the engine now running (again after a restart).
    void SetReceiver(ChannelCallBackApi* receiver) { receiver_ = receiver; }

    bool isBillingInitSuccess() override { return ready; }
    std::string getBillingProductPrice(const std::string& id) override {
        calls.push_back("price(" + id + ")");
        return "US$0.99";
    }
    void queryBillingProductDetails(const data::ProductDetailsData& details) override {
        calls.push_back("details(" + json::Json(details).dump() + ")");
    }
    void queryBillingPurchaseHistory() override {
        calls.push_back("history");
        for (const auto& p : std::vector(held)) Report(p);
    }
    void launchBillingFlow(const std::string& productId) override {
        calls.push_back("launch(" + productId + ")");
        receiver_->onBillingPurchasesResult(std::to_string(nextResult));
        if (nextResult != 0) return;
        server::StorePurchase p;
        ++sold_;
        p.orderId = "GPA.3300-" + std::to_string(sold_);
        p.productId = productId;
        p.purchaseToken = "token-" + std::to_string(sold_) + "-" + productId;
        p.quantity = quantity;
        p.subscription = subscriptions.count(productId) != 0;
        if (p.subscription) {
            p.startTime = now();
            p.expireTime = p.startTime + subscriptionSeconds;
        }
        ledger_->StoreIssued(p);
        held.push_back(p);
        Report(p);
    }

    // The native callback of one purchase.
    void Report(const server::StorePurchase& p) {
        if (p.subscription) {
            data::PurchaseData pd;
            pd.orderId = p.orderId;
            pd.packageName = "com.pelorim.game";
            pd.productId = p.productId;
            pd.purchaseTime = p.startTime * 1000;
            pd.purchaseToken = p.purchaseToken;
            pd.autoRenewing = true;
            receiver_->onBillingSubscribePurchased(json::Json(pd).dump());
            return;
        }
        data::IapPurchaseData data;
        data.purchaseData = json::Json{
            {"orderId", p.orderId},
            {"productId", p.productId},
            {"purchaseToken", p.purchaseToken},
            {"quantity",
             p.quantity}}.dump();
        data.dataSignature = "c2lnbmF0dXJl";
        data.packageName = "com.pelorim.game";
        receiver_->onBillingIapPurchased(json::Json(data).dump());
    }

  private:
    std::shared_ptr<server::PurchaseLedger> ledger_;
    ChannelCallBackApi* receiver_;
    int sold_ = 0;
};

}  // namespace pelorim::test
