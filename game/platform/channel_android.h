// The channel of Android builds: every operation is one call of a Java instance method on one
// Java object, through the engine's bridge to the Android runtime. The Java method of a call is
// the app configuration's native call prefix, "_" and the call's name ("pel_lang"). A failed call
// (no Java object, no such method, a Java exception) never reaches the caller: it is logged as
// one "[AndroidChannel]CallVoidApi Exception: " or "[AndroidChannel]CallReturnApi Exception: "
// line and a query then answers false, 0 or no text.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/native/java_runtime.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"

namespace pelorim {

class AndroidChannel : public BaseChannel {
  public:
    // The engine's Android player class; its static "currentActivity" carries the channel's
    // methods when the configured class is that player class.
    static constexpr const char* kEnginePlayerClass = "com.pelorim.engine.PlayerActivity";
    static constexpr const char* kCurrentActivityField = "currentActivity";
    // From this Android version on the native side encrypts local texts itself.
    static constexpr int32_t kNativeEncryptionSdk = 23;

    void InitName() override;
    void InitNative() override;
    // Resolves the Java class and object once; nothing is made off Android.
    void InitJavaBridge();

    // The Java method of a call, made once per call name and then taken from the map.
    std::string GetMethodName(std::string_view name);
    std::map<std::string, std::string> MethodNames() const;
    const std::string& JavaClassName() const { return javaClassName_; }
    bool HasJavaObject() const { return !javaObject_.IsNull(); }

    std::string lang() override;
    std::string dev_fac() override;
    int32_t sdk_int() override;
    std::string dev_model() override;
    std::string pg() override;
    int32_t ver_code() override;
    std::string ver() override;
    std::string os_ver() override;
    std::string channel() override;
    std::string imsi() override;
    std::string aid() override;
    std::string umid() override;
    std::string idfa() override;
    std::string hash() override;
    bool debug() override;
    BuildType buildType() override;
    std::string network() override;
    bool isNetworkAvailable() override;

    std::string getCountry() override;
    std::string getFirebaseToken() override;
    bool firebaseIsLogin() override;
    std::string getAdWords() override;
    void clearAdWords() override;
    void firebaseSignOut() override;
    void accountKitTokenCheck(const std::string& token) override;
    void facebookLogin() override;
    void googleLogin() override;
    void sendUID(const std::string& uid) override;
    void directorInitSuccess() override;
    std::string getAppName() override;
    void hideSplashPage() override;
    void feedback(const std::string& mailBox) override;
    void copy(const std::string& copy, const std::string& hint) override;
    void share(const std::string& jsonShareContent) override;
    void toast(const std::string& s) override;
    void openAppInGooglePlay() override;
    void updateApp(const std::string& json) override;

    void setAdConfig(const std::string& adsConfig) override;
    void setAdLimitConfig(const std::string& adLimitJson) override;
    void setIntstitlAdInterval(int32_t timeInterval) override;
    void preLoadInterstitialAd(const std::string& placementKey) override;
    bool isPreLoadIntersititialAd(const std::string& placementKey) override;
    void showInterstitialAd(const std::string& placementKey) override;
    void preLoadVideoAd(const std::string& placementKey) override;
    bool isPreLoadVideoAdSuccess(const std::string& placementKey) override;
    void showVideoAd(const std::string& placementKey, int32_t viewId) override;
    void showBannerAdView() override;
    void hideBannerAdView() override;
    void showCenterBannerAd() override;
    void hideCenterBannerAd() override;
    void openFyber() override;
    void openIronsource() override;
    void openTayjor() override;
    void openAppInGooglePlayByPg(const std::string& pg) override;
    void openWebPage(const std::string& url) override;
    void openApp(const std::string& pg) override;

    void onEvent(const std::string& key) override;
    void onEventParam(const std::string& key, const std::string& value) override;
    void onEventValue(const std::string& key, int32_t value, bool logFlag) override;
    void onProfileSignIn(const std::string& id) override;
    void setPlayerLevel(int32_t level) override;
    void startLevel(const std::string& level) override;
    void finishLevel(const std::string& level) override;
    void failLevel(const std::string& level) override;
    void onFBEvent(const std::string& key) override;
    void onFBEvent(const std::string& key, double value) override;
    void onFBEvent(const std::string& key, const std::string& value) override;
    void onFBEvent(const std::string& key, double valueToSum,
                   const std::string& parametersJson) override;

    void vibrate(int64_t milliseconds, int32_t amplitude) override;
    void virateCancel() override;
    std::string encryptedString(std::string_view path, std::string_view text,
                                std::string_view extra) override;
    std::optional<std::string> decryptedString(std::string_view path, std::string_view cipherText,
                                               std::string_view extra) override;
    void onAppsFlyerEvent(const std::string& key, const std::string& value) override;
    void clickInAppBtn(const std::string& skuId) override;
    void clickSubscribeBtn(const std::string& skuId) override;
    void queryPurchaseHistory() override;
    void queryBillingProductDetails(const data::ProductDetailsData& details) override;
    void queryBillingPurchaseHistory() override;
    bool isBillingInitSuccess() override;
    std::string getBillingProductPrice(const std::string& productID) override;
    std::string getBillingProductOriginalPrice(const std::string& productID) override;
    void launchBillingFlow(const std::string& productID) override;
    void reportError(const std::string& error) override;

  protected:
    // A void Java method; every failure is logged and swallowed.
    template <class... A>
    void CallVoidApi(std::string_view name, A&&... args) {
        try {
            const std::string method = GetMethodName(name);
            javaObject_.Call<void>(method, std::forward<A>(args)...);
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[AndroidChannel]CallVoidApi Exception: ") + e.what());
        }
    }
    // A Java method with a result of type R (bool, int32_t or text); a failure is logged and
    // gives R's default.
    template <class R, class... A>
    R CallReturnApi(std::string_view name, A&&... args) {
        try {
            const std::string method = GetMethodName(name);
            return javaObject_.Call<R>(method, std::forward<A>(args)...);
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[AndroidChannel]CallReturnApi Exception: ") + e.what());
            return R{};
        }
    }

  private:
    std::string javaClassName_;
    std::string methodPrefix_;
    std::optional<engine::native::JavaClass> javaClass_;
    engine::native::JavaObject javaObject_;
    // Written on the first call of each name; `debug` is also asked from the WebSocket threads.
    mutable std::mutex namesMutex_;
    std::map<std::string, std::string, std::less<>> methodNames_;
};

}  // namespace pelorim
