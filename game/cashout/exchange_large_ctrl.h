// The large PayPal cards' feature: `Exchange_largeModel` keeps which cards the player sees (the
// plain cards and the VIP card of the player's invited flag, built again after S2C_invited) and
// makes the missing state records when the lobby first shows; `Exchange_largeCtrl` holds the
// model, runs the red spot and installs the exchange rule of the cards' records. Main thread
// only.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "framework/core/subscription.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"
#include "game/data/shared_records.h"

namespace pelorim {

class ActivityCardVO;
class PreferencesMgr;

class Exchange_largeModel final : public BaseModel {
  public:
    static constexpr const char* Name = "Exchange_largeModel";

    // The plain large cards (CardType 2, not VIP, `iscode` the invited flag when built), in
    // table order; built on first use and kept until S2C_invited.
    const std::vector<std::shared_ptr<const ActivityCardVO>>& CardList();
    // The first VIP large card of the invited flag; a found row is kept until S2C_invited, a
    // miss is looked up again.
    std::shared_ptr<const ActivityCardVO> VipCardVO();
    // The VIP card's record; null without a VIP row or record.
    CardData_large_Ref* VipCardData();
    // A new record (state None) for every ActivityCard row without one; saved when any was made.
    void CreateMissingCardData(const std::any& = {});
    // Drops the kept list and VIP row, so that the next use builds them for the new flag.
    void OnInvited(const NetMessage& = {});

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void RemoveListener() override;
    void AddNetListener() override;
    void RemoveNetListener() override;

  private:
    PreferencesMgr* prefs_ = nullptr;
    std::optional<std::vector<std::shared_ptr<const ActivityCardVO>>> cards_;
    std::shared_ptr<const ActivityCardVO> vip_;
    SubscriptionList subs_;
    SubscriptionList netSubs_;
};

class Exchange_largeCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "Exchange_largeCtrl";
    static Exchange_largeCtrl* Instance();
    Exchange_largeModel* Model() const { return model_; }

  protected:
    void OnInit() override;
    void OnDispose() override;

  private:
    Exchange_largeModel* model_ = nullptr;
};

}  // namespace pelorim
