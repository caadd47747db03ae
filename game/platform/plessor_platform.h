// The game's side of the calls into the in-house native SDK. `PlessorPlatform` declares every
// operation; `PlessorAndroid` makes each one static call on the SDK plug-in's Java class; the game
// uses the one `PlessorApi::Instance()`. Results never come back through the calls: an operation
// that expects one stores the caller's callbacks in the slots of `PlessorCallbackManager` first,
// and the native side answers later by calling that object by name. A second call of the same
// operation before the answer replaces its callbacks, so the first caller's are never called.
//
// A call that fails in the bridge (no Java runtime, no such class or method, a Java exception)
// does not reach the caller as an exception: it is written to the engine log and reported as that
// operation's failure: its failure callback gets a bridge error, a query answers false or no text.
//
// Every line here goes straight to the engine log, so it is written even with the game's log off.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/native/native_value.h"
#include "game/platform/plessor_callback_manager.h"
#include "game/platform/plessor_records.h"

namespace pelorim {

// This has the same names and numbers as PlessorNativeAdPosition, but the two are separate scoped
// enums, so a banner position cannot reach showNativeAdFixed, nor a native ad position showBanner,
// without an explicit cast. A value added to one does not appear in the other.
enum class PlessorBannerPosition : int32_t { bottomCenter = 0, topCenter = 1 };
enum class PlessorNativeAdPosition : int32_t { bottomCenter = 0, topCenter = 1 };

// Parameters of a custom event (text to text) and of an attribution event (text to any value),
// handed to Java in this order.
using PlessorEventParams = std::vector<std::pair<std::string, std::string>>;
using PlessorAFEventParams = std::vector<std::pair<std::string, engine::native::NativeValue>>;

// Operations are pure virtual, so one added here also needs an override in PlessorAndroid. Without
// it, PlessorAndroid and PlessorApi both become abstract and no object of either can be made. The
// signatures show how an answer arrives: callbacks taken by value are for answers that come later,
// while a bool or optional return is the answer itself.
class PlessorPlatform {
  public:
    // A compile-time text on the game's side, readable without an object and without a call into
    // Java. A static constexpr member is implicitly inline, so it needs no definition in a source
    // file.
    static constexpr const char* pluginVersion = "1.0.0";
    // Creates the engine object "PlessorManager" with the callback component.
    static void InitCallbackManager();

    PlessorPlatform() = default;
    // The deleted copies carry over to PlessorAndroid and PlessorApi, whose implicit copy
    // operations become deleted too. Code that keeps the platform must therefore hold a reference
    // or a pointer; storing it by value does not compile.
    PlessorPlatform(const PlessorPlatform&) = delete;
    PlessorPlatform& operator=(const PlessorPlatform&) = delete;
    // Virtual so that deleting an implementation through a PlessorPlatform pointer runs the
    // derived destructor; without it that delete would be undefined behaviour.
    virtual ~PlessorPlatform() = default;

    virtual void init(PlessorCallback<InitSuccessResult> onSuccess,
                      PlessorErrorCallback onFailed) = 0;
    // The number of arguments picks the overload: init(ok, fail) is the one above, while
    // init("1.4", ok, fail) lands here, with the literal converted to the optional. std::nullopt
    // and an empty text are different values: the first says there is no version, the second is a
    // version text of length zero.
    virtual void init(const std::optional<std::string>& gameContentVersion,
                      PlessorCallback<InitSuccessResult> onSuccess,
                      PlessorErrorCallback onFailed) = 0;
    virtual void login(PlessorCallback<LoginSuccessResult> onSuccess,
                       PlessorErrorCallback onFailed) = 0;
    // This takes no input besides the callbacks. The overload below adds activeCode, and
    // loginWithWeChat and loginWithMobile come in the same two forms. Each sign-in operation
    // reports success as a LoginSuccessResult, so one success handler can serve them all.
    virtual void loginWithDevice(PlessorCallback<LoginSuccessResult> onSuccess,
                                 PlessorErrorCallback onFailed) = 0;
    virtual void loginWithDevice(const std::optional<std::string>& activeCode,
                                 PlessorCallback<LoginSuccessResult> onSuccess,
                                 PlessorErrorCallback onFailed) = 0;
    virtual void loginWithWeChat(PlessorCallback<LoginSuccessResult> onSuccess,
                                 PlessorErrorCallback onFailed) = 0;
    virtual void loginWithWeChat(const std::optional<std::string>& activeCode,
                                 PlessorCallback<LoginSuccessResult> onSuccess,
                                 PlessorErrorCallback onFailed) = 0;
    // Success here signs nobody in: it arrives as a FetchSuccessResult, not a LoginSuccessResult.
    // The sign-in is a separate, later call to loginWithMobile, which takes a phone and the auth
    // code as plain texts, so the game has to keep the phone between the two calls.
    virtual void fetchMobileAuthCode(const std::string& phone,
                                     PlessorCallback<FetchSuccessResult> onSuccess,
                                     PlessorErrorCallback onFailed) = 0;
    virtual void loginWithMobile(const std::string& phone, const std::string& authCode,
                                 PlessorCallback<LoginSuccessResult> onSuccess,
                                 PlessorErrorCallback onFailed) = 0;
    // With four arguments the form above is chosen, with five this one. The phone, the auth code
    // and a plain text given as activeCode all have the same type, so the compiler does not notice
    // when they are swapped.
    virtual void loginWithMobile(const std::string& phone, const std::string& authCode,
                                 const std::optional<std::string>& activeCode,
                                 PlessorCallback<LoginSuccessResult> onSuccess,
                                 PlessorErrorCallback onFailed) = 0;
    // The signed-in account's token, or none (also when the answer does not parse).
    virtual std::optional<PlessorSdkAccessToken> currentAccessToken() = 0;
    // The token to check is an argument and is not taken from the signed-in account. To check that
    // account's own token, call currentAccessToken first, make sure it returned a value, and pass
    // its sessionToken field.
    virtual void verifySessionToken(const std::string& sessionToken,
                                    PlessorCallback<VerifySuccessResult> onSuccess,
                                    PlessorErrorCallback onFailed) = 0;
    // The success callback gets a bare text, with no record around it. fetchInviteeList likewise
    // delivers plain texts and uploadInviteCode a single one, so these answers have no named
    // fields to look up.
    virtual void createInviteCode(PlessorCallback<std::string> onSuccess,
                                  PlessorErrorCallback onFailed) = 0;
    virtual void fetchInviteeList(PlessorCallback<std::vector<std::string>> onSuccess,
                                  PlessorErrorCallback onFailed) = 0;
    virtual void uploadInviteCode(const std::string& inviteCode,
                                  PlessorCallback<std::string> onSuccess,
                                  PlessorErrorCallback onFailed) = 0;
    // The result type has no fields in its JSON form (it is written as an empty object), so being
    // called is the whole message of onSuccess. The Facebook and WeChat variants have result types
    // of their own, and a handler typed for one of them does not fit another.
    virtual void linkWithGameCenter(PlessorCallback<PlessorSDKLinkWithGameCenterResult> onSuccess,
                                    PlessorErrorCallback onFailed) = 0;
    virtual void linkWithFacebook(PlessorCallback<PlessorSDKLinkWithFacebookResult> onSuccess,
                                  PlessorErrorCallback onFailed) = 0;
    virtual void linkWithWeChat(PlessorCallback<PlessorSDKLinkWithWeChatResult> onSuccess,
                                PlessorErrorCallback onFailed) = 0;
    // There is no failure callback to hand an error to, so a call that fails in the bridge shows
    // up only in the engine log. The listener receives a list of items, not a single item, and has
    // to go through it.
    virtual void setUnconsumedItemUpdatedListener(
        PlessorCallback<std::vector<PlessorSDKPurchasedItem>> listener) = 0;
    virtual void fetchPaymentItemDetails(
        PlessorCallback<std::vector<PlessorSDKPaymentItemDetails>> onSuccess,
        PlessorErrorCallback onFailed) = 0;
    // This delivers the same record type as fetchAllPurchasedItems. Each item carries its own
    // consumeState, which is what tells items apart when a handler is shared between the two.
    virtual void fetchUnconsumedPurchasedItems(
        PlessorCallback<std::vector<PlessorSDKPurchasedItem>> onSuccess,
        PlessorErrorCallback onFailed) = 0;
    virtual void fetchAllPurchasedItems(
        PlessorCallback<std::vector<PlessorSDKPurchasedItem>> onSuccess,
        PlessorErrorCallback onFailed) = 0;
    // Wants the sdkOrderID field of a PlessorSDKPurchasedItem. The itemID beside it is also a text
    // and would compile just as well. Nothing is returned and no callback is taken, so the caller
    // cannot learn the outcome from this call.
    virtual void consumePurchase(const std::string& sdkOrderID) = 0;
    // The callbacks cover processing and failure; there is none for a finished payment, so
    // onProcessing must not be read as one. PlessorSDKPaymentInfo repeats the item, order,
    // character and server fields of the request and adds sdkOrderID, price and currency. Failure
    // has its own callback type, distinct by name from the PlessorErrorCallback used elsewhere.
    virtual void startPayment(const PlessorSDKStartPaymentInfo& info,
                              PlessorCallback<PlessorSDKPaymentInfo> onProcessing,
                              PlessorPaymentFailedCallback onFailed) = 0;
    virtual void setSubscriptionItemUpdatedListener(
        PlessorCallback<std::vector<PlessorSDKSubscriptionItem>> listener) = 0;
    // Success carries no data. The subscription items themselves come through
    // setSubscriptionItemUpdatedListener or fetchAllPurchasedSubscriptionItems, the operations
    // here that deliver PlessorSDKSubscriptionItem records.
    virtual void restoreSubscription(std::function<void()> onSuccess,
                                     PlessorErrorCallback onFailed) = 0;
    // Unlike the other fetch operations, this one takes no failure callback, so the caller has no
    // way to be told of a failure. Do not let a screen or a loading step wait on the answer
    // without another way out.
    virtual void fetchAllPurchasedSubscriptionItems(
        PlessorCallback<std::vector<PlessorSDKSubscriptionItem>> onSuccess) = 0;
    // The shared_ptr is taken by value, so the call receives its own share of the listener's
    // ownership. A listener that in turn holds a shared_ptr to its owner can form a cycle that
    // keeps both alive.
    virtual void setRewardedVideoListener(
        std::shared_ptr<IPlessorRewardedVideoListener> listener) = 0;
    // False has two meanings: there is no video for the placement, or the bridge call failed. Only
    // the engine log tells them apart. The answer describes the moment of the call, so ask right
    // before showRewardedVideo instead of keeping the result.
    virtual bool hasRewardedVideo(const std::string& placement) = 0;
    virtual void showRewardedVideo(const std::string& placement) = 0;
    virtual void setInterstitialAdListener(
        std::shared_ptr<IPlessorInterstitialListener> listener) = 0;
    virtual bool hasInterstitial(const std::string& placement) = 0;
    virtual void showInterstitialAd(const std::string& placement) = 0;
    // A banner has no placement name, and dismissBanner takes no argument, so the interface offers
    // no way to address one banner among several. Native ads differ: they are asked for, shown and
    // closed by placement.
    virtual void showBanner(PlessorBannerPosition position) = 0;
    virtual void dismissBanner() = 0;
    virtual void setNativeAdListener(std::shared_ptr<IPlessorNativeAdListener> listener) = 0;
    virtual bool hasNativeAd(const std::string& placement) = 0;
    // Keep the placement text after showing the ad, because closeNativeAd needs a placement to
    // know what to close. Nothing is returned, so a bridge failure is seen only in the log.
    virtual void showNativeAdFixed(const std::string& placement, PlessorNativeAdPosition position,
                                   float offset) = 0;
    virtual void closeNativeAd(const std::string& placement) = 0;
    // The four texts share one type and the number sits in third place. The compiler rejects a
    // misplaced number but accepts texts in the wrong order, so check calls against this parameter
    // order.
    virtual void logPlayerInfo(const std::string& text1, const std::string& text2, int32_t number,
                               const std::string& text3, const std::string& text4) = 0;
    // Without parameters an empty map goes to Java, never none.
    virtual void logCustomEvent(const std::string& eventName,
                                const std::optional<PlessorEventParams>& parameters) = 0;
    // There is no short form without parameters as logCustomEvent has, so pass std::nullopt. The
    // list type keeps order and permits a repeated key, but a Java map holds one value per key, so
    // keep the keys unique.
    virtual void logCustomAFEvent(const std::string& eventName,
                                  const std::optional<PlessorAFEventParams>& parameters) = 0;
    // The level is a text here and in the three calls below, so a numeric level has to be
    // formatted by the caller, and in the same way each time if the events are to match. The calls
    // return nothing; a failed one leaves just its log line.
    virtual void logStartLevel(const std::string& level) = 0;
    virtual void logFinishLevel(const std::string& level) = 0;
    virtual void logUnlockLevel(const std::string& level) = 0;
    virtual void logSkipLevel(const std::string& level) = 0;
    virtual void logSkinUsed(const std::string& skin) = 0;
    virtual void logAdEntrancePresent(const std::string& entrance) = 0;
    // Chosen when there is one argument; the overload above takes the parameters. A subclass that
    // declares only one of the two hides the other for calls made through the subclass type, which
    // is why PlessorAndroid declares both.
    virtual void logCustomEvent(const std::string& eventName) = 0;
    // This call and the next two share one listener type and have no failure callback. A listener
    // used for more than one of them needs its own means, such as a captured value, to know which
    // answer it received.
    virtual void getInGameOnlineParams(PlessorParamsListener listener) = 0;
    virtual void setAdvertisingInGameParamsListener(PlessorParamsListener listener) = 0;
    virtual void getAFInstallConversionData(PlessorParamsListener listener) = 0;
    // The result comes back directly, without a callback. False also covers a call that failed in
    // the bridge, here as well as in openRatingView and addLocalNotification.
    virtual bool openJoinChatGroup() = 0;
    virtual bool openRatingView() = 0;
    virtual bool addLocalNotification(const PlessorSDKLocalMsg& msg) = 0;
    // An empty optional is the answer when the bridge call fails, so test the result before use:
    // dereferencing an empty optional is undefined behaviour and value() throws. The same goes for
    // getPuid and getRegion.
    virtual std::optional<std::string> getAppDistributor() = 0;
    virtual std::optional<std::string> getPuid() = 0;
    virtual std::optional<std::string> getRegion() = 0;
    virtual void launchCustomer() = 0;
};

// The class declares no data fields. Callbacks go to the slots of PlessorCallbackManager, so
// separate objects would not keep separate pending callbacks. Each operation is marked override,
// so a signature changed in PlessorPlatform and not here stops the build instead of quietly adding
// a new method.
class PlessorAndroid : public PlessorPlatform {
  public:
    // The plug-in's Java class.
    static constexpr const char* kJavaClassName = "com.plessor.PlessorBridge";

    // The first object of the engine run does the class's one-time set-up: logs and creates the
    // callback object.
    PlessorAndroid();

    void init(PlessorCallback<InitSuccessResult> onSuccess, PlessorErrorCallback onFailed) override;
    void init(const std::optional<std::string>& gameContentVersion,
              PlessorCallback<InitSuccessResult> onSuccess, PlessorErrorCallback onFailed) override;
    void login(PlessorCallback<LoginSuccessResult> onSuccess,
               PlessorErrorCallback onFailed) override;
    void loginWithDevice(PlessorCallback<LoginSuccessResult> onSuccess,
                         PlessorErrorCallback onFailed) override;
    void loginWithDevice(const std::optional<std::string>& activeCode,
                         PlessorCallback<LoginSuccessResult> onSuccess,
                         PlessorErrorCallback onFailed) override;
    void loginWithWeChat(PlessorCallback<LoginSuccessResult> onSuccess,
                         PlessorErrorCallback onFailed) override;
    void loginWithWeChat(const std::optional<std::string>& activeCode,
                         PlessorCallback<LoginSuccessResult> onSuccess,
                         PlessorErrorCallback onFailed) override;
    void fetchMobileAuthCode(const std::string& phone,
                             PlessorCallback<FetchSuccessResult> onSuccess,
                             PlessorErrorCallback onFailed) override;
    void loginWithMobile(const std::string& phone, const std::string& authCode,
                         PlessorCallback<LoginSuccessResult> onSuccess,
                         PlessorErrorCallback onFailed) override;
    void loginWithMobile(const std::string& phone, const std::string& authCode,
                         const std::optional<std::string>& activeCode,
                         PlessorCallback<LoginSuccessResult> onSuccess,
                         PlessorErrorCallback onFailed) override;
    // The token is returned by value, as a copy that does not follow later sign-ins, so ask again
    // instead of storing it for long. ParsePlessorSdkAccessToken throws on a malformed answer, but
    // callers of this method get an empty optional.
    std::optional<PlessorSdkAccessToken> currentAccessToken() override;
    void verifySessionToken(const std::string& sessionToken,
                            PlessorCallback<VerifySuccessResult> onSuccess,
                            PlessorErrorCallback onFailed) override;
    void createInviteCode(PlessorCallback<std::string> onSuccess,
                          PlessorErrorCallback onFailed) override;
    void fetchInviteeList(PlessorCallback<std::vector<std::string>> onSuccess,
                          PlessorErrorCallback onFailed) override;
    void uploadInviteCode(const std::string& inviteCode, PlessorCallback<std::string> onSuccess,
                          PlessorErrorCallback onFailed) override;
    void linkWithGameCenter(PlessorCallback<PlessorSDKLinkWithGameCenterResult> onSuccess,
                            PlessorErrorCallback onFailed) override;
    void linkWithFacebook(PlessorCallback<PlessorSDKLinkWithFacebookResult> onSuccess,
                          PlessorErrorCallback onFailed) override;
    void linkWithWeChat(PlessorCallback<PlessorSDKLinkWithWeChatResult> onSuccess,
                        PlessorErrorCallback onFailed) override;
    void setUnconsumedItemUpdatedListener(
        PlessorCallback<std::vector<PlessorSDKPurchasedItem>> listener) override;
    void fetchPaymentItemDetails(
        PlessorCallback<std::vector<PlessorSDKPaymentItemDetails>> onSuccess,
        PlessorErrorCallback onFailed) override;
    void fetchUnconsumedPurchasedItems(
        PlessorCallback<std::vector<PlessorSDKPurchasedItem>> onSuccess,
        PlessorErrorCallback onFailed) override;
    void fetchAllPurchasedItems(PlessorCallback<std::vector<PlessorSDKPurchasedItem>> onSuccess,
                                PlessorErrorCallback onFailed) override;
    void consumePurchase(const std::string& sdkOrderID) override;
    void startPayment(const PlessorSDKStartPaymentInfo& info,
                      PlessorCallback<PlessorSDKPaymentInfo> onProcessing,
                      PlessorPaymentFailedCallback onFailed) override;
    void setSubscriptionItemUpdatedListener(
        PlessorCallback<std::vector<PlessorSDKSubscriptionItem>> listener) override;
    void restoreSubscription(std::function<void()> onSuccess,
                             PlessorErrorCallback onFailed) override;
    void fetchAllPurchasedSubscriptionItems(
        PlessorCallback<std::vector<PlessorSDKSubscriptionItem>> onSuccess) override;
    void setRewardedVideoListener(std::shared_ptr<IPlessorRewardedVideoListener> listener) override;
    bool hasRewardedVideo(const std::string& placement) override;
    void showRewardedVideo(const std::string& placement) override;
    void setInterstitialAdListener(std::shared_ptr<IPlessorInterstitialListener> listener) override;
    bool hasInterstitial(const std::string& placement) override;
    void showInterstitialAd(const std::string& placement) override;
    void showBanner(PlessorBannerPosition position) override;
    void dismissBanner() override;
    void setNativeAdListener(std::shared_ptr<IPlessorNativeAdListener> listener) override;
    bool hasNativeAd(const std::string& placement) override;
    void showNativeAdFixed(const std::string& placement, PlessorNativeAdPosition position,
                           float offset) override;
    void closeNativeAd(const std::string& placement) override;
    void logPlayerInfo(const std::string& text1, const std::string& text2, int32_t number,
                       const std::string& text3, const std::string& text4) override;
    void logCustomEvent(const std::string& eventName,
                        const std::optional<PlessorEventParams>& parameters) override;
    void logCustomAFEvent(const std::string& eventName,
                          const std::optional<PlessorAFEventParams>& parameters) override;
    void logStartLevel(const std::string& level) override;
    void logFinishLevel(const std::string& level) override;
    void logUnlockLevel(const std::string& level) override;
    void logSkipLevel(const std::string& level) override;
    void logSkinUsed(const std::string& skin) override;
    void logAdEntrancePresent(const std::string& entrance) override;
    void logCustomEvent(const std::string& eventName) override;
    void getInGameOnlineParams(PlessorParamsListener listener) override;
    void setAdvertisingInGameParamsListener(PlessorParamsListener listener) override;
    void getAFInstallConversionData(PlessorParamsListener listener) override;
    bool openJoinChatGroup() override;
    bool openRatingView() override;
    bool addLocalNotification(const PlessorSDKLocalMsg& msg) override;
    std::optional<std::string> getAppDistributor() override;
    std::optional<std::string> getPuid() override;
    std::optional<std::string> getRegion() override;
    void launchCustomer() override;

  private:
    // Takes the version already as a NativeValue, the bridge's own value type, together with the
    // text to log first and the same two callbacks that both init overloads receive. It is
    // private, so callers outside the class have to go through those overloads.
    void InitWith(const char* firstLog, const engine::native::NativeValue& gameContentVersion,
                  PlessorCallback<InitSuccessResult> onSuccess, PlessorErrorCallback onFailed);
};

// Inherits the operations unchanged and adds access to the shared object and a clock. Instance()
// returns a reference: bind it with auto&, since plain auto asks for a copy and does not compile.
// Because GetUnixSeconds rounds, it can run up to half a second ahead of the clock: 100.6 gives
// 101, 100.5 gives 100 and 101.5 gives 102.
class PlessorApi : public PlessorAndroid {
  public:
    // The one instance of this engine run, made on first request.
    static PlessorApi& Instance();
    // Seconds since 1970-01-01 00:00:00 UTC, rounded to the nearest (ties to even).
    static int64_t GetUnixSeconds();
};

}  // namespace pelorim
