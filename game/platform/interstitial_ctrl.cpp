/*
 * Decides whether an interstitial may show when a panel closes, and can follow it with the
 * subscription offer. Messages drive the limits: ServerSwitchesChanged starts a new day's counts,
 * while the channel's click and close events raise them and set the earliest time for the next ad.
 * Those numbers live in the preferences; the controller itself holds just the configuration row,
 * from lobby entry to dispose. ShowInterstitial checks the numbers against that row and then hands
 * over to AdOnCloseHelper, whose own entry applies none of these limits.
 */
#include "game/platform/interstitial_ctrl.h"

#include "framework/components/camera_mgr.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/platform/iap_ctrl.h"

namespace pelorim {

namespace {

InterstitialCtrl*& InterstitialCtrlSlot() {
    return EngineSlot<InterstitialCtrl, InterstitialCtrl*>();
}

PreferencesMgr* Prefs() {
    return PreferencesMgr::Instance();
}

int32_t NowSeconds() {
    return static_cast<int32_t>(TimeMgr::Instance()->GetLocalUnixSeconds());
}

}  // namespace

InterstitialCtrl* InterstitialCtrl::Instance() {
    return InterstitialCtrlSlot();
}

void InterstitialCtrl::OnInit() {
    InterstitialCtrlSlot() = this;
}

void InterstitialCtrl::OnDispose() {
    if (InterstitialCtrlSlot() == this) InterstitialCtrlSlot() = nullptr;
    config_.reset();
}

void InterstitialCtrl::AddListener() {
    auto* ctrl = CtrlMsgDispatcher::Instance();
    Subscriptions() +=
        ctrl->Subscribe(CtrlMsg::ServerSwitchesChanged,
                        Listener<std::any>(this, [this](const std::any&) { OnNewLoginDay(); }));
    Subscriptions() +=
        ctrl->Subscribe(CtrlMsg::LaunchEnterLobby,
                        Listener<std::any>(this, [this](const std::any&) { OnEnterLobby(); }));
    // Clicks and closes are counted only through these subscriptions, so without a channel
    // dispatcher neither count rises.
    if (ChannelDispatcher* channel = ChannelDispatcher::Instance()) {
        Subscriptions() += channel->Subscribe(
            ChannelRawMsg::OnInterstitialAdOpen,
            Listener<std::any>(this, [this](const std::any&) { OnInterstitialOpen(); }));
        Subscriptions() += channel->Subscribe(
            ChannelRawMsg::OnInterstitialAdClick,
            Listener<std::any>(this, [this](const std::any&) { OnInterstitialClick(); }));
        Subscriptions() += channel->Subscribe(
            ChannelRawMsg::OnInterstitialAdClose,
            Listener<std::any>(this, [this](const std::any&) { OnInterstitialClose(); }));
    }
}

// The active-day count goes up by one per message. The time stamp is left alone, so a waiting
// interval that spans the change of day keeps running.
void InterstitialCtrl::OnNewLoginDay() {
    SetTodayShowCount(0);
    SetActiveDay(ActiveDay() + 1);
    SetTodayClickCount(0);
}

void InterstitialCtrl::OnEnterLobby() {
    const auto& rows = InsterstitialVOModel::Instance()->GetVOList();
    // Only the first row counts. An empty table leaves null here, and ShowInterstitial then turns
    // down each request.
    config_ = rows.empty() ? nullptr : rows.front();
    if (CameraMgr* camera = CameraMgr::Existing()) camera->SetMainCameraActive(true);
}

void InterstitialCtrl::OnInterstitialOpen() {}

void InterstitialCtrl::OnInterstitialClick() {
    LogUtil::LogWarning("[InterstitialCtrl] OnInterstitialClick() ");
    SetTodayClickCount(TodayClickCount() + 1);
}

// A show is counted when the ad closes, whichever call brought it up, since the message is not
// matched to a request.
void InterstitialCtrl::OnInterstitialClose() {
    LogUtil::LogWarning("[InterstitialCtrl] OnInterstitialClose() ");
    SetTodayShowCount(TodayShowCount() + 1);
    // With an insertInterval of 60, a close at second 1000 stores 1060. Without a row the stamp is
    // the present second, which adds no wait.
    SetTimeStamp(NowSeconds() + (config_ ? config_->insertInterval : 0));
}

// The tests run from the row to the time stamp and stop at the first that fails. A request refused
// here returns without running the callback.
void InterstitialCtrl::ShowInterstitial(Callback callback) {
    if (!config_) {
        // The row is kept when the lobby shows, before any dialog can ask.
        LogUtil::LogWarning("[InterstitialCtrl] ShowInterstitial() return: no configuration");
        return;
    }
    const InsterstitialVO& c = *config_;
    // The comparison is strict: with an activation of 2, days 1 and 2 are refused and day 3 is the
    // first to pass.
    if (!(ActiveDay() > c.activation)) {
        LogUtil::LogWarning("[InterstitialCtrl] ShowInterstitial() return ActiveDay: " +
                            std::to_string(ActiveDay()));
        return;
    }
    // This is a cap on clicks: with intervalInvalid at 3, the third click shuts off further ads
    // until OnNewLoginDay clears the count.
    if (!(TodayClickCount() < c.intervalInvalid)) {
        LogUtil::LogWarning("[InterstitialCtrl] ShowInterstitial() return TodayClickCount: " +
                            std::to_string(TodayClickCount()));
        return;
    }
    if (!(TodayShowCount() < c.insertMax)) {
        LogUtil::LogWarning("[InterstitialCtrl] ShowInterstitial() return TodayShowCount: " +
                            std::to_string(TodayShowCount()));
        return;
    }
    // Widened before subtracting, so the difference cannot overflow 32 bits. For a stamp of 1060,
    // second 1059 gives a gap of 1 and is refused; second 1060 gives 0 and passes.
    const int64_t gap = static_cast<int64_t>(TimeStamp()) - NowSeconds();
    if (gap > 0) {
        LogUtil::LogWarning("[InterstitialCtrl] ShowInterstitial() return timeStampGap: " +
                            std::to_string(gap));
        return;
    }
    AdOnCloseHelper::ShowClosePanelInterstitialAd(std::move(callback));
}

int32_t InterstitialCtrl::ActiveDay() const {
    return Prefs()->GetInterstitialActiveDay();
}
void InterstitialCtrl::SetActiveDay(int32_t value) {
    Prefs()->SetInterstitialActiveDay(value);
}
int32_t InterstitialCtrl::TodayShowCount() const {
    return Prefs()->GetInterstitialTodayShowCount();
}
void InterstitialCtrl::SetTodayShowCount(int32_t value) {
    Prefs()->SetInterstitialTodayShowCount(value);
}
int32_t InterstitialCtrl::TodayClickCount() const {
    return Prefs()->GetInterstitialTodayClickCount();
}
void InterstitialCtrl::SetTodayClickCount(int32_t value) {
    Prefs()->SetInterstitialTodayClickCount(value);
}
int32_t InterstitialCtrl::TimeStamp() const {
    return Prefs()->GetInterstitialTimeStamp();
}
void InterstitialCtrl::SetTimeStamp(int32_t value) {
    Prefs()->SetInterstitialTimeStamp(value);
}

namespace {
// An empty tag that serves only as the key of the slot below.
struct VipTestKey {};
AdOnCloseHelper::VipTest& VipTestSlot() {
    return EngineSlot<VipTestKey, AdOnCloseHelper::VipTest>();
}
}  // namespace

// Until SetVipTest supplies a test, nobody counts as VIP. The test is asked anew on each call, so
// a change of status takes effect at once.
bool AdOnCloseHelper::IsVip() {
    const VipTest& test = VipTestSlot();
    return test && test();
}

void AdOnCloseHelper::SetVipTest(VipTest test) {
    VipTestSlot() = std::move(test);
}

bool AdOnCloseHelper::IsSubscriptionOfferOpen() {
    const CommonVOStatic* common = CommonVOStatic::Instance();
    return IAPCtrl::PurchaseOfferAllowed(common->ForceSubscriptionOpenDay,
                                         common->OpenSubscriptionPpValue);
}

void AdOnCloseHelper::ShowClosePanelInterstitialAd(std::function<void(bool)> callback) {
    // A VIP's caller is told true although no ad was requested, and the early return also skips
    // the subscription offer.
    if (IsVip()) {
        if (callback) callback(true);
        return;
    }
    std::function<void(bool)> chain = std::move(callback);
    // Whether the offer is open is judged when the ad is requested, not when it ends; only the VIP
    // UI count is read again later.
    if (Prefs()->GetVipUIOpen() == 0 && IsSubscriptionOfferOpen()) {
        chain = [inner = std::move(chain)](bool shown) {
            // The caller's callback runs first, so its own work on the result is done before the
            // VIP UI is asked to open.
            if (inner) inner(shown);
            // An ad that did not show leaves the count at 0, so a later interstitial can still
            // bring the offer.
            if (!shown) return;
            // Counted at the opening, so the offer follows an interstitial once in a lifetime.
            PreferencesMgr* prefs = Prefs();
            // Two requests made while the count is 0 both carry this wrapper; the first to finish
            // sets it to 1 and the second stops here.
            if (prefs->GetVipUIOpen() != 0) return;
            UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenVIPUI);
            prefs->SetVipUIOpen(prefs->GetVipUIOpen() + 1);
        };
    }
    ChannelMgr::Instance()->TryShowInterstitial(AdPlacementNames::Close, std::move(chain));
}

}  // namespace pelorim
