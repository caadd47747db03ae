// The native channel: the game's one object for everything it asks of the phone's native side
// (device and build answers, account and attribution services, clipboard, sharing, toasts, store
// and web pages, adverts, analytics, vibration, text encryption, billing). Every operation is a
// virtual named after its native call. `BaseChannel` is the desktop channel: fixed answers, a log
// line and, where the native side would answer later, an immediate simulated callback on its
// receiver; a platform channel derives from it and asks the native side instead. Answers that
// come later arrive on the `ChannelCallBackApi` component of "[Channel]".
//
// `Channel` holds the active channel, `CoreSDK` the active core analytics SDK. Main thread only,
// except `debug`, which the WebSocket client's threads also ask.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "framework/core/app_info.h"
#include "framework/core/framework_app_config.h"
#include "framework/net/protocol/purchase_records.h"

namespace pelorim {

class ChannelCallBackApi;

// The build type the native side reports.
enum class BuildType : int32_t { Debug = 1, DebugFormal = 2, Release = 3, All = 4 };

class BaseChannel : public ISDK {
  public:
    // What the desktop's simulated answers use; values of our own choosing.
    static constexpr const char* kPlaceholderStoreUrl = "https://store.pelorim.invalid/app";
    static constexpr const char* kTestPushToken = "desktop-test-push-token";
    static constexpr const char* kTestMobile = "13800000000";
    static constexpr const char* kTestNick = "TestNick";
    static constexpr const char* kTestEmail = "test@pelorim.invalid";

    BaseChannel() = default;
    BaseChannel(const BaseChannel&) = delete;
    BaseChannel& operator=(const BaseChannel&) = delete;
    ~BaseChannel() override = default;

    // InitName, InitNative, then BindCallBack. `Channel` calls it once.
    void Init(engine::GameObject* callBackObject);
    // Stores the object, adds the receiver to it and binds the receiver to the channel's name.
    void BindCallBack(engine::GameObject* callBackObject);
    const std::string& ChannelName() const { return channelName_; }
    // The receiver; null before BindCallBack or once "[Channel]" is gone.
    ChannelCallBackApi* CallBackApi() const;
    engine::GameObject* CallBackObject() const { return callBackObject_.get(); }

    // The language of `lang` cut to its first part ("en-US" and "en_US" give "en"); cached once
    // found. Empty while `lang` has no answer.
    std::string GetLanguageCode();

    // Whether the text is an absolute http or https address with a host.
    static bool IsWebAddress(std::string_view url);

    // ---- hooks
    virtual void InitName();
    virtual void InitNative() {}

    // ---- device and build information
    virtual std::string lang();
    virtual std::string dev_fac();
    virtual int32_t sdk_int();
    virtual std::string dev_model();
    virtual std::string pg();
    virtual int32_t ver_code();
    virtual std::string ver();
    virtual std::string os_ver();
    virtual std::string channel();
    virtual std::string imsi();
    // The stored device id, made once per installation from the local time.
    virtual std::string aid();
    virtual std::string umid();
    virtual std::string idfa();
    virtual std::string hash();
    virtual bool debug();
    virtual BuildType buildType();
    virtual std::string network();
    virtual bool isNetworkAvailable();

    // ---- account, attribution and app services
    virtual std::string getCountry();
    virtual std::string getFirebaseToken();
    virtual bool firebaseIsLogin();
    // The install referrer; empty when there is none.
    virtual std::string getAdWords();
    virtual void clearAdWords();
    virtual void firebaseSignOut();
    virtual void accountKitTokenCheck(const std::string& token);
    virtual void facebookLogin();
    virtual void googleLogin();
    virtual void sendUID(const std::string& uid);
    virtual void directorInitSuccess();
    virtual std::string getAppName();
    virtual void hideSplashPage();
    virtual void feedback(const std::string& mailBox);
    virtual void copy(const std::string& copy, const std::string& hint);
    virtual void share(const std::string& jsonShareContent);
    virtual void toast(const std::string& s);
    virtual void rate();
    virtual void openAppInGooglePlay();
    virtual void updateApp(const std::string& json);

    // ---- adverts
    virtual void setAdConfig(const std::string& adsConfig);
    virtual void setAdLimitConfig(const std::string& adLimitJson);
    virtual void setIntstitlAdInterval(int32_t timeInterval);
    virtual void preLoadInterstitialAd(const std::string& placementKey);
    virtual bool isPreLoadIntersititialAd(const std::string& placementKey);
    virtual void showInterstitialAd(const std::string& placementKey);
    virtual void preLoadVideoAd(const std::string& placementKey);
    virtual bool isPreLoadVideoAdSuccess(const std::string& placementKey);
    virtual void showVideoAd(const std::string& placementKey, int32_t viewId);
    virtual void showBannerAdView();
    virtual void hideBannerAdView();
    virtual void showCenterBannerAd();
    virtual void hideCenterBannerAd();
    virtual void openFyber();
    virtual void openIronsource();
    virtual void openTayjor();
    virtual void openAppInGooglePlayByPg(const std::string& pg);
    // Addresses come from configuration and server data, so only an http or https address is
    // opened; any other is logged as an error and ignored.
    virtual void openWebPage(const std::string& url);
    virtual void openApp(const std::string& pg);

    // ---- analytics
    virtual void onEvent(const std::string& key);
    virtual void onEventParam(const std::string& key, const std::string& value);
    virtual void onEventValue(const std::string& key, int32_t value, bool logFlag);
    virtual void onProfileSignIn(const std::string& id);
    virtual void setPlayerLevel(int32_t level);
    virtual void startLevel(const std::string& level);
    virtual void finishLevel(const std::string& level);
    virtual void failLevel(const std::string& level);
    virtual void onFBEvent(const std::string& key);
    virtual void onFBEvent(const std::string& key, double value);
    virtual void onFBEvent(const std::string& key, const std::string& value);
    virtual void onFBEvent(const std::string& key, double valueToSum,
                           const std::string& parametersJson);

    // ---- device services, encryption and billing
    virtual void vibrate(int64_t milliseconds, int32_t amplitude);
    virtual void virateCancel();
    // Base64 of the AES cipher of `text` under the app configuration's key and IV; `path` and
    // `extra` are the native side's business and not used here.
    virtual std::string encryptedString(std::string_view path, std::string_view text,
                                        std::string_view extra);
    // The inverse; no value when the text does not decrypt.
    virtual std::optional<std::string> decryptedString(std::string_view path,
                                                       std::string_view cipherText,
                                                       std::string_view extra);
    virtual void onAppsFlyerEvent(const std::string& key, const std::string& value);
    virtual void clickInAppBtn(const std::string& skuId);
    virtual void clickSubscribeBtn(const std::string& skuId);
    virtual void queryPurchaseHistory();
    virtual void queryBillingProductDetails(const data::ProductDetailsData& details);
    virtual void queryBillingPurchaseHistory();
    virtual bool isBillingInitSuccess();
    virtual std::string getBillingProductPrice(const std::string& productID);
    virtual std::string getBillingProductOriginalPrice(const std::string& productID);
    virtual void launchBillingFlow(const std::string& productID);
    virtual void reportError(const std::string& error);

  protected:
    // The local encryption of the desktop channel, for subclasses that fall back on it.
    std::string LocalEncrypt(std::string_view text) const;
    std::optional<std::string> LocalDecrypt(std::string_view cipherText) const;
    // Whether the simulated account answers are switched on (a test setting).
    static bool SimulatedAnswers();

    std::string channelName_ = "Base";

  private:
    engine::Ref<engine::GameObject> callBackObject_;
    engine::Ref<ChannelCallBackApi> callBackApi_;
    std::optional<std::string> languageCode_;
};

// The process's channel, its type and its release flag.
class Channel {
  public:
    // Circle gestures that open the on-device log viewer in release and in other builds.
    static constexpr int kReleaseLogViewerCircles = 50;
    static constexpr int kOtherLogViewerCircles = 10;

    // The active channel; a desktop BaseChannel (not bound to "[Channel]") until one is set.
    static BaseChannel& Current();
    // Installs a channel as it is, without Init (for tests and hosts that set their own).
    static void Set(std::shared_ptr<BaseChannel> channel);

    // Makes "[Channel]" under the framework root, makes `channel` (or, when null, a desktop
    // BaseChannel) the active one, runs its Init on that object, then takes the channel type,
    // the release flag and the debug flag from its answers.
    static void Init(std::shared_ptr<BaseChannel> channel);
    static void Dispose();

    static ChannelType GetChannelType();
    static bool IsRelease();
    static std::string ChannelName();
    static ChannelCallBackApi* CallBackApi();
    static engine::GameObject* ChannelObject();
};

// The receiver of the core analytics SDK on "[CoreSDK]". The native side sends it nothing.
class CoreSDKCallBackApi : public engine::Component {
  public:
    void InitCallBack(const std::string& define) { channelDefine = define; }
    std::string channelDefine;
};

// The core analytics SDK: login, advert and user events for the native side's attribution SDK.
// The base object only logs.
class BaseCoreSDK : public ISDK {
  public:
    BaseCoreSDK() = default;
    BaseCoreSDK(const BaseCoreSDK&) = delete;
    BaseCoreSDK& operator=(const BaseCoreSDK&) = delete;
    ~BaseCoreSDK() override = default;

    // InitName, InitNative, then binds a CoreSDKCallBackApi on the object to the SDK's name.
    void Init(engine::GameObject* callBackObject);
    const std::string& ChannelName() const { return channelName_; }
    CoreSDKCallBackApi* CallBackApi() const { return callBackApi_.get(); }

    virtual void InitName() { channelName_ = "Base"; }
    virtual void InitNative() {}
    virtual void onLoginSuccess(const std::string& uid, const std::string& url);
    virtual void logAd(const std::string& sdk, const std::string& type, const std::string& id,
                       const std::string& name, const std::string& eventname, double revenue);
    virtual void logUserEvent(const std::string& e, int32_t times);
    virtual void logUserStatus(const std::string& name, const std::string& value);

  protected:
    std::string channelName_ = "Base";

  private:
    engine::Ref<engine::GameObject> callBackObject_;
    engine::Ref<CoreSDKCallBackApi> callBackApi_;
};

// The process's core analytics SDK.
class CoreSDK {
  public:
    // The active core SDK; a BaseCoreSDK (unbound) until one is set.
    static BaseCoreSDK& Current();
    static void Set(std::shared_ptr<BaseCoreSDK> sdk);
    // Makes "[CoreSDK]" under the framework root and makes `sdk` (or, when null, a BaseCoreSDK)
    // the active one, initialised on that object.
    static void Init(std::shared_ptr<BaseCoreSDK> sdk);
    static void Dispose();
    static std::string ChannelName();
    static CoreSDKCallBackApi* CallBackApi();
    static engine::GameObject* CoreObject();
};

}  // namespace pelorim
