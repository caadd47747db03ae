// The day card of the three-day track in the large-card list: `ExchangeCardItem_day` shows the
// save record's day card on a large card's cell ("com_cashCard") and drives it through the large
// card's states once a second: Activation, Process, Verify and SendQueue, then Success or Failure,
// moved on by the server clock and by the videos watched. A card that ended while it was shown
// keeps its result until the player tapped it; one found ended when bound is put back at once,
// which ends the track's card and asks the list to rebuild without it. Main thread only.
#pragma once

#include <any>
#include <cstdint>

#include "framework/core/life_token.h"
#include "framework/ui/base_ui_item.h"
#include "game/cashout/iap_exchange_views.h"
#include "game/data/shared_records.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class ExchangeCardItem_day final
    : public BaseUIItem<NewMakeup_paypal::com_cashCard, CardData_large_Ref> {
  public:
    static constexpr const char* TimerName = "ExchangeCardItem_day";
    static constexpr const char* FailedToast = "Does not meet the conditions, failed to send";
    static constexpr const char* SentToast = "Sent, please check the record";

    ExchangeCardItem_day() = default;
    ~ExchangeCardItem_day() override { loop_.Stop(); }
    // Made on the cell's component: BaseUIItem::Make<ExchangeCardItem_day>(view, component).
    void Init() override;
    void Dispose() override;
    // Binds the card: a CardData_large_Ref* (the save record's `cardData_day`, which must outlive
    // the binding); anything else unbinds. Ticks once.
    void SetData(const std::any& data) override;
    void Refresh() override;
    void Tick();
    void OnClick();

    CardData_large_Ref* Card() const { return card_; }
    CardState_large SeenState() const { return seen_; }
    bool TimerRunning() const { return loop_.Running(); }
    // The videos a state needs before it may move on: Activation and Verify only.
    static int32_t NeededVideos(const CardData_large_Ref& card, CardState_large state);
    static bool HasEnoughVideos(const CardData_large_Ref& card, CardState_large state);

  private:
    bool IsValid() const;
    // Moves the card to `state`, stamping the state's start with the server's present second.
    void Enter(CardState_large state);
    // The card ended: Success or Failure, recorded in the order history.
    void End(CardState_large state);
    void AfterChange();
    void ShowQueue(int64_t remain);

    CardData_large_Ref* card_ = nullptr;
    CardState_large seen_ = CardState_large::None;
    OwnedLoop loop_;
    bool ticking_ = false;
    LifeToken life_;
};

}  // namespace pelorim
