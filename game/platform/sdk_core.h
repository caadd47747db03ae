// The core analytics SDK of the phones. On Android its calls are static methods of the attribution
// SDK's Java class, named exactly as the operations (no product-code prefix); on iOS they are the
// app's native functions of the same names. A failed call never reaches the caller: it is logged
// and the operation goes on with its own log line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/native/ios_functions.h"
#include "engine/native/java_runtime.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"

namespace pelorim {

class AndroidCoreSDK : public BaseCoreSDK {
  public:
    static constexpr const char* kJavaClassName = "com.appsflyer.events.Events";

    void InitName() override { channelName_ = "Android"; }
    // Off Android nothing is resolved; a class that cannot be resolved or an "init" that fails is
    // logged and leaves the SDK without its class.
    void InitNative() override;
    const std::string& JavaClassName() const { return javaClassName_; }
    bool HasJavaClass() const { return javaClass_.has_value(); }

    void onLoginSuccess(const std::string& uid, const std::string& url) override;
    void logAd(const std::string& sdk, const std::string& type, const std::string& id,
               const std::string& name, const std::string& eventname, double revenue) override;
    void logUserEvent(const std::string& e, int32_t times) override;
    void logUserStatus(const std::string& name, const std::string& value) override;

  protected:
    template <class... A>
    void CallVoidStaticApi(std::string_view name, A&&... args) {
        try {
            if (!javaClass_) throw engine::native::NativeError("no Java class " + javaClassName_);
            javaClass_->CallStatic<void>(name, std::forward<A>(args)...);
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[AndroidCoreSDK]CallVoidStaticApi Exception: ") +
                              e.what());
        }
    }
    template <class R, class... A>
    std::optional<R> CallReturnStaticApi(std::string_view name, A&&... args) {
        try {
            if (!javaClass_) throw engine::native::NativeError("no Java class " + javaClassName_);
            return javaClass_->CallStatic<R>(name, std::forward<A>(args)...);
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[AndroidCoreSDK]CallReturnStaticApi Exception: ") +
                              e.what());
            return std::nullopt;
        }
    }

  private:
    std::string javaClassName_;
    std::optional<engine::native::JavaClass> javaClass_;
};

// The iOS functions of the core SDK.
struct iOSCoreSDKApi {
    template <class... A>
    static void Call(std::string_view function, A&&... args) {
        engine::native::IosFunctionTable::Call<void>(function, std::forward<A>(args)...);
    }
};

class iOSCoreSDK : public BaseCoreSDK {
  public:
    void InitName() override { channelName_ = "iOS"; }
    void onLoginSuccess(const std::string& uid, const std::string& url) override;
    void logAd(const std::string& sdk, const std::string& type, const std::string& id,
               const std::string& name, const std::string& eventname, double revenue) override;
    void logUserEvent(const std::string& e, int32_t times) override;
    void logUserStatus(const std::string& name, const std::string& value) override;

  private:
    template <class... A>
    void CallApi(std::string_view function, A&&... args) {
        try {
            iOSCoreSDKApi::Call(function, std::forward<A>(args)...);
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[iOSCoreSDK]CallApi Exception: ") + e.what());
        }
    }
};

}  // namespace pelorim
