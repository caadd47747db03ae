// LargeCardRules: the large PayPal cards' rules that the cash-out screens and the VIP screen
// share: whether a card may be exchanged now, its state record in the save record, the wait of a
// state and the processing speed of a state row. ExchangeLargeRedSpot: the large cards' lobby
// badge and the announcement that it may have changed (UICtrlMsg LargeRedSpotChanged).
//
// A large card is an ActivityCard row of CardType 2. Its state record (`CardData_large_Ref`)
// lives in the save record's `card_largeDic` under the row's id; every row has one from the first
// lobby on. The exchange itself is the e-mail screen's (`ExchangeEmail_largeUICtrl`), opened with
// UICtrlMsg OpenExchangeEmail_largeUI and an `ExchangeData_large` value. Main thread only.
#pragma once

#include <cstdint>

#include "game/data/shared_records.h"

namespace pelorim {

class ActivityCardVO;
class CardStatusVO;
class Exchange_largeModel;

class LargeCardRules {
  public:
    static constexpr int32_t LargeCardType = 2;

    // The gifts switch is on, the three-day track no longer applies, and the card's record
    // allows it: the VIP card once, when its missions are reached and the balance covers it;
    // any other card in state None with the balance covering it.
    static bool CanExchange(const ActivityCardVO& card);
    // The same test against a given record of the card.
    static bool CanExchange(const ActivityCardVO& card, const CardData_large_Ref& record);
    // The card's record in the save record; null when it has none.
    static CardData_large_Ref* GetCardData(const ActivityCardVO& card);
    // The stored (or first drawn) wait of the card's state, seconds; 0 without a record.
    static int32_t GetWaitTime(const ActivityCardVO& card, CardState_large state);
    // 25 in the Debug build type, else the row's `ProcessSpeed`.
    static int32_t GetProcessSpeed(const CardStatusVO& row);

    // The three-day track no longer applies (also when no track runs in this game).
    static bool IsDayTrackClosed();
    // The track's day card is running and takes the large-card list's first cell.
    static bool IsDayCardRunning();
};

class ExchangeLargeRedSpot {
  public:
    static void Init(Exchange_largeModel* model);
    static void Dispose();
    // Off while the three-day track applies; on while the large-card screen was never opened;
    // else whether some card of the player's list (the VIP card included) can be exchanged.
    static bool HasRedSpot();
    static bool AnyCardCanExchange();
    // UICtrlMsg LargeRedSpotChanged, without argument.
    static void RaiseChanged();
};

}  // namespace pelorim
