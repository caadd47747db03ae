/*
 * Forwards the game's platform requests to static methods of the Java plug-in class and arranges
 * where the answers go. A request that is answered later first puts its callbacks in
 * PlessorCallbackManager::Slots(), then calls the plug-in; the answer comes back as a named
 * message to the manager, which reads the same slots. Requests answered at once return the
 * plug-in's value directly. An exception from the bridge goes through BridgeFailed, and then
 * either to the request's failure callback or to a fallback value. The first PlessorAndroid
 * constructed creates the manager object that receives the messages. The slots are shared state
 * without a lock, so these methods belong on the main thread like the messages.
 */
#include "game/platform/plessor_platform.h"

#include <cmath>
#include <exception>

#include "engine/debug.h"
#include "engine/engine.h"
#include "engine/native/java_runtime.h"
#include "framework/core/engine_state.h"

namespace pelorim {

namespace {

using engine::native::JavaClass;
using engine::native::JavaObject;
using engine::native::NativeValue;
using Slots = PlessorCallbackSlots;

// Turns a caught exception into text by throwing it again and catching it by type. A null pointer
// and an exception not derived from std::exception both end at "unknown error", so the caller has
// a text to log in those cases too.
std::string Describe(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown error";
}

// Logs a call that failed in the bridge; the text names the operation, never its arguments.
PlessorSDKError BridgeFailed(std::string_view operation, std::exception_ptr error) {
    // The same reason goes to the log and into the returned error, so what a failure callback
    // receives can be matched with the log line. The helpers that only log drop the returned
    // error.
    const std::string reason = Describe(error);
    engine::Debug::LogError("static PlessorAndroid " + std::string(operation) +
                            " failed: " + reason);
    return PlessorSDKError::BridgeFailure(operation, reason);
}

// One static call on the plug-in's class; the class handle is released also when it fails.
template <class R = void, class... A>
R Java(std::string_view method, A&&... args) {
    JavaClass plugin(PlessorAndroid::kJavaClassName);
    // With R as void this returns a void expression, which C++ allows, so one template serves
    // calls with and without an answer.
    return plugin.CallStatic<R>(method, std::forward<A>(args)...);
}

// A call whose failure is reported to the operation's failure callback (when there is one).
template <class... A>
void CallOrFail(std::string_view operation, std::string_view method,
                const PlessorErrorCallback& onFailed, A&&... args) {
    // `operation` is the name used in the log and in the error, `method` the name looked up in the
    // Java class. They differ for some requests: linkWithFacebook calls linkFacebook, and a
    // failure is still reported as linkWithFacebook.
    try {
        Java(method, std::forward<A>(args)...);
        return;
    } catch (...) {
        const auto error = BridgeFailed(operation, std::current_exception());
        // This runs before the public method returns, so a caller must be ready for its failure
        // callback while it is still inside the request. The reference leads to that method's own
        // parameter, not to the slot: a callback that starts the same operation again replaces the
        // slot without destroying the function being run. An exception thrown by the callback is
        // not caught here and reaches the caller.
        if (onFailed) onFailed(error);
    }
}

// A call whose failure is only logged (no failure to report) and gives `fallback`.
template <class R = void, class... A>
R CallOrLog(std::string_view operation, std::string_view method, R fallback, A&&... args) {
    try {
        return Java<R>(method, std::forward<A>(args)...);
    } catch (...) {
        // Called for its log line alone; the caller sees nothing but the fallback and cannot tell
        // it from a real answer of the same value.
        BridgeFailed(operation, std::current_exception());
        return fallback;
    }
}

// The form for calls without an answer. CallOrLog cannot serve them, since its `fallback`
// parameter cannot have the type void.
template <class... A>
void CallOrLogVoid(std::string_view operation, std::string_view method, A&&... args) {
    try {
        Java(method, std::forward<A>(args)...);
    } catch (...) {
        BridgeFailed(operation, std::current_exception());
    }
}

// Holds the PlessorApi behind a pointer so that it is created at the first Instance() call and not
// together with the holder.
struct PlessorApiHolder {
    std::unique_ptr<PlessorApi> instance;
};
// Remembers that the callback manager was set up, so that constructing further PlessorAndroid
// objects does not add a second manager object.
struct PlessorAndroidStatics {
    bool initialized = false;
};

}  // namespace

// --- PlessorPlatform ---------------------------------------------------------------------

void PlessorPlatform::InitCallbackManager() {
    engine::Debug::Log("InitCallbackManager");
    engine::Debug::Log(std::string("PluginSDK-version-") + pluginVersion);
    // The object's name is part of the contract with the native side, which addresses its messages
    // to it. A different name here would leave the answers without a receiver.
    auto* object = engine::GameObject::Create(PlessorCallbackManager::kObjectName);
    auto* manager = object->AddComponent<PlessorCallbackManager>();
    // The new component is the instance only if no other one had taken that role before it, for
    // example one placed in the scene. The check relies on Awake having run by now. The pointer is
    // only compared, never followed, because a surplus component removes itself.
    if (PlessorCallbackManager::Instance() != manager)
        engine::Debug::LogWarning(
            "There is more than one PlessorCallbackManager: remove the extra copy of "
            "PlessorCallbackManager from the scene");
}

// --- PlessorAndroid ----------------------------------------------------------------------

PlessorAndroid::PlessorAndroid() {
    auto& statics = PerEngine<PlessorAndroidStatics>();
    if (statics.initialized) return;
    // Set before the manager is created, so a PlessorAndroid constructed during that work returns
    // at once instead of creating another manager. It also means that the setup is attempted once:
    // an exception from InitCallbackManager does not lead to a second try.
    statics.initialized = true;
    engine::Debug::Log("static PlessorAndroid");
    InitCallbackManager();
    engine::Debug::Log("static PlessorAndroid success");
}

// The common part of both init overloads. It has its own try block instead of using CallOrFail
// because it logs between the steps: if "-1" is the last step logged, getting the class failed; if
// it is "-2", the class was found and the init call itself threw. "-3" means only that the call
// returned; success or failure of the initialization comes later through the slots.
void PlessorAndroid::InitWith(const char* firstLog, const NativeValue& gameContentVersion,
                              PlessorCallback<InitSuccessResult> onSuccess,
                              PlessorErrorCallback onFailed) {
    engine::Debug::Log(firstLog);
    auto& slots = PlessorCallbackManager::Slots();
    slots.initSuccessDelegate = std::move(onSuccess);
    slots.initFailedDelegate = onFailed;
    try {
        engine::Debug::Log("static PlessorAndroid _init -1");
        JavaClass plugin(kJavaClassName);
        engine::Debug::Log("static PlessorAndroid _init -2");
        plugin.CallStatic("init", gameContentVersion);
        engine::Debug::Log("static PlessorAndroid _init -3");
    } catch (...) {
        const auto error = BridgeFailed("init", std::current_exception());
        if (onFailed) onFailed(error);
    }
}

// Without a version the plug-in's init still receives one argument, a default-constructed
// NativeValue.
void PlessorAndroid::init(PlessorCallback<InitSuccessResult> onSuccess,
                          PlessorErrorCallback onFailed) {
    InitWith("static PlessorAndroid init", NativeValue(), std::move(onSuccess),
             std::move(onFailed));
}

void PlessorAndroid::init(const std::optional<std::string>& gameContentVersion,
                          PlessorCallback<InitSuccessResult> onSuccess,
                          PlessorErrorCallback onFailed) {
    InitWith("static PlessorAndroid init with gameContentVersion", NativeValue(gameContentVersion),
             std::move(onSuccess), std::move(onFailed));
}

void PlessorAndroid::login(PlessorCallback<LoginSuccessResult> onSuccess,
                           PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    // The slots are filled before the plug-in is called, so that an answer to this request cannot
    // meet the callbacks of an earlier one. The other requests keep the same order.
    slots.loginSuccessDelegate = std::move(onSuccess);
    // Copied, not moved, because it is needed twice: from the slot when the native side reports a
    // failure later, and from the parameter when the call itself throws. Moving it here could
    // leave CallOrFail with an empty function, and the bridge failure would go unreported.
    // onSuccess is needed only in the slot and can be moved.
    slots.loginFailedDelegate = onFailed;
    CallOrFail("login", "login", onFailed);
}

// Passes the missing code on as an empty optional, so the plug-in's method is called with one
// argument in both overloads.
void PlessorAndroid::loginWithDevice(PlessorCallback<LoginSuccessResult> onSuccess,
                                     PlessorErrorCallback onFailed) {
    loginWithDevice(std::nullopt, std::move(onSuccess), std::move(onFailed));
}

void PlessorAndroid::loginWithDevice(const std::optional<std::string>& activeCode,
                                     PlessorCallback<LoginSuccessResult> onSuccess,
                                     PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    // Each kind of login has its own pair of slots, so a device login started while a WeChat login
    // is still open does not replace the callbacks of the other.
    slots.loginDeviceSuccessDelegate = std::move(onSuccess);
    slots.loginDeviceFailedDelegate = onFailed;
    CallOrFail("loginWithDevice", "loginWithDevice", onFailed, activeCode);
}

void PlessorAndroid::loginWithWeChat(PlessorCallback<LoginSuccessResult> onSuccess,
                                     PlessorErrorCallback onFailed) {
    loginWithWeChat(std::nullopt, std::move(onSuccess), std::move(onFailed));
}

void PlessorAndroid::loginWithWeChat(const std::optional<std::string>& activeCode,
                                     PlessorCallback<LoginSuccessResult> onSuccess,
                                     PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.loginWeChatSuccessDelegate = std::move(onSuccess);
    slots.loginWeChatFailedDelegate = onFailed;
    CallOrFail("loginWithWeChat", "loginWithWeChat", onFailed, activeCode);
}

void PlessorAndroid::fetchMobileAuthCode(const std::string& phone,
                                         PlessorCallback<FetchSuccessResult> onSuccess,
                                         PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.fetchMobileAuthCodeSuccessDelegate = std::move(onSuccess);
    slots.fetchMobileAuthCodeFailedDelegate = onFailed;
    CallOrFail("fetchMobileAuthCode", "fetchMobileAuthCode", onFailed, phone);
}

void PlessorAndroid::loginWithMobile(const std::string& phone, const std::string& authCode,
                                     PlessorCallback<LoginSuccessResult> onSuccess,
                                     PlessorErrorCallback onFailed) {
    loginWithMobile(phone, authCode, std::nullopt, std::move(onSuccess), std::move(onFailed));
}

void PlessorAndroid::loginWithMobile(const std::string& phone, const std::string& authCode,
                                     const std::optional<std::string>& activeCode,
                                     PlessorCallback<LoginSuccessResult> onSuccess,
                                     PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.loginMobileSuccessDelegate = std::move(onSuccess);
    slots.loginMobileFailedDelegate = onFailed;
    // The arguments are matched by position with the Java method's parameters. Phone and
    // authentication code are both strings, so swapping them would still compile.
    CallOrFail("loginWithMobile", "loginWithMobile", onFailed, phone, authCode, activeCode);
}

// Answers at once, without slots. The result is empty in three cases: the call failed, the plug-in
// gave no text, or the text could not be parsed. The log tells them apart, since the second case
// writes no line. An empty string counts as a text and goes to the parser.
std::optional<PlessorSdkAccessToken> PlessorAndroid::currentAccessToken() {
    const auto text =
        CallOrLog<std::optional<std::string>>("currentAccessToken", "currentAccessToken", {});
    if (!text) return std::nullopt;
    try {
        return ParsePlessorSdkAccessToken(ParsePlessorJson(*text));
    } catch (const std::exception& e) {
        // The text holds the session token: only its length goes to the log.
        engine::Debug::LogError("static PlessorAndroid currentAccessToken: malformed answer (" +
                                std::to_string(text->size()) + " chars): " + e.what());
        return std::nullopt;
    }
}

void PlessorAndroid::verifySessionToken(const std::string& sessionToken,
                                        PlessorCallback<VerifySuccessResult> onSuccess,
                                        PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.verifySessionTokenSuccessDelegate = std::move(onSuccess);
    slots.verifySessionTokenFailedDelegate = onFailed;
    CallOrFail("verifySessionToken", "verifySessionToken", onFailed, sessionToken);
}

void PlessorAndroid::createInviteCode(PlessorCallback<std::string> onSuccess,
                                      PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.createInviteCodeSuccessDelegate = std::move(onSuccess);
    slots.createInviteCodeFailedDelegate = onFailed;
    CallOrFail("createInviteCode", "createInviteCode", onFailed);
}

void PlessorAndroid::fetchInviteeList(PlessorCallback<std::vector<std::string>> onSuccess,
                                      PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.fetchInviteeListSuccessDelegate = std::move(onSuccess);
    slots.fetchInviteeListFailedDelegate = onFailed;
    CallOrFail("fetchInviteeList", "fetchInviteeList", onFailed);
}

void PlessorAndroid::uploadInviteCode(const std::string& inviteCode,
                                      PlessorCallback<std::string> onSuccess,
                                      PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.uploadInviteCodeSuccessDelegate = std::move(onSuccess);
    slots.uploadInviteCodeFailedDelegate = onFailed;
    CallOrFail("uploadInviteCode", "uploadInviteCode", onFailed, inviteCode);
}

void PlessorAndroid::linkWithGameCenter(
    PlessorCallback<PlessorSDKLinkWithGameCenterResult> onSuccess, PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.linkWithGameCenterSuccessDelegate = std::move(onSuccess);
    slots.linkWithGameCenterFailedDelegate = onFailed;
    // On Android the platform account to link is the Google one.
    CallOrFail("linkWithGameCenter", "linkGoogle", onFailed);
}

void PlessorAndroid::linkWithFacebook(PlessorCallback<PlessorSDKLinkWithFacebookResult> onSuccess,
                                      PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.linkWithFacebookSuccessDelegate = std::move(onSuccess);
    slots.linkWithFacebookFailedDelegate = onFailed;
    CallOrFail("linkWithFacebook", "linkFacebook", onFailed);
}

void PlessorAndroid::linkWithWeChat(PlessorCallback<PlessorSDKLinkWithWeChatResult> onSuccess,
                                    PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.linkWithWeChatSuccessDelegate = std::move(onSuccess);
    slots.linkWithWeChatFailedDelegate = onFailed;
    CallOrFail("linkWithWeChat", "linkWeChat", onFailed);
}

// The listener is not tied to one request: it stays in its slot until the next call of this method
// replaces it. It is stored even if the call to the plug-in then fails, and the caller learns of
// that failure only from the log.
void PlessorAndroid::setUnconsumedItemUpdatedListener(
    PlessorCallback<std::vector<PlessorSDKPurchasedItem>> listener) {
    PlessorCallbackManager::Slots().unconsumedItemUpdatedListenerDelegate = std::move(listener);
    CallOrLogVoid("setUnconsumedItemUpdatedListener", "setUnconsumedItemUpdatedListener");
}

void PlessorAndroid::fetchPaymentItemDetails(
    PlessorCallback<std::vector<PlessorSDKPaymentItemDetails>> onSuccess,
    PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.fetchPaymentItemDetailsFailedDelegate = onFailed;
    slots.fetchPaymentItemDetailsSuccessDelegate = std::move(onSuccess);
    CallOrFail("fetchPaymentItemDetails", "fetchPaymentItemDetails", onFailed);
}

void PlessorAndroid::fetchUnconsumedPurchasedItems(
    PlessorCallback<std::vector<PlessorSDKPurchasedItem>> onSuccess,
    PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.fetchUnconsumedPurchasedItemSuccessDelegate = std::move(onSuccess);
    slots.fetchUnconsumedPurchasedItemFailedDelegate = onFailed;
    CallOrFail("fetchUnconsumedPurchasedItems", "fetchUnconsumedPurchasedItems", onFailed);
}

void PlessorAndroid::fetchAllPurchasedItems(
    PlessorCallback<std::vector<PlessorSDKPurchasedItem>> onSuccess,
    PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.fetchAllPurchasedItemSuccessDelegate = std::move(onSuccess);
    slots.fetchAllPurchasedItemFailedDelegate = onFailed;
    CallOrFail("fetchAllPurchasedItems", "fetchAllPurchasedItems", onFailed);
}

// There is no callback and no return value, so a failed call shows up only in the log.
void PlessorAndroid::consumePurchase(const std::string& sdkOrderID) {
    CallOrLogVoid("consumePurchase", "consumePurchase", sdkOrderID);
}

// Does the work of CallOrFail itself because the payment's failure callback takes two arguments,
// the payment and the error.
void PlessorAndroid::startPayment(const PlessorSDKStartPaymentInfo& info,
                                  PlessorCallback<PlessorSDKPaymentInfo> onProcessing,
                                  PlessorPaymentFailedCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.paymentProcessingWithPaymentInfoDelegate = std::move(onProcessing);
    slots.paymentFailedWithPaymentInfoDelegate = onFailed;
    try {
        // The order of these six values is the parameter order of the Java method; two values of
        // the same type in the wrong places would not be noticed by the compiler.
        Java("startPayment", info.itemID, info.cpOrderID, info.characterName, info.characterID,
             info.serverName, info.serverID);
    } catch (...) {
        const auto error = BridgeFailed("startPayment", std::current_exception());
        // The failure names the payment that was asked for.
        PlessorSDKPaymentInfo paymentInfo;
        // The six fields copied are the six that were sent. Anything else in the record keeps its
        // default, as there is no native answer to fill it from.
        paymentInfo.itemID = info.itemID;
        paymentInfo.cpOrderID = info.cpOrderID;
        paymentInfo.characterName = info.characterName;
        paymentInfo.characterID = info.characterID;
        paymentInfo.serverName = info.serverName;
        paymentInfo.serverID = info.serverID;
        if (onFailed) onFailed(paymentInfo, error);
    }
}

void PlessorAndroid::setSubscriptionItemUpdatedListener(
    PlessorCallback<std::vector<PlessorSDKSubscriptionItem>> listener) {
    PlessorCallbackManager::Slots().subscriptionItemUpdatedDelegate = std::move(listener);
    CallOrLogVoid("setSubscriptionItemUpdatedListener", "setSubscriptionIntemUpdatedlistener");
}

void PlessorAndroid::restoreSubscription(std::function<void()> onSuccess,
                                         PlessorErrorCallback onFailed) {
    auto& slots = PlessorCallbackManager::Slots();
    slots.restoreSubscriptionSuccessDelegate = std::move(onSuccess);
    slots.restoreSubscriptionFailedDelegate = onFailed;
    CallOrFail("restoreSubscription", "restoreSubscription", onFailed);
}

// Has no failure callback: when the call throws, the error is logged and onSuccess is not called
// by this request. A caller must not make its progress depend on the callback alone.
void PlessorAndroid::fetchAllPurchasedSubscriptionItems(
    PlessorCallback<std::vector<PlessorSDKSubscriptionItem>> onSuccess) {
    PlessorCallbackManager::Slots().fetchAllPurchasedSubscriptionItemsSuccessDelegate =
        std::move(onSuccess);
    CallOrLogVoid("fetchAllPurchasedSubscriptionItems", "fetchAllPurchasedSubscriptionItems");
}

// Only stores the listener and calls nothing on the plug-in. The slot shares ownership, so the
// listener stays alive at least until another one, or null, is set here.
void PlessorAndroid::setRewardedVideoListener(
    std::shared_ptr<IPlessorRewardedVideoListener> listener) {
    PlessorCallbackManager::Slots().rewardedVideoListener = std::move(listener);
}

// False means either that the plug-in said no or that the call failed; only the log shows which.
bool PlessorAndroid::hasRewardedVideo(const std::string& placement) {
    return CallOrLog<bool>("hasRewardedVideo", "hasRewardedVideo", false, placement);
}

// Returns once the plug-in has been called. The course of the video is reported later through the
// rewardedVideo methods of the manager, and a call that throws is not reported to the listener.
void PlessorAndroid::showRewardedVideo(const std::string& placement) {
    CallOrLogVoid("showRewardedVideo", "showVideoAd", placement);
}

void PlessorAndroid::setInterstitialAdListener(
    std::shared_ptr<IPlessorInterstitialListener> listener) {
    PlessorCallbackManager::Slots().interstitialAdListener = std::move(listener);
}

bool PlessorAndroid::hasInterstitial(const std::string& placement) {
    return CallOrLog<bool>("hasInterstitial", "hasInterstitial", false, placement);
}

void PlessorAndroid::showInterstitialAd(const std::string& placement) {
    CallOrLogVoid("showInterstitialAd", "showInterstitialAd", placement);
}

void PlessorAndroid::showBanner(PlessorBannerPosition position) {
    // The enum goes over as its number, so the values of PlessorBannerPosition are part of the
    // contract with the Java side; renumbering them would change the meaning without any error.
    // The same holds for PlessorNativeAdPosition in showNativeAdFixed.
    CallOrLogVoid("showBanner", "showBanner", static_cast<int32_t>(position));
}

void PlessorAndroid::dismissBanner() {
    CallOrLogVoid("dismissBanner", "dismissBanner");
}

void PlessorAndroid::setNativeAdListener(std::shared_ptr<IPlessorNativeAdListener> listener) {
    PlessorCallbackManager::Slots().nativeAdListener = std::move(listener);
}

bool PlessorAndroid::hasNativeAd(const std::string& placement) {
    return CallOrLog<bool>("hasNativeAd", "hasNativeAd", false, placement);
}

void PlessorAndroid::showNativeAdFixed(const std::string& placement,
                                       PlessorNativeAdPosition position, float offset) {
    CallOrLogVoid("showNativeAdFixed", "showNativeAdFixed", placement,
                  static_cast<int32_t>(position), offset);
}

void PlessorAndroid::closeNativeAd(const std::string& placement) {
    CallOrLogVoid("closeNativeAd", "closeNativeAd", placement);
}

void PlessorAndroid::logPlayerInfo(const std::string& text1, const std::string& text2,
                                   int32_t number, const std::string& text3,
                                   const std::string& text4) {
    CallOrLogVoid("logPlayerInfo", "logPlayerInfo", text1, text2, number, text3, text4);
}

namespace {

// The event's parameters as the Java HashMap the plug-in takes: always a map, empty without
// parameters; the values as objects of `valueClass`.
template <class Params>
JavaObject EventParameterMap(const std::string& op, const std::optional<Params>& parameters,
                             const char* valueClass) {
    auto map = JavaObject::New("java.util.HashMap");
    if (!parameters) {
        engine::Debug::Log("static " + op + " data is null");
        return map;
    }
    engine::Debug::Log("static " + op + " data not null");
    for (const auto& [key, value] : *parameters) {
        auto k = JavaObject::New("java.lang.String", key);
        auto v = JavaObject::New(valueClass, value);
        // The signature is given explicitly because JNI finds a method by its exact descriptor.
        // HashMap.put is declared with Object parameters, so a descriptor built from the String
        // type of the arguments would not match it. The returned value, which is the key's
        // previous entry, is dropped.
        map.CallWithSignature<NativeValue>("put", engine::native::kHashMapPutSignature, k, v);
    }
    return map;
}

}  // namespace

void PlessorAndroid::logCustomEvent(const std::string& eventName,
                                    const std::optional<PlessorEventParams>& parameters) {
    // The map is built while the arguments are evaluated, before any helper is entered, and
    // creating Java objects can fail as well. CallOrLogVoid would therefore not catch such a
    // failure, so the try block has to enclose the whole expression.
    try {
        Java("logCustomEvent", eventName,
             EventParameterMap("logCustomEvent", parameters, "java.lang.String"));
    } catch (...) {
        BridgeFailed("logCustomEvent", std::current_exception());
    }
}

void PlessorAndroid::logCustomAFEvent(const std::string& eventName,
                                      const std::optional<PlessorAFEventParams>& parameters) {
    // Encloses the building of the map for the same reason as in logCustomEvent.
    try {
        Java("logCustomAFEvent", eventName,
             EventParameterMap("logCustomAFEvent", parameters, "java.lang.Object"));
    } catch (...) {
        BridgeFailed("logCustomAFEvent", std::current_exception());
    }
}

// Like the other one-text log methods below, this passes its text on unchanged, and a failure ends
// in the log, so reporting an event does not interrupt the game with a bridge error.
void PlessorAndroid::logStartLevel(const std::string& level) {
    CallOrLogVoid("logStartLevel", "logStartLevel", level);
}
void PlessorAndroid::logFinishLevel(const std::string& level) {
    CallOrLogVoid("logFinishLevel", "logFinishLevel", level);
}
void PlessorAndroid::logUnlockLevel(const std::string& level) {
    CallOrLogVoid("logUnlockLevel", "logUnlockLevel", level);
}
void PlessorAndroid::logSkipLevel(const std::string& level) {
    CallOrLogVoid("logSkipLevel", "logSkipLevel", level);
}
void PlessorAndroid::logSkinUsed(const std::string& skin) {
    CallOrLogVoid("logSkinUsed", "logSkinUsed", skin);
}
void PlessorAndroid::logAdEntrancePresent(const std::string& entrance) {
    CallOrLogVoid("logAdEntrancePresent", "logAdEntrancePresent", entrance);
}

// Hands over an empty optional, so the plug-in receives an empty map as second argument and the
// same Java method serves events with and without parameters.
void PlessorAndroid::logCustomEvent(const std::string& eventName) {
    logCustomEvent(eventName, std::nullopt);
}

void PlessorAndroid::getInGameOnlineParams(PlessorParamsListener listener) {
    // The setter may call the listener before it returns, when a map has arrived earlier; the
    // request below then asks for a new one. With a map already stored, one call here can thus run
    // the listener twice, first with the old map and later with the new, so it has to accept
    // repeated calls.
    PlessorCallbackManager::setIngameParamsUpdatedListenerDelegate(std::move(listener));
    CallOrLogVoid("getInGameOnlineParams", "getInGameOnlineParams");
}

// Sends no request. The listener gets the last map at once if there is one, and otherwise waits
// until the native side delivers a map by itself.
void PlessorAndroid::setAdvertisingInGameParamsListener(PlessorParamsListener listener) {
    PlessorCallbackManager::setAdvertisingIngameParamsUpdatedListenerDelegate(std::move(listener));
}

// Works like getInGameOnlineParams: a stored map is delivered first, then the data is requested
// again.
void PlessorAndroid::getAFInstallConversionData(PlessorParamsListener listener) {
    PlessorCallbackManager::setAFDataUpdatedListenerDelegate(std::move(listener));
    CallOrLogVoid("getAFInstallConversionData", "getAFInstallConversionData");
}

bool PlessorAndroid::openJoinChatGroup() {
    return CallOrLog<bool>("openJoinChatGroup", "openJoinChatGroup", false);
}

bool PlessorAndroid::openRatingView() {
    return CallOrLog<bool>("openRatingView", "openRatingView", false);
}

// False covers both a refusal by the plug-in and a failed call. The fields are passed one by one,
// so their order has to follow the Java method's parameters.
bool PlessorAndroid::addLocalNotification(const PlessorSDKLocalMsg& msg) {
    return CallOrLog<bool>("addLocalNotification", "addLocalNotification", false, msg.title,
                           msg.content, msg.date, msg.hour, msg.min);
}

// Empty when the plug-in gives no text and also when the call fails; getPuid and getRegion behave
// alike.
std::optional<std::string> PlessorAndroid::getAppDistributor() {
    return CallOrLog<std::optional<std::string>>("getAppDistributor", "getAppDistributor", {});
}

std::optional<std::string> PlessorAndroid::getPuid() {
    return CallOrLog<std::optional<std::string>>("getPuid", "getPuid", {});
}

std::optional<std::string> PlessorAndroid::getRegion() {
    return CallOrLog<std::optional<std::string>>("getRegion", "getRegion", {});
}

void PlessorAndroid::launchCustomer() {
    CallOrLogVoid("launchCustomer", "launchCustomer");
}

// --- PlessorApi --------------------------------------------------------------------------

PlessorApi& PlessorApi::Instance() {
    auto& holder = PerEngine<PlessorApiHolder>();
    // Created on first use. The holder keeps ownership, so callers get a reference that they must
    // not keep beyond the holder's life.
    if (!holder.instance) holder.instance = std::make_unique<PlessorApi>();
    return *holder.instance;
}

int64_t PlessorApi::GetUnixSeconds() {
    // nearbyint rounds to the nearest, ties to even, in the default rounding mode.
    const double seconds = static_cast<double>(engine::Engine::Get().UtcNowMs()) / 1000.0;
    // Rounds rather than cuts off, so the result can be up to half a second ahead of the clock:
    // 1499 ms gives 1, 1600 ms gives 2. Exact halves go to the even second, so 1500 ms and 2500 ms
    // both give 2. Code that compares this with a time cut down to whole seconds must allow for a
    // difference of one.
    return static_cast<int64_t>(std::nearbyint(seconds));
}

}  // namespace pelorim
