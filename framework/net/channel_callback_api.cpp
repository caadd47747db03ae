/*
 * Turns text callbacks, named by a method string, into typed messages on the channel dispatcher.
 * Receive looks the name up in a table and calls the handler, which parses or copies the argument,
 * usually logs it and hands it to Post through Text, SecretText or directly. InitCallBack has to
 * come first, because it supplies the dispatcher and the network state that the handlers read.
 * Under the channel name "Base" no outside network callback is relied on: Update polls the
 * engine's reachability and feeds changes into the same networkStatusChanged handler.
 */
#include "framework/net/channel_callback_api.h"

#include <cctype>
#include <charconv>
#include <exception>
#include <string>

#include "engine/application.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/net_const.h"

namespace pelorim {

namespace {

// Counted in frames, not time: at 60 frames a second the poll in Update runs four times a second,
// at 30 twice.
constexpr int64_t kReachabilityCheckFrames = 15;

// Returns a view into the caller's text, so the result lives only as long as that text. The casts
// to unsigned char matter because std::isspace is undefined for negative values, which the bytes
// of UTF-8 text can be where char is signed.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Lowers only `a`, so `b` has to be in lower case already: "TRUE" matches "true", but nothing
// matches "True" passed as `b`.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

}  // namespace

// Accepts true and false in any letter case with blanks around them, so " True " gives true. Other
// text, including "1" and the empty string, gives no value, which lets callers tell a bad argument
// from a real false.
std::optional<bool> ChannelCallBackApi::ParseBool(std::string_view text) {
    text = Trim(text);
    if (EqualsIgnoreCase(text, "true")) return true;
    if (EqualsIgnoreCase(text, "false")) return false;
    return std::nullopt;
}

std::optional<int32_t> ChannelCallBackApi::ParseInt(std::string_view text) {
    text = Trim(text);
    // std::from_chars takes a leading minus but not a plus, so the plus is removed first and "+7"
    // reads as 7.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text, so "12a" is rejected rather than read as 12; the error
    // code covers text without digits and values outside 32 bits, such as "2147483648".
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void ChannelCallBackApi::InitCallBack(const std::string& channelDefine) {
    channelDefine_ = channelDefine;
    dispatcher_ = ChannelDispatcher::Instance();
    netConst_ = &NetConst();
    // Other channel names leave netState_ unset here, so Update does nothing for them and network
    // changes have to arrive through Receive.
    if (channelDefine_ != "Base") return;
    const auto now = engine::Application::internetReachability();
    // The state starts from the current reachability before the handler is attached, so creating
    // it reports nothing.
    netState_.emplace(now);
    netState_->SetOnValueChanged(
        [this](const engine::NetworkReachability& o, const engine::NetworkReachability& n) {
            OnEngineNetChange(o, n);
        });
    netState_->SetValue(now);
}

// Polls on frames whose number is a multiple of the interval (15, 30, 45), so a change can go
// unseen for up to 14 frames, and a drop that recovers between two polls is missed.
void ChannelCallBackApi::Update() {
    if (channelDefine_ != "Base" || !netState_) return;
    if (engine::Time::frameCount() % kReachabilityCheckFrames == 0)
        netState_->SetValue(engine::Application::internetReachability());
}

// Passes the change on as the text a native caller would send, so both sources share one path.
// Only NotReachable becomes "false"; the old value is not looked at, so a change between two
// reachable kinds reports connected again.
void ChannelCallBackApi::OnEngineNetChange(engine::NetworkReachability,
                                           engine::NetworkReachability newValue) {
    networkStatusChanged(newValue == engine::NetworkReachability::NotReachable ? "false" : "true");
}

void ChannelCallBackApi::Post(uint32_t id, std::any payload) {
    // Posting must never throw into the native caller; the queue only fails on exhausted memory.
    try {
        // With no dispatcher the message is dropped without a log line.
        if (dispatcher_ != nullptr) dispatcher_->Dispatch(id, std::move(payload));
    } catch (const std::exception& e) {
        LogUtil::LogErrorFormat("[ChannelCB]Post {0} failed: {1}", id, e.what());
    }
}

// An empty prefix turns logging off. The argument is copied into a std::string because the view
// may not outlive the call while the message waits; listeners must therefore cast the payload to
// std::string, not to std::string_view.
void ChannelCallBackApi::Text(uint32_t id, std::string_view prefix, std::string_view arg) {
    if (!prefix.empty()) LogUtil::Log(std::string(prefix) + std::string(arg));
    Post(id, std::any(std::string(arg)));
}

void ChannelCallBackApi::SecretText(uint32_t id, std::string_view prefix, std::string_view arg) {
    // Phone numbers, sign-in tokens and purchase records are personal or secret: the log keeps
    // only their length, the listeners get the text itself.
    LogUtil::Log(std::string(prefix) + "[redacted, " + std::to_string(arg.size()) + " chars]");
    // The payload has the same std::string type as in Text, so listeners need not know which of
    // the two posted it.
    Post(id, std::any(std::string(arg)));
}

// Writes the argument out in full, so use it only for callbacks whose text may appear in the log.
// Returning nothing lets a void handler log and leave in one statement.
void ChannelCallBackApi::Malformed(std::string_view callback, std::string_view arg) {
    LogUtil::LogErrorFormat("[ChannelCB]{0}: malformed argument \"{1}\", dropped", callback, arg);
}

// The result says whether the name was known, not whether the argument was good: "shareSuccess"
// with "maybe" returns true although the handler drops it and posts nothing.
bool ChannelCallBackApi::Receive(std::string_view method, std::string_view a) {
    struct Route {
        std::string_view name;
        void (ChannelCallBackApi::*fn)(std::string_view);
    };
    // Names are compared exactly, letter case included, so the spellings here, odd ones too, are
    // the contract with the caller. A new handler of this signature can be reached through Receive
    // only once it has a row here.
    static constexpr Route kRoutes[] = {
        {"networkStatusChanged", &ChannelCallBackApi::networkStatusChanged},
        {"onSdkChannel", &ChannelCallBackApi::onSdkChannel},
        {"onAccountKitMobile", &ChannelCallBackApi::onAccountKitMobile},
        {"onLoginBindToken", &ChannelCallBackApi::onLoginBindToken},
        {"onAndroidLifecycleListener", &ChannelCallBackApi::onAndroidLifecycleListener},
        {"shareSuccess", &ChannelCallBackApi::shareSuccess},
        {"onFirebaseToken", &ChannelCallBackApi::onFirebaseToken},
        {"updatePersonInfo", &ChannelCallBackApi::updatePersonInfo},
        {"updateAppLists", &ChannelCallBackApi::updateAppLists},
        {"onInterstitialAdLoadStart", &ChannelCallBackApi::onInterstitialAdLoadStart},
        {"onInterstitialAdLoaded", &ChannelCallBackApi::onInterstitialAdLoaded},
        {"onInterstitialAdFailedToLoad", &ChannelCallBackApi::onInterstitialAdFailedToLoad},
        {"onInterstitialAdOpen", &ChannelCallBackApi::onInterstitialAdOpen},
        {"onInterstitialAdClick", &ChannelCallBackApi::onInterstitialAdClick},
        {"onInterstitialAdClose", &ChannelCallBackApi::onInterstitialAdClose},
        {"onVideoAdLoadStart", &ChannelCallBackApi::onVideoAdLoadStart},
        {"onVideoAdLoaded", &ChannelCallBackApi::onVideoAdLoaded},
        {"onVideoAdFaiToLoaded", &ChannelCallBackApi::onVideoAdFaiToLoaded},
        {"onVideoAdOpen", &ChannelCallBackApi::onVideoAdOpen},
        {"onVideoAdClick", &ChannelCallBackApi::onVideoAdClick},
        {"onVideoAdRewarded", &ChannelCallBackApi::onVideoAdRewarded},
        {"onVideoAdClosed", &ChannelCallBackApi::onVideoAdClosed},
        {"onAdEvent", &ChannelCallBackApi::onAdEvent},
        {"onHandlePurchase", &ChannelCallBackApi::onHandlePurchase},
        {"onBillingPurchasesResult", &ChannelCallBackApi::onBillingPurchasesResult},
        {"onBillingSubscribePurchased", &ChannelCallBackApi::onBillingSubscribePurchased},
        {"onBillingIapPurchased", &ChannelCallBackApi::onBillingIapPurchased},
    };
    // Handled apart from the table because sendAdwords takes no argument and does not fit the
    // route's function type; the argument passed in is ignored.
    if (method == "sendAdwords") {
        sendAdwords();
        return true;
    }
    for (const Route& r : kRoutes) {
        if (r.name == method) {
            (this->*r.fn)(a);
            return true;
        }
    }
    LogUtil::LogErrorFormat("[ChannelCB]Unknown callback {0}, dropped", method);
    return false;
}

void ChannelCallBackApi::networkStatusChanged(std::string_view param) {
    const auto connected = ParseBool(param);
    if (!connected) return Malformed("networkStatusChanged", param);
    LogUtil::Log(std::string("[ChannelCB]响应网络连接状态变化:") +
                 (*connected ? "已连接" : "已断开"));
    // The parameter picks which message is sent, while the bool payload comes from asking
    // netConst_ at this moment, so the two are separate answers. Without netConst_ the payload is
    // false.
    const bool available = netConst_ != nullptr && netConst_->IsNetAvailable();
    Post(*connected ? ChannelRawMsg::NetworkConnected : ChannelRawMsg::NetworkDisconnected,
         std::any(available));
}

void ChannelCallBackApi::onSdkChannel(std::string_view s) {
    Text(ChannelRawMsg::OnSdkChannel, "[ChannelCB]响应SDK渠道回调 sdkChannel: ", s);
}
void ChannelCallBackApi::onAccountKitMobile(std::string_view s) {
    SecretText(ChannelRawMsg::OnAccountKitMobile, "[ChannelCB]响应验证手机号 mobile: ", s);
}
void ChannelCallBackApi::onLoginBindToken(std::string_view s) {
    SecretText(ChannelRawMsg::OnLoginBindToken, "[ChannelCB]响应登入后绑定Token info: ", s);
}
// Does nothing, but its row in the table keeps Receive from logging the callback as unknown.
void ChannelCallBackApi::onAndroidLifecycleListener(std::string_view) {}

void ChannelCallBackApi::shareSuccess(std::string_view s) {
    const auto ok = ParseBool(s);
    if (!ok) return Malformed("shareSuccess", s);
    LogUtil::Log(std::string("[ChannelCB]响应是否分享成功 isSuccess:") + (*ok ? "True" : "False"));
    // The payload is a bool, and a failed share is posted under the same id with false, so
    // listeners have to check the value.
    Post(ChannelRawMsg::ShareSuccess, std::any(*ok));
}

void ChannelCallBackApi::onFirebaseToken(std::string_view s) {
    LogUtil::Log("[ChannelCB]响应FirebaseToken s:" + std::string(s));
}
void ChannelCallBackApi::updatePersonInfo(std::string_view s) {
    LogUtil::Log("[ChannelCB]响应更新用户信息 s:" + std::string(s));
}
void ChannelCallBackApi::updateAppLists(std::string_view s) {
    LogUtil::Log("[ChannelCB]响应更新应用列表 s:" + std::string(s));
}
void ChannelCallBackApi::sendAdwords() {
    LogUtil::Log("[ChannelCB]响应发送Adwords");
    // The payload is an empty std::any, so a listener that casts it to a type finds no value.
    Post(ChannelRawMsg::SendAdwords, std::any());
}
// The advert handlers from here to onVideoAdClosed differ only in message id and log prefix; each
// forwards its text unchanged and keeps no advert state, so the order of events is whatever the
// caller sends.
void ChannelCallBackApi::onInterstitialAdLoadStart(std::string_view s) {
    Text(ChannelRawMsg::OnInterstitialAdLoadStart, "[ChannelCB]响应插屏广告开始加载 sdk:", s);
}
void ChannelCallBackApi::onInterstitialAdLoaded(std::string_view s) {
    Text(ChannelRawMsg::OnInterstitialAdLoaded, "[ChannelCB]响应插屏广告开始成功 sdk:", s);
}
void ChannelCallBackApi::onInterstitialAdFailedToLoad(std::string_view s) {
    Text(ChannelRawMsg::OnInterstitialAdFailedToLoad, "[ChannelCB]响应插屏广告加载失败 sdk:", s);
}
void ChannelCallBackApi::onInterstitialAdOpen(std::string_view s) {
    Text(ChannelRawMsg::OnInterstitialAdOpen, "[ChannelCB]响应插屏广告展示 sdk:", s);
}
void ChannelCallBackApi::onInterstitialAdClick(std::string_view s) {
    Text(ChannelRawMsg::OnInterstitialAdClick, "[ChannelCB]响应插屏广告点击 sdk:", s);
}
void ChannelCallBackApi::onInterstitialAdClose(std::string_view s) {
    Text(ChannelRawMsg::OnInterstitialAdClose, "[ChannelCB]响应插屏广告结束 sdk:", s);
}
void ChannelCallBackApi::onVideoAdLoadStart(std::string_view s) {
    Text(ChannelRawMsg::OnVideoAdLoadStart, "[ChannelCB]响应视频广告开始加载 sdk:", s);
}
void ChannelCallBackApi::onVideoAdLoaded(std::string_view s) {
    Text(ChannelRawMsg::OnVideoAdLoaded, "[ChannelCB]响应视频广告加载成功 sdk:", s);
}
void ChannelCallBackApi::onVideoAdFaiToLoaded(std::string_view s) {
    Text(ChannelRawMsg::OnVideoAdFaiToLoaded, "[ChannelCB]响应视频广告加载失败 sdk:", s);
}
void ChannelCallBackApi::onVideoAdOpen(std::string_view s) {
    Text(ChannelRawMsg::OnVideoAdOpen, "[ChannelCB]响应开始播放视频广告 sdk:", s);
}
void ChannelCallBackApi::onVideoAdClick(std::string_view s) {
    Text(ChannelRawMsg::OnVideoAdClick, "[ChannelCB]响应点击了视频广告 sdk:", s);
}
void ChannelCallBackApi::onVideoAdRewarded(std::string_view s) {
    Text(ChannelRawMsg::OnVideoAdRewarded, "[ChannelCB]响应视频广告看完得到奖励 sdk:", s);
}
void ChannelCallBackApi::onVideoAdClosed(std::string_view s) {
    Text(ChannelRawMsg::OnVideoAdClosed, "[ChannelCB]响应视频广告关闭 sdk:", s);
}
void ChannelCallBackApi::onAdEvent(std::string_view s) {
    // The empty prefix keeps this event out of the log; it is still posted.
    Text(ChannelRawMsg::OnAdEvent, "", s);
}
// The purchase text is posted as it came, without parsing or checking, so that work falls to the
// listeners.
void ChannelCallBackApi::onHandlePurchase(std::string_view s) {
    SecretText(ChannelRawMsg::OnHandlePurchase,
               "[ChannelCB]订阅回调 onHandlePurchase originalJson:", s);
}

void ChannelCallBackApi::onBillingPurchasesResult(std::string_view s) {
    // Logged before parsing, so the raw text is on record even when it is dropped.
    LogUtil::Log("[ChannelCB]IAP结果回调 onBillingPurchasesResult:" + std::string(s));
    const auto code = ParseInt(s);
    if (!code) return Malformed("onBillingPurchasesResult", s);
    // Listeners get an int32_t, not text: "0" is posted as the number 0, while "OK" is reported as
    // malformed and not posted.
    Post(ChannelRawMsg::OnBillingPurchasesResult, std::any(*code));
}

void ChannelCallBackApi::onBillingSubscribePurchased(std::string_view s) {
    SecretText(ChannelRawMsg::OnBillingSubscribePurchased,
               "[ChannelCB]订阅回调 onBillingSubscribePurchased originalJson:", s);
}
void ChannelCallBackApi::onBillingIapPurchased(std::string_view s) {
    SecretText(ChannelRawMsg::OnBillingIapPurchased,
               "[ChannelCB]内购回调 onBillingIapPurchased:", s);
}

}  // namespace pelorim
