// The native channel as the server connection sees it: the device and build answers the login
// request carries, the encryption of local files, the calls made after a login and the analytics
// sink. `BaseChannel` is the desktop channel, which answers with fixed defaults and calls nothing
// native; a platform channel derives from it and asks the native side instead. `Channel` holds
// the active one. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelorim {

// The build type the native side reports.
enum class BuildType : int32_t { Debug = 1, DebugFormal = 2, Release = 3, All = 4 };

class BaseChannel {
  public:
    BaseChannel() = default;
    BaseChannel(const BaseChannel&) = delete;
    BaseChannel& operator=(const BaseChannel&) = delete;
    virtual ~BaseChannel() = default;

    // Answers of the native calls of the same name.
    virtual std::string pg();    // the package id
    virtual int32_t ver_code();  // AppConst().DefaultVerCode
    virtual bool debug();        // AppConst().DefaultDebug
    virtual std::string lang();  // AppConst().CurLanguage
    virtual std::string ver();   // the application's version name
    virtual std::string dev_fac();
    virtual std::string channel();
    virtual int32_t sdk_int();
    virtual std::string dev_model();
    virtual std::string network();
    virtual std::string imsi();
    virtual std::string os_ver();
    virtual std::string umid();
    virtual std::string idfa();
    virtual std::string aid();

    // Base64 of the AES cipher of `text` under the app configuration's key and IV; `name` and
    // `key` are the native side's business and ignored here.
    virtual std::string encryptedString(std::string_view name, std::string_view text,
                                        std::string_view key);
    // The inverse; no value when the text does not decrypt.
    virtual std::optional<std::string> decryptedString(std::string_view name, std::string_view text,
                                                       std::string_view key);

    // Calls made after a login; the desktop channel only notes them in the log.
    virtual void sendUID(const std::string& uid);
    virtual void onProfileSignIn(const std::string& inviteCode);
    virtual void setAdLimitConfig(const std::string& json);
    virtual void setIntstitlAdInterval(int32_t seconds);
    virtual void setAdConfig(const std::string& json);
    // The core analytics SDK learns of a login.
    virtual void onLoginSuccess(const std::string& uid, const std::string& url);

    // Opens a web page. Addresses come from configuration and server data, so only an http or
    // https address is opened; any other is logged as an error and ignored.
    virtual void openWebPage(const std::string& url);
    // Whether the text is an absolute http or https address with a host.
    static bool IsWebAddress(std::string_view url);

    // AppConst().DefaultBuildType.
    virtual BuildType buildType();
    // Whether the player is signed in to the publisher's platform account; the desktop never is.
    virtual bool isLogin();

    // The native calls of the analytics and ad facade, named after them.
    virtual std::string getAdWords();
    virtual void share(const std::string& jsonShareContent);
    virtual void toast(const std::string& s);
    virtual void reportError(const std::string& error);
    virtual void preLoadInterstitialAd(const std::string& placementKey);
    virtual bool isPreLoadIntersititialAd(const std::string& placementKey);
    virtual void showInterstitialAd(const std::string& placementKey);
    virtual void preLoadVideoAd(const std::string& placementKey);
    virtual bool isPreLoadVideoAdSuccess(const std::string& placementKey);
    virtual void showVideoAd(const std::string& placementKey, int32_t viewId);
    virtual void onEvent(const std::string& key);
    virtual void onEventParam(const std::string& key, const std::string& value);
    virtual void onEventValue(const std::string& key, int64_t value, bool logFlag);
    virtual void onFBEvent(const std::string& key);
    virtual void onFBEvent(const std::string& key, double value);
    virtual void onFBEvent(const std::string& key, const std::string& value);
    virtual void onFBEvent(const std::string& key, double valueToSum,
                           const std::string& parametersJson);
    virtual void clickInAppBtn(const std::string& skuId);
    virtual void queryPurchaseHistory();
};

class Channel {
  public:
    // The active channel; a desktop BaseChannel until another is installed.
    static BaseChannel& Current();
    static void Set(std::shared_ptr<BaseChannel> channel);
};

// The core analytics SDK's calls.
class CoreSDK {
  public:
    static void onLoginSuccess(const std::string& uid, const std::string& url) {
        Channel::Current().onLoginSuccess(uid, url);
    }
    // An advert was shown or clicked.
    static void logAd(const std::string& sdk, const std::string& type, const std::string& id,
                      const std::string& name, const std::string& eventName, double revenue);
};

}  // namespace pelorim
