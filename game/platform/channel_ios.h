// The channel of iOS builds: part of the operations map one to one onto native functions of the
// app's iOS code, named after the calls (`iOSChannelApi`); every other operation keeps the desktop
// behaviour. The functions exist only in iOS builds; elsewhere each fails as not implemented. A
// failed function never reaches the caller: it is logged as one "[iOSChannel]CallApi Exception: "
// line and a query then answers false, 0 or no text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/native/ios_functions.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"

namespace pelorim {

// The native functions, with their argument lists and results.
struct iOSChannelApi {
    template <class R = void, class... A>
    static R Call(std::string_view function, A&&... args) {
        return engine::native::IosFunctionTable::Call<R>(function, std::forward<A>(args)...);
    }
};

class iOSChannel : public BaseChannel {
  public:
    void InitName() override;

    std::string lang() override;
    std::string dev_fac() override;
    int32_t sdk_int() override;
    std::string dev_model() override;
    std::string pg() override;
    int32_t ver_code() override;
    std::string ver() override;
    std::string os_ver() override;
    std::string channel() override;
    std::string aid() override;
    std::string umid() override;
    std::string idfa() override;
    bool debug() override;
    BuildType buildType() override;
    std::string network() override;
    bool isNetworkAvailable() override;

    void sendUID(const std::string& uid) override;
    void directorInitSuccess() override;
    std::string getAppName() override;
    void hideSplashPage() override;
    void feedback(const std::string& mailBox) override;
    void toast(const std::string& s) override;
    void rate() override;
    void updateApp(const std::string& json) override;

    void preLoadInterstitialAd(const std::string& placementKey) override;
    bool isPreLoadIntersititialAd(const std::string& placementKey) override;
    void showInterstitialAd(const std::string& placementKey) override;
    void preLoadVideoAd(const std::string& placementKey) override;
    bool isPreLoadVideoAdSuccess(const std::string& placementKey) override;
    void showVideoAd(const std::string& placementKey, int32_t viewId) override;
    void showBannerAdView() override;
    void hideBannerAdView() override;
    void showCenterBannerAd() override;
    void hideCenterBannerAd() override;

    void onEvent(const std::string& key) override;
    void onEventParam(const std::string& key, const std::string& value) override;
    void onEventValue(const std::string& key, int32_t value, bool logFlag) override;
    void onProfileSignIn(const std::string& id) override;

  private:
    template <class R = void, class... A>
    R CallApi(std::string_view function, A&&... args) {
        try {
            return iOSChannelApi::Call<R>(function, std::forward<A>(args)...);
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[iOSChannel]CallApi Exception: ") + e.what());
            if constexpr (!std::is_void_v<R>) return R{};
        }
    }
};

}  // namespace pelorim
