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
    // The install referrer; empty when the channel has none.
    virtual std::string installReferrer();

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

    // Store and feedback pages. The desktop channel only notes them in the log; the update record
    // is the native side's to act on (nothing here downloads or runs anything from it).
    virtual void feedback(const std::string& mailBox);
    virtual void updateApp(const std::string& json);
    virtual void openAppInGooglePlayByPg(const std::string& pg);
    // Billing: asks the native store for the subscription purchase history.
    virtual void queryPurchaseHistory();

    // Opens a web page. Addresses come from configuration and server data, so only an http or
    // https address is opened; any other is logged as an error and ignored.
    virtual void openWebPage(const std::string& url);
    // Whether the text is an absolute http or https address with a host.
    static bool IsWebAddress(std::string_view url);

    // AppConst().DefaultBuildType.
    virtual BuildType buildType();
    // Whether the player is signed in to the publisher's platform account; the desktop never is.
    virtual bool isLogin();

    // Adverts. The desktop has none: a rewarded video reports false at once, no interstitial is
    // ever allowed or loaded, and asking to show one reports false.
    virtual void showVideoAd(std::function<void(bool)> onDone);
    virtual bool canShowInterstitial();
    virtual bool isCloseInterstitialReady();
    virtual void showCloseInterstitial(std::function<void(bool)> onDone);

    // Analytics: an event with a value, with one parameter, and a standard app event.
    virtual void logEventValue(const std::string& name, int64_t value);
    virtual void logEventParam(const std::string& name, const std::string& value);
    virtual void logFBEvent(const std::string& name);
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
};

}  // namespace pelorim
