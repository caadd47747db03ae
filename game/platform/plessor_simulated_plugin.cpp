#include "game/platform/plessor_simulated_plugin.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/native/java_runtime.h"
#include "engine/native/native_messenger.h"
#include "framework/core/engine_state.h"
#include "game/platform/plessor_callback_manager.h"
#include "game/platform/plessor_platform.h"

namespace pelorim {

namespace {

using engine::native::JavaInvocation;
using engine::native::NativeValue;
using ojson = nlohmann::ordered_json;

template <class T>
std::string Json(const T& record) {
    ojson j = record;
    return j.dump();
}

template <class T>
std::vector<std::string> Jsons(const std::vector<T>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(Json(r));
    return out;
}

std::string PlessorArgText(const JavaInvocation& in, size_t i) {
    const NativeValue& v = in.Arg(i);
    return v.IsText() ? v.AsText() : std::string();
}

std::string ParamsJson(const PlessorParams& params) {
    ojson j = ojson::object();
    for (const auto& [k, v] : params) j[k] = v;
    return j.dump();
}

}  // namespace

PlessorSimulatedPlugin::PlessorSimulatedPlugin() {
    settings_.accessToken.accountID = "sim-account";
    settings_.accessToken.sessionToken = "sim-session-token";
    settings_.accessToken.linkedAccount.accounts = {{PlessorAccountType::DEVICE}};
    settings_.accessToken.lastLoginTimestamp = "0";
    settings_.accessToken.currentNickName = "sim";
    settings_.initError.errorDomain = "sim";
    settings_.initError.clientCode = 1;
    settings_.initError.clientMessage = "init refused";
    settings_.loginError.errorDomain = "sim";
    settings_.loginError.clientCode = 2;
    settings_.loginError.clientMessage = "login refused";
    settings_.paymentError.errorDomain = "sim";
    settings_.paymentError.clientCode = 3;
    settings_.paymentError.clientMessage = "payment refused";
    settings_.adInfo = {"talvero", "sim-unit", "sim-placement"};
}

PlessorSimulatedPlugin& PlessorSimulatedPlugin::Install() {
    auto& plugin = PerEngine<PlessorSimulatedPlugin>();
    plugin.Define();
    return plugin;
}

std::string PlessorSimulatedPlugin::RecordArray(const std::vector<std::string>& recordJson) {
    ojson array = ojson::array();
    for (const auto& r : recordJson) array.push_back(r);
    return array.dump();
}

std::string PlessorSimulatedPlugin::AdEvent(const std::string& placement,
                                            const PlessorAdInfo& adInfo) {
    ojson j = {{"gameEntry", placement}, {"adInfo", adInfo}};
    return j.dump();
}

std::string PlessorSimulatedPlugin::PaymentFailure(const PlessorSDKPaymentInfo& info,
                                                   const PlessorSDKError& error) {
    ojson j = {{PlessorCallbackManager::kErrorKey, Json(error)},
               {PlessorCallbackManager::kPaymentInfoKey, Json(info)}};
    return j.dump();
}

void PlessorSimulatedPlugin::Send(std::string method, std::string argument) {
    sent_.emplace_back(method, argument);
    engine::native::NativeMessenger::Post(PlessorCallbackManager::kObjectName, std::move(method),
                                          std::move(argument));
}

void PlessorSimulatedPlugin::SendLogin(const char* success, const char* failure) {
    if (settings_.loginSucceeds)
        Send(success, Json(settings_.accessToken));
    else
        Send(failure, Json(settings_.loginError));
}

std::string PlessorSimulatedPlugin::UnconsumedArray() const {
    return RecordArray(Jsons(settings_.unconsumedItems));
}

void PlessorSimulatedPlugin::Define() {
    auto& cls = engine::native::JavaRuntime::Get().DefineClass(PlessorAndroid::kJavaClassName);
    auto on = [&cls](const char* name, std::function<NativeValue(JavaInvocation&)> fn) {
        cls.StaticMethod(name, std::move(fn));
    };
    auto quiet = [&cls](const char* name, NativeValue answer = {}) {
        cls.StaticAnswer(name, std::move(answer));
    };

    on("init", [this](JavaInvocation&) {
        if (settings_.initSucceeds) {
            Send("sdkInitSuccess", "");
            if (!settings_.adParams.empty())
                Send("advertisingInGameOnlineParams", ParamsJson(settings_.adParams));
        } else {
            Send("sdkInitFailed", Json(settings_.initError));
        }
        return NativeValue();
    });
    on("login", [this](JavaInvocation&) {
        SendLogin("sdkLoginSuccess", "sdkLoginFailed");
        return NativeValue();
    });
    on("loginWithDevice", [this](JavaInvocation&) {
        SendLogin("sdkLoginDeviceSuccess", "sdkLoginDeviceFailed");
        return NativeValue();
    });
    on("loginWithWeChat", [this](JavaInvocation&) {
        SendLogin("sdkLoginWeChatSuccess", "sdkLoginWeChatFailed");
        return NativeValue();
    });
    on("loginWithMobile", [this](JavaInvocation&) {
        SendLogin("sdkLoginMobileSuccess", "sdkLoginMobileFailed");
        return NativeValue();
    });
    on("fetchMobileAuthCode", [this](JavaInvocation&) {
        Send("fetchMobileAuthCodeSuccess", "");
        return NativeValue();
    });
    on("currentAccessToken", [this](JavaInvocation&) {
        return settings_.loginSucceeds ? NativeValue(Json(settings_.accessToken)) : NativeValue();
    });
    on("verifySessionToken", [this](JavaInvocation&) {
        Send("verifySessionTokenSuccess", "");
        return NativeValue();
    });
    on("createInviteCode", [this](JavaInvocation&) {
        Send("createInviteCodeSuccess", settings_.inviteCode);
        return NativeValue();
    });
    on("fetchInviteeList", [this](JavaInvocation&) {
        Send("fetchInviteeListSuccess", "[]");
        return NativeValue();
    });
    on("uploadInviteCode", [this](JavaInvocation& in) {
        Send("uploadInviteCodeSuccess", PlessorArgText(in, 0));
        return NativeValue();
    });
    auto link = [this](PlessorAccountType type, const char* answer) {
        return [this, type, answer](JavaInvocation&) {
            auto& accounts = settings_.accessToken.linkedAccount.accounts;
            if (std::none_of(accounts.begin(), accounts.end(),
                             [type](const auto& a) { return a.accountType == type; }))
                accounts.push_back({type});
            Send(answer, "");
            return NativeValue();
        };
    };
    on("linkGoogle", link(PlessorAccountType::GOOGLE_PLAY_GAME, "sdkLinkGameCenterSuccess"));
    on("linkFacebook", link(PlessorAccountType::FACEBOOK, "sdkLinkFacebookSuccess"));
    on("linkWeChat", link(PlessorAccountType::WE_CHAT, "sdkLinkWeChatSuccess"));
    quiet("setUnconsumedItemUpdatedListener");
    on("fetchPaymentItemDetails", [this](JavaInvocation&) {
        Send("fetchPaymentItemDetailsSuccess", RecordArray(Jsons(settings_.paymentItems)));
        return NativeValue();
    });
    on("fetchUnconsumedPurchasedItems", [this](JavaInvocation&) {
        Send("fetchUnconsumedPurchasedItems", UnconsumedArray());
        return NativeValue();
    });
    on("fetchAllPurchasedItems", [this](JavaInvocation&) {
        auto all = consumed_;
        all.insert(all.end(), settings_.unconsumedItems.begin(), settings_.unconsumedItems.end());
        Send("fetchAllPurchasedItems", RecordArray(Jsons(all)));
        return NativeValue();
    });
    on("consumePurchase", [this](JavaInvocation& in) {
        const std::string order = PlessorArgText(in, 0);
        auto& items = settings_.unconsumedItems;
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const auto& item) { return item.sdkOrderID == order; });
        if (it != items.end()) {
            PlessorSDKPurchasedItem item = *it;
            item.consumeState = PlessorSDKItemConsumeState::PlessorSDKItemConsumeStateConsumed;
            item.consumeTimeMS = engine::Engine::Get().UtcNowMs();
            consumed_.push_back(item);
            items.erase(it);
        }
        return NativeValue();
    });
    on("startPayment", [this](JavaInvocation& in) {
        PlessorSDKPaymentInfo info;
        info.itemID = PlessorArgText(in, 0);
        info.cpOrderID = PlessorArgText(in, 1);
        info.characterName = PlessorArgText(in, 2);
        info.characterID = PlessorArgText(in, 3);
        info.serverName = PlessorArgText(in, 4);
        info.serverID = PlessorArgText(in, 5);
        const auto& items = settings_.paymentItems;
        auto known = std::find_if(items.begin(), items.end(),
                                  [&](const auto& d) { return d.itemID == info.itemID; });
        if (!settings_.paymentSucceeds || known == items.end()) {
            Send("paymentFailed", PaymentFailure(info, settings_.paymentError));
            return NativeValue();
        }
        info.sdkOrderID = "sim-order-" + std::to_string(++orderCounter_);
        info.price = known->price;
        info.currency = known->currency;
        Send("paymentProcessing", Json(info));
        PlessorSDKPurchasedItem bought;
        bought.itemID = info.itemID;
        bought.sdkOrderID = info.sdkOrderID;
        bought.purchaseTimeMS = engine::Engine::Get().UtcNowMs();
        settings_.unconsumedItems.push_back(bought);
        Send("unconsumedItemUpdated", UnconsumedArray());
        return NativeValue();
    });
    quiet("setSubscriptionIntemUpdatedlistener");
    on("restoreSubscription", [this](JavaInvocation&) {
        Send("restoreSubscriptionSuccess", "");
        return NativeValue();
    });
    on("fetchAllPurchasedSubscriptionItems", [this](JavaInvocation&) {
        Send("fetchAllPurchasedSubscriptionItems", "[]");
        return NativeValue();
    });
    on("hasRewardedVideo",
       [this](JavaInvocation&) { return NativeValue(settings_.hasRewardedVideo); });
    on("showVideoAd", [this](JavaInvocation& in) {
        const std::string placement = PlessorArgText(in, 0);
        if (!settings_.hasRewardedVideo) {
            Send("rewardedVideoDidFailToPlay", placement);
            return NativeValue();
        }
        const std::string event = AdEvent(placement, settings_.adInfo);
        Send("rewardedVideoDidAppear", event);
        if (settings_.videoPlaysToEnd) Send("rewardedVideoDidFinishPlay", event);
        Send("rewardedVideoDidDisappear", event);
        return NativeValue();
    });
    on("hasInterstitial",
       [this](JavaInvocation&) { return NativeValue(settings_.hasInterstitial); });
    on("showInterstitialAd", [this](JavaInvocation& in) {
        if (!settings_.hasInterstitial) return NativeValue();
        const std::string event = AdEvent(PlessorArgText(in, 0), settings_.adInfo);
        Send("interstitialDidAppear", event);
        Send("interstitialDidDisappear", event);
        return NativeValue();
    });
    quiet("showBanner");
    quiet("dismissBanner");
    quiet("hasNativeAd", false);
    quiet("showNativeAdFixed");
    quiet("closeNativeAd");
    for (const char* name :
         {"logPlayerInfo", "logCustomEvent", "logCustomAFEvent", "logStartLevel", "logFinishLevel",
          "logUnlockLevel", "logSkipLevel", "logSkinUsed", "logAdEntrancePresent"})
        quiet(name);
    on("getInGameOnlineParams", [this](JavaInvocation&) {
        Send("inGameOnlineParams", ParamsJson(settings_.inGameParams));
        return NativeValue();
    });
    on("getAFInstallConversionData", [this](JavaInvocation&) {
        Send("aFInstallConversionData", ParamsJson(settings_.afData));
        return NativeValue();
    });
    // Pages and views outside the game are recorded only.
    quiet("openJoinChatGroup", false);
    quiet("openRatingView", false);
    quiet("launchCustomer");
    quiet("addLocalNotification", true);
    on("getAppDistributor", [this](JavaInvocation&) { return NativeValue(settings_.distributor); });
    on("getPuid", [this](JavaInvocation&) { return NativeValue(settings_.puid); });
    on("getRegion", [this](JavaInvocation&) { return NativeValue(settings_.region); });
}

}  // namespace pelorim
