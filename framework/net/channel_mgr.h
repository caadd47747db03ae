// The game's one door to the native side for analytics, timed events, advert events, rewarded
// videos, interstitials, sharing, push requests and the install referrer. It never talks to the
// native side itself: every call goes to the active channel (`Channel::Current()`) or to the core
// analytics SDK. It also turns raw native callbacks (`ChannelRawMsg` on ChannelDispatcher) into
// results: the callbacks of the pending advert request, typed account and purchase records
// re-posted under `ChannelMsg` ids, the error report, the stored attribution channel and the
// referrer message to the server.
//
// Game knowledge stays out: what the game reports a user status to and where its share texts come
// from are installed from above (`SetUserStatusReporter`, `SetShareTextSource`).
//
// Adverts report to their caller through one callback taking a bool, called exactly once per
// request: a rewarded video gives true only when "onVideoAdRewarded" arrived; a request replaced
// by a newer one and a video that is not loaded give false. A video that has not started when the
// loading overlay times out gets the failure toast and stays pending until a video callback
// arrives. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/json_record.h"
#include "framework/core/mgr.h"
#include "framework/core/subscription.h"
#include "framework/core/timer.h"

namespace pelorim {

class LoginModel;

// The advert placements handed to the native side.
struct AdPlacementNames {
    static constexpr const char* GameOver = "gameover_fs_close";
    static constexpr const char* Task = "Interstitial_fs_task";
    // Every interstitial actually shown, and the placement whose readiness is asked.
    static constexpr const char* Close = "Interstitial_fs_close";
    static constexpr const char* RewardVideo = "RewardVideo_fs_mediation";
};

// The share texts of the game's tables; {0} is the product code and {1} the invitation code.
struct ShareTexts {
    std::string whiteList;
    std::string blackList;
    std::string payPalTrial;
};

class ChannelMgr final : public BaseMgr<ChannelMgr> {
  public:
    static constexpr const char* VideoNotLoadedText = "Watch video loading, Please try again.";
    static constexpr const char* VideoFailedText = "Watching video failed, Please try again.";
    static constexpr const char* SdkChannelKey = "ChannelMgr_sdkChannel";
    // Seconds the loading overlay covers a rewarded video that has not started yet.
    static constexpr float VideoOverlaySeconds = 5;
    static constexpr float VideoCheckSeconds = 5;

    using Callback = std::function<void(bool)>;
    // Event parameters in the order they are written.
    using EventParams = std::vector<std::pair<std::string, json::Json>>;

    void Init() override;
    // Creates the 5-second video readiness check, switched off.
    void StartUp() override;
    void Dispose() override;

    // Analytics, forwarded to the channel.
    void LogEvent(const std::string& key);
    void LogEventParam(const std::string& key, const std::string& value);
    void LogEventValue(const std::string& key, int32_t value, bool logFlag);
    void LogFBEvent(const std::string& key);
    void LogFBEvent(const std::string& key, double value);
    void LogFBEvent(const std::string& key, const std::string& parameters);
    void LogFBEvent(const std::string& key, const EventParams& parameters);
    void LogFBEvent(const std::string& key, double value, const std::string& parameters);
    void LogFBEvent(const std::string& key, double value, const EventParams& parameters);

    // Timed events, in milliseconds: the start replaces an older one; the end forgets the start
    // and reports the elapsed time when it is above 0 and not above `cap`.
    void StartTimedEvent(const std::string& key);
    void EndTimedEvent(const std::string& key, double cap, bool logFlag);
    void CancelTimedEvent(const std::string& key);
    bool HasTimedEvent(const std::string& key) const { return starts_.count(key) != 0; }

    // An advert shown or clicked: to the core SDK, then the event type + "_sdk_" + eventName with
    // the sdk as its parameter.
    void SendAdEvent(const std::string& sdk, const std::string& type, const std::string& id,
                     const std::string& name, const std::string& eventName, double revenue);

    // Reports the stored attribution channel as the user status "sdkChannel", when there is one.
    void ReportSdkChannel();
    void SetUserStatusReporter(
        std::function<void(const std::string& name, const std::string& value)> reporter) {
        userStatusReporter_ = std::move(reporter);
    }

    // Rewarded video (see the file comment for the callback).
    void ShowVideoAd(Callback callback);
    void ShowVideoAd(const std::string& placement, Callback callback);
    void PreloadVideoAd();
    void PreloadVideoAd(const std::string& placement);
    // One observer of the rewarded video's readiness: told true when it becomes ready, false
    // when it is found not ready (and then the check runs until it is).
    void WatchVideoReady(Callback listener);
    void UnwatchVideoReady();
    bool IsVideoReady() const { return isVideoReady_; }
    bool IsVideoCheckOn() const { return videoCheckTimer_ && videoCheckTimer_->enabled(); }
    bool IsVideoPending() const { return static_cast<bool>(videoCallback_); }

    // Interstitials. The draw on the login reply's "IDP" percentage; true without a login model.
    bool CanShowInterstitial();
    bool IsCloseInterstitialReady();
    // Shown when the draw and the readiness of the close placement both pass; otherwise the
    // callback (when given) gets false at once. A shown one calls back true when it closes.
    void TryShowInterstitial(const std::string& placement, Callback callback);
    void ShowCloseInterstitial(Callback callback);
    void ShowTaskInterstitial(Callback callback);
    void ShowGameOverInterstitial(Callback callback);
    void PreloadCloseInterstitial();
    void PreloadTaskInterstitial();
    void PreloadGameOverInterstitial();
    void DoShowInterstitial(const std::string& placement, Callback callback);

    // Sharing of an invitation code and of the PayPal trial card.
    void Share(const std::string& code, bool isWhitelist);
    void SharePayPalTrial();
    void SetShareTextSource(std::function<ShareTexts()> source) {
        shareTextSource_ = std::move(source);
    }
    // Puts a0 for every "{0}" and a1 for every "{1}"; any other brace text stays as it is.
    static std::string FormatShareText(const std::string& text, const std::string& a0,
                                       const std::string& a1);

    // Push requests to the server.
    void SendTestPush(const std::string& type, const std::string& content, const std::string& title,
                      int64_t seconds);
    void SendOncePush(const std::string& type, const std::string& content, const std::string& title,
                      int64_t hours);
    void SendPush(const std::string& type, const std::string& content, const std::string& title,
                  int64_t days, int64_t hours, int64_t minutes, int32_t interval);
    // A null list does nothing.
    void ClearPush(const std::vector<std::string>* types);

    // Sends C2S_adwords with the channel's install referrer when it has one.
    void OnSendAdwords();

  private:
    void AddListener();
    void RemoveListener() { subs_.Clear(); }
    void CreateVideoCheckTimer();
    void CancelVideoCheckTimer();
    void OnVideoCheckTick();
    void RefreshVideoReady();
    void SetVideoCheck(bool on);
    // Takes the pending video callback (if any) and calls it with the result.
    void FinishVideo(bool rewarded);
    LoginModel* FindLoginModel() const;
    void LogNewUserEvent(const char* newUserKey, const char* key);
    void ShareWith(const std::string& text, const std::string& code);
    void SendPushMessage(const std::string& type, const std::string& content,
                         const std::string& title, int64_t start, int64_t end, int32_t interval,
                         const char* logName);

    void OnReportError(const std::any& arg);
    void OnSdkChannel(const std::any& arg);
    void OnLoginBindToken(const std::any& arg);
    void OnInterstitialAdClose(const std::any& arg);
    void OnVideoAdOpen(const std::any& arg);
    void OnVideoAdFailToLoad(const std::any& arg);
    void OnVideoAdRewarded(const std::any& arg);
    void OnVideoAdClosed(const std::any& arg);
    void OnHandlePurchase(const std::any& arg);
    void OnBillingSubscribePurchased(const std::any& arg);
    void OnBillingIapPurchased(const std::any& arg);
    void OnToast(const std::any& arg);

    std::map<std::string, double> starts_;
    Callback interstitialCallback_;
    Callback videoCallback_;
    TimerRecordPtr videoCheckTimer_;
    bool isVideoReady_ = false;
    Callback videoReadyListener_;
    std::function<void(const std::string&, const std::string&)> userStatusReporter_;
    std::function<ShareTexts()> shareTextSource_;
    SubscriptionList subs_;
};

}  // namespace pelorim
