// The registered quartets of the three-day track's screens: for each screen X a controller
// X + "Ctrl", an empty model X + "Model", a view controller X + "UICtrl" that opens its view on
// its open id (only when it holds none) and closes it on its close id, and the view X + "UI"
// (exchange_day_views.h).
//
// The confirm screen's controller also runs the cash-out itself, so that a reply still finds it
// after the screen closed: the balance is spent first, and only once the server accepted that
// spend is the track taken and the day card started. A refused or unsent spend leaves the track
// open and the card at None. The cash-out holds the shared `RedeemGate` (one cash-out request at
// a time) while it waits, and its reply reaches it through the dispatcher's PendingReplies: a
// spend given up on keeps its place and answers no later spend; no spend is sent again before it
// was answered, and its late acceptance takes the track as an answer in time would have.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "game/board_ui/board_ui_common.h"
#include "game/cashout/exchange_day_views.h"

namespace pelorim {

#define PELORIM_DAY_SCREEN(X)                                                              \
    class X##Model final : public EmptyModel {                                             \
      public:                                                                              \
        static constexpr const char* Name = #X "Model";                                    \
    };                                                                                     \
    class X##UICtrl final : public SingleViewUICtrl<X##UI> {                               \
      public:                                                                              \
        static constexpr const char* Name = #X "UICtrl";                                   \
        X##UICtrl() : SingleViewUICtrl(UICtrlMsg::Open##X##UI, UICtrlMsg::Close##X##UI) {} \
    };

#define PELORIM_DAY_INSTANCE_CTRL(X)                     \
    class X##Ctrl final : public InstanceCtrl<X##Ctrl> { \
      public:                                            \
        static constexpr const char* Name = #X "Ctrl";   \
    };

PELORIM_DAY_SCREEN(ExchangeDay_day)
PELORIM_DAY_SCREEN(ExchangeConfirm_day)
PELORIM_DAY_SCREEN(ExchangeAccount_day)
PELORIM_DAY_SCREEN(ExchangeCondition_day)
PELORIM_DAY_INSTANCE_CTRL(ExchangeDay_day)
PELORIM_DAY_INSTANCE_CTRL(ExchangeAccount_day)
PELORIM_DAY_INSTANCE_CTRL(ExchangeCondition_day)

#undef PELORIM_DAY_SCREEN
#undef PELORIM_DAY_INSTANCE_CTRL

class ExchangeConfirm_dayCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "ExchangeConfirm_dayCtrl";
    static constexpr float OverlaySeconds = 5.0f;
    static constexpr const char* NetworkErrorToast = "Network error, request failed.";
    static constexpr const char* LateSuccessToast = "Sent, please check the record";

    static ExchangeConfirm_dayCtrl* Instance();

    // Spends `amount` dollars of the balance; once the server accepted the spend, the track is
    // taken (`exchangeValue_day`, `isPath_day`) and the day card starts. `done` (may be empty)
    // hears whether that happened; a refused, unsent or unanswered spend is told with a toast.
    // False at once, with nothing sent, while a cash-out is in flight.
    bool CashOut(int32_t amount, std::function<void(bool)> done);
    bool IsPending() const { return pending_.amount > 0; }
    // The day card, bound to the account, from the server's present second in Activation.
    static void StartDayCard(int32_t amount);

  protected:
    void OnInit() override;
    void OnDispose() override;

  private:
    struct Pending {
        int32_t amount = 0;
        std::function<void(bool)> done;
        PendingReply reply{};
    };
    void OnSpendReply(const NetMessage& message);
    // An accepted spend of `amount` takes the track and starts the day card, whether it came in
    // time or after the spend was given up; false, with nothing booked, for anything else.
    static bool BookSpend(int32_t amount, const NetMessage& message);
    void OnGateLost();
    void Finish(bool ok);

    Pending pending_;
    // The last spend given up on, while its answer may still come.
    PendingReply givenUpSpend_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pelorim
