// The native SDK's answers: the component on the engine object "PlessorManager" whose methods
// the native side calls by name with one text (almost always JSON). Each method parses its text
// into a record and calls the callback or listener the bridge stored for the operation.
//
// The slots are the engine's state (one set per engine run), written by the bridge before each
// call; a second call of the same operation replaces its callbacks. A slot is copied before it
// is called, so a callback may start the same operation again.
//
// A text that does not parse is logged (its length only, never its content, which may hold a
// session token) and dropped; where the operation has a failure callback, that is called with a
// parse error, so no caller waits for ever. Attribution data and the parameter maps' contents of
// the attribution kind are logged by length only.
//
// Main thread only: the engine delivers the native side's messages on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/native_messenger.h"
#include "engine/object.h"
#include "game/platform/plessor_records.h"

namespace pelorim {

template <class T>
using PlessorCallback = std::function<void(const T&)>;
using PlessorErrorCallback = PlessorCallback<PlessorSDKError>;
using PlessorPaymentFailedCallback =
    std::function<void(const PlessorSDKPaymentInfo& paymentInfo, const PlessorSDKError& error)>;
using PlessorParamsListener = std::function<void(const PlessorParams&)>;

class PlessorCallbackManager;

// The callback slots, named after the operations that fill them.
struct PlessorCallbackSlots {
    PlessorCallback<InitSuccessResult> initSuccessDelegate;
    PlessorErrorCallback initFailedDelegate;
    PlessorCallback<LoginSuccessResult> loginSuccessDelegate;
    PlessorErrorCallback loginFailedDelegate;
    PlessorCallback<LoginSuccessResult> loginDeviceSuccessDelegate;
    PlessorErrorCallback loginDeviceFailedDelegate;
    PlessorCallback<LoginSuccessResult> loginWeChatSuccessDelegate;
    PlessorErrorCallback loginWeChatFailedDelegate;
    PlessorCallback<FetchSuccessResult> fetchMobileAuthCodeSuccessDelegate;
    PlessorErrorCallback fetchMobileAuthCodeFailedDelegate;
    PlessorCallback<LoginSuccessResult> loginMobileSuccessDelegate;
    PlessorErrorCallback loginMobileFailedDelegate;
    PlessorCallback<VerifySuccessResult> verifySessionTokenSuccessDelegate;
    PlessorErrorCallback verifySessionTokenFailedDelegate;
    PlessorCallback<std::string> createInviteCodeSuccessDelegate;
    PlessorErrorCallback createInviteCodeFailedDelegate;
    // The invitees as the texts of the array's plain values.
    PlessorCallback<std::vector<std::string>> fetchInviteeListSuccessDelegate;
    PlessorErrorCallback fetchInviteeListFailedDelegate;
    PlessorCallback<std::string> uploadInviteCodeSuccessDelegate;
    PlessorErrorCallback uploadInviteCodeFailedDelegate;
    PlessorCallback<PlessorSDKLinkWithGameCenterResult> linkWithGameCenterSuccessDelegate;
    PlessorErrorCallback linkWithGameCenterFailedDelegate;
    PlessorCallback<PlessorSDKLinkWithFacebookResult> linkWithFacebookSuccessDelegate;
    PlessorErrorCallback linkWithFacebookFailedDelegate;
    PlessorCallback<PlessorSDKLinkWithWeChatResult> linkWithWeChatSuccessDelegate;
    PlessorErrorCallback linkWithWeChatFailedDelegate;
    PlessorCallback<std::vector<PlessorSDKPurchasedItem>> unconsumedItemUpdatedListenerDelegate;
    PlessorCallback<std::vector<PlessorSDKPaymentItemDetails>>
        fetchPaymentItemDetailsSuccessDelegate;
    PlessorErrorCallback fetchPaymentItemDetailsFailedDelegate;
    PlessorCallback<std::vector<PlessorSDKPurchasedItem>>
        fetchUnconsumedPurchasedItemSuccessDelegate;
    PlessorErrorCallback fetchUnconsumedPurchasedItemFailedDelegate;
    PlessorCallback<std::vector<PlessorSDKPurchasedItem>> fetchAllPurchasedItemSuccessDelegate;
    PlessorErrorCallback fetchAllPurchasedItemFailedDelegate;
    PlessorCallback<PlessorSDKPaymentInfo> paymentProcessingWithPaymentInfoDelegate;
    PlessorPaymentFailedCallback paymentFailedWithPaymentInfoDelegate;
    PlessorCallback<std::vector<PlessorSDKSubscriptionItem>> subscriptionItemUpdatedDelegate;
    std::function<void()> restoreSubscriptionSuccessDelegate;
    PlessorErrorCallback restoreSubscriptionFailedDelegate;
    PlessorCallback<std::vector<PlessorSDKSubscriptionItem>>
        fetchAllPurchasedSubscriptionItemsSuccessDelegate;

    std::shared_ptr<IPlessorRewardedVideoListener> rewardedVideoListener;
    std::shared_ptr<IPlessorInterstitialListener> interstitialAdListener;
    std::shared_ptr<IPlessorNativeAdListener> nativeAdListener;

    // Parameter-map listeners (set through the manager's setters) and the last maps received.
    PlessorParamsListener ingameParamsUpdatedListener;
    PlessorParamsListener advertisingIngameParamsUpdatedListener;
    PlessorParamsListener afDataUpdatedListener;
    std::optional<PlessorParams> ingameParams;
    std::optional<PlessorParams> advertisingIngameParams;
    std::optional<PlessorParams> afData;

    engine::Ref<PlessorCallbackManager> instance;
};

class PlessorCallbackManager : public engine::Component,
                               public engine::native::NativeMessageReceiver {
  public:
    static constexpr const char* kObjectName = "PlessorManager";
    // Keys of the payment failure's object.
    static constexpr const char* kErrorKey = "PlessorSDKError";
    static constexpr const char* kPaymentInfoKey = "paymentInfo";

    // The current engine's slots.
    static PlessorCallbackSlots& Slots();
    // The live component, or null.
    static PlessorCallbackManager* Instance();

    // Setters the bridge calls: store the listener and, when a map of that kind has arrived
    // already, call it at once with that map.
    static void setIngameParamsUpdatedListenerDelegate(PlessorParamsListener listener);
    static void setAdvertisingIngameParamsUpdatedListenerDelegate(PlessorParamsListener listener);
    static void setAFDataUpdatedListenerDelegate(PlessorParamsListener listener);

    // The first component becomes the instance and keeps its object across scene loads; a later
    // one removes itself.
    void Awake() override;
    void OnDestroy() override;

    // Runs the callback method of that name; false for a name that is none.
    bool ReceiveNativeMessage(std::string_view method, std::string_view argument) override;

    void sdkLog(std::string_view text);
    void sdkInitSuccess(std::string_view text);
    void sdkInitFailed(std::string_view text);
    void sdkLoginSuccess(std::string_view text);
    void sdkLoginFailed(std::string_view text);
    void sdkLoginDeviceSuccess(std::string_view text);
    void sdkLoginDeviceFailed(std::string_view text);
    void sdkLoginWeChatSuccess(std::string_view text);
    void sdkLoginWeChatFailed(std::string_view text);
    void fetchMobileAuthCodeSuccess(std::string_view text);
    void fetchMobileAuthCodeFailed(std::string_view text);
    void sdkLoginMobileSuccess(std::string_view text);
    void sdkLoginMobileFailed(std::string_view text);
    void verifySessionTokenSuccess(std::string_view text);
    void verifySessionTokenFailed(std::string_view text);
    void createInviteCodeSuccess(std::string_view text);
    void createInviteCodeFailed(std::string_view text);
    void fetchInviteeListSuccess(std::string_view text);
    void fetchInviteeListFailed(std::string_view text);
    void uploadInviteCodeSuccess(std::string_view text);
    void uploadInviteCodeFailed(std::string_view text);
    void sdkLinkGameCenterSuccess(std::string_view text);
    void sdkLinkGameCenterSuccessFailed(std::string_view text);
    void sdkLinkFacebookSuccess(std::string_view text);
    void sdkLinkFacebookSuccessFailed(std::string_view text);
    void sdkLinkWeChatSuccess(std::string_view text);
    void sdkLinkWeChatSuccessFailed(std::string_view text);
    void rewardedVideoDidAppear(std::string_view text);
    void rewardedVideoDidFailToPlay(std::string_view text);
    void rewardedVideoDidReceiveTap(std::string_view text);
    void rewardedVideoDidDisappear(std::string_view text);
    void rewardedVideoDidFinishPlay(std::string_view text);
    void interstitialDidAppear(std::string_view text);
    void interstitialDidReceiveTap(std::string_view text);
    void interstitialDidDisappear(std::string_view text);
    void onNativeAdDidShown(std::string_view text);
    void onNativeAdDismissed(std::string_view text);
    void onNativeAdClicked(std::string_view text);
    void fetchPaymentItemDetailsSuccess(std::string_view text);
    void fetchPaymentItemDetailsFailed(std::string_view text);
    void fetchUnconsumedPurchasedItems(std::string_view text);
    void fetchAllPurchasedItems(std::string_view text);
    void unconsumedItemUpdated(std::string_view text);
    void paymentProcessing(std::string_view text);
    void paymentFailed(std::string_view text);
    void subscriptionItemUpdated(std::string_view text);
    void fetchAllPurchasedSubscriptionItems(std::string_view text);
    void restoreSubscriptionSuccess(std::string_view text);
    void restoreSubscriptionFailed(std::string_view text);
    void inGameOnlineParams(std::string_view text);
    void advertisingInGameOnlineParams(std::string_view text);
    void aFInstallConversionData(std::string_view text);

  private:
    void LoginSuccess(std::string_view method, std::string_view text,
                      PlessorCallback<LoginSuccessResult> PlessorCallbackSlots::*success,
                      PlessorErrorCallback PlessorCallbackSlots::*failure);
    void Failure(std::string_view method, std::string_view text,
                 PlessorErrorCallback PlessorCallbackSlots::*slot);
};

}  // namespace pelorim
