// IAPCtrl: every in-app purchase of the game through the store billing of the native side
// (IAPBilling): one-time products ("Goods") and subscriptions ("Subscribe") of the IAP table. It
// starts a purchase, has the game server verify the store's proof, ships bought goods to the
// features that deliver them (CtrlMsg 21), tells the server to consume shipped items, keeps the
// list of shipped orders under "IAPCtrl_shippedGoodList", and answers subscription questions
// from the account info.
//
// Goods are shipped only from the server's account items, once per server order id: the store's
// answer, a consume reply (also a locally made one) or an item without an order id never ships
// anything, and the server neither lists a delivered order as owed nor credits an order twice.
// The consume requests by order id take their own replies (pending_replies.h): the answers to
// the lobby's consumes by product id (InAppCtrl) are reported by nobody here.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/net/protocol/purchase_records.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"

namespace pelorim {

class IAPVO;
class InfoModel;

class IAPCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "IAPCtrl";
    static constexpr const char* ShippedGoodsKey = "IAPCtrl_shippedGoodList";
    // Added to a subscription's expiry: the heartbeat interval, so a renewal the server has not
    // yet reported does not end the subscription between two server-time syncs.
    static constexpr int64_t SubscribeGraceSeconds = 6;

    using Items = std::vector<std::optional<data::IAPItem>>;

    static IAPCtrl* Instance();

    // The offer gate of the pause dialog, the lobby and the ad policy: never for the login
    // countries "BR" and "CA"; otherwise enough login days, or else a PayPal balance of at least
    // the minimum. It needs no instance, so a caller can ask before the controller exists.
    static bool PurchaseOfferAllowed(int32_t minLoginDays, float minPayPalBalance);
    bool IsPurchaseOfferAllowed(int32_t minLoginDays, float minPayPalBalance) const {
        return PurchaseOfferAllowed(minLoginDays, minPayPalBalance);
    }
    bool IsBillingReady() const;
    std::string GetPriceText(const std::string& productId) const;
    // Start a purchase; false (and nothing else) when billing is not ready.
    bool BuyGoods(const std::string& productId);
    bool Subscribe(const std::string& productId);

    // productId in a release build, debug_productId otherwise.
    static std::string GetProductId(const IAPVO& row);
    bool IsSubscribe(const std::string& productId) const;
    bool IsSubscribe(int32_t rowId) const;
    int32_t GetCurrSubscribeDays(const std::string& productId) const;
    std::optional<data::IAPItem> GetIAPItem(const std::string& productId) const;

    // The account's item list (none when the account info has none).
    const Items* GetIAPItems() const;
    const std::vector<int32_t>& GetGoodsRowIds() const { return goodsRowIds_; }
    const std::vector<int32_t>& GetSubscribeRowIds() const { return subscribeRowIds_; }
    const IAPVO* GetIAPRow(int32_t rowId) const;
    const IAPVO* GetIAPRowByProductId(const std::string& productId) const;
    int32_t GetIAPRowCount(int32_t rowId) const;
    bool IsInitialized() const { return isInitialized_; }
    const data::ProductDetailsData& GetProductDetails() const { return productDetails_; }
    std::vector<std::string> GetShippedOrderIds() const {
        return shippedOrderIds_.value_or(std::vector<std::string>{});
    }
    // The recorded subscription purchases, oldest first, with the verified item when there is one.
    const std::vector<std::pair<data::PurchaseData, std::optional<data::IAPItem>>>&
    GetPendingSubscriptions() const {
        return pendingSubscriptions_;
    }

    // Forgets shipped order ids the server no longer lists.
    void DeleteShippedIAPGoodOrdersCache();

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void AddNetListener() override;

  private:
    void InitPurchases(const std::any& = {});
    void StartBillingQuery();
    void OnReloginSucceeded(const std::any&);
    void OnInfoMerged(const std::any&);
    void OnBillingPurchasesResult(const std::any& code);
    void OnBillingSubscribePurchased(const std::any& payload);
    void OnBillingIapPurchased(const std::any& payload);
    void ReverifyExpiredSubscriptions(const std::any&);
    void OnS2CIapVerifyToken(const NetMessage& message);
    // The reply to one of this controller's consume requests.
    void OnS2CConsumeIAPItem(const NetMessage& message);
    void OnS2CVerifyToken(const NetMessage& message);

    void ShipIAPItems(const Items* items);
    void ShipIAPItem(const data::IAPItem& item);
    void ConsumeIAPItem(const data::IAPItem& item);
    void VerifySubscription(const data::PurchaseData& pd);
    void RecordSubscriptionPurchase(const data::PurchaseData& pd,
                                    std::optional<data::IAPItem> item);
    void LoadShippedOrderIds();
    void StoreShippedOrderIds();
    const data::IAPItem* FindItem(const std::string& productId) const;
    InfoModel* Info() const;

    InfoModel* infoModel_ = nullptr;
    bool isInitialized_ = false;
    data::ProductDetailsData productDetails_;
    std::vector<int32_t> goodsRowIds_, subscribeRowIds_;
    std::map<std::string, std::shared_ptr<const IAPVO>> rowByProductId_;
    // None until read from the preference.
    std::optional<std::vector<std::string>> shippedOrderIds_;
    std::vector<std::pair<data::PurchaseData, std::optional<data::IAPItem>>> pendingSubscriptions_;
    std::vector<data::PurchaseData> reverifyList_;
    // The consume requests that wait for their replies; answered ones are dropped as new ones go.
    std::vector<PendingReply> consumes_;
};

}  // namespace pelorim
