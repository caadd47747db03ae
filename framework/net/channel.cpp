#include "framework/net/channel.h"

#include <algorithm>
#include <cctype>

#include "engine/application.h"
#include "framework/core/app_const.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/net/json_encrypt_util.h"

namespace pelorim {

namespace {

std::shared_ptr<BaseChannel>& Slot() {
    struct Holder {
        std::shared_ptr<BaseChannel> value{};
    };
    return PerEngine<Holder>().value;
}

FrameCodecSettings LocalFileKeys() {
    return {CryptoKeys::Key(), CryptoKeys::IV(), FrameworkAppConfig().PackageName};
}

}  // namespace

BaseChannel& Channel::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<BaseChannel>();
    return *slot;
}

void Channel::Set(std::shared_ptr<BaseChannel> channel) {
    Slot() = std::move(channel);
}

bool BaseChannel::IsWebAddress(std::string_view url) {
    std::string lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t rest = 0;
    if (lower.starts_with("https://"))
        rest = 8;
    else if (lower.starts_with("http://"))
        rest = 7;
    else
        return false;
    if (rest >= url.size()) return false;
    const char first = url[rest];
    if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
    // No blanks or control characters anywhere: the address goes to the system's opener whole.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

void BaseChannel::openWebPage(const std::string& url) {
    LogUtil::Log("[BaseChannel]跳转网页 url:" + url);
    if (!IsWebAddress(url)) {
        LogUtil::LogError("[BaseChannel]openWebPage refused: not an http or https address");
        return;
    }
    engine::Application::OpenURL(url);
}

std::string BaseChannel::pg() {
    return FrameworkAppConfig().PackageName;
}
int32_t BaseChannel::ver_code() {
    return AppConst().DefaultVerCode;
}
bool BaseChannel::debug() {
    return AppConst().DefaultDebug;
}
std::string BaseChannel::lang() {
    return AppConst().CurLanguage;
}
std::string BaseChannel::ver() {
    return AppConst().AppVersion();
}
std::string BaseChannel::dev_fac() {
    return "desktop";
}
std::string BaseChannel::channel() {
    return "desktop";
}
int32_t BaseChannel::sdk_int() {
    return 0;
}
std::string BaseChannel::dev_model() {
    return "desktop";
}
std::string BaseChannel::network() {
    return "wifi";
}
std::string BaseChannel::imsi() {
    return "";
}
std::string BaseChannel::os_ver() {
    return "desktop";
}
std::string BaseChannel::umid() {
    return "";
}
std::string BaseChannel::idfa() {
    return "";
}
std::string BaseChannel::aid() {
    return "";
}

std::string BaseChannel::encryptedString(std::string_view, std::string_view text,
                                         std::string_view) {
    return JsonEncryptUtil::EncryptText(text, LocalFileKeys());
}

std::optional<std::string> BaseChannel::decryptedString(std::string_view, std::string_view text,
                                                        std::string_view) {
    return JsonEncryptUtil::DecryptText(text, LocalFileKeys());
}

void BaseChannel::sendUID(const std::string&) {
    LogUtil::Log("[Channel]sendUID");
}
void BaseChannel::onProfileSignIn(const std::string&) {
    LogUtil::Log("[Channel]onProfileSignIn");
}
void BaseChannel::setAdLimitConfig(const std::string&) {
    LogUtil::Log("[Channel]setAdLimitConfig");
}
void BaseChannel::setIntstitlAdInterval(int32_t seconds) {
    LogUtil::LogFormat("[Channel]setIntstitlAdInterval {0}", seconds);
}
void BaseChannel::setAdConfig(const std::string&) {
    LogUtil::Log("[Channel]setAdConfig");
}
void BaseChannel::onLoginSuccess(const std::string&, const std::string&) {
    LogUtil::Log("[CoreSDK]onLoginSuccess");
}
BuildType BaseChannel::buildType() {
    return static_cast<BuildType>(AppConst().DefaultBuildType);
}
bool BaseChannel::isLogin() {
    return false;
}
std::string BaseChannel::getAdWords() {
    LogUtil::Log("[BaseChannel]获取AdWords (安装来源)");
    return "";
}
void BaseChannel::share(const std::string& json) {
    LogUtil::Log("[BaseChannel]分享 jsonShareContent:" + json);
}
void BaseChannel::toast(const std::string& s) {
    LogUtil::Log("[BaseChannel]消息框:" + s);
}
void BaseChannel::reportError(const std::string&) {}
void BaseChannel::preLoadInterstitialAd(const std::string& key) {
    LogUtil::Log("[BaseChannel]缓存插屏广告 placementKey:" + key);
}
bool BaseChannel::isPreLoadIntersititialAd(const std::string& key) {
    LogUtil::LogFormat("[BaseChannel]是否缓存插屏广告完成 placementKey:{0} isPreLoad:{1}", key,
                       true);
    return true;
}
void BaseChannel::showInterstitialAd(const std::string& key) {
    LogUtil::Log("[BaseChannel]显示插屏广告 placementKey:" + key);
}
void BaseChannel::preLoadVideoAd(const std::string& key) {
    LogUtil::Log("[BaseChannel]缓存视频广告 placementKey:" + key);
}
bool BaseChannel::isPreLoadVideoAdSuccess(const std::string& key) {
    LogUtil::LogFormat("[BaseChannel]视频广告是否缓存成功 placementKey:{0} {1}", key, true);
    return true;
}
void BaseChannel::showVideoAd(const std::string& key, int32_t) {
    LogUtil::Log("[BaseChannel]展示视频广告 placementKey:" + key);
}
void BaseChannel::onEvent(const std::string& key) {
    LogUtil::Log("[BaseChannel]友盟不带参数统计 key:" + key);
}
void BaseChannel::onEventParam(const std::string& key, const std::string& value) {
    LogUtil::Log("[BaseChannel]友盟带参数统计 key:" + key + " value:" + value);
}
void BaseChannel::onEventValue(const std::string& key, int64_t value, bool logFlag) {
    if (logFlag)
        LogUtil::Log("[BaseChannel]友盟时长统计 key:" + key + " value:" + std::to_string(value));
}
void BaseChannel::onFBEvent(const std::string& key) {
    LogUtil::Log("[BaseChannel]FB统计 key:" + key);
}
void BaseChannel::onFBEvent(const std::string& key, double value) {
    LogUtil::LogFormat("[BaseChannel]FB统计 key:{0} value:{1}", key, value);
}
void BaseChannel::onFBEvent(const std::string& key, const std::string& value) {
    LogUtil::Log("[BaseChannel]FB统计 key:" + key + " value:" + value);
}
void BaseChannel::onFBEvent(const std::string& key, double valueToSum, const std::string& json) {
    LogUtil::LogFormat("[BaseChannel]FB统计 key:{0} valueToSum:{1}parametersJson:{2}", key,
                       valueToSum, json);
}
void BaseChannel::clickInAppBtn(const std::string& skuId) {
    LogUtil::Log("[BaseChannel]点击内购按钮 skuId:" + skuId);
}
void BaseChannel::queryPurchaseHistory() {
    LogUtil::Log("[BaseChannel]查询订阅购买历史");
}

void CoreSDK::logAd(const std::string& sdk, const std::string& type, const std::string&,
                    const std::string& name, const std::string& eventName, double) {
    LogUtil::Log("[CoreSDK]logAd " + sdk + " " + type + " " + name + " " + eventName);
}

}  // namespace pelorim
