// Interstitial adverts shown when certain in-game dialogs close, under two layers of policy.
// `InterstitialCtrl` decides from the first row of the interstitial table and four counters of
// the player's save record whether one may be offered at all: only after more active days than
// the row's "activation", while today's clicks are below "intervalInvalid" and today's shows below
// "insertMax", and once the gap of "insertInterval" seconds since the last close has passed.
// `AdOnCloseHelper` then skips the advert for subscribers, leaves the server-driven draw and the
// preload test to ChannelMgr, shows it on the close placement and, once in the player's life,
// opens the VIP offer after an interstitial that closed. The counters change only in the native
// callbacks, so an interstitial that never closes counts nothing. Main thread only.
#pragma once

#include <any>
#include <functional>
#include <memory>

#include "framework/ui/base_ctrl.h"

namespace pelorim {

class InsterstitialVO;

class InterstitialCtrl final : public BaseCtrl {
  public:
    using Callback = std::function<void(bool)>;

    // The one registered instance, or null.
    static InterstitialCtrl* Instance();

    // The gates in order; the first that fails logs a warning and nothing else happens (the
    // callback is not called). All passed: AdOnCloseHelper::ShowClosePanelInterstitialAd.
    void ShowInterstitial(Callback callback);

    // Handlers of the native callbacks; the publisher SDK's listener also calls the first two.
    void OnInterstitialOpen();
    void OnInterstitialClick();
    void OnInterstitialClose();

    // The counters of the save record (the setters go through the save-record manager).
    int32_t ActiveDay() const;
    void SetActiveDay(int32_t value);
    int32_t TodayShowCount() const;
    void SetTodayShowCount(int32_t value);
    int32_t TodayClickCount() const;
    void SetTodayClickCount(int32_t value);
    int32_t TimeStamp() const;
    void SetTimeStamp(int32_t value);

    const InsterstitialVO* Config() const { return config_.get(); }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    void OnNewLoginDay();
    void OnEnterLobby();

    std::shared_ptr<const InsterstitialVO> config_;
};

class AdOnCloseHelper {
  public:
    // A subscriber gets true at once and no advert. Otherwise the interstitial is asked of
    // ChannelMgr on the close placement; when the VIP offer has never opened and the offer test
    // passes, an interstitial that closes (true) opens the VIP offer and counts it.
    static void ShowClosePanelInterstitialAd(std::function<void(bool)> callback);
    // Whether the player's VIP subscription is active: the subscription product's own test,
    // which sits above this layer; the game's start-up installs it. Without one, no subscriber.
    static bool IsVip();
    using VipTest = std::function<bool()>;
    static void SetVipTest(VipTest test);
    // The purchase controller's subscription offer test: never for players from "BR" or "CA";
    // otherwise from the login day of the common table's ForceSubscriptionOpenDay on, or with a
    // PayPal balance of at least its OpenSubscriptionPpValue.
    static bool IsSubscriptionOfferOpen();
};

}  // namespace pelorim
