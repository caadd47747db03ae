// The publisher's features on top of the in-house native SDK bridge (`PlessorApi`): start-up,
// login and account link, the store's payment item list, payments and the delivery of unconsumed
// purchased items, rewarded videos and interstitials with their listeners, and custom events.
// The publisher channel routes its purchase-button and advert calls here; the publisher
// controller starts it and asks for unconsumed items after a repeated login. Every line starts
// with "[TalveroSDK]".
//
// A consumed item is confirmed locally: an "S2C_consume_IAP_item" (status 0) made on the device
// goes through the connection's dispatcher, so the purchase controllers hear it as they hear the
// server's; being made on the device, it answers none of their outstanding consume requests. This
// path credits no goods: the game's goods come from the server's account items. Session tokens
// are never logged.
//
// The state lives per engine; all of it runs on the main thread (the bridge's answers arrive as
// main-thread calls of its callback object).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/platform/plessor_records.h"

namespace pelorim {

class TalveroSDK {
  public:
    static constexpr const char* sdkVersion = "1.0";
    static constexpr const char* videoPlacement = "wheel";
    static constexpr const char* networkName = "talvero";
    static constexpr const char* PaymentFailedText = "Payment Failed";

    // Listeners, then the native init.
    static void InitSDK();
    static void Init();
    static void SetUnconsumedItemUpdatedListener();
    static void Login();
    static void LinkWithGameCenter();
    static std::optional<PlessorSdkAccessToken> GetAccessToken();
    static void FetchPaymentItemDetails();
    // Asks for the unconsumed items and only logs them.
    static void FetchAllPurchasedItems();
    // Asks for the unconsumed items and consumes them.
    static void FetchUnconsumedPurchasedItems();
    // Consumes the items in order when online; offline nothing is consumed and the native side
    // reports them again later.
    static void BatchConsumePurchase(const std::vector<PlessorSDKPurchasedItem>& items);
    static void GiveItem(const std::string& itemId);
    // Unknown item ids (always so before a login) report "IAP_err" and "Payment Failed".
    static void StartPayment(const std::string& skuId);
    static void StartPayment(const PlessorSDKPaymentItemDetails& details);
    static bool HasInterstitial();
    static void ShowInterstitialAd();
    static bool HasRewardedVideo();
    static void ShowRewardVideoAd();
    static void SendCustomEvent(const std::string& key, const std::string& value);

    static bool IsInitialized();
    static const std::vector<PlessorSDKPaymentItemDetails>& PaymentItemDetails();
    static const std::string& InterstitialPlacement();
    static void SetInterstitialPlacement(std::string placement);
    // A payment's own order id: the local tick count (100 ns since 0001-01-01) and a serial of
    // this run, so two payments in one tick still differ.
    static std::string NextOrderId();

  private:
    static void OnPaymentSucceeded(const PlessorSDKPurchasedItem& item);
    static void OnPaymentFailed(const std::string& itemId);
    static void ConsumeAndGive(const PlessorSDKPurchasedItem& item);
    static void OnUnconsumed(const std::vector<PlessorSDKPurchasedItem>& items, const char* none);
};

}  // namespace pelorim
