// The receiver of the native side's answers: a component on "[Channel]" with one method per
// callback name, each taking one text. A callback writes one "[ChannelCB]" line and posts its
// `ChannelRawMsg` id with the payload on `ChannelDispatcher`; listeners run in the dispatcher's
// next drain on the main thread, in posting order, and a callback whose id has no listener at that
// moment is dropped.
//
// Threads: the callbacks may run on any thread (the native side's); they only log and post. The
// dispatcher and the network answer are resolved on the main thread by `InitCallBack`, so a
// callback never creates engine state. A malformed argument (a boolean or integer that does not
// parse) is logged as an error and the callback posts nothing; nothing is ever thrown back into
// the native caller. For the desktop "Base" channel the component also watches the engine's
// internet reachability every 15 frames and raises `networkStatusChanged` on a change.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/native/native_messenger.h"
#include "engine/object.h"
#include "framework/core/observable_value.h"

namespace pelorim {

class ChannelDispatcher;
struct NetConstTable;

class ChannelCallBackApi : public engine::Component, public engine::native::NativeMessageReceiver {
  public:
    // Main thread, once: stores the channel name and, for "Base", starts the reachability watch.
    void InitCallBack(const std::string& channelDefine);
    const std::string& ChannelDefine() const { return channelDefine_; }

    // Delivers a callback by its name, as the engine delivers a native message to the method of
    // that name. An unknown name is logged and dropped. Returns whether the name was known.
    bool Receive(std::string_view method, std::string_view argument);
    // The native side's messages to "[Channel]" (engine/native's messenger) arrive here.
    bool ReceiveNativeMessage(std::string_view method, std::string_view argument) override {
        return Receive(method, argument);
    }

    void networkStatusChanged(std::string_view param);
    void onSdkChannel(std::string_view sdkChannel);
    void onAccountKitMobile(std::string_view mobile);
    void onLoginBindToken(std::string_view info);
    void onAndroidLifecycleListener(std::string_view name);
    void shareSuccess(std::string_view s);
    void onFirebaseToken(std::string_view s);
    void updatePersonInfo(std::string_view s);
    void updateAppLists(std::string_view s);
    void sendAdwords();
    void onInterstitialAdLoadStart(std::string_view sdk);
    void onInterstitialAdLoaded(std::string_view sdk);
    void onInterstitialAdFailedToLoad(std::string_view sdk);
    void onInterstitialAdOpen(std::string_view sdk);
    void onInterstitialAdClick(std::string_view sdk);
    void onInterstitialAdClose(std::string_view sdk);
    void onVideoAdLoadStart(std::string_view sdk);
    void onVideoAdLoaded(std::string_view sdk);
    void onVideoAdFaiToLoaded(std::string_view sdk);
    void onVideoAdOpen(std::string_view sdk);
    void onVideoAdClick(std::string_view sdk);
    void onVideoAdRewarded(std::string_view sdk);
    void onVideoAdClosed(std::string_view sdk);
    void onAdEvent(std::string_view s);
    void onHandlePurchase(std::string_view originalJson);
    void onBillingPurchasesResult(std::string_view resultCode);
    void onBillingSubscribePurchased(std::string_view originalJson);
    void onBillingIapPurchased(std::string_view iapJson);

    // "true"/"false" in any letter case, blanks around allowed; a decimal 32-bit integer.
    [[nodiscard]] static std::optional<bool> ParseBool(std::string_view text);
    [[nodiscard]] static std::optional<int32_t> ParseInt(std::string_view text);

    void Update() override;

  private:
    void Post(uint32_t id, std::any payload);
    void Text(uint32_t id, std::string_view prefix, std::string_view arg);
    // As Text, logging only the argument's length.
    void SecretText(uint32_t id, std::string_view prefix, std::string_view arg);
    void Malformed(std::string_view callback, std::string_view arg);
    void OnEngineNetChange(engine::NetworkReachability oldValue,
                           engine::NetworkReachability newValue);

    std::string channelDefine_;
    ChannelDispatcher* dispatcher_ = nullptr;
    NetConstTable* netConst_ = nullptr;
    std::optional<ObservableValue<engine::NetworkReachability>> netState_;
};

}  // namespace pelorim
