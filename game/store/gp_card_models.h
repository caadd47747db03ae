// The Google Play card's two models; its screens are not built. `GPCardExchangeModel` answers
// whether the feature shows (the server's gifts switch and the build's switch, off as shipped)
// and reads and writes the three counters of the save record, which keeps and uploads them; a new
// login day zeroes today's reward count. `GPCardCongratulationModel` holds nothing. Main thread
// only.
#pragma once

#include <any>
#include <cstdint>

#include "framework/core/subscription.h"
#include "framework/ui/base_model.h"
#include "game/data/player_facade.h"

namespace pelorim {

class GPCardExchangeModel final : public GPCardExchangeModelBase {
  public:
    static constexpr const char* Name = GPCardExchangeModelBase::Name;

    bool IsFeatureOpen() const override;
    // The stored card id; an unset id (0) reads as the first card, 1.
    int32_t GetGooglePlayCardID() const;
    void SetGooglePlayCardID(int32_t id);
    int32_t GetTodayRewardCount() const;
    void SetTodayRewardCount(int32_t count);
    float GetTotalReward() const override;
    void SetTotalReward(float dollars);
    void OnNewLoginDay(const std::any& = {});

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void AddListener() override;
    void RemoveListener() override;

  private:
    SubscriptionList subs_;
};

class GPCardCongratulationModel final : public BaseModel {
  public:
    static constexpr const char* Name = "GPCardCongratulationModel";

  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

}  // namespace pelorim
