/*
 * Forwards game requests to the current channel and turns the channel's raw callbacks into results
 * for whoever asked. Requests go out through `Ch()`; answers come back as `ChannelRawMsg` posts,
 * which the handlers subscribed in `AddListener` receive. A rewarded video or an interstitial
 * leaves its caller's callback in a member, and a later handler takes it out and calls it. Video
 * readiness is a cached flag kept up to date by the video handlers and a loop timer that runs only
 * while needed. `Init` has to run before any answer can arrive, and `StartUp` before the readiness
 * check can be switched on.
 */
#include "framework/net/channel_mgr.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>

#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/json_util.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/core/random_source.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/protocol/purchase_records.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

namespace {

BaseChannel& Ch() {
    return Channel::Current();
}

double NowMs() {
    TimeMgr* time = TimeMgr::Instance();
    return time->ToUnixMilliseconds(time->GetNow());
}

// The cast drops the fraction, so 1700000000.9 becomes 1700000000.
int64_t NowSeconds() {
    TimeMgr* time = TimeMgr::Instance();
    return static_cast<int64_t>(time->ToUnixSeconds(time->GetNow()));
}

int64_t TodayStartSeconds() {
    TimeMgr* time = TimeMgr::Instance();
    // Flooring to whole days gives 00:00 of the day that `GetNow` reports: 17:42 on 5 March
    // becomes 00:00 on 5 March. `SendPush` counts its offsets from here.
    const DateTime midnight = std::chrono::floor<std::chrono::days>(time->GetNow());
    return static_cast<int64_t>(time->ToUnixSeconds(midnight));
}

// "yyyy/MM/dd HH:mm:ss" of local Unix seconds.
std::string FormatLocal(int64_t seconds) {
    const DateTime dt = TimeMgr::Instance()->ToDateTime(seconds);
    const auto day = std::chrono::floor<std::chrono::days>(dt);
    const std::chrono::year_month_day ymd{day};
    // `dt - day` is the time since midnight, so 3661 seconds split into 01:01:01. The floor
    // removes any fraction, which `hh_mm_ss` would otherwise carry as subseconds.
    const std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::seconds>(dt - day)};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02u/%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

// A key that occurs twice keeps its last value, because each pair is assigned into the same
// object. An empty list still gives an object, not an empty text.
std::string ParamsJson(const ChannelMgr::EventParams& parameters) {
    json::Json tree = json::Json::object();
    for (const auto& [key, value] : parameters) tree[key] = value;
    return JsonUtil::Dump(tree);
}

// The pointer form of `any_cast` gives null for a payload of another type instead of throwing. The
// result points into `arg`, so it must not outlive it.
const std::string* TextArg(const std::any& arg) {
    return std::any_cast<std::string>(&arg);
}

// A payload record of a native callback, re-posted under its game id. A text that is not the
// record is logged and dropped: listeners never see a half-read purchase or account.
template <class Record>
void Repost(const std::any& arg, uint32_t id, const char* what) {
    // A payload that is not a string ends here without a log line; only a string that fails to
    // parse is logged below.
    const std::string* text = TextArg(arg);
    if (!text) return;
    try {
        Record record = JsonUtil::FromJson<Record>(*text);
        // Listeners have to cast the payload to exactly `Record`, since that is the type stored in
        // the `any`. With no dispatcher the parsed record is dropped without a log.
        if (ChannelDispatcher* d = ChannelDispatcher::Instance())
            d->Dispatch(id, std::any(std::move(record)));
    } catch (const JsonError& e) {
        LogUtil::LogErrorFormat("[ChannelMgr]{0}: not a record ({1} characters): {2}", what,
                                text->size(), e.what());
    }
}

}  // namespace

void ChannelMgr::Init() {
    BaseMgr::Init();
    AddListener();
}

void ChannelMgr::StartUp() {
    BaseMgr::StartUp();
    CreateVideoCheckTimer();
}

// The subscriptions and the timer both hold `this`, so they are released before the base class is
// disposed.
void ChannelMgr::Dispose() {
    RemoveListener();
    CancelVideoCheckTimer();
    BaseMgr::Dispose();
}

// Every subscription is collected in `subs_`, so the single `Clear` in `RemoveListener` undoes
// them all. A missing channel or network dispatcher skips just its own group; the toast
// subscription is still made.
void ChannelMgr::AddListener() {
    if (ChannelDispatcher* d = ChannelDispatcher::Instance()) {
        auto on = [&](uint32_t id, void (ChannelMgr::*method)(const std::any&)) {
            subs_ += d->Subscribe(id, Listener<std::any>(this, method));
        };
        on(ChannelRawMsg::ReportError, &ChannelMgr::OnReportError);
        on(ChannelRawMsg::OnSdkChannel, &ChannelMgr::OnSdkChannel);
        on(ChannelRawMsg::OnLoginBindToken, &ChannelMgr::OnLoginBindToken);
        // `OnSendAdwords` takes no argument, being callable directly as well, so it cannot go
        // through `on`; the lambda discards the payload.
        subs_ +=
            d->Subscribe(ChannelRawMsg::SendAdwords,
                         Listener<std::any>(this, [this](const std::any&) { OnSendAdwords(); }));
        on(ChannelRawMsg::OnInterstitialAdClose, &ChannelMgr::OnInterstitialAdClose);
        on(ChannelRawMsg::OnVideoAdOpen, &ChannelMgr::OnVideoAdOpen);
        on(ChannelRawMsg::OnVideoAdFaiToLoaded, &ChannelMgr::OnVideoAdFailToLoad);
        on(ChannelRawMsg::OnVideoAdRewarded, &ChannelMgr::OnVideoAdRewarded);
        on(ChannelRawMsg::OnVideoAdClosed, &ChannelMgr::OnVideoAdClosed);
        // Heard so that their posts are queued; nothing is done with them.
        for (uint32_t id : {ChannelRawMsg::OnVideoAdLoadStart, ChannelRawMsg::OnVideoAdLoaded,
                            ChannelRawMsg::OnVideoAdClick, ChannelRawMsg::OnAdEvent}) {
            subs_ += d->Subscribe(id, Listener<std::any>(this, [](const std::any&) {}));
        }
        on(ChannelRawMsg::OnHandlePurchase, &ChannelMgr::OnHandlePurchase);
        on(ChannelRawMsg::OnBillingSubscribePurchased, &ChannelMgr::OnBillingSubscribePurchased);
        on(ChannelRawMsg::OnBillingIapPurchased, &ChannelMgr::OnBillingIapPurchased);
    }
    subs_ += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::ShowChannelToast, Listener<std::any>(this, &ChannelMgr::OnToast));
    if (WSNetDispatcher* net = WSNetDispatcher::Instance()) {
        subs_ += net->Subscribe(
            "S2C_push", WSNetDispatcher::Handler(this, [](const NetMessage& m) {
                // A null message is logged as an empty text instead of being dereferenced.
                LogUtil::Log("[ChannelMgr]响应推送回调 msg: " + (m ? m->GetJson() : std::string()));
            }));
    }
}

// --- analytics ---------------------------------------------------------------------------------

void ChannelMgr::LogEvent(const std::string& key) {
    Ch().onEvent(key);
}
void ChannelMgr::LogEventParam(const std::string& key, const std::string& value) {
    Ch().onEventParam(key, value);
}
void ChannelMgr::LogEventValue(const std::string& key, int32_t value, bool logFlag) {
    Ch().onEventValue(key, value, logFlag);
}
void ChannelMgr::LogFBEvent(const std::string& key) {
    Ch().onFBEvent(key);
}
void ChannelMgr::LogFBEvent(const std::string& key, double value) {
    Ch().onFBEvent(key, value);
}
void ChannelMgr::LogFBEvent(const std::string& key, const std::string& parameters) {
    Ch().onFBEvent(key, parameters);
}
void ChannelMgr::LogFBEvent(const std::string& key, const EventParams& parameters) {
    // The pairs become JSON text here, so the channel receives the same kind of argument as from
    // the overload that takes a ready-made string.
    Ch().onFBEvent(key, ParamsJson(parameters));
}
void ChannelMgr::LogFBEvent(const std::string& key, double value, const std::string& parameters) {
    Ch().onFBEvent(key, value, parameters);
}
void ChannelMgr::LogFBEvent(const std::string& key, double value, const EventParams& parameters) {
    Ch().onFBEvent(key, value, ParamsJson(parameters));
}

void ChannelMgr::StartTimedEvent(const std::string& key) {
    starts_[key] = NowMs();
}

// With a start at 1000 ms, an end at 4500 ms and a cap of 60000, the channel gets 3500. An end
// without a start reports nothing.
void ChannelMgr::EndTimedEvent(const std::string& key, double cap, bool logFlag) {
    auto it = starts_.find(key);
    if (it == starts_.end()) return;
    const double elapsed = NowMs() - it->second;
    // Erased before the range check, so a rejected measurement is forgotten too and a second end
    // cannot report it. The start time has already been read, as `it` is invalid from here on.
    starts_.erase(it);
    // The elapsed time can be zero or negative when both calls fall on the same instant or the
    // clock was set back in between.
    if (elapsed <= 0 || elapsed > cap) return;
    // A cap above `INT32_MAX` lets larger values through to here, and converting an out-of-range
    // double to `int32_t` is undefined. The `min` makes 3000000000 arrive as 2147483647.
    Ch().onEventValue(key, static_cast<int32_t>(std::min<double>(elapsed, INT32_MAX)), logFlag);
}

void ChannelMgr::CancelTimedEvent(const std::string& key) {
    starts_.erase(key);
}

// The revenue, id and name reach only the core SDK; the channel event carries just the sdk. Type
// "a" with event name "b" is sent as "a_sdk_b".
void ChannelMgr::SendAdEvent(const std::string& sdk, const std::string& type, const std::string& id,
                             const std::string& name, const std::string& eventName,
                             double revenue) {
    CoreSDK::Current().logAd(sdk, type, id, name, eventName, revenue);
    const std::string event = type + "_sdk_" + eventName;
    Ch().onEventParam(event, sdk);
    LogUtil::Log("[ChannelMgr]SendAdEvent:" + event + " | " + sdk);
}

// Reads the stored value instead of taking an argument, so it can be called again at any time, for
// example after a reporter has been installed. Without a reporter the value simply stays stored.
void ChannelMgr::ReportSdkChannel() {
    const std::string channel = PrefsUtil::ReadString(SdkChannelKey);
    if (channel.empty()) return;
    if (userStatusReporter_) userStatusReporter_("sdkChannel", channel);
}

// Gives null when there is no module manager, no such model or a model of another type, so callers
// need just one check.
LoginModel* ChannelMgr::FindLoginModel() const {
    ModuleMgr* modules = ModuleMgr::Existing();
    return modules ? dynamic_cast<LoginModel*>(modules->GetModel(LoginModel::Name)) : nullptr;
}

// Exactly one of the two events is logged, and neither when there is no login model, because the
// user cannot be classed as new or old then.
void ChannelMgr::LogNewUserEvent(const char* newUserKey, const char* key) {
    LoginModel* login = FindLoginModel();
    if (!login) return;
    LogEvent(login->isNewUser ? newUserKey : key);
}

// --- rewarded video ----------------------------------------------------------------------------

void ChannelMgr::ShowVideoAd(Callback callback) {
    ShowVideoAd(AdPlacementNames::RewardVideo, std::move(callback));
}

void ChannelMgr::ShowVideoAd(const std::string& placement, Callback callback) {
    // A video that is not loaded ends the new request at once and starts a load for the next try.
    // This path returns before `FinishVideo`, so an earlier request that is still pending stays
    // untouched.
    if (!Ch().isPreLoadVideoAdSuccess(placement)) {
        Ch().preLoadVideoAd(placement);
        AppFacade::ShowChannelToast(VideoNotLoadedText);
        if (callback) callback(false);
        return;
    }
    // One request at a time: an earlier one that is still waiting ends with false, so each
    // caller hears exactly once.
    FinishVideo(false);
    // The video did not start in time: the player is told, but the request stays pending, so a
    // video that opens late and is watched to the end still rewards.
    AppFacade::ShowGameLoadingUIFor(VideoOverlaySeconds,
                                    [] { AppFacade::ShowChannelToast(VideoFailedText); });
    // Stored only after the older callback has been finished above, and before the channel is
    // asked to show, so the request is already registered when its answers come in.
    videoCallback_ = std::move(callback);
    Ch().showVideoAd(placement, 0);
    LogNewUserEvent("new_user_video_ad_play", "video_ad_play");
}

void ChannelMgr::FinishVideo(bool rewarded) {
    if (!videoCallback_) return;
    // The member is emptied before the call, so a callback that starts another video does not have
    // its new request wiped afterwards. The explicit null is needed because a moved-from
    // `std::function` has an unspecified state.
    Callback callback = std::move(videoCallback_);
    videoCallback_ = nullptr;
    callback(rewarded);
}

void ChannelMgr::PreloadVideoAd() {
    PreloadVideoAd(AdPlacementNames::RewardVideo);
}

void ChannelMgr::PreloadVideoAd(const std::string& placement) {
    Ch().preLoadVideoAd(placement);
}

// Opening decides no result, so the callback stays pending until a reward, a close or a load
// failure arrives.
void ChannelMgr::OnVideoAdOpen(const std::any&) {
    AppFacade::HideGameLoadingUI();
}

void ChannelMgr::OnVideoAdFailToLoad(const std::any&) {
    FinishVideo(false);
    AppFacade::HideGameLoadingUI();
}

// Taking the callback here settles the request: when the close follows the reward, its
// `FinishVideo(false)` finds nothing to call and the caller has heard only true.
void ChannelMgr::OnVideoAdRewarded(const std::any&) {
    FinishVideo(true);
    RefreshVideoReady();
    AppFacade::HideGameLoadingUI();
    LogNewUserEvent("new_user_video_ad_complete", "video_ad_complete");
}

// Gives false only if no reward came first. The readiness is refreshed in either case, since the
// loaded video may have been used up.
void ChannelMgr::OnVideoAdClosed(const std::any&) {
    FinishVideo(false);
    RefreshVideoReady();
    AppFacade::HideGameLoadingUI();
}

// Does nothing if the timer exists already. If no timer service is available the handle stays
// empty, and `SetVideoCheck` then has no effect.
void ChannelMgr::CreateVideoCheckTimer() {
    if (videoCheckTimer_) return;
    Timer* timer = TimerUtil::GetTimer();
    if (!timer) return;
    videoCheckTimer_ =
        timer->AddLoopTimer(VideoCheckSeconds, [this](TimerRecord&) { OnVideoCheckTick(); });
    // Starts switched off; `WatchVideoReady` and `RefreshVideoReady` switch it on when the video
    // is found not ready.
    if (videoCheckTimer_) videoCheckTimer_->SetEnabled(false);
}

// The handle is reset after disposal so that `CreateVideoCheckTimer` can make a new timer later.
void ChannelMgr::CancelVideoCheckTimer() {
    if (!videoCheckTimer_) return;
    videoCheckTimer_->Dispose();
    videoCheckTimer_.reset();
}

void ChannelMgr::SetVideoCheck(bool on) {
    if (videoCheckTimer_ && videoCheckTimer_->enabled() != on) videoCheckTimer_->SetEnabled(on);
}

// Replaces the cached flag with the channel's current answer. If a video is still ready, the
// listener hears nothing, as its state has not changed for the worse; otherwise it is told false,
// and the check and a new load begin.
void ChannelMgr::RefreshVideoReady() {
    isVideoReady_ = Ch().isPreLoadVideoAdSuccess(AdPlacementNames::RewardVideo);
    if (isVideoReady_) return;
    if (videoReadyListener_) videoReadyListener_(false);
    SetVideoCheck(true);
    Ch().preLoadVideoAd(AdPlacementNames::RewardVideo);
}

void ChannelMgr::OnVideoCheckTick() {
    // The check pauses while a video request is pending. The timer is left on, so polling goes on
    // by itself once the request is settled.
    if (videoCallback_) return;
    if (!isVideoReady_) {
        isVideoReady_ = Ch().isPreLoadVideoAdSuccess(AdPlacementNames::RewardVideo);
        if (!isVideoReady_) {
            // Each tick that finds no video asks for a load again. If ticks at 5 and 10 seconds
            // find none and the one at 15 does, there are two further load requests and then one
            // true to the listener.
            Ch().preLoadVideoAd(AdPlacementNames::RewardVideo);
            return;
        }
        // With no listener the timer stays on for one more tick, which finds the flag set and
        // switches it off at the end of this method.
        if (videoReadyListener_) {
            videoReadyListener_(true);
            SetVideoCheck(false);
        }
        return;
    }
    SetVideoCheck(false);
}

// The listener is called before this method returns, with true or false, so it must be ready for
// use when passed in. It replaces any earlier one; an empty one is allowed and just not called.
void ChannelMgr::WatchVideoReady(Callback listener) {
    videoReadyListener_ = std::move(listener);
    // A flag that is already set is answered from the cache without asking the channel.
    if (isVideoReady_) {
        if (videoReadyListener_) videoReadyListener_(true);
        return;
    }
    if (Ch().isPreLoadVideoAdSuccess(AdPlacementNames::RewardVideo)) {
        isVideoReady_ = true;
        if (videoReadyListener_) videoReadyListener_(true);
        return;
    }
    if (videoReadyListener_) videoReadyListener_(false);
    SetVideoCheck(true);
    Ch().preLoadVideoAd(AdPlacementNames::RewardVideo);
}

// Leaves `isVideoReady_` as it is, so a later `WatchVideoReady` can still answer from it.
void ChannelMgr::UnwatchVideoReady() {
    videoReadyListener_ = nullptr;
    SetVideoCheck(false);
}

// --- interstitials -----------------------------------------------------------------------------

bool ChannelMgr::CanShowInterstitial() {
    // No login model allows the advert, but a login model without loaded data leaves `idp` at 0
    // and refuses it.
    LoginModel* login = FindLoginModel();
    if (!login) return true;
    double idp = 0;
    if (login->loginData && login->loginData->basic) idp = login->loginData->basic->IDP;
    const float p = static_cast<float>(idp / 100.0);
    // Zero needs its own exit: the final test is `p >= r`, which a draw of exactly 0 would pass.
    // It also spares the draw.
    if (p == 0) {
        LogUtil::LogFormat("[ChannelMgr]CanShowInterstitial 不显示插屏 IDP:{0} probability:{1}",
                           idp, p);
        return false;
    }
    const float r = RandomSource::Shared().Value();
    LogUtil::LogFormat(
        "[ChannelMgr]CanShowInterstitial probability:{0} randomSeed:{1} 是否显示插屏{2}", p, r,
        r < p);
    // An IDP of 30 gives p = 0.3, so a draw of 0.25 shows the advert and one of 0.31 does not.
    return p >= r;
}

bool ChannelMgr::IsCloseInterstitialReady() {
    return Ch().isPreLoadIntersititialAd(AdPlacementNames::Close);
}

void ChannelMgr::TryShowInterstitial(const std::string& placement, Callback callback) {
    // The draw comes first, so a lost draw never asks the channel for readiness.
    if (CanShowInterstitial() && IsCloseInterstitialReady()) {
        DoShowInterstitial(placement, std::move(callback));
        return;
    }
    if (callback) callback(false);
}

void ChannelMgr::ShowCloseInterstitial(Callback callback) {
    TryShowInterstitial(AdPlacementNames::Close, std::move(callback));
}
void ChannelMgr::ShowTaskInterstitial(Callback callback) {
    TryShowInterstitial(AdPlacementNames::Task, std::move(callback));
}
void ChannelMgr::ShowGameOverInterstitial(Callback callback) {
    TryShowInterstitial(AdPlacementNames::GameOver, std::move(callback));
}
void ChannelMgr::PreloadCloseInterstitial() {
    Ch().preLoadInterstitialAd(AdPlacementNames::Close);
}
void ChannelMgr::PreloadTaskInterstitial() {
    Ch().preLoadInterstitialAd(AdPlacementNames::Task);
}
void ChannelMgr::PreloadGameOverInterstitial() {
    Ch().preLoadInterstitialAd(AdPlacementNames::GameOver);
}

// Makes neither the draw nor the readiness check; those belong to `TryShowInterstitial`. The
// callback is stored before the channel is asked to show, ready for `OnInterstitialAdClose`.
void ChannelMgr::DoShowInterstitial(const std::string& placement, Callback callback) {
    interstitialCallback_ = std::move(callback);
    Ch().showInterstitialAd(placement);
    LogNewUserEvent("new_user_interstitial_ad_show", "interstitial_ad_show");
}

void ChannelMgr::OnInterstitialAdClose(const std::any&) {
    if (!interstitialCallback_) return;
    // Emptied before the call, as in `FinishVideo`, so the callback may itself start another
    // interstitial. A further close event then finds nothing to call.
    Callback callback = std::move(interstitialCallback_);
    interstitialCallback_ = nullptr;
    callback(true);
}

// --- sharing -----------------------------------------------------------------------------------

std::string ChannelMgr::FormatShareText(const std::string& text, const std::string& a0,
                                        const std::string& a1) {
    // A single pass over `text`: inserted values are not scanned again, so a "{1}" inside `a0`
    // stays literal. For example "{0}: {1}" with "P" and "A7" gives "P: A7".
    std::string out;
    out.reserve(text.size() + a0.size() + a1.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound on `i + 2` keeps the look-ahead inside the text, so an unfinished "{0" at the
        // end is copied as plain characters.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' &&
            (text[i + 1] == '0' || text[i + 1] == '1')) {
            out += text[i + 1] == '0' ? a0 : a1;
            // Together with the loop's own increment this skips the three characters of the
            // placeholder.
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

void ChannelMgr::ShareWith(const std::string& text, const std::string& code) {
    // Both links stay empty when the login data, its configuration or a link is missing; the share
    // still goes out with the text and the code.
    std::string more, whatsapp;
    if (LoginModel* login = FindLoginModel()) {
        if (login->loginData && login->loginData->conf && login->loginData->conf->share_links) {
            const auto& links = *login->loginData->conf->share_links;
            more = links.more.value_or("");
            whatsapp = links.whatsapp.value_or("");
        }
    }
    json::Json content = json::Json::object();
    // The code is appended straight after the link with no separator, so a link has to end in a
    // form that can take it.
    content["whatsapp"] = text + whatsapp + code;
    content["more"] = text + more + code;
    Ch().share(JsonUtil::Dump(content));
}

void ChannelMgr::Share(const std::string& code, bool isWhitelist) {
    LogUtil::Log("[ChannelMgr]分享 code:" + code +
                 " isWhitelist:" + (isWhitelist ? "True" : "False"));
    // Without an installed source the texts are empty, and the shared content shrinks to the link
    // and the code.
    const ShareTexts texts = shareTextSource_ ? shareTextSource_() : ShareTexts{};
    const std::string& raw = isWhitelist ? texts.whiteList : texts.blackList;
    // The code is passed twice: once to fill "{1}" in the text and once for `ShareWith` to append
    // to the link.
    ShareWith(FormatShareText(raw, FrameworkAppConfig().AppName, code), code);
    LogNewUserEvent("new_user_share", "share");
}

// Takes the invitation code from the login data instead of from the caller; without that data the
// code is empty and the share is still made. The event is logged for new and old users alike.
void ChannelMgr::SharePayPalTrial() {
    std::string code;
    if (LoginModel* login = FindLoginModel(); login && login->loginData)
        code = login->loginData->invite_code.value_or("");
    LogUtil::Log("[ChannelMgr]PayPal体验卡分享 code:" + code + " ");
    const ShareTexts texts = shareTextSource_ ? shareTextSource_() : ShareTexts{};
    ShareWith(FormatShareText(texts.payPalTrial, FrameworkAppConfig().AppName, code), code);
    LogEvent("paypaltrial_share");
}

// --- push requests -----------------------------------------------------------------------------

void ChannelMgr::SendPushMessage(const std::string& type, const std::string& content,
                                 const std::string& title, int64_t start, int64_t end,
                                 int32_t interval, const char* logName) {
    // "type" and "content" always go out; the others only when they carry something.
    proto::C2S_push message;
    auto& data = *message.data;
    data.type = type;
    data.content = content;
    if (!title.empty()) data.title = title;
    if (start != 0) data.start = start;
    if (interval != 0) data.interval = interval;
    // The end goes out only with a positive interval, since it bounds a repetition; one-time
    // requests carry neither field.
    if (interval > 0) data.end = end;
    message.Send();
    LogUtil::Log(std::string("[ChannelMgr]") + logName + " 推送消息将于：" + FormatLocal(start) +
                 " 开始推送");
}

void ChannelMgr::SendTestPush(const std::string& type, const std::string& content,
                              const std::string& title, int64_t seconds) {
    SendPushMessage(type, content, title, NowSeconds() + seconds, 0, 0, "SendTestPush");
}

void ChannelMgr::SendOncePush(const std::string& type, const std::string& content,
                              const std::string& title, int64_t hours) {
    // Counts from the current moment, unlike `SendPush`: 2 hours is now plus 7200 seconds.
    SendPushMessage(type, content, title, NowSeconds() + hours * 3600, 0, 0, "SendOncePush");
}

void ChannelMgr::SendPush(const std::string& type, const std::string& content,
                          const std::string& title, int64_t days, int64_t hours, int64_t minutes,
                          int32_t interval) {
    const int64_t base = TodayStartSeconds();
    // Days 1, hours 9 and minutes 30 add 86400 + 32400 + 1800 = 120600 seconds to today's
    // midnight, which is 09:30 tomorrow.
    const int64_t start = days * 86400 + hours * 3600 + minutes * 60 + base;
    // A repeating push ends 15 days (15 * 86400 seconds) after today's midnight, not after its own
    // start.
    const int64_t end = interval > 0 ? base + 1296000 : 0;
    SendPushMessage(type, content, title, start, end, interval, "SendPush");
}

void ChannelMgr::ClearPush(const std::vector<std::string>* types) {
    // Only a null pointer stops the request; an empty list is still sent.
    if (!types) return;
    proto::C2S_clear_push message;
    message.data->types = *types;
    message.Send();
    LogUtil::Log("[ChannelMgr]清除推送");
}

// --- other callbacks ---------------------------------------------------------------------------

void ChannelMgr::OnReportError(const std::any& arg) {
    if (const std::string* text = TextArg(arg)) Ch().reportError(*text);
}

void ChannelMgr::OnSdkChannel(const std::any& arg) {
    const std::string* text = TextArg(arg);
    if (!text || text->empty()) return;
    // The lower-case copy serves the comparison only; the value is stored and reported in its
    // original case. An "Organic" answer leaves an earlier stored channel in place.
    std::string lower = *text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "organic") return;
    // Written first, because `ReportSdkChannel` reads the value back from the preferences.
    PrefsUtil::WriteString(SdkChannelKey, *text);
    ReportSdkChannel();
}

void ChannelMgr::OnLoginBindToken(const std::any& arg) {
    Repost<data::FirebaseUserInfo>(arg, ChannelMsg::ChannelUserInfo, "onLoginBindToken");
}
void ChannelMgr::OnHandlePurchase(const std::any& arg) {
    Repost<data::PurchaseData>(arg, ChannelMsg::HandlePurchase, "onHandlePurchase");
}
void ChannelMgr::OnBillingSubscribePurchased(const std::any& arg) {
    Repost<data::PurchaseData>(arg, ChannelMsg::OnBillingSubscribePurchased,
                               "onBillingSubscribePurchased");
}
// This purchase uses a different record type from the two above, so its listeners must cast to
// `IapPurchaseData`.
void ChannelMgr::OnBillingIapPurchased(const std::any& arg) {
    Repost<data::IapPurchaseData>(arg, ChannelMsg::OnBillingIapPurchased, "onBillingIapPurchased");
}

void ChannelMgr::OnToast(const std::any& arg) {
    if (const std::string* text = TextArg(arg)) Ch().toast(*text);
}

void ChannelMgr::OnSendAdwords() {
    const std::string referrer = Ch().getAdWords();
    // Without a referrer nothing is sent or logged.
    if (referrer.empty()) return;
    proto::C2S_adwords message;
    message.data.emplace().referrer = referrer;
    WSNetMgr::Instance()->Send(message);
    LogUtil::Log("[ChannelMgr]OnSendAdwords adwords:" + referrer);
}

}  // namespace pelorim
