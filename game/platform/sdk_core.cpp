#include "game/platform/sdk_core.h"

#include <exception>

namespace pelorim {

void AndroidCoreSDK::InitNative() {
    javaClassName_ = kJavaClassName;
    if (!engine::native::JavaRuntime::Get().attached()) return;
    try {
        javaClass_.emplace(javaClassName_);
        javaClass_->CallStatic<void>("init");
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("[AndroidCoreSDK]InitNative Exception: ") + e.what());
    }
}

void AndroidCoreSDK::onLoginSuccess(const std::string& uid, const std::string& url) {
    CallVoidStaticApi("onLoginSuccess", uid, url);
    LogUtil::Log("[AndroidCoreSDK]onLoginSuccess");
}

void AndroidCoreSDK::logAd(const std::string& sdk, const std::string& type, const std::string& id,
                           const std::string& name, const std::string& eventname, double revenue) {
    CallVoidStaticApi("logAd", sdk, type, id, name, eventname, revenue);
    LogUtil::LogFormat("[AndroidCoreSDK]logAd sdk:{0} type:{1} name:{2} eventname:{3} revenue:{4}",
                       sdk, type, name, eventname, revenue);
}

void AndroidCoreSDK::logUserEvent(const std::string& e, int32_t times) {
    CallVoidStaticApi("logUserEvent", e, times);
    LogUtil::LogFormat("[AndroidCoreSDK]logUserEvent e:{0} times:{1}", e, times);
}

void AndroidCoreSDK::logUserStatus(const std::string& name, const std::string& value) {
    CallVoidStaticApi("logUserStatus", name, value);
    LogUtil::LogFormat("[AndroidCoreSDK]logUserStatus name:{0} value:{1}", name, value);
}

void iOSCoreSDK::onLoginSuccess(const std::string& uid, const std::string& url) {
    CallApi("onLoginSuccess", uid, url);
    LogUtil::Log("[iOSCoreSDK]onLoginSuccess");
}

void iOSCoreSDK::logAd(const std::string& sdk, const std::string& type, const std::string& id,
                       const std::string& name, const std::string& eventname, double revenue) {
    CallApi("logAd", sdk, type, id, name, eventname, revenue);
    LogUtil::LogFormat("[iOSCoreSDK]logAd sdk:{0} type:{1} name:{2} eventname:{3} revenue:{4}", sdk,
                       type, name, eventname, revenue);
}

void iOSCoreSDK::logUserEvent(const std::string& e, int32_t times) {
    CallApi("logUserEvent", e, times);
    LogUtil::LogFormat("[iOSCoreSDK]logUserEvent e:{0} times:{1}", e, times);
}

void iOSCoreSDK::logUserStatus(const std::string& name, const std::string& value) {
    CallApi("logUserStatus", name, value);
    LogUtil::LogFormat("[iOSCoreSDK]logUserStatus name:{0} value:{1}", name, value);
}

}  // namespace pelorim
