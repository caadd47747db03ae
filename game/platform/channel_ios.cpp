/*
 * Passes the channel's operations to the native iOS code through CallApi, which takes a result
 * type for queries and none for plain calls. The string handed over names the native function and
 * usually equals the method's own name, but not for the centre banner. Answers go back as they
 * come, except that pg() may replace a package id and buildType() casts an integer. Queries that
 * log their answer make the call first; plain calls log before they call.
 */
#include "game/platform/channel_ios.h"

#include "framework/core/framework_app_config.h"

namespace pelorim {

void iOSChannel::InitName() {
    channelName_ = "iOS";
}

// ---- values, passed on as the native code gives them

std::string iOSChannel::lang() {
    return CallApi<std::string>("lang");
}
std::string iOSChannel::dev_fac() {
    return CallApi<std::string>("dev_fac");
}
int32_t iOSChannel::sdk_int() {
    return CallApi<int32_t>("sdk_int");
}
std::string iOSChannel::dev_model() {
    return CallApi<std::string>("dev_model");
}
std::string iOSChannel::pg() {
    // "com.sample.game.dev" gives the configured id, and other answers pass through. That includes
    // empty text, which the Android channel replaces with the configured id as well.
    std::string answer = CallApi<std::string>("pg");
    // A development build's id gives the configured package id.
    if (answer.ends_with(".dev")) return FrameworkAppConfig().PackageName;
    return answer;
}
int32_t iOSChannel::ver_code() {
    return CallApi<int32_t>("ver_code");
}
std::string iOSChannel::ver() {
    return CallApi<std::string>("ver");
}
std::string iOSChannel::os_ver() {
    return CallApi<std::string>("os_ver");
}
std::string iOSChannel::channel() {
    return CallApi<std::string>("channel");
}
std::string iOSChannel::aid() {
    return CallApi<std::string>("aid");
}
std::string iOSChannel::umid() {
    return CallApi<std::string>("umid");
}
std::string iOSChannel::idfa() {
    return CallApi<std::string>("idfa");
}
bool iOSChannel::debug() {
    return CallApi<bool>("debug");
}
BuildType iOSChannel::buildType() {
    // No configuration switch is consulted here, unlike on Android: the native side is asked each
    // time, and its numbers must agree with BuildType's values.
    return static_cast<BuildType>(CallApi<int32_t>("buildType"));
}
std::string iOSChannel::network() {
    return CallApi<std::string>("network");
}
bool iOSChannel::isNetworkAvailable() {
    return CallApi<bool>("isNetworkAvailable");
}

// ---- calls

void iOSChannel::sendUID(const std::string& uid) {
    LogUtil::Log("[iOSChannel]发送UID: " + uid);
    CallApi("sendUID", uid);
}
void iOSChannel::directorInitSuccess() {
    LogUtil::Log("[iOSChannel]通知客户端场景已经初始化");
    CallApi("directorInitSuccess");
}
std::string iOSChannel::getAppName() {
    std::string name = CallApi<std::string>("getAppName");
    LogUtil::Log("[iOSChannel]getAppName: " + name);
    return name;
}
void iOSChannel::hideSplashPage() {
    LogUtil::Log("[iOSChannel]隐藏闪屏");
    CallApi("hideSplashPage");
}
void iOSChannel::feedback(const std::string& mailBox) {
    // The address is left out of the log line and travels only in the call.
    LogUtil::Log("[iOSChannel]feedback");
    CallApi("feedback", mailBox);
}
void iOSChannel::toast(const std::string& s) {
    LogUtil::Log("[iOSChannel]toast");
    CallApi("toast", s);
}
void iOSChannel::rate() {
    // This is the text Android logs for openAppInGooglePlay, but the native function asked for
    // here is "rate".
    LogUtil::Log("[iOSChannel]跳转商店App界面");
    CallApi("rate");
}
void iOSChannel::updateApp(const std::string& json) {
    LogUtil::Log("[iOSChannel]updateApp");
    CallApi("updateApp", json);
}
void iOSChannel::preLoadInterstitialAd(const std::string& placementKey) {
    LogUtil::Log("[iOSChannel]缓存插屏广告 placementKey:" + placementKey);
    CallApi("preLoadInterstitialAd", placementKey);
}
bool iOSChannel::isPreLoadIntersititialAd(const std::string& placementKey) {
    // The spelling has to match the native name, so it can't be corrected on this side alone.
    const bool ready = CallApi<bool>("isPreLoadIntersititialAd", placementKey);
    LogUtil::LogFormat("[iOSChannel]是否缓存插屏广告完成 placementKey:{0} isPreLoad:{1}",
                       placementKey, ready);
    return ready;
}
void iOSChannel::showInterstitialAd(const std::string& placementKey) {
    LogUtil::Log("[iOSChannel]显示插屏广告 placementKey:" + placementKey);
    CallApi("showInterstitialAd", placementKey);
}
void iOSChannel::preLoadVideoAd(const std::string& placementKey) {
    LogUtil::Log("[iOSChannel]缓存视频广告 placementKey:" + placementKey);
    CallApi("preLoadVideoAd", placementKey);
}
bool iOSChannel::isPreLoadVideoAdSuccess(const std::string& placementKey) {
    const bool ready = CallApi<bool>("isPreLoadVideoAdSuccess", placementKey);
    LogUtil::LogFormat("[iOSChannel]视频广告是否缓存成功 placementKey: {0} {1}", placementKey,
                       ready);
    return ready;
}
void iOSChannel::showVideoAd(const std::string& placementKey, int32_t) {
    LogUtil::Log("[iOSChannel]展示视频广告 placementKey:" + placementKey);
    // The caller's number is dropped and a fixed 0 takes its place: a call with 7 still sends 0.
    // The native function is thus given two arguments, where Android's gets one, and int32_t{0}
    // makes the type of the second explicit.
    CallApi("showVideoAd", placementKey, int32_t{0});
}
void iOSChannel::showBannerAdView() {
    LogUtil::Log("[iOSChannel]显示底部横幅广告");
    CallApi("showBannerAdView");
}
void iOSChannel::hideBannerAdView() {
    LogUtil::Log("[iOSChannel]隐藏底部横幅广告");
    CallApi("hideBannerAdView");
}
void iOSChannel::showCenterBannerAd() {
    LogUtil::Log("[iOSChannel]显示中部横幅广告");
    // The native name ends in "View" although the method's name does not, so this string can't be
    // derived from the method's name.
    CallApi("showCenterBannerAdView");
}
void iOSChannel::hideCenterBannerAd() {
    LogUtil::Log("[iOSChannel]隐藏中部横幅广告");
    // Hiding uses the same "View" ending; the two names have to be changed together with the
    // native side.
    CallApi("hideCenterBannerAdView");
}
void iOSChannel::onEvent(const std::string& key) {
    LogUtil::Log("[iOSChannel]友盟不带参数统计 key:" + key);
    CallApi("onEvent", key);
}
void iOSChannel::onEventParam(const std::string& key, const std::string& value) {
    LogUtil::Log("[iOSChannel]友盟带参数统计 key:" + key + " value:" + value);
    CallApi("onEventParam", key, value);
}
void iOSChannel::onEventValue(const std::string& key, int32_t value, bool logFlag) {
    // Only the log line depends on logFlag; the event goes out in both cases.
    if (logFlag)
        LogUtil::Log("[iOSChannel]友盟时长统计 key:" + key + " value:" + std::to_string(value));
    CallApi("onEventValue", key, value);
}
void iOSChannel::onProfileSignIn(const std::string& id) {
    // The id is kept out of this line, whereas the Android channel writes it to the log.
    LogUtil::Log("[iOSChannel]onProfileSignIn");
    CallApi("onProfileSignIn", id);
}

}  // namespace pelorim
