/*
 * Forwards the channel's operations to prefixed methods of one Java object and hands the answers
 * back as C++ values. InitJavaBridge has to run first, since it sets both the method prefix and
 * the object that CallVoidApi and CallReturnApi work with. Many methods are just a log line and
 * one such call; the others check their input, choose between local and Java work, or replace an
 * answer they can't use. Once set-up is done, the map of method names is what calls still change,
 * and a mutex guards it.
 */
#include "game/platform/channel_android.h"

#include <exception>

#include "engine/format.h"
#include "framework/core/app_const.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/json_util.h"

namespace pelorim {

namespace {

// The fallback of pg() in both of its cases: no Java object, or an answer it can't use.
std::string AppPackageId() {
    return FrameworkAppConfig().PackageName;
}

}  // namespace

void AndroidChannel::InitName() {
    channelName_ = "Android";
}

void AndroidChannel::InitNative() {
    InitJavaBridge();
}

// The class name and prefix are stored before the attachment check, so JavaClassName() and
// GetMethodName() give proper results even where no Java runtime is attached. In that case
// javaObject_ is left untouched.
void AndroidChannel::InitJavaBridge() {
    javaClassName_ = AppConst().AndroidPlayerClass;
    // GetMethodName keeps finished names, so the prefix must be in place before the first call. A
    // name built earlier would stay in the map with the old prefix.
    methodPrefix_ = FrameworkAppConfig().SecondProductCode;
    if (!engine::native::JavaRuntime::Get().attached()) return;
    // A class or object that cannot be resolved leaves the channel without a Java object: its
    // calls then fail softly, and the start-up goes on.
    try {
        // If building the class throws, the optional stays empty, the catch below logs it and the
        // two GetStatic lines are never reached.
        javaClass_.emplace(javaClassName_);
        // This is a substring test, not equality: a configured name that merely contains the
        // player class also takes this branch.
        if (javaClassName_.find(kEnginePlayerClass) != std::string::npos) {
            javaObject_ = javaClass_->GetStatic<engine::native::JavaObject>(kCurrentActivityField);
            // Leaving here skips "init", which is called only on the singleton object of the other
            // branch.
            return;
        }
        // Any other configured class has to offer a static "Instance" of its own. A null one is
        // kept as it is, and HasJavaObject() then answers false.
        javaObject_ = javaClass_->GetStatic<engine::native::JavaObject>("Instance");
        // "init" is called by its bare name, without the prefix GetMethodName would add. If it
        // throws, javaObject_ has already been assigned, so the channel keeps its object and later
        // calls still go to it.
        if (!javaObject_.IsNull()) javaObject_.Call<void>("init");
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("[AndroidChannel]InitJavaBridge Exception: ") + e.what());
    }
}

// With the prefix "pel", the first request for "lang" builds and stores "pel_lang"; later requests
// find it under "lang". The map's transparent comparator lets find take the string_view directly,
// without making a string for each lookup.
std::string AndroidChannel::GetMethodName(std::string_view name) {
    // The lock spans the lookup and the insertion, because calls from several threads may
    // otherwise read the map while another changes it. The result is returned by value, so no
    // reference into the map outlives the lock.
    std::lock_guard lock(namesMutex_);
    if (auto it = methodNames_.find(name); it != methodNames_.end()) return it->second;
    std::string method = engine::Format("{0}_{1}", methodPrefix_, std::string(name));
    methodNames_.emplace(std::string(name), method);
    return method;
}

// Copies the map under the lock, so the caller can walk the result while other threads go on
// adding names. It holds only the names asked for so far.
std::map<std::string, std::string> AndroidChannel::MethodNames() const {
    std::lock_guard lock(namesMutex_);
    return {methodNames_.begin(), methodNames_.end()};
}

// ---- device and build information: queries without a log line

std::string AndroidChannel::lang() {
    // The name given here is the bare one; CallReturnApi adds the prefix. The string, not the C++
    // method's name, decides which Java method runs, so the two can be renamed separately.
    return CallReturnApi<std::string>("lang");
}
std::string AndroidChannel::dev_fac() {
    return CallReturnApi<std::string>("dev_fac");
}
// A failed call gives 0, which is below kNativeEncryptionSdk, so encryptedString and
// decryptedString then work locally.
int32_t AndroidChannel::sdk_int() {
    return CallReturnApi<int32_t>("sdk_int");
}
std::string AndroidChannel::dev_model() {
    return CallReturnApi<std::string>("dev_model");
}
// The object is checked first because a call without one would only log an error and give empty
// text, which ends in the same fallback.
std::string AndroidChannel::pg() {
    // Without a Java object (off Android) the configured package id is the answer.
    if (!HasJavaObject()) return AppPackageId();
    // For example, "com.sample.game.dev" is replaced by the configured id, while "com.sample.game"
    // is returned as it came.
    std::string answer = CallReturnApi<std::string>("pg");
    // A development build's id, and no answer at all, give the configured package id.
    if (answer.empty() || answer.ends_with(".dev")) return AppPackageId();
    return answer;
}
int32_t AndroidChannel::ver_code() {
    return CallReturnApi<int32_t>("ver_code");
}
std::string AndroidChannel::ver() {
    return CallReturnApi<std::string>("ver");
}
std::string AndroidChannel::os_ver() {
    return CallReturnApi<std::string>("os_ver");
}
std::string AndroidChannel::channel() {
    return CallReturnApi<std::string>("channel");
}
std::string AndroidChannel::imsi() {
    return CallReturnApi<std::string>("imsi");
}
std::string AndroidChannel::aid() {
    return CallReturnApi<std::string>("aid");
}
std::string AndroidChannel::umid() {
    return CallReturnApi<std::string>("umid");
}
std::string AndroidChannel::idfa() {
    return CallReturnApi<std::string>("idfa");
}
std::string AndroidChannel::hash() {
    return CallReturnApi<std::string>("hash");
}
// A failed call reads as false, just like a real "no"; only the logged error tells them apart.
bool AndroidChannel::debug() {
    return CallReturnApi<bool>("debug");
}
BuildType AndroidChannel::buildType() {
    // With the switch off, Java is not asked at all, so a Java side without this method causes no
    // error line.
    if (!FrameworkAppConfig().QueryBuildType) return BuildType::Release;
    // The integer is cast as it comes, so the Java numbers must agree with BuildType's values. A
    // failed call gives the value 0.
    return static_cast<BuildType>(CallReturnApi<int32_t>("buildType"));
}
std::string AndroidChannel::network() {
    return CallReturnApi<std::string>("network");
}
bool AndroidChannel::isNetworkAvailable() {
    return CallReturnApi<bool>("isNetworkAvailable");
}

// ---- account, attribution and app services

std::string AndroidChannel::getCountry() {
    // The call comes before the log line because the line carries the answer. After a failure the
    // log therefore shows the error first and then an empty country.
    std::string country = CallReturnApi<std::string>("getCountry");
    LogUtil::Log("[AndroidChannel]getCountry: " + country);
    return country;
}
std::string AndroidChannel::getFirebaseToken() {
    // The line records the request and not the token that comes back.
    LogUtil::Log("[AndroidChannel]获取FirebaseToken");
    return CallReturnApi<std::string>("getFirebaseToken");
}
bool AndroidChannel::firebaseIsLogin() {
    LogUtil::Log("[AndroidChannel]验证是否登入firebase");
    return CallReturnApi<bool>("firebaseIsLogin");
}
std::string AndroidChannel::getAdWords() {
    LogUtil::Log("[AndroidChannel]获取AdWords (安装来源)");
    return CallReturnApi<std::string>("getAdWords");
}
void AndroidChannel::clearAdWords() {
    LogUtil::Log("[AndroidChannel]清除AdWords (安装来源)");
    CallVoidApi("clearAdWords");
}
void AndroidChannel::firebaseSignOut() {
    LogUtil::Log("[AndroidChannel]登出firebase");
    CallVoidApi("firebaseSignOut");
}
void AndroidChannel::accountKitTokenCheck(const std::string& token) {
    // As with the Firebase token, the log line leaves the token out.
    LogUtil::Log("[AndroidChannel]验证手机号");
    CallVoidApi("accountKitTokenCheck", token);
}
void AndroidChannel::facebookLogin() {
    LogUtil::Log("[AndroidChannel]登入facebook");
    CallVoidApi("facebookLogin");
}
void AndroidChannel::googleLogin() {
    LogUtil::Log("[AndroidChannel]登入google");
    CallVoidApi("googleLogin");
}
void AndroidChannel::sendUID(const std::string& uid) {
    LogUtil::Log("[AndroidChannel]发送UID: " + uid);
    CallVoidApi("sendUID", uid);
}
void AndroidChannel::directorInitSuccess() {
    LogUtil::Log("[AndroidChannel]通知客户端场景已经初始化");
    CallVoidApi("directorInitSuccess");
}
std::string AndroidChannel::getAppName() {
    std::string name = CallReturnApi<std::string>("getAppName");
    LogUtil::Log("[AndroidChannel]getAppName: " + name);
    return name;
}
void AndroidChannel::hideSplashPage() {
    LogUtil::Log("[AndroidChannel]隐藏闪屏");
    CallVoidApi("hideSplashPage");
}
void AndroidChannel::feedback(const std::string& mailBox) {
    LogUtil::Log("[AndroidChannel]邮箱反馈 (只传邮箱)" + mailBox);
    CallVoidApi("feedback", mailBox);
}
void AndroidChannel::copy(const std::string& copy, const std::string& hint) {
    LogUtil::Log("[AndroidChannel]拷贝到剪切板 copy:" + copy + " hint：" + hint);
    CallVoidApi("copy", copy, hint);
}
void AndroidChannel::share(const std::string& jsonShareContent) {
    LogUtil::Log("[AndroidChannel]分享 jsonShareContent:" + jsonShareContent);
    CallVoidApi("share", jsonShareContent);
}
void AndroidChannel::toast(const std::string& s) {
    LogUtil::Log("[AndroidChannel]消息框:" + s);
    CallVoidApi("toast", s);
}
void AndroidChannel::openAppInGooglePlay() {
    LogUtil::Log("[AndroidChannel]跳转商店App界面");
    CallVoidApi("openAppInGooglePlay");
}
void AndroidChannel::updateApp(const std::string& json) {
    LogUtil::Log("[AndroidChannel]跳转到GooglePlay更新App json:" + json);
    CallVoidApi("updateApp", json);
}

// ---- adverts

void AndroidChannel::setAdConfig(const std::string& adsConfig) {
    // An empty configuration is logged and goes no further, so the Java side keeps whatever it was
    // given before.
    if (adsConfig.empty()) {
        LogUtil::Log("[AndroidChannel]设置广告配置 配置为空");
        return;
    }
    LogUtil::Log("[AndroidChannel]设置广告配置 adsConfig:" + adsConfig);
    CallVoidApi("setAdConfig", adsConfig);
}
void AndroidChannel::setAdLimitConfig(const std::string& adLimitJson) {
    // The same rule as in setAdConfig: empty text never replaces limits that were sent earlier.
    if (adLimitJson.empty()) {
        LogUtil::Log("[AndroidChannel]设置广告限制配置 配置为空");
        return;
    }
    LogUtil::Log("[AndroidChannel]设置广告限制配置 adLimitJson:" + adLimitJson);
    CallVoidApi("setAdLimitConfig", adLimitJson);
}
void AndroidChannel::setIntstitlAdInterval(int32_t timeInterval) {
    // The number is passed on unchanged and without a range check or a unit, so both sides have to
    // agree on its meaning.
    LogUtil::Log("[AndroidChannel]设置插屏时间间隔 timeInterval:" + std::to_string(timeInterval));
    CallVoidApi("setIntstitlAdInterval", timeInterval);
}
void AndroidChannel::preLoadInterstitialAd(const std::string& placementKey) {
    LogUtil::Log("[AndroidChannel]缓存插屏广告 placementKey:" + placementKey);
    CallVoidApi("preLoadInterstitialAd", placementKey);
}
bool AndroidChannel::isPreLoadIntersititialAd(const std::string& placementKey) {
    // This spelling is part of the Java method's name. Changing it here alone would make the
    // lookup fail, and the answer would then be false for every placement.
    const bool ready = CallReturnApi<bool>("isPreLoadIntersititialAd", placementKey);
    LogUtil::LogFormat("[AndroidChannel]是否缓存插屏广告完成 placementKey:{0} isPreLoad:{1}",
                       placementKey, ready);
    return ready;
}
void AndroidChannel::showInterstitialAd(const std::string& placementKey) {
    LogUtil::Log("[AndroidChannel]显示插屏广告 placementKey:" + placementKey);
    CallVoidApi("showInterstitialAd", placementKey);
}
void AndroidChannel::preLoadVideoAd(const std::string& placementKey) {
    LogUtil::Log("[AndroidChannel]缓存视频广告 placementKey:" + placementKey);
    CallVoidApi("preLoadVideoAd", placementKey);
}
bool AndroidChannel::isPreLoadVideoAdSuccess(const std::string& placementKey) {
    // False covers both "not loaded" and a failed call; in the second case an error line stands
    // before this method's own.
    const bool ready = CallReturnApi<bool>("isPreLoadVideoAdSuccess", placementKey);
    LogUtil::LogFormat("[AndroidChannel]视频广告是否缓存成功 placementKey:{0} {1}", placementKey,
                       ready);
    return ready;
}
// The second argument is left unnamed because it is not used: Java receives the placement key
// alone, whatever number the caller gives.
void AndroidChannel::showVideoAd(const std::string& placementKey, int32_t) {
    LogUtil::Log("[AndroidChannel]展示视频广告 placementKey:" + placementKey);
    CallVoidApi("showVideoAd", placementKey);
}
void AndroidChannel::showBannerAdView() {
    LogUtil::Log("[AndroidChannel]显示底部横幅广告");
    CallVoidApi("showBannerAdView");
}
void AndroidChannel::hideBannerAdView() {
    LogUtil::Log("[AndroidChannel]隐藏底部横幅广告");
    CallVoidApi("hideBannerAdView");
}
void AndroidChannel::showCenterBannerAd() {
    LogUtil::Log("[AndroidChannel]显示中部横幅广告");
    CallVoidApi("showCenterBannerAd");
}
void AndroidChannel::hideCenterBannerAd() {
    LogUtil::Log("[AndroidChannel]隐藏中部横幅广告");
    CallVoidApi("hideCenterBannerAd");
}
void AndroidChannel::openFyber() {
    LogUtil::Log("[AndroidChannel]打开Fyber积分墙");
    CallVoidApi("openFyber");
}
void AndroidChannel::openIronsource() {
    LogUtil::Log("[AndroidChannel]打开Ironsource积分墙");
    CallVoidApi("openIronsource");
}
void AndroidChannel::openTayjor() {
    LogUtil::Log("[AndroidChannel]打开Tayjor积分墙");
    CallVoidApi("openTayjor");
}
void AndroidChannel::openAppInGooglePlayByPg(const std::string& pg) {
    LogUtil::Log("[AndroidChannel]跳转Google Play商店 pg:" + pg);
    CallVoidApi("openAppInGooglePlayByPg", pg);
}
void AndroidChannel::openWebPage(const std::string& url) {
    // Logged before the check, so that a refused address can still be found in the log beside the
    // refusal.
    LogUtil::Log("[AndroidChannel]跳转网页 url:" + url);
    // Addresses come from configuration and server data: only http and https reach the phone.
    if (!IsWebAddress(url)) {
        LogUtil::LogError("[AndroidChannel]openWebPage refused: not an http or https address");
        return;
    }
    CallVoidApi("openWebPage", url);
}
void AndroidChannel::openApp(const std::string& pg) {
    LogUtil::Log("[AndroidChannel]打开应用 pg:" + pg);
    CallVoidApi("openApp", pg);
}

// ---- analytics

void AndroidChannel::onEvent(const std::string& key) {
    LogUtil::Log("[AndroidChannel]友盟不带参数统计 key:" + key);
    CallVoidApi("onEvent", key);
}
void AndroidChannel::onEventParam(const std::string& key, const std::string& value) {
    LogUtil::Log("[AndroidChannel]友盟带参数统计 key:" + key + " value:" + value);
    CallVoidApi("onEventParam", key, value);
}
void AndroidChannel::onEventValue(const std::string& key, int32_t value, bool logFlag) {
    // logFlag silences the log line only; the event is sent either way.
    if (logFlag)
        LogUtil::Log("[AndroidChannel]友盟时长统计 key:" + key + " value:" + std::to_string(value));
    CallVoidApi("onEventValue", key, value);
}
void AndroidChannel::onProfileSignIn(const std::string& id) {
    LogUtil::Log("[AndroidChannel]统计玩家登录 id : " + id);
    CallVoidApi("onProfileSignIn", id);
}
void AndroidChannel::setPlayerLevel(int32_t level) {
    LogUtil::Log("[AndroidChannel]统计玩家等级 level : " + std::to_string(level));
    CallVoidApi("setPlayerLevel", level);
}
void AndroidChannel::startLevel(const std::string& level) {
    LogUtil::Log("[AndroidChannel]统计开始关卡 level : " + level);
    CallVoidApi("startLevel", level);
}
void AndroidChannel::finishLevel(const std::string& level) {
    LogUtil::Log("[AndroidChannel]统计关卡通关成功 level : " + level);
    CallVoidApi("finishLevel", level);
}
void AndroidChannel::failLevel(const std::string& level) {
    LogUtil::Log("[AndroidChannel]统计关卡通关失败 level : " + level);
    CallVoidApi("failLevel", level);
}
// The four onFBEvent overloads share one Java method name, and only the argument list sets them
// apart: the key alone, key and number, key and text, or key, number and text. Changing an
// argument's type here can therefore change which Java method is asked for.
void AndroidChannel::onFBEvent(const std::string& key) {
    LogUtil::Log("[AndroidChannel]FB统计 key:" + key);
    CallVoidApi("onFBEvent", key);
}
void AndroidChannel::onFBEvent(const std::string& key, double value) {
    LogUtil::Log("[AndroidChannel]FB统计 key:" + key + " value:" + engine::ToText(value));
    CallVoidApi("onFBEvent", key, value);
}
void AndroidChannel::onFBEvent(const std::string& key, const std::string& value) {
    LogUtil::Log("[AndroidChannel]FB统计 key:" + key + " value:" + value);
    CallVoidApi("onFBEvent", key, value);
}
void AndroidChannel::onFBEvent(const std::string& key, double valueToSum,
                               const std::string& parametersJson) {
    LogUtil::Log("[AndroidChannel]FB统计 key:" + key + " valueToSum:" + engine::ToText(valueToSum) +
                 "parametersJson:" + parametersJson);
    // parametersJson must already be finished JSON text; it is neither parsed nor checked on the
    // way.
    CallVoidApi("onFBEvent", key, valueToSum, parametersJson);
}

// ---- device services, encryption and billing

void AndroidChannel::vibrate(int64_t milliseconds, int32_t amplitude) {
    // int64_t and int32_t have the widths of Java's long and int. A Java signature tells those two
    // apart, so the argument types are part of the match.
    CallVoidApi("vibrate", milliseconds, amplitude);
}
void AndroidChannel::virateCancel() {
    // The Java method carries this spelling as well, so the string has to stay in step with it.
    CallVoidApi("virateCancel");
}

std::string AndroidChannel::encryptedString(std::string_view path, std::string_view text,
                                            std::string_view extra) {
    // On version 22 the text is encrypted locally and path and extra go unused; on 23 all three
    // are handed to Java. The version is asked anew on each call, so the Java way costs two calls.
    if (sdk_int() < kNativeEncryptionSdk) return LocalEncrypt(text);
    // A failed call comes back as empty text, so a caller that stores the result should know that
    // empty can mean failure.
    return CallReturnApi<std::string>("encryptedString", path, text, extra);
}

std::optional<std::string> AndroidChannel::decryptedString(std::string_view path,
                                                           std::string_view cipherText,
                                                           std::string_view extra) {
    // This test has to match the one in encryptedString. If only one of them changed, texts
    // written by one side would be handed to the other for reading.
    if (sdk_int() < kNativeEncryptionSdk) return LocalDecrypt(cipherText);
    // Unlike encryptedString, this method can report failure apart from text. As empty text is the
    // sign for it, even a text that really is empty comes back as nullopt on this path.
    std::string plain = CallReturnApi<std::string>("decryptedString", path, cipherText, extra);
    // An empty answer is a failed read.
    if (plain.empty()) return std::nullopt;
    return plain;
}

void AndroidChannel::onAppsFlyerEvent(const std::string& key, const std::string& value) {
    LogUtil::Log("[AndroidChannel]appsFlyer 应用内事件:" + key + " " + value);
    CallVoidApi("onAppsFlyerEvent", key, value);
}
void AndroidChannel::clickInAppBtn(const std::string& skuId) {
    LogUtil::Log("[AndroidChannel]点击内购按钮 skuId:" + skuId);
    CallVoidApi("clickInAppBtn", skuId);
}
void AndroidChannel::clickSubscribeBtn(const std::string& skuId) {
    LogUtil::Log("[AndroidChannel]点击订阅按钮 skuId:" + skuId);
    CallVoidApi("clickSubscribeBtn", skuId);
}
void AndroidChannel::queryPurchaseHistory() {
    LogUtil::Log("[AndroidChannel]查询订阅购买历史");
    CallVoidApi("queryPurchaseHistory");
}
void AndroidChannel::queryBillingProductDetails(const data::ProductDetailsData& details) {
    LogUtil::Log("[AndroidChannel]登录后查询商品属性");
    // The details cross to Java as one JSON string. The conversion runs before CallVoidApi is
    // entered, so the catch there covers the Java call but not ToJson.
    CallVoidApi("queryBillingProductDetails", JsonUtil::ToJson(details));
}
// Logs the same text as queryPurchaseHistory but calls another Java method, so the log line alone
// does not show which of the two ran.
void AndroidChannel::queryBillingPurchaseHistory() {
    LogUtil::Log("[AndroidChannel]查询订阅购买历史");
    CallVoidApi("queryBillingPurchaseHistory");
}
bool AndroidChannel::isBillingInitSuccess() {
    // A failed call also gives false, so billing counts as not ready when Java can't be asked.
    const bool ready = CallReturnApi<bool>("isBillingInitSuccess");
    LogUtil::Log("[AndroidChannel]内购/订阅是否初始化状态: " + engine::ToText(ready));
    return ready;
}
std::string AndroidChannel::getBillingProductPrice(const std::string& productID) {
    // The price is text and is passed on without being parsed. Empty text can mean a failed call,
    // so it is not the same as a price of zero.
    std::string price = CallReturnApi<std::string>("getBillingProductPrice", productID);
    LogUtil::LogFormat("[AndroidChannel]获取现在的购买价格: productID:{0} price:{1}", productID,
                       price);
    return price;
}
std::string AndroidChannel::getBillingProductOriginalPrice(const std::string& productID) {
    std::string price = CallReturnApi<std::string>("getBillingProductOriginalPrice", productID);
    LogUtil::LogFormat("[AndroidChannel]获取原来的购买价格: productID:{0} price:{1}", productID,
                       price);
    return price;
}
void AndroidChannel::launchBillingFlow(const std::string& productID) {
    // Nothing is returned: this only starts the flow, and the caller can't learn the outcome of
    // the purchase from this method.
    LogUtil::LogFormat("[AndroidChannel]调起IAP: productID:{0}", productID);
    CallVoidApi("launchBillingFlow", productID);
}
void AndroidChannel::reportError(const std::string& error) {
    // There is no log line of its own here. If the call fails, CallVoidApi logs the exception's
    // message rather than the text in error.
    CallVoidApi("reportError", error);
}

}  // namespace pelorim
