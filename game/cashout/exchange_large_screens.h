// The registered quartets of the large-card screens: for each screen X a controller X + "Ctrl"
// (an instance holder), an empty model X + "Model", a view controller X + "UICtrl" that opens its
// view on its open id (only when it holds none) and closes it on its close id, and the view X +
// "UI" (exchange_large_views.h).
//
// The e-mail screen's view controller does the exchange. One cash-out request is sent at a time
// across the cash-out (the shared `RedeemGate`), and each reply reaches the request it answers
// through the dispatcher's PendingReplies: a card is pending only once its request went out,
// until its reply, the screen's close, the gate's loss (a dropped link) or 15 s without an answer,
// after which submit takes taps again and a toast tells why. A request given up on keeps its place,
// so its late reply is never taken for the next one; an acceptance that comes late books the card
// as in time, a refusal books nothing. No second redeem of the card, and no second spend, goes out
// while one given up on is still unanswered, and a booked card is not sent again. A server card
// sends C2S_redeem_spec_coin; a local card sends its spend (C2S_update_spec_coin) and completes
// only once the server accepted it. The typed e-mail reaches no log line. Main thread only.
#pragma once

#include <any>
#include <optional>

#include "framework/core/subscription.h"
#include "framework/core/timer.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "game/board_ui/board_ui_common.h"
#include "game/cashout/exchange_large_views.h"
#include "game/data/shared_records.h"

namespace pelorim {

#define PELORIM_LARGE_SCREEN(X)                          \
    class X##Ctrl final : public InstanceCtrl<X##Ctrl> { \
      public:                                            \
        static constexpr const char* Name = #X "Ctrl";   \
    };                                                   \
    class X##Model final : public EmptyModel {           \
      public:                                            \
        static constexpr const char* Name = #X "Model";  \
    };

#define PELORIM_LARGE_UICTRL(X)                                                            \
    class X##UICtrl final : public SingleViewUICtrl<X##UI> {                               \
      public:                                                                              \
        static constexpr const char* Name = #X "UICtrl";                                   \
        X##UICtrl() : SingleViewUICtrl(UICtrlMsg::Open##X##UI, UICtrlMsg::Close##X##UI) {} \
    };

PELORIM_LARGE_SCREEN(ExchangeMain_large)
PELORIM_LARGE_SCREEN(ExchangeEmail_large)
PELORIM_LARGE_SCREEN(ExchangeTimeTips_large)
PELORIM_LARGE_SCREEN(ExchangeSuccess_large)
PELORIM_LARGE_UICTRL(ExchangeMain_large)
PELORIM_LARGE_UICTRL(ExchangeTimeTips_large)
PELORIM_LARGE_UICTRL(ExchangeSuccess_large)

#undef PELORIM_LARGE_SCREEN
#undef PELORIM_LARGE_UICTRL

class ExchangeEmail_largeUICtrl final : public SingleViewUICtrl<ExchangeEmail_largeUI> {
  public:
    static constexpr const char* Name = "ExchangeEmail_largeUICtrl";
    static constexpr float AnswerSeconds = 15.0f;
    static constexpr int32_t LimitCount = 99999;
    static constexpr const char* NoAnswerToast = "Network error, request failed.";
    static constexpr const char* LateSuccessToast = "Sent, please check the record";

    ExchangeEmail_largeUICtrl()
        : SingleViewUICtrl(UICtrlMsg::OpenExchangeEmail_largeUI,
                           UICtrlMsg::CloseExchangeEmail_largeUI) {}

    // The card of the open e-mail screen; none while it is closed.
    const std::optional<ExchangeData_large>& Pending() const { return pending_; }
    bool IsInFlight() const { return waiting_ != Waiting::None; }
    // Sends C2S_redeem_spec_coin for the pending server card; false (with a toast) when it did
    // not go out or another cash-out request is in flight.
    bool SendRedeem(const std::string& email);
    // UICtrlMsg LargeEmailSubmit: the pending local card's spend.
    void OnLocalExchange(const std::any& = {});
    void OnRedeemReply(const NetMessage& message);
    void OnSpendReply(const NetMessage& message);

  protected:
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;
    void OnDispose() override;

  private:
    enum class Waiting { None, Redeem, Spend };
    ReplyHandlers Handlers(void (ExchangeEmail_largeUICtrl::*onReply)(const NetMessage&),
                           bool spend);
    static bool IsAcceptedRedeem(const NetMessage& message);
    static bool IsAcceptedSpend(const NetMessage& message);
    // The card's exchange is booked already: the VIP card counted, any other card past None.
    static bool IsBooked(const ActivityCardVO& row);
    // A given-up request of `data`'s card was accepted after all.
    void OnLateAcceptance(const ExchangeData_large& data);
    bool Begin(Waiting what);
    // The request is over: the gate, the time limit and the overlay go.
    void EndRequest();
    // Refused or unanswered: the callback hears false, submit takes taps again, a toast says why.
    void Fail(const std::string& toast);
    void Succeed();
    // Books the exchanged card (its state or count, its order) and opens what follows it.
    static void CompleteExchange(const ExchangeData_large& data);
    void OnNoAnswer();

    std::optional<ExchangeData_large> pending_;
    Waiting waiting_ = Waiting::None;
    float spend_ = 0;
    PendingReply request_;
    // The last spend given up on, while its answer may still come.
    PendingReply givenUpSpend_;
    TimerRecordPtr limit_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pelorim
