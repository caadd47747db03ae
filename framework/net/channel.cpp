#include "framework/net/channel.h"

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
