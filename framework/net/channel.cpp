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

void BaseChannel::feedback(const std::string& mailBox) {
    LogUtil::Log("[BaseChannel]邮箱反馈 (只传邮箱)" + mailBox);
}
void BaseChannel::updateApp(const std::string& json) {
    LogUtil::Log("[BaseChannel]跳转到GooglePlay更新App json:" + json);
}
void BaseChannel::openAppInGooglePlayByPg(const std::string& pg) {
    LogUtil::Log("[BaseChannel]跳转Google Play商店 pg:" + pg);
}
void BaseChannel::queryPurchaseHistory() {
    LogUtil::Log("[BaseChannel]查询订阅购买历史");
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
std::string BaseChannel::installReferrer() {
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
void BaseChannel::showVideoAd(std::function<void(bool)> onDone) {
    LogUtil::Log("[Channel]showVideoAd");
    if (onDone) onDone(false);
}
bool BaseChannel::canShowInterstitial() {
    return false;
}
bool BaseChannel::isCloseInterstitialReady() {
    return false;
}
void BaseChannel::showCloseInterstitial(std::function<void(bool)> onDone) {
    LogUtil::Log("[Channel]showCloseInterstitial");
    if (onDone) onDone(false);
}
void BaseChannel::logEventValue(const std::string& name, int64_t value) {
    LogUtil::LogFormat("[Channel]Event {0}: {1}", name, value);
}
void BaseChannel::logEventParam(const std::string& name, const std::string& value) {
    LogUtil::LogFormat("[Channel]Event {0}: {1}", name, value);
}
void BaseChannel::logFBEvent(const std::string& name) {
    LogUtil::LogFormat("[Channel]Event {0}", name);
}

}  // namespace pelorim
