/*
 * Turns named text messages into typed results and hands them to the callback or listener
 * registered for that operation. ReceiveNativeMessage finds the name in a table and calls its
 * handler; many handlers pass the text to a shared helper that parses it, reports a malformed one
 * and fires a slot. Slots, received parameter maps and the active component sit in one
 * PlessorCallbackSlots per engine, outside the component itself. Parsing is finished before a
 * callback runs, so an exception thrown by a callback is not mistaken for a malformed message.
 * Parameter maps are kept and replayed to a listener that is set later.
 */
#include "game/platform/plessor_callback_manager.h"

#include <exception>
#include <utility>

#include "engine/debug.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"

namespace pelorim {

namespace {

using Slots = PlessorCallbackSlots;

void Log(const std::string& line) {
    engine::Debug::Log(line);
}

// The argument's content may hold a session token or attribution data: only its length is told.
void Malformed(std::string_view method, std::string_view text, const std::exception& e) {
    engine::Debug::LogError("[PlessorCallbackManager]" + std::string(method) +
                            ": malformed argument (" + std::to_string(text.size()) +
                            " chars) dropped: " + e.what());
}

// Takes the place of content that must stay out of the log: Redacted(3, "entries") gives
// "[redacted, 3 entries]".
std::string Redacted(size_t length, const char* unit) {
    return "[redacted, " + std::to_string(length) + " " + unit + "]";
}

// Calls a copy of the slot, so the callback may replace the slot (start the operation again).
template <class F, class... A>
void Fire(const F& slot, A&&... args) {
    F copy = slot;
    // An empty slot means nobody asked for this answer, and it is passed over without a log line.
    // Firing does not clear the slot, so a second message of the same kind calls the same callback
    // again.
    if (copy) copy(std::forward<A>(args)...);
}

// Catches nothing itself: text that gives no error record throws, and the callers turn that into a
// ParseFailure error so that the failure slot is still called.
PlessorSDKError ParseError(std::string_view text) {
    return ParsePlessorSDKError(ParsePlessorJson(text));
}

// A JSON array of JSON strings, each holding one record; elements that give no record are
// skipped, an element that is not a string makes the whole array malformed.
template <class R>
std::vector<R> ParseRecordArray(std::string_view method, std::string_view text,
                                R (*parse)(const nlohmann::json&)) {
    const nlohmann::json array = ParsePlessorJson(text);
    if (!array.is_array()) throw PlessorParseError("not a JSON array");
    std::vector<R> out;
    for (size_t i = 0; i < array.size(); ++i) {
        const auto& element = array[i];
        // The records are JSON inside JSON, so each is parsed a second time below: ["{\"a\":1}"]
        // goes on to the record parser, while [{"a":1}] is refused here because its element is an
        // object and not a string.
        if (!element.is_string())
            throw PlessorParseError("element " + std::to_string(i) + " is not a JSON string");
        // The try sits inside the loop so that one bad record costs only itself: if the second of
        // three gives no record, the result holds the first and third in their order. Only
        // PlessorParseError is forgiven; another exception leaves the loop and the caller drops
        // the whole array.
        try {
            out.push_back(parse(ParsePlessorJson(element.get<std::string>())));
        } catch (const PlessorParseError& e) {
            engine::Debug::LogWarning("[PlessorCallbackManager]" + std::string(method) +
                                      ": element " + std::to_string(i) +
                                      " gives no record, skipped: " + e.what());
        }
    }
    // An empty list is a valid result, both for "[]" and for an array whose elements were all
    // skipped; it does not count as malformed.
    return out;
}

// The parsed form of an advert message. A default-constructed one has an empty placement and a
// default adInfo, which is what remains when a field is present but holds nothing usable.
struct AdEvent {
    std::string placement;
    PlessorAdInfo adInfo;
};

AdEvent ParseAdEvent(std::string_view text) {
    const nlohmann::json j = ParsePlessorJson(text);
    if (!j.is_object()) throw PlessorParseError("ad event is not a JSON object");
    auto entry = j.find("gameEntry");
    auto info = j.find("adInfo");
    // Both keys must be present, but their values are judged more mildly than their absence, as
    // the two lines after the declaration of `e` show.
    if (entry == j.end()) throw PlessorParseError("no gameEntry");
    if (info == j.end()) throw PlessorParseError("no adInfo");
    AdEvent e;
    // A gameEntry that is no string leaves the placement empty, and a null adInfo leaves the
    // default info. So {"gameEntry":5,"adInfo":null} is still delivered as an event, while
    // {"gameEntry":"x"} throws for the missing adInfo.
    if (entry->is_string()) e.placement = entry->get<std::string>();
    if (!info->is_null()) e.adInfo = ParsePlessorAdInfo(*info);
    return e;
}

// A JSON object into a map text to text; with `anyValue` a value that is no text is taken as its
// JSON text, else it makes the map malformed.
PlessorParams ParseParams(std::string_view text, bool anyValue) {
    const nlohmann::json j = ParsePlessorJson(text);
    if (!j.is_object()) throw PlessorParseError("parameters are not a JSON object");
    PlessorParams out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A string is taken by its content and not through dump(), which would put JSON quotes
        // around it.
        if (it.value().is_string()) {
            out[it.key()] = it.value().get<std::string>();
        } else if (anyValue) {
            // dump() writes the value as JSON text: 3 becomes "3", true becomes "true", and a
            // nested object becomes its compact JSON.
            out[it.key()] = it.value().dump();
        } else {
            // One value of the wrong type refuses the whole map: {"a":"x","b":3} throws at "b",
            // and the entry for "a" is lost with the local map, so no partial map is ever stored.
            throw PlessorParseError("the value of " + it.key() + " is not a text");
        }
    }
    return out;
}

// Shared body of the rewarded-video and interstitial handlers. `fn` names the listener method to
// call, and `Ad` is deduced from both the slot and `fn`, so a method of the wrong listener type
// does not compile.
template <class Ad>
void WithAdEvent(std::string_view method, std::string_view text, const std::shared_ptr<Ad>& slot,
                 void (Ad::*fn)(const std::string&, const PlessorAdInfo&)) {
    // The local copy shares ownership, so the listener stays alive until its method returns even
    // if that method puts another listener in the slot.
    std::shared_ptr<Ad> listener = slot;
    // Tested before parsing: without a listener the message is dropped unread, so a malformed one
    // is not logged either.
    if (!listener) return;
    AdEvent event;
    try {
        event = ParseAdEvent(text);
    } catch (const std::exception& e) {
        // The event is lost with this return: the listener is not called with half-filled data.
        return Malformed(method, text, e);
    }
    ((*listener).*fn)(event.placement, event.adInfo);
}

// Shared body for answers that carry a list. `failure` is a pointer because some messages have no
// failure slot; with null, a malformed list is logged and neither slot is called.
template <class R>
void WithRecordArray(std::string_view method, std::string_view text,
                     R (*parse)(const nlohmann::json&),
                     const PlessorCallback<std::vector<R>>& success,
                     const PlessorErrorCallback* failure) {
    std::vector<R> list;
    try {
        list = ParseRecordArray(method, text, parse);
    } catch (const std::exception& e) {
        Malformed(method, text, e);
        // The failure slot gets a parse error naming the message, so a caller waiting for either
        // answer is not left without one.
        if (failure) Fire(*failure, PlessorSDKError::ParseFailure(method, e.what()));
        return;
    }
    // Outside the try on purpose: an exception from the success callback must not lead to a call
    // of the failure slot as well. An empty list also arrives here as a success.
    Fire(success, list);
}

// Takes a new parameter map in three steps: parse, keep, tell the listener. The member pointers
// choose which stored map and which listener belong together, and a caller must pass a matching
// pair, since the types alone would accept a mixed one.
void StoreParams(std::string_view method, std::string_view text, bool anyValue,
                 std::optional<PlessorParams> Slots::*stored,
                 PlessorParamsListener Slots::*listener) {
    PlessorParams params;
    try {
        params = ParseParams(text, anyValue);
    } catch (const std::exception& e) {
        // A malformed message leaves the map stored earlier untouched, and the listener hears
        // nothing.
        return Malformed(method, text, e);
    }
    // An empty object "{}" is ignored, so it cannot clear the map received before, and a stored
    // map is never empty.
    if (params.empty()) return;
    auto& slots = PlessorCallbackManager::Slots();
    // Stored before the listener is fired, so a listener that reads the slots or registers another
    // listener already meets the new map. The new map replaces the old one whole; keys missing
    // from it are not carried over.
    slots.*stored = params;
    Fire(slots.*listener, params);
}

// Makes the order of registration and arrival irrelevant: a listener set after the parameters came
// is called at once with the stored map, one set before them is called by StoreParams. The stored
// map is not used up, so each later listener gets it too.
void SetParamsListener(PlessorParamsListener listener, const char* setLog, const char* callLog,
                       bool redact, std::optional<PlessorParams> Slots::*stored,
                       PlessorParamsListener Slots::*slot) {
    Log(setLog);
    auto& slots = PlessorCallbackManager::Slots();
    // The slot holds one listener, so the new one replaces the former. An empty listener clears
    // the slot, and the Fire below then does nothing.
    slots.*slot = std::move(listener);
    if (!(slots.*stored)) return;
    // A copy, because the listener may cause a new map to be stored while it is still reading this
    // one by reference.
    const PlessorParams params = *(slots.*stored);
    Log(std::string(callLog) + (redact ? Redacted(params.size(), "entries")
                                       : CollectionStringExtensions::ToString(params)));
    Fire(slots.*slot, params);
}

}  // namespace

// The slots belong to the engine and not to the component, so callbacks can be registered before a
// component is awake and they remain after it is destroyed.
PlessorCallbackSlots& PlessorCallbackManager::Slots() {
    return PerEngine<PlessorCallbackSlots>();
}

PlessorCallbackManager* PlessorCallbackManager::Instance() {
    return Slots().instance.get();
}

void PlessorCallbackManager::setIngameParamsUpdatedListenerDelegate(
    PlessorParamsListener listener) {
    // With `redact` false the replay writes the keys and values of the map to the log; the two
    // online-parameter setters do so, the attribution setter does not.
    SetParamsListener(std::move(listener), "set ingame params listener",
                      "call as the ingameParams is not null ", false, &Slots::ingameParams,
                      &Slots::ingameParamsUpdatedListener);
}

void PlessorCallbackManager::setAdvertisingIngameParamsUpdatedListenerDelegate(
    PlessorParamsListener listener) {
    SetParamsListener(std::move(listener), "set ad ingame params listener",
                      "call as the ad ingameParams is not null ", false,
                      &Slots::advertisingIngameParams,
                      &Slots::advertisingIngameParamsUpdatedListener);
}

void PlessorCallbackManager::setAFDataUpdatedListenerDelegate(PlessorParamsListener listener) {
    // With `redact` true the replay logs only the number of entries, in line with the length-only
    // log line of aFInstallConversionData.
    SetParamsListener(std::move(listener), "set af data listener",
                      "call as the afData is not null ", true, &Slots::afData,
                      &Slots::afDataUpdatedListener);
}

// The first component to wake becomes the instance and its game object is kept across scene loads.
// A later one removes itself and leaves the slot alone, so there is a single receiver.
void PlessorCallbackManager::Awake() {
    auto& slots = Slots();
    if (!slots.instance) {
        slots.instance = this;
        engine::DontDestroyOnLoad(gameObject());
    } else if (slots.instance.get() != this) {
        // Only this component is handed to Destroy, not its game object, which may carry other
        // components.
        engine::Object::Destroy(this);
    }
}

void PlessorCallbackManager::OnDestroy() {
    auto& slots = Slots();
    // A surplus copy destroyed by Awake also comes through here, finds the other component in the
    // slot and must not clear it, or messages would lose their receiver. Only the instance is
    // reset: callbacks and stored parameters stay for the next component.
    if (slots.instance.get() == this || !slots.instance) slots.instance.reset();
}

// Returns whether the name was routed, not whether the text was good: a known name with malformed
// text still gives true, because its handler deals with the error. False means an unknown name or
// a component that is not the active instance.
bool PlessorCallbackManager::ReceiveNativeMessage(std::string_view method, std::string_view text) {
    // Pairs a message name with its handler. All handlers share one signature, so those that need
    // no text still take it and leave the parameter unnamed.
    struct Route {
        std::string_view name;
        void (PlessorCallbackManager::*fn)(std::string_view);
    };
    using M = PlessorCallbackManager;
    // The names must match the sender's spelling exactly, including case. A handler added to the
    // class gets no messages until it has an entry here.
    static constexpr Route kRoutes[] = {
        {"sdkLog", &M::sdkLog},
        {"sdkInitSuccess", &M::sdkInitSuccess},
        {"sdkInitFailed", &M::sdkInitFailed},
        {"sdkLoginSuccess", &M::sdkLoginSuccess},
        {"sdkLoginFailed", &M::sdkLoginFailed},
        {"sdkLoginDeviceSuccess", &M::sdkLoginDeviceSuccess},
        {"sdkLoginDeviceFailed", &M::sdkLoginDeviceFailed},
        {"sdkLoginWeChatSuccess", &M::sdkLoginWeChatSuccess},
        {"sdkLoginWeChatFailed", &M::sdkLoginWeChatFailed},
        {"fetchMobileAuthCodeSuccess", &M::fetchMobileAuthCodeSuccess},
        {"fetchMobileAuthCodeFailed", &M::fetchMobileAuthCodeFailed},
        {"sdkLoginMobileSuccess", &M::sdkLoginMobileSuccess},
        {"sdkLoginMobileFailed", &M::sdkLoginMobileFailed},
        {"verifySessionTokenSuccess", &M::verifySessionTokenSuccess},
        {"verifySessionTokenFailed", &M::verifySessionTokenFailed},
        {"createInviteCodeSuccess", &M::createInviteCodeSuccess},
        {"createInviteCodeFailed", &M::createInviteCodeFailed},
        {"fetchInviteeListSuccess", &M::fetchInviteeListSuccess},
        {"fetchInviteeListFailed", &M::fetchInviteeListFailed},
        {"uploadInviteCodeSuccess", &M::uploadInviteCodeSuccess},
        {"uploadInviteCodeFailed", &M::uploadInviteCodeFailed},
        {"sdkLinkGameCenterSuccess", &M::sdkLinkGameCenterSuccess},
        {"sdkLinkGameCenterSuccessFailed", &M::sdkLinkGameCenterSuccessFailed},
        {"sdkLinkFacebookSuccess", &M::sdkLinkFacebookSuccess},
        {"sdkLinkFacebookSuccessFailed", &M::sdkLinkFacebookSuccessFailed},
        {"sdkLinkWeChatSuccess", &M::sdkLinkWeChatSuccess},
        {"sdkLinkWeChatSuccessFailed", &M::sdkLinkWeChatSuccessFailed},
        {"rewardedVideoDidAppear", &M::rewardedVideoDidAppear},
        {"rewardedVideoDidFailToPlay", &M::rewardedVideoDidFailToPlay},
        {"rewardedVideoDidReceiveTap", &M::rewardedVideoDidReceiveTap},
        {"rewardedVideoDidDisappear", &M::rewardedVideoDidDisappear},
        {"rewardedVideoDidFinishPlay", &M::rewardedVideoDidFinishPlay},
        {"interstitialDidAppear", &M::interstitialDidAppear},
        {"interstitialDidReceiveTap", &M::interstitialDidReceiveTap},
        {"interstitialDidDisappear", &M::interstitialDidDisappear},
        {"onNativeAdDidShown", &M::onNativeAdDidShown},
        {"onNativeAdDismissed", &M::onNativeAdDismissed},
        {"onNativeAdClicked", &M::onNativeAdClicked},
        {"fetchPaymentItemDetailsSuccess", &M::fetchPaymentItemDetailsSuccess},
        {"fetchPaymentItemDetailsFailed", &M::fetchPaymentItemDetailsFailed},
        {"fetchUnconsumedPurchasedItems", &M::fetchUnconsumedPurchasedItems},
        {"fetchAllPurchasedItems", &M::fetchAllPurchasedItems},
        {"unconsumedItemUpdated", &M::unconsumedItemUpdated},
        {"paymentProcessing", &M::paymentProcessing},
        {"paymentFailed", &M::paymentFailed},
        {"subscriptionItemUpdated", &M::subscriptionItemUpdated},
        {"fetchAllPurchasedSubscriptionItems", &M::fetchAllPurchasedSubscriptionItems},
        {"restoreSubscriptionSuccess", &M::restoreSubscriptionSuccess},
        {"restoreSubscriptionFailed", &M::restoreSubscriptionFailed},
        {"inGameOnlineParams", &M::inGameOnlineParams},
        {"advertisingInGameOnlineParams", &M::advertisingInGameOnlineParams},
        {"aFInstallConversionData", &M::aFInstallConversionData},
    };
    // A copy that is removing itself takes no answers.
    if (Instance() != this) return false;
    // A plain scan in table order that stops at the first match, so if a name were listed twice
    // only its first entry would run.
    for (const Route& r : kRoutes) {
        if (r.name == method) {
            (this->*r.fn)(text);
            return true;
        }
    }
    return false;
}

// --- results -----------------------------------------------------------------------------

void PlessorCallbackManager::Failure(std::string_view method, std::string_view text,
                                     PlessorErrorCallback Slots::*slot) {
    // The failure slot is called in either case: with the error the message carries, or with a
    // parse error when that cannot be read. A waiting caller thus learns that the operation failed
    // even from garbled text.
    PlessorSDKError error;
    try {
        error = ParseError(text);
    } catch (const std::exception& e) {
        Malformed(method, text, e);
        error = PlessorSDKError::ParseFailure(method, e.what());
    }
    Fire(Slots().*slot, error);
}

// Shared by the four login kinds. Each passes its own pair of slots, and a success message that
// cannot be used ends in the failure slot of the same kind, so a caller must be ready for a
// failure although the login was reported as a success.
void PlessorCallbackManager::LoginSuccess(std::string_view method, std::string_view text,
                                          PlessorCallback<LoginSuccessResult> Slots::*success,
                                          PlessorErrorCallback Slots::*failure) {
    LoginSuccessResult result;
    try {
        const nlohmann::json j = ParsePlessorJson(text);
        result.accessToken = ParsePlessorSdkAccessToken(j);
        const auto linked = j.find("linkedAccount");
        // Tested on the JSON itself, apart from the token parser. An empty accounts array passes;
        // a missing one does not. The order matters: `contains` must come before the index,
        // because operator[] on a const JSON object requires the key to exist.
        if (linked == j.end() || !linked->is_object() || !linked->contains("accounts") ||
            !(*linked)["accounts"].is_array())
            throw PlessorParseError("the token carries no linkedAccount with accounts");
    } catch (const std::exception& e) {
        Malformed(method, text, e);
        Fire(Slots().*failure, PlessorSDKError::ParseFailure(method, e.what()));
        return;
    }
    // The token's session token stays out of the log.
    Log("sdkLogin:" + std::to_string(result.accessToken.linkedAccount.accounts.size()) + " " +
        result.accessToken.accountID);
    // Reached only with a token that passed the checks above; `result` is a local, and on the
    // error path its partly filled content is never handed out.
    Fire(Slots().*success, result);
}

void PlessorCallbackManager::sdkLog(std::string_view text) {
    Log(std::string(text));
}

void PlessorCallbackManager::sdkInitSuccess(std::string_view) {
    // The arrival of the message is the whole result: its text is ignored, and the callback gets
    // an empty result object.
    Fire(Slots().initSuccessDelegate, InitSuccessResult{});
}

void PlessorCallbackManager::sdkInitFailed(std::string_view text) {
    PlessorSDKError error;
    // The numbers in the log lines show the path taken: a readable error logs 1 and then 3 or 4,
    // an unreadable one logs 2 and then 3 or 4, where 3 means a callback was set and 4 that none
    // was.
    try {
        error = ParseError(text);
        Log(engine::Format("sdkInitFailed1: {0}", error.clientMessage));
        Log(error.clientMessage);
    } catch (const std::exception& e) {
        Malformed("sdkInitFailed", text, e);
        Log(engine::Format("sdkInitFailed2: {0}", "error null"));
        error = PlessorSDKError::ParseFailure("sdkInitFailed", e.what());
    }
    // Does by hand what Fire does, including the copy of the slot, so that the log can tell a
    // missing callback from one that is about to be called.
    const auto slot = Slots().initFailedDelegate;
    if (slot) {
        Log(engine::Format("sdkInitFailed3: {0}", "will callback"));
        slot(error);
    } else {
        Log(engine::Format("sdkInitFailed4: {0}", "callback null"));
    }
}

void PlessorCallbackManager::sdkLoginSuccess(std::string_view text) {
    LoginSuccess("sdkLoginSuccess", text, &Slots::loginSuccessDelegate,
                 &Slots::loginFailedDelegate);
}
void PlessorCallbackManager::sdkLoginFailed(std::string_view text) {
    Failure("sdkLoginFailed", text, &Slots::loginFailedDelegate);
}
void PlessorCallbackManager::sdkLoginDeviceSuccess(std::string_view text) {
    LoginSuccess("sdkLoginDeviceSuccess", text, &Slots::loginDeviceSuccessDelegate,
                 &Slots::loginDeviceFailedDelegate);
}
void PlessorCallbackManager::sdkLoginDeviceFailed(std::string_view text) {
    Failure("sdkLoginDeviceFailed", text, &Slots::loginDeviceFailedDelegate);
}
void PlessorCallbackManager::sdkLoginWeChatSuccess(std::string_view text) {
    LoginSuccess("sdkLoginWeChatSuccess", text, &Slots::loginWeChatSuccessDelegate,
                 &Slots::loginWeChatFailedDelegate);
}
void PlessorCallbackManager::sdkLoginWeChatFailed(std::string_view text) {
    Failure("sdkLoginWeChatFailed", text, &Slots::loginWeChatFailedDelegate);
}
void PlessorCallbackManager::fetchMobileAuthCodeSuccess(std::string_view) {
    // The text is not read here; FetchSuccessResult only tells that the request succeeded.
    Fire(Slots().fetchMobileAuthCodeSuccessDelegate, FetchSuccessResult{});
}
void PlessorCallbackManager::fetchMobileAuthCodeFailed(std::string_view text) {
    Failure("fetchMobileAuthCodeFailed", text, &Slots::fetchMobileAuthCodeFailedDelegate);
}
void PlessorCallbackManager::sdkLoginMobileSuccess(std::string_view text) {
    LoginSuccess("sdkLoginMobileSuccess", text, &Slots::loginMobileSuccessDelegate,
                 &Slots::loginMobileFailedDelegate);
}
void PlessorCallbackManager::sdkLoginMobileFailed(std::string_view text) {
    Failure("sdkLoginMobileFailed", text, &Slots::loginMobileFailedDelegate);
}
void PlessorCallbackManager::verifySessionTokenSuccess(std::string_view) {
    Fire(Slots().verifySessionTokenSuccessDelegate, VerifySuccessResult{});
}
void PlessorCallbackManager::verifySessionTokenFailed(std::string_view text) {
    Failure("verifySessionTokenFailed", text, &Slots::verifySessionTokenFailedDelegate);
}
void PlessorCallbackManager::createInviteCodeSuccess(std::string_view text) {
    // The text is the result itself and not JSON, so nothing can be malformed here; it is copied
    // into a string because the view does not own its characters.
    Fire(Slots().createInviteCodeSuccessDelegate, std::string(text));
}
void PlessorCallbackManager::createInviteCodeFailed(std::string_view text) {
    Failure("createInviteCodeFailed", text, &Slots::createInviteCodeFailedDelegate);
}

void PlessorCallbackManager::fetchInviteeListSuccess(std::string_view text) {
    std::vector<std::string> list;
    try {
        const nlohmann::json j = ParsePlessorJson(text);
        if (!j.is_array()) throw PlessorParseError("not a JSON array");
        // More lenient than ParseRecordArray: an element that is no string is kept as its JSON
        // text, so ["a",7] gives "a" and "7", and nothing is skipped.
        for (const auto& v : j) list.push_back(v.is_string() ? v.get<std::string>() : v.dump());
    } catch (const std::exception& e) {
        Malformed("fetchInviteeListSuccess", text, e);
        // The parse error carries the name of the success message, which tells it apart from a
        // failure reported through fetchInviteeListFailed.
        Fire(Slots().fetchInviteeListFailedDelegate,
             PlessorSDKError::ParseFailure("fetchInviteeListSuccess", e.what()));
        return;
    }
    Fire(Slots().fetchInviteeListSuccessDelegate, list);
}

void PlessorCallbackManager::fetchInviteeListFailed(std::string_view text) {
    Failure("fetchInviteeListFailed", text, &Slots::fetchInviteeListFailedDelegate);
}
void PlessorCallbackManager::uploadInviteCodeSuccess(std::string_view text) {
    Fire(Slots().uploadInviteCodeSuccessDelegate, std::string(text));
}
void PlessorCallbackManager::uploadInviteCodeFailed(std::string_view text) {
    Failure("uploadInviteCodeFailed", text, &Slots::uploadInviteCodeFailedDelegate);
}
void PlessorCallbackManager::sdkLinkGameCenterSuccess(std::string_view) {
    Fire(Slots().linkWithGameCenterSuccessDelegate, PlessorSDKLinkWithGameCenterResult{});
}
// Handles a failed link although the name also says Success. The route table matches this
// spelling, so the string there must not be tidied up; the Facebook and WeChat handlers are named
// the same way.
void PlessorCallbackManager::sdkLinkGameCenterSuccessFailed(std::string_view text) {
    Failure("sdkLinkGameCenterSuccessFailed", text, &Slots::linkWithGameCenterFailedDelegate);
}
void PlessorCallbackManager::sdkLinkFacebookSuccess(std::string_view) {
    Fire(Slots().linkWithFacebookSuccessDelegate, PlessorSDKLinkWithFacebookResult{});
}
void PlessorCallbackManager::sdkLinkFacebookSuccessFailed(std::string_view text) {
    Failure("sdkLinkFacebookSuccessFailed", text, &Slots::linkWithFacebookFailedDelegate);
}
void PlessorCallbackManager::sdkLinkWeChatSuccess(std::string_view) {
    Fire(Slots().linkWithWeChatSuccessDelegate, PlessorSDKLinkWithWeChatResult{});
}
void PlessorCallbackManager::sdkLinkWeChatSuccessFailed(std::string_view text) {
    Failure("sdkLinkWeChatSuccessFailed", text, &Slots::linkWithWeChatFailedDelegate);
}

// --- ads ---------------------------------------------------------------------------------

void PlessorCallbackManager::rewardedVideoDidAppear(std::string_view text) {
    WithAdEvent("rewardedVideoDidAppear", text, Slots().rewardedVideoListener,
                &IPlessorRewardedVideoListener::onRewardedVideoStarted);
}
void PlessorCallbackManager::rewardedVideoDidFailToPlay(std::string_view text) {
    std::shared_ptr<IPlessorRewardedVideoListener> listener = Slots().rewardedVideoListener;
    // This message is not parsed as an ad event: the raw text becomes the first argument, and the
    // other two are fixed, so the listener cannot tell one cause of failure from another by them.
    if (listener) listener->onRewardedVideoPlaybackError(std::string(text), 1, "error");
}
void PlessorCallbackManager::rewardedVideoDidReceiveTap(std::string_view text) {
    WithAdEvent("rewardedVideoDidReceiveTap", text, Slots().rewardedVideoListener,
                &IPlessorRewardedVideoListener::onRewardedVideoClicked);
}
void PlessorCallbackManager::rewardedVideoDidDisappear(std::string_view text) {
    WithAdEvent("rewardedVideoDidDisappear", text, Slots().rewardedVideoListener,
                &IPlessorRewardedVideoListener::onRewardedVideoClosed);
}
void PlessorCallbackManager::rewardedVideoDidFinishPlay(std::string_view text) {
    WithAdEvent("rewardedVideoDidFinishPlay", text, Slots().rewardedVideoListener,
                &IPlessorRewardedVideoListener::onRewardedVideoCompleted);
}
void PlessorCallbackManager::interstitialDidAppear(std::string_view text) {
    WithAdEvent("interstitialDidAppear", text, Slots().interstitialAdListener,
                &IPlessorInterstitialListener::onInterstitialShown);
}
void PlessorCallbackManager::interstitialDidReceiveTap(std::string_view text) {
    WithAdEvent("interstitialDidReceiveTap", text, Slots().interstitialAdListener,
                &IPlessorInterstitialListener::onInterstitialClicked);
}
void PlessorCallbackManager::interstitialDidDisappear(std::string_view text) {
    WithAdEvent("interstitialDidDisappear", text, Slots().interstitialAdListener,
                &IPlessorInterstitialListener::onInterstitialDismissed);
}
void PlessorCallbackManager::onNativeAdDidShown(std::string_view text) {
    // The native-ad messages carry plain text, so they bypass WithAdEvent, but they keep its rule
    // of holding a shared copy of the listener during the call.
    std::shared_ptr<IPlessorNativeAdListener> listener = Slots().nativeAdListener;
    if (listener) listener->onNativeAdDidShown(std::string(text));
}
void PlessorCallbackManager::onNativeAdDismissed(std::string_view text) {
    std::shared_ptr<IPlessorNativeAdListener> listener = Slots().nativeAdListener;
    if (listener) listener->onNativeAdDismissed(std::string(text));
}
void PlessorCallbackManager::onNativeAdClicked(std::string_view text) {
    std::shared_ptr<IPlessorNativeAdListener> listener = Slots().nativeAdListener;
    if (listener) listener->onNativeAdClicked(std::string(text));
}

// --- store -------------------------------------------------------------------------------

void PlessorCallbackManager::fetchPaymentItemDetailsSuccess(std::string_view text) {
    // The slots are passed by reference and copied only when fired, so the callback in place at
    // that moment is the one that is called.
    WithRecordArray("fetchPaymentItemDetailsSuccess", text, &ParsePlessorSDKPaymentItemDetails,
                    Slots().fetchPaymentItemDetailsSuccessDelegate,
                    &Slots().fetchPaymentItemDetailsFailedDelegate);
}
void PlessorCallbackManager::fetchPaymentItemDetailsFailed(std::string_view text) {
    Failure("fetchPaymentItemDetailsFailed", text, &Slots::fetchPaymentItemDetailsFailedDelegate);
}
void PlessorCallbackManager::fetchUnconsumedPurchasedItems(std::string_view text) {
    // The route table has no separate failure message for this fetch, so the failure slot is
    // reached here only through a malformed list.
    WithRecordArray("fetchUnconsumedPurchasedItems", text, &ParsePlessorSDKPurchasedItem,
                    Slots().fetchUnconsumedPurchasedItemSuccessDelegate,
                    &Slots().fetchUnconsumedPurchasedItemFailedDelegate);
}
void PlessorCallbackManager::fetchAllPurchasedItems(std::string_view text) {
    WithRecordArray("fetchAllPurchasedItems", text, &ParsePlessorSDKPurchasedItem,
                    Slots().fetchAllPurchasedItemSuccessDelegate,
                    &Slots().fetchAllPurchasedItemFailedDelegate);
}
void PlessorCallbackManager::unconsumedItemUpdated(std::string_view text) {
    // An update that no call is waiting for has no failure slot, hence the null: a malformed list
    // is logged and dropped.
    WithRecordArray("unconsumedItemUpdated", text, &ParsePlessorSDKPurchasedItem,
                    Slots().unconsumedItemUpdatedListenerDelegate, nullptr);
}

void PlessorCallbackManager::paymentProcessing(std::string_view text) {
    PlessorSDKPaymentInfo info;
    try {
        info = ParsePlessorSDKPaymentInfo(ParsePlessorJson(text));
    } catch (const std::exception& e) {
        // An unreadable answer says nothing about the payment, which may still go through: it is
        // only logged, and the unconsumed-items answer decides what the player gets.
        Malformed("paymentProcessing", text, e);
        return;
    }
    Fire(Slots().paymentProcessingWithPaymentInfoDelegate, info);
}

void PlessorCallbackManager::paymentFailed(std::string_view text) {
    // The object holds the error and the payment info as JSON texts. Whatever of the payment
    // info parses is still handed on with a parse error, so the caller learns which item failed.
    PlessorSDKPaymentInfo info;
    // Both records start with defaults and are filled in turn, which lets the callback below run
    // with whatever was filled before an exception.
    PlessorSDKError error;
    try {
        const nlohmann::json j = ParsePlessorJson(text);
        if (!j.is_object()) throw PlessorParseError("payment failure is not a JSON object");
        auto infoText = j.find(kPaymentInfoKey);
        auto errorText = j.find(kErrorKey);
        if (infoText == j.end() || !infoText->is_string())
            throw PlessorParseError("paymentInfo is not a JSON text");
        // The payment info is parsed before the error is looked at, and this order is what saves
        // it. With a good paymentInfo and a missing error text the callback gets the real info
        // with a parse error; with a bad paymentInfo it gets default info with a parse error.
        info = ParsePlessorSDKPaymentInfo(ParsePlessorJson(infoText->get<std::string>()));
        if (errorText == j.end() || !errorText->is_string())
            throw PlessorParseError("PlessorSDKError is not a JSON text");
        error = ParseError(errorText->get<std::string>());
    } catch (const std::exception& e) {
        Malformed("paymentFailed", text, e);
        error = PlessorSDKError::ParseFailure("paymentFailed", e.what());
    }
    // Called on every path, readable or not, so a failed payment is always reported if a callback
    // is set.
    Fire(Slots().paymentFailedWithPaymentInfoDelegate, info, error);
}

void PlessorCallbackManager::subscriptionItemUpdated(std::string_view text) {
    WithRecordArray("subscriptionItemUpdated", text, &ParsePlessorSDKSubscriptionItem,
                    Slots().subscriptionItemUpdatedDelegate, nullptr);
}
void PlessorCallbackManager::fetchAllPurchasedSubscriptionItems(std::string_view text) {
    // As with the update message above, a malformed list is only logged and the success slot is
    // not called.
    WithRecordArray("fetchAllPurchasedSubscriptionItems", text, &ParsePlessorSDKSubscriptionItem,
                    Slots().fetchAllPurchasedSubscriptionItemsSuccessDelegate, nullptr);
}
void PlessorCallbackManager::restoreSubscriptionSuccess(std::string_view) {
    // Calls the slot with no arguments, as a restore brings no data of its own here.
    Fire(Slots().restoreSubscriptionSuccessDelegate);
}
void PlessorCallbackManager::restoreSubscriptionFailed(std::string_view text) {
    Failure("restoreSubscriptionFailed", text, &Slots::restoreSubscriptionFailedDelegate);
}

// --- parameters --------------------------------------------------------------------------

void PlessorCallbackManager::inGameOnlineParams(std::string_view text) {
    // With `anyValue` false, a single number or boolean among the values makes the message
    // malformed, and the previously stored parameters stay in force.
    StoreParams("inGameOnlineParams", text, false, &Slots::ingameParams,
                &Slots::ingameParamsUpdatedListener);
}
void PlessorCallbackManager::advertisingInGameOnlineParams(std::string_view text) {
    StoreParams("advertisingInGameOnlineParams", text, false, &Slots::advertisingIngameParams,
                &Slots::advertisingIngameParamsUpdatedListener);
}
void PlessorCallbackManager::aFInstallConversionData(std::string_view text) {
    // Attribution data identifies the install and its source: its length only.
    Log("aFInstallConversionData: " + Redacted(text.size(), "chars"));
    // With `anyValue` true, values that are not strings are accepted as JSON text, so a field such
    // as "n":null is stored as "null" instead of costing the whole map.
    StoreParams("aFInstallConversionData", text, true, &Slots::afData,
                &Slots::afDataUpdatedListener);
}

}  // namespace pelorim
