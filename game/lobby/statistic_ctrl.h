// StatisticCtrl: the PayPal-related statistics of the game. Whether the PayPal (gifts) feature is
// on for the player and how long after launch it was found on (at the first lobby entry and at
// every change of the switch), each lobby entry with the PayPal entry shown, the impressions,
// clicks and successes of the PayPal reward, and every spending of coins. Each report goes to the
// user reporter (UserSessionCtrl) first and to the analytics events second. It keeps no counters
// of its own. Main thread only.
#pragma once

#include <any>

#include "framework/core/dispatchers.h"
#include "framework/ui/base_ctrl.h"

namespace pelorim {

class InfoModel;

class StatisticCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "StatisticCtrl";

    static StatisticCtrl* Instance();

    void LogPayPalHomepage();
    void LogPayPalImpression();
    void LogPayPalClick();
    void LogPayPalRewardSuccess();

    // The account's gifts switch; false without account info.
    bool IsGiftsSwitchOn();

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    void ReportGiftsSwitch(const std::any& = {});
    void OnCoinChanged(ValueChange<double>* change);
    static void Report(const char* name);

    InfoModel* infoModel_ = nullptr;
};

}  // namespace pelorim
