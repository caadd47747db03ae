/*
 * Connects the game to PlessorApi: it registers the advert and purchase listeners, and turns the
 * bridge's answers into channel callbacks, ad events, a stored payment item list and local consume
 * confirmations. InitSDK sets the listeners and starts the init; a successful Login then fetches
 * the item list, which StartPayment by id depends on. Purchased items come back through the
 * unconsumed-item listener or through a fetch, and both ways end in BatchConsumePurchase. The
 * functions are static and share one SdkState per engine.
 */
#include "game/platform/talvero_sdk.h"

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "framework/app/app_facade.h"
#include "framework/components/audio_mgr.h"
#include "framework/core/engine_state.h"
#include "framework/core/json_util.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/channel_callback_api.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/platform/interstitial_ctrl.h"
#include "game/platform/plessor_platform.h"

namespace pelorim {

namespace {

// The item list is empty until a fetch succeeds. The interstitial placement can be changed through
// its setter, while the video placement is a constant of the class. The order serial only grows,
// by one for each NextOrderId call.
struct SdkState {
    bool isInitialized = false;
    std::vector<PlessorSDKPaymentItemDetails> paymentItemDetails;
    std::string interstitialPlacement = "wheel";
    uint64_t orderSerial = 0;
};

SdkState& Sdk() {
    return PerEngine<SdkState>();
}

PlessorApi& Api() {
    return PlessorApi::Instance();
}

// The unqualified to_json call is resolved by argument-dependent lookup, so a record type used
// here needs a to_json overload in its own namespace.
template <class T>
std::string JsonOf(const T& record) {
    json::Json tree;
    to_json(tree, record);
    return JsonUtil::Dump(tree);
}

// Each record is followed by a newline, the last one too; an empty list gives an empty string.
template <class T>
std::string JsonLines(const std::vector<T>& items) {
    std::string text;
    for (const auto& item : items) text += JsonOf(item) + "\n";
    return text;
}

// The channel's receiver of native callbacks; when none is bound the callback is posted on the
// channel dispatcher directly, under the id the receiver would post.
void Callback(void (ChannelCallBackApi::*method)(std::string_view), uint32_t id,
              const std::string& placement) {
    // `method` and `id` must name the same event, because the first is used when a receiver is
    // bound and the second only when none is. With neither a receiver nor a dispatcher the event
    // is dropped.
    if (ChannelCallBackApi* api = Channel::CallBackApi()) {
        (api->*method)(placement);
        return;
    }
    // The payload is wrapped as a std::string, so a subscriber has to any_cast to exactly that
    // type.
    if (ChannelDispatcher* d = ChannelDispatcher::Instance()) d->Dispatch(id, std::any(placement));
}

void SetMusicVolume(float volume) {
    if (AudioMgr* audio = AudioMgr::Instance()) audio->SetBgmVolume(volume);
}

// Holds the reward back until the video closes: completion only sets a flag, and the close turns
// it into the rewarded callback. Started, completed, closed gives the channel open, rewarded,
// closed; without the completion it gets open, closed.
class VideoListener final : public IPlessorRewardedVideoListener {
  public:
    void onRewardedVideoStarted(const std::string& placement, const PlessorAdInfo&) override {
        // Clears a completion left by an earlier video whose close never arrived, so that it
        // cannot reward this one.
        rewarded_ = false;
        LogUtil::Log("[TalveroSDK]VideoListener: show reward start " + placement);
        Callback(&ChannelCallBackApi::onVideoAdOpen, ChannelRawMsg::OnVideoAdOpen, placement);
        ChannelMgr::Instance()->SendAdEvent(TalveroSDK::networkName, "video", "", placement,
                                            "impression", 0);
    }
    void onRewardedVideoPlaybackError(const std::string& placement, int32_t code,
                                      const std::string& message) override {
        LogUtil::LogFormat("[TalveroSDK]VideoListener: show reward error {0} {1} {2}", placement,
                           code, message);
        // A playback error goes out as the failed-to-load event, so the channel's listeners hear
        // both kinds of failure alike. No ad event is sent for it.
        Callback(&ChannelCallBackApi::onVideoAdFaiToLoaded, ChannelRawMsg::OnVideoAdFaiToLoaded,
                 placement);
    }
    void onRewardedVideoClicked(const std::string& placement, const PlessorAdInfo&) override {
        LogUtil::Log("[TalveroSDK]VideoListener: show reward click " + placement);
        Callback(&ChannelCallBackApi::onVideoAdClick, ChannelRawMsg::OnVideoAdClick, placement);
        ChannelMgr::Instance()->SendAdEvent(TalveroSDK::networkName, "video", "", placement,
                                            "click", 0);
    }
    void onRewardedVideoCompleted(const std::string& placement, const PlessorAdInfo&) override {
        rewarded_ = true;
        LogUtil::Log("[TalveroSDK]VideoListener: show reward complete " + placement);
    }
    void onRewardedVideoClosed(const std::string& placement, const PlessorAdInfo&) override {
        // The reward is sent before the close, so listeners of the close already know the outcome.
        // Clearing the flag afterwards keeps a repeated close from rewarding twice.
        if (rewarded_)
            Callback(&ChannelCallBackApi::onVideoAdRewarded, ChannelRawMsg::OnVideoAdRewarded,
                     placement);
        rewarded_ = false;
        LogUtil::Log("[TalveroSDK]VideoListener: show reward close " + placement);
        Callback(&ChannelCallBackApi::onVideoAdClosed, ChannelRawMsg::OnVideoAdClosed, placement);
    }

  private:
    bool rewarded_ = false;
};

// Mutes the music while an interstitial is up and reports its events. Showing and clicking are
// told to InterstitialCtrl directly, but the dismissal travels only through the channel callback;
// adding a direct call there would report it twice.
class InterListener final : public IPlessorInterstitialListener {
  public:
    void onInterstitialShown(const std::string& placement, const PlessorAdInfo&) override {
        LogUtil::Log("[TalveroSDK]InterListener: show Interstitial with " + placement);
        ChannelMgr::Instance()->SendAdEvent(TalveroSDK::networkName, "interstitial", "", placement,
                                            "impression", 0);
        if (InterstitialCtrl* ctrl = InterstitialCtrl::Instance()) ctrl->OnInterstitialOpen();
        SetMusicVolume(0);
    }
    void onInterstitialClicked(const std::string& placement, const PlessorAdInfo&) override {
        LogUtil::Log("[TalveroSDK]InterListener: Interstitial click " + placement);
        ChannelMgr::Instance()->SendAdEvent(TalveroSDK::networkName, "interstitial", "", placement,
                                            "click", 0);
        if (InterstitialCtrl* ctrl = InterstitialCtrl::Instance()) ctrl->OnInterstitialClick();
    }
    void onInterstitialDismissed(const std::string& placement, const PlessorAdInfo&) override {
        LogUtil::Log("[TalveroSDK]InterListener: Interstitial dismiss " + placement);
        AudioMgr* audio = AudioMgr::Instance();
        // The volume comes from the player's music setting at the moment of dismissal, not from
        // the level before the advert: music on gives 1.0, music off stays at 0.
        SetMusicVolume(audio && audio->IsOpenBGM() ? 1.0f : 0.0f);
        // Reaches the interstitial policy and the ad facade's callback through the dispatcher,
        // so one dismissal counts once.
        Callback(&ChannelCallBackApi::onInterstitialAdClose, ChannelRawMsg::OnInterstitialAdClose,
                 placement);
    }
};

}  // namespace

bool TalveroSDK::IsInitialized() {
    return Sdk().isInitialized;
}
const std::vector<PlessorSDKPaymentItemDetails>& TalveroSDK::PaymentItemDetails() {
    return Sdk().paymentItemDetails;
}
const std::string& TalveroSDK::InterstitialPlacement() {
    return Sdk().interstitialPlacement;
}
// HasInterstitial and ShowInterstitialAd read the placement on each call, so a change takes effect
// from the next one.
void TalveroSDK::SetInterstitialPlacement(std::string placement) {
    Sdk().interstitialPlacement = std::move(placement);
}

void TalveroSDK::InitSDK() {
    LogUtil::Log("[TalveroSDK]InitSDK");
    // The listeners are registered before Init, so that whatever the bridge reports from the init
    // onward finds them in place.
    SetUnconsumedItemUpdatedListener();
    Api().setRewardedVideoListener(std::make_shared<VideoListener>());
    Api().setInterstitialAdListener(std::make_shared<InterListener>());
    Init();
}

// The initialized flag turns true only in the success callback, not when this returns. A failure
// sets it to false, which lets TalveroSDKCtrl try again on a later switch to stage 0.
void TalveroSDK::Init() {
    Api().init(
        std::optional<std::string>(sdkVersion),
        [](const InitSuccessResult& result) {
            LogUtil::LogFormat("[TalveroSDK]init success: {0}", JsonOf(result));
            Sdk().isInitialized = true;
        },
        [](const PlessorSDKError& error) {
            LogUtil::LogErrorFormat("[TalveroSDK]init failed: {0}", error.ToString());
            Sdk().isInitialized = false;
        });
}

// Common end of the listener and the fetch. `none` is the log line for an empty list, worded by
// the caller so that the log shows which of the two found nothing.
void TalveroSDK::OnUnconsumed(const std::vector<PlessorSDKPurchasedItem>& items, const char* none) {
    if (items.empty()) {
        LogUtil::Log(none);
        return;
    }
    BatchConsumePurchase(items);
}

void TalveroSDK::SetUnconsumedItemUpdatedListener() {
    Api().setUnconsumedItemUpdatedListener([](const std::vector<PlessorSDKPurchasedItem>& items) {
        OnUnconsumed(items,
                     "[TalveroSDK]监听已购回调 SetUnconsumedItemUpdatedListener: none Unconsumed "
                     "Purchased Items");
    });
}

void TalveroSDK::Login() {
    Api().login(
        [](const LoginSuccessResult& result) {
            // The account only: the session token stays out of the log.
            LogUtil::LogFormat("[TalveroSDK]login success: {0}", result.accessToken.accountID);
            // These fetches wait for the login to succeed. The first fills the list that
            // StartPayment searches; the other two make the same bridge query, one for the log and
            // one to consume.
            FetchPaymentItemDetails();
            FetchAllPurchasedItems();
            FetchUnconsumedPurchasedItems();
        },
        [](const PlessorSDKError& error) {
            LogUtil::LogErrorFormat("[TalveroSDK]login failed: {0}", error.ToString());
        });
}

void TalveroSDK::LinkWithGameCenter() {
    Api().linkWithGameCenter(
        [](const PlessorSDKLinkWithGameCenterResult& result) {
            LogUtil::LogFormat("[TalveroSDK]linkGameCenter success: {0}", JsonOf(result));
        },
        [](const PlessorSDKError& error) {
            LogUtil::LogErrorFormat("[TalveroSDK]linkGameCenter failed: {0}", error.ToString());
        });
}

std::optional<PlessorSdkAccessToken> TalveroSDK::GetAccessToken() {
    return Api().currentAccessToken();
}

void TalveroSDK::FetchPaymentItemDetails() {
    Api().fetchPaymentItemDetails(
        [](const std::vector<PlessorSDKPaymentItemDetails>& items) {
            std::string text;
            for (const auto& item : items) text += item.ToString() + "\n";
            LogUtil::LogFormat(
                "[TalveroSDK]FetchPaymentItemDetails: fetchPaymentItemDetails success: {0}", text);
            // Replaces the whole list. A failed fetch leaves the former list as it was, so its
            // items can still be bought.
            Sdk().paymentItemDetails = items;
        },
        [](const PlessorSDKError& error) {
            LogUtil::LogErrorFormat(
                "[TalveroSDK]FetchPaymentItemDetails: fetchPaymentItemDetails failed: {0}",
                error.ToString());
        });
}

void TalveroSDK::FetchAllPurchasedItems() {
    Api().fetchUnconsumedPurchasedItems(
        [](const std::vector<PlessorSDKPurchasedItem>& items) {
            if (items.empty()) {
                LogUtil::Log(
                    "[TalveroSDK]主动拉取所有已购商品 FetchAllPurchasedItems: none Unconsumed "
                    "Purchased Items");
                return;
            }
            LogUtil::LogFormat("[TalveroSDK]主动拉取所有已购商品 FetchAllPurchasedItems: {0}",
                               JsonLines(items));
        },
        nullptr);
}

void TalveroSDK::FetchUnconsumedPurchasedItems() {
    Api().fetchUnconsumedPurchasedItems(
        [](const std::vector<PlessorSDKPurchasedItem>& items) {
            OnUnconsumed(items,
                         "[TalveroSDK]主动拉取未消耗商品 FetchUnconsumedPurchasedItems: none "
                         "Unconsumed Purchased Items");
        },
        nullptr);
}

void TalveroSDK::BatchConsumePurchase(const std::vector<PlessorSDKPurchasedItem>& items) {
    LogUtil::Log("[TalveroSDK]BatchConsumePurchase: find uncomsuesItems");
    // The online state is read once, before the loop, so a batch is either attempted from its
    // first item or left untouched.
    if (!OnlineState().IsOnline()) {
        LogUtil::LogError(
            "[TalveroSDK]BatchConsumePurchase Fail: AppGlobal.IsLoginSucceed is False");
        return;
    }
    for (const auto& item : items) ConsumeAndGive(item);
}

// The consume call is keyed by the order id, which stands for one purchase, while the confirmation
// carries the item id. Two purchases of the same item are therefore consumed under two different
// order ids.
void TalveroSDK::ConsumeAndGive(const PlessorSDKPurchasedItem& item) {
    LogUtil::Log(
        "[TalveroSDK]SetUnconsumedItemUpdatedListener: will add item to player's package, "
        "sdkOrderID: " +
        item.sdkOrderID);
    GiveItem(item.itemID);
    Api().consumePurchase(item.sdkOrderID);
    OnPaymentSucceeded(item);
}

// Writes the log line and changes nothing in the player's goods, despite its wording.
void TalveroSDK::GiveItem(const std::string& itemId) {
    LogUtil::Log("[TalveroSDK]GiveItem: add item to player's package " + itemId);
}

// Sends one confirmation per purchased item with a count of 1, so two purchases of the same item
// give two messages, not one with a count of 2. Without a WSNetMgr the message is not delivered,
// though the event has been logged.
void TalveroSDK::OnPaymentSucceeded(const PlessorSDKPurchasedItem& item) {
    ChannelMgr::Instance()->LogEventParam("IAP_succeed", item.itemID);
    // The consume confirmed on the device, as the server would confirm one.
    auto consumed = std::make_shared<proto::S2C_consume_IAP_item>();
    // `data` is an optional part of the message, so it has to be created before its fields can be
    // set.
    auto& data = consumed->data.emplace();
    data.productId = item.itemID;
    data.count = 1;
    data.status = 0;
    if (WSNetMgr* net = WSNetMgr::Instance()) net->DispatchLocal(std::move(consumed));
}

// Shared by an unknown item id and by a payment the bridge rejects, so the player sees the same
// toast for both.
void TalveroSDK::OnPaymentFailed(const std::string& itemId) {
    ChannelMgr::Instance()->LogEventParam("IAP_err", itemId);
    AppFacade::ShowChannelToast(PaymentFailedText);
}

// Looks up the full record by item id, since the payment is started from a record; the first match
// wins. Nothing reaches the bridge when the id is not in the list.
void TalveroSDK::StartPayment(const std::string& skuId) {
    for (const auto& details : Sdk().paymentItemDetails) {
        if (details.itemID == skuId) {
            StartPayment(details);
            return;
        }
    }
    LogUtil::LogErrorFormat("[TalveroSDK]StartPayment: I don't have that id {0}", skuId);
    OnPaymentFailed(skuId);
}

std::string TalveroSDK::NextOrderId() {
    using namespace std::chrono;
    // 0001-01-01 to 1970-01-01 in seconds.
    constexpr int64_t kEpochOffsetSeconds = 62135596800;
    const DateTime now = TimeMgr::Instance()->GetNow();
    const int64_t micros = duration_cast<microseconds>(now.time_since_epoch()).count();
    // A microsecond is 10 ticks, so the microseconds are moved to the year-1 origin and multiplied
    // by 10. At 1970-01-01 00:00:00 the result is 621355968000000000, and the first id of the run
    // would be "621355968000000000-1". The values need 64 bits.
    const int64_t ticks = (micros + kEpochOffsetSeconds * 1000000) * 10;
    return std::to_string(ticks) + "-" + std::to_string(++Sdk().orderSerial);
}

void TalveroSDK::StartPayment(const PlessorSDKPaymentItemDetails& details) {
    LogUtil::Log("[TalveroSDK]发起支付接口 StartPayment: call startPayment with " + details.itemID);
    const std::string cpOrderID = NextOrderId();
    // Stays empty when the module manager, the login model, its data or the invite code is absent;
    // the payment is still started.
    std::string name;
    if (ModuleMgr* modules = ModuleMgr::Existing()) {
        auto* login = dynamic_cast<LoginModel*>(modules->GetModel(LoginModel::Name));
        if (login && login->loginData) name = login->loginData->invite_code.value_or("");
    }
    PlessorSDKStartPaymentInfo info(details.itemID, cpOrderID, name, name, "world", "1");
    // The callbacks keep copies because `details` can refer into the stored item list, which a
    // later fetch replaces while the payment is still open.
    const std::string itemId = details.itemID;
    Api().startPayment(
        info,
        [itemId, cpOrderID](const PlessorSDKPaymentInfo&) {
            // A successful submit is only logged. The purchase is confirmed to the game later,
            // when the item turns up among the unconsumed ones.
            LogUtil::Log("[TalveroSDK]StartPayment: payment have submit success " + itemId + " " +
                         cpOrderID);
        },
        [itemId](const PlessorSDKPaymentInfo& paymentInfo, const PlessorSDKError& error) {
            // The bridge's record may carry no item id; the id the payment was started with then
            // takes its place, so "IAP_err" still names the item.
            OnPaymentFailed(paymentInfo.itemID.empty() ? itemId : paymentInfo.itemID);
            LogUtil::LogErrorFormat("[TalveroSDK]StartPayment: payment failed {0}",
                                    error.ToString());
        });
}

bool TalveroSDK::HasInterstitial() {
    const bool has = Api().hasInterstitial(Sdk().interstitialPlacement);
    LogUtil::Log(std::string("[TalveroSDK]HasInterstitial: call hasInterstitial ") +
                 (has ? "True" : "False"));
    return has;
}

void TalveroSDK::ShowInterstitialAd() {
    LogUtil::Log("[TalveroSDK]ShowInterstitialAd: call showInterstitialAd ");
    Api().showInterstitialAd(Sdk().interstitialPlacement);
}

bool TalveroSDK::HasRewardedVideo() {
    const bool has = Api().hasRewardedVideo(videoPlacement);
    LogUtil::Log(std::string("[TalveroSDK]HasRewardedVideo: call hasRewardedVideo ") +
                 (has ? "True" : "False"));
    return has;
}

void TalveroSDK::ShowRewardVideoAd() {
    LogUtil::Log("[TalveroSDK]ShowRewardVideoAd: call showRewardVideoAd");
    Api().showRewardedVideo(videoPlacement);
}

void TalveroSDK::SendCustomEvent(const std::string& key, const std::string& value) {
    LogUtil::Log("[TalveroSDK]SendCustomEvent: call logCustomEvent key: " + key +
                 " value: " + value);
    // The value travels as text under the single parameter "value": key "gifts_switch" with "True"
    // gives the event gifts_switch with {"value": "True"}.
    Api().logCustomEvent(key, PlessorEventParams{{"value", value}});
}

}  // namespace pelorim
