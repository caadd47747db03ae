/*
 * Plays the phone's side of the channel. Define registers handlers on the simulated Java object; a
 * handler answers at once from settings_, notes the request in opened_, answers an empty value, or
 * posts callbacks through Send, which also logs them in sent_. The buy calls all end in Purchase,
 * which sends the result code before the purchase record. Handlers hold this and references into
 * settings_, so the plug-in must live as long as the runtime may call it.
 */
#include "game/platform/channel_simulated_plugin.h"

#include <functional>

#include "engine/engine.h"
#include "engine/native/java_runtime.h"
#include "engine/native/native_messenger.h"
#include "framework/core/app_const.h"
#include "framework/core/engine_state.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/json_util.h"
#include "framework/net/json_encrypt_util.h"

namespace pelorim {

namespace {

using engine::native::JavaInvocation;
using engine::native::NativeValue;

// An argument that is absent or not text comes back as an empty string. The bounds test comes
// first so that in.Arg is not asked for an index the call did not pass.
std::string ArgText(const JavaInvocation& in, size_t i) {
    if (i >= in.call.args.size()) return {};
    const NativeValue& v = in.Arg(i);
    return v.IsText() ? v.AsText() : std::string();
}

// The device keeps its own key; the simulated one seals texts with the local files' keys, so a
// text it sealed in one run opens in the next.
FrameCodecSettings DeviceKeys() {
    return {CryptoKeys::Key(), CryptoKeys::IV(), FrameworkAppConfig().PackageName};
}

}  // namespace

ChannelSimulatedPlugin::ChannelSimulatedPlugin() {
    // Copied once; the pg query and Purchase then both read the setting. The account below gets no
    // type, because signIn fills that in for each platform.
    settings_.pg = FrameworkAppConfig().PackageName;
    settings_.account.id = "sim-account";
    settings_.account.nick = "sim";
    settings_.account.email = "sim@pelorim.invalid";
    settings_.account.firebase_token = "sim-firebase-token";
}

// A second call in the same engine returns the same plug-in with its settings and records kept,
// and only defines the handlers again.
ChannelSimulatedPlugin& ChannelSimulatedPlugin::Install() {
    auto& plugin = PerEngine<ChannelSimulatedPlugin>();
    plugin.Define();
    return plugin;
}

void ChannelSimulatedPlugin::Send(std::string method, std::string argument) {
    // The record takes copies first: the next statement moves both strings away.
    sent_.emplace_back(method, argument);
    engine::native::NativeMessenger::Post(FrameObjectsTable::ChannelName, std::move(method),
                                          std::move(argument));
}

// Runs one purchase as the settings say. With result code 0 and "coins" as the first product it
// sends "0" and then onBillingIapPurchased with order sim-order-1; with code 1 it sends "1" and
// stops.
void ChannelSimulatedPlugin::Purchase(const std::string& productId) {
    const int32_t code = settings_.billingResultCode;
    Send("onBillingPurchasesResult", std::to_string(code));
    if (code != kBillingOk) return;
    // Counted after the code check, so a refused purchase uses up no number. Order id, token and
    // signature of one purchase share the same n.
    const int n = ++orderCounter_;
    data::PurchaseData purchase;
    purchase.orderId = "sim-order-" + std::to_string(n);
    purchase.packageName = settings_.pg;
    purchase.productId = productId;
    purchase.purchaseTime = engine::Engine::Get().UtcNowMs();
    purchase.purchaseToken = "sim-token-" + std::to_string(n);
    // The product id alone decides the kind: "subs_" anywhere in it makes a subscription,
    // whichever buy call was used. Both history queries report it from then on; buying the same
    // product twice leaves two entries.
    if (productId.find("subs_") != std::string::npos) {
        purchase.autoRenewing = true;
        settings_.subscriptions.push_back(purchase);
        Send("onBillingSubscribePurchased", JsonUtil::ToJson(purchase));
        return;
    }
    // A one-time purchase travels as JSON inside JSON: the purchase becomes text first, and that
    // text is one field of the outer record. It is not kept for the history queries.
    data::IapPurchaseData iap;
    iap.purchaseData = JsonUtil::ToJson(purchase);
    iap.dataSignature = "sim-signature-" + std::to_string(n);
    iap.packageName = settings_.pg;
    Send("onBillingIapPurchased", JsonUtil::ToJson(iap));
}

void ChannelSimulatedPlugin::Define() {
    auto& java = engine::native::JavaRuntime::Get();
    auto& cls = java.DefineClass(kObjectClass);
    // Made only once, so that a repeated Define keeps the object the channel may already hold.
    if (!object_) object_ = java.MakeObject(kObjectClass);
    // Whichever path the channel takes, the player class's activity or a class's instance, it
    // reaches the same object.
    java.DefineClass(AppConst().AndroidPlayerClass)
        .StaticField("currentActivity", object_)
        .StaticField("Instance", object_);
    cls.Answer("init", {});

    // With the product code "ab" the call lang is registered as "ab_lang". The helpers below use
    // this local by reference, which works because they run only inside Define and the registered
    // handlers do not keep it.
    const std::string prefix = FrameworkAppConfig().SecondProductCode + "_";
    auto on = [&cls, &prefix](const char* name, std::function<NativeValue(JavaInvocation&)> fn) {
        cls.Method(prefix + name, std::move(fn));
    };
    auto answer = [&on](const char* name, std::function<NativeValue()> fn) {
        on(name, [fn = std::move(fn)](JavaInvocation&) { return fn(); });
    };
    auto quiet = [&cls, &prefix](const char* name) { cls.Answer(prefix + name, {}); };
    // The handler keeps the name as a bare pointer, so leave must be given string literals or
    // other text that outlives the plug-in.
    auto leave = [this, &on](const char* name) {
        on(name, [this, name](JavaInvocation& in) {
            opened_.push_back({name, ArgText(in, 0)});
            return NativeValue();
        });
    };
    // Handlers that capture this reference stay bound to settings_ itself, so they read the value
    // at the time of the call.
    Settings& s = settings_;

    // ---- device and build information
    answer("lang", [&s] { return NativeValue(s.lang); });
    answer("dev_fac", [&s] { return NativeValue(s.devFac); });
    answer("sdk_int", [&s] { return NativeValue(s.sdkInt); });
    answer("dev_model", [&s] { return NativeValue(s.devModel); });
    answer("pg", [&s] { return NativeValue(s.pg); });
    answer("ver_code", [&s] { return NativeValue(s.verCode); });
    answer("ver", [&s] { return NativeValue(s.ver); });
    answer("os_ver", [&s] { return NativeValue(s.osVer); });
    answer("channel", [&s] { return NativeValue(s.channel); });
    answer("imsi", [&s] { return NativeValue(s.imsi); });
    answer("aid", [&s] { return NativeValue(s.aid); });
    answer("umid", [&s] { return NativeValue(s.aid); });
    answer("idfa", [&s] { return NativeValue(s.idfa); });
    answer("hash", [&s] { return NativeValue(s.hash); });
    answer("debug", [&s] { return NativeValue(s.debug); });
    answer("buildType", [&s] { return NativeValue(s.buildType); });
    answer("network", [&s] { return NativeValue(s.network); });
    answer("isNetworkAvailable", [&s] { return NativeValue(s.networkAvailable); });

    // ---- account, attribution and app services
    answer("getCountry", [&s] { return NativeValue(s.country); });
    answer("getFirebaseToken", [&s] { return NativeValue(s.pushToken); });
    answer("firebaseIsLogin", [&s] { return NativeValue(s.signedIn); });
    answer("getAdWords", [&s] { return NativeValue(s.adWords); });
    answer("clearAdWords", [&s] {
        s.adWords.clear();
        return NativeValue();
    });
    answer("firebaseSignOut", [&s] {
        s.signedIn = false;
        return NativeValue();
    });
    answer("accountKitTokenCheck", [this] {
        Send("onAccountKitMobile", settings_.verifiedMobile);
        return NativeValue();
    });
    // Builds the handler for one platform. Success and failure use the same callback: on failure
    // the record is a default one with just its type set. A failed attempt leaves signedIn as it
    // was, so an earlier sign-in survives it.
    auto signIn = [this](const char* type) {
        return [this, type] {
            data::FirebaseUserInfo info;
            if (settings_.signInSucceeds) {
                info = settings_.account;
                info.isSuccess = true;
                settings_.signedIn = true;
            }
            info.type = type;
            Send("onLoginBindToken", JsonUtil::ToJson(info));
            return NativeValue();
        };
    };
    answer("facebookLogin", signIn("facebook"));
    answer("googleLogin", signIn("google"));
    quiet("sendUID");
    quiet("directorInitSuccess");
    answer("getAppName", [&s] { return NativeValue(s.appName); });
    quiet("hideSplashPage");
    leave("feedback");
    quiet("copy");
    answer("share", [this] {
        Send("shareSuccess", settings_.shareSucceeds ? "true" : "false");
        return NativeValue();
    });
    quiet("toast");
    leave("openAppInGooglePlay");
    leave("updateApp");

    // ---- adverts
    quiet("setAdConfig");
    quiet("setAdLimitConfig");
    quiet("setIntstitlAdInterval");
    // Start and outcome are posted together, in that order. Preloading does not change
    // interstitialReady, so isPreLoadIntersititialAd gives the same answer before and after it.
    answer("preLoadInterstitialAd", [this] {
        Send("onInterstitialAdLoadStart", settings_.adNetwork);
        Send(
            settings_.interstitialReady ? "onInterstitialAdLoaded" : "onInterstitialAdFailedToLoad",
            settings_.adNetwork);
        return NativeValue();
    });
    answer("isPreLoadIntersititialAd", [&s] { return NativeValue(s.interstitialReady); });
    answer("showInterstitialAd", [this] {
        // Nothing loaded: the close still comes, so that no caller waits for ever.
        if (settings_.interstitialReady)
            Send("onInterstitialAdOpen", settings_.adNetwork);
        else
            Send("onInterstitialAdFailedToLoad", settings_.adNetwork);
        Send("onInterstitialAdClose", settings_.adNetwork);
        return NativeValue();
    });
    answer("preLoadVideoAd", [this] {
        Send("onVideoAdLoadStart", settings_.adNetwork);
        Send(settings_.videoReady ? "onVideoAdLoaded" : "onVideoAdFaiToLoaded",
             settings_.adNetwork);
        return NativeValue();
    });
    answer("isPreLoadVideoAdSuccess", [&s] { return NativeValue(s.videoReady); });
    // Ready and watched gives Open, Rewarded, Closed; ready but skipped gives Open, Closed. The
    // reward comes before the close, so a receiver can settle the result at the close.
    answer("showVideoAd", [this] {
        // Rewarded only when watched to the end; closed in every case.
        if (settings_.videoReady) {
            Send("onVideoAdOpen", settings_.adNetwork);
            if (settings_.videoWatchedToEnd) Send("onVideoAdRewarded", settings_.adNetwork);
        } else {
            Send("onVideoAdFaiToLoaded", settings_.adNetwork);
        }
        Send("onVideoAdClosed", settings_.adNetwork);
        return NativeValue();
    });
    quiet("showBannerAdView");
    quiet("hideBannerAdView");
    quiet("showCenterBannerAd");
    quiet("hideCenterBannerAd");
    leave("openFyber");
    leave("openIronsource");
    leave("openTayjor");
    leave("openAppInGooglePlayByPg");
    leave("openWebPage");
    leave("openApp");

    // ---- analytics
    for (const char* name :
         {"onEvent", "onEventParam", "onEventValue", "onProfileSignIn", "setPlayerLevel",
          "startLevel", "finishLevel", "failLevel", "onFBEvent", "onAppsFlyerEvent"})
        quiet(name);

    // ---- device services, encryption and billing
    quiet("vibrate");
    quiet("virateCancel");
    // The text is the second argument; the first is not read. Sealing and opening must use the
    // same DeviceKeys, or decryptedString could not open this result.
    on("encryptedString", [](JavaInvocation& in) {
        return NativeValue(JsonEncryptUtil::EncryptText(ArgText(in, 1), DeviceKeys()));
    });
    on("decryptedString", [](JavaInvocation& in) {
        // A text that does not open answers no text, as the device does.
        return NativeValue(
            JsonEncryptUtil::DecryptText(ArgText(in, 1), DeviceKeys()).value_or(std::string()));
    });
    on("clickInAppBtn", [this](JavaInvocation& in) {
        Purchase(ArgText(in, 0));
        return NativeValue();
    });
    on("clickSubscribeBtn", [this](JavaInvocation& in) {
        Purchase(ArgText(in, 0));
        return NativeValue();
    });
    // The purchase history reports the subscriptions held: as store purchases to the history
    // query, through the subscription callback to the billing history query.
    answer("queryPurchaseHistory", [this] {
        // One callback for each subscription held, in list order; with none held nothing is sent.
        for (const auto& p : settings_.subscriptions) Send("onHandlePurchase", JsonUtil::ToJson(p));
        return NativeValue();
    });
    quiet("queryBillingProductDetails");
    answer("queryBillingPurchaseHistory", [this] {
        for (const auto& p : settings_.subscriptions)
            Send("onBillingSubscribePurchased", JsonUtil::ToJson(p));
        return NativeValue();
    });
    answer("isBillingInitSuccess", [&s] { return NativeValue(s.billingReady); });
    // Makes a lookup handler over one price table. The table is captured by reference, so prices
    // added later are found; an unknown product answers an empty value.
    auto price = [](const std::map<std::string, std::string>& table) {
        return [&table](JavaInvocation& in) {
            auto it = table.find(ArgText(in, 0));
            return it == table.end() ? NativeValue() : NativeValue(it->second);
        };
    };
    on("getBillingProductPrice", price(s.prices));
    on("getBillingProductOriginalPrice", price(s.originalPrices));
    on("launchBillingFlow", [this](JavaInvocation& in) {
        Purchase(ArgText(in, 0));
        return NativeValue();
    });
    quiet("reportError");
}

}  // namespace pelorim
