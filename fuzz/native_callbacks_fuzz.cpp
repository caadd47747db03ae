// Feeds the native side's callback records to their receivers as the native side delivers them:
// the channel's callbacks on "[Channel]" (ChannelCallBackApi: booleans, codes, purchase and
// account texts) and the SDK bridge's answers on "PlessorManager" (advert, payment, login and
// purchase-record texts), then a frame, so that whatever was posted is delivered; and the
// bridge's record parsers on the text directly. The first byte picks the callback, the rest is
// its argument. Nothing may crash, hang, leak or throw into the native caller; a text that does
// not parse is logged and dropped. Seeds: fuzz/corpus/native_callbacks_fuzz/.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/net/channel_callback_api.h"
#include "fuzz/fuzz_engine.h"
#include "game/platform/plessor_callback_manager.h"
#include "game/platform/plessor_records.h"

namespace {

constexpr std::string_view kMethods[] = {
    "networkStatusChanged",
    "onSdkChannel",
    "onAccountKitMobile",
    "onLoginBindToken",
    "onAndroidLifecycleListener",
    "shareSuccess",
    "onFirebaseToken",
    "updatePersonInfo",
    "updateAppLists",
    "onInterstitialAdLoadStart",
    "onInterstitialAdLoaded",
    "onInterstitialAdFailedToLoad",
    "onInterstitialAdOpen",
    "onInterstitialAdClick",
    "onInterstitialAdClose",
    "onVideoAdLoadStart",
    "onVideoAdLoaded",
    "onVideoAdFaiToLoaded",
    "onVideoAdOpen",
    "onVideoAdClick",
    "onVideoAdRewarded",
    "onVideoAdClosed",
    "onAdEvent",
    "onHandlePurchase",
    "onBillingPurchasesResult",
    "onBillingSubscribePurchased",
    "onBillingIapPurchased",
    "sdkLog",
    "sdkInitSuccess",
    "sdkInitFailed",
    "sdkLoginSuccess",
    "sdkLoginFailed",
    "sdkLoginDeviceSuccess",
    "sdkLoginDeviceFailed",
    "sdkLoginWeChatSuccess",
    "sdkLoginWeChatFailed",
    "fetchMobileAuthCodeSuccess",
    "fetchMobileAuthCodeFailed",
    "sdkLoginMobileSuccess",
    "sdkLoginMobileFailed",
    "verifySessionTokenSuccess",
    "verifySessionTokenFailed",
    "createInviteCodeSuccess",
    "createInviteCodeFailed",
    "fetchInviteeListSuccess",
    "fetchInviteeListFailed",
    "uploadInviteCodeSuccess",
    "uploadInviteCodeFailed",
    "sdkLinkGameCenterSuccess",
    "sdkLinkGameCenterSuccessFailed",
    "sdkLinkFacebookSuccess",
    "sdkLinkFacebookSuccessFailed",
    "sdkLinkWeChatSuccess",
    "sdkLinkWeChatSuccessFailed",
    "rewardedVideoDidAppear",
    "rewardedVideoDidFailToPlay",
    "rewardedVideoDidReceiveTap",
    "rewardedVideoDidDisappear",
    "rewardedVideoDidFinishPlay",
    "interstitialDidAppear",
    "interstitialDidReceiveTap",
    "interstitialDidDisappear",
    "onNativeAdDidShown",
    "onNativeAdDismissed",
    "onNativeAdClicked",
    "fetchPaymentItemDetailsSuccess",
    "fetchPaymentItemDetailsFailed",
    "fetchUnconsumedPurchasedItems",
    "fetchAllPurchasedItems",
    "unconsumedItemUpdated",
    "paymentProcessing",
    "paymentFailed",
    "subscriptionItemUpdated",
    "fetchAllPurchasedSubscriptionItems",
    "restoreSubscriptionSuccess",
    "restoreSubscriptionFailed",
    "inGameOnlineParams",
    "advertisingInGameOnlineParams",
    "aFInstallConversionData",
    "LoginSuccess",
    "Failure",
};

void ParseRecords(std::string_view text) {
    using namespace pelorim;
    nlohmann::json j;
    try {
        j = ParsePlessorJson(text);
    } catch (const PlessorParseError&) {
        return;
    }
    auto attempt = [&j](auto parse) {
        try {
            (void)parse(j);
        } catch (const PlessorParseError&) {
        }
    };
    attempt(&ParsePlessorSDKError);
    attempt(&ParsePlessorSdkAccessToken);
    attempt(&ParsePlessorSDKPurchasedItem);
    attempt(&ParsePlessorSDKSubscriptionItem);
    attempt(&ParsePlessorSDKPaymentItemDetails);
    attempt(&ParsePlessorSDKPaymentInfo);
    attempt(&ParsePlessorAdInfo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pelorim;
    if (size == 0) return 0;
    const std::string_view method = kMethods[data[0] % std::size(kMethods)];
    const std::string_view argument(reinterpret_cast<const char*>(data) + 1, size - 1);
    ParseRecords(argument);

    {
        fuzz::FuzzEngine eng("native-fuzz");
        auto* channel = engine::GameObject::Create("[Channel]")->AddComponent<ChannelCallBackApi>();
        channel->InitCallBack("Android");
        auto* bridge = engine::GameObject::Create(PlessorCallbackManager::kObjectName)
                           ->AddComponent<PlessorCallbackManager>();
        eng.Frame();
        (void)channel->Receive(method, argument);
        (void)bridge->ReceiveNativeMessage(method, argument);
        eng.Frame();
    }
    return 0;
}
