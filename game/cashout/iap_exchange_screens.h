// The registered quartets of the fast-card screens: for each screen X a controller X + "Ctrl"
// (an instance holder), a model X + "Model" (empty, except the two record models), a view
// controller X + "UICtrl" that opens its view on its open id (only when it holds none) and closes
// it on its close id, and the view X + "UI" (iap_exchange_views.h). The hub's view controller
// opens nothing while billing is not ready.
//
// The record models keep the two histories of the save record: a card record per cash-out that
// moves on through the card's stages once a second from the game's start, whether or not a list
// is open, and a "Game bonus" reward record per positive change of the PayPal balance.
#pragma once

#include <any>

#include "framework/core/subscription.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "game/board_ui/board_ui_common.h"
#include "game/cashout/iap_exchange_views.h"

namespace pelorim {

#define PELORIM_IAP_SCREEN(X)                                                              \
    class X##Ctrl final : public InstanceCtrl<X##Ctrl> {                                   \
      public:                                                                              \
        static constexpr const char* Name = #X "Ctrl";                                     \
    };                                                                                     \
    class X##UICtrl : public SingleViewUICtrl<X##UI> {                                     \
      public:                                                                              \
        static constexpr const char* Name = #X "UICtrl";                                   \
        X##UICtrl() : SingleViewUICtrl(UICtrlMsg::Open##X##UI, UICtrlMsg::Close##X##UI) {} \
    };

#define PELORIM_IAP_EMPTY_MODEL(X)                      \
    class X##Model final : public EmptyModel {          \
      public:                                           \
        static constexpr const char* Name = #X "Model"; \
    };

PELORIM_IAP_SCREEN(IAPExchangeCard)
PELORIM_IAP_SCREEN(IAPExchangeAccount)
PELORIM_IAP_SCREEN(IAPExchangeEmail)
PELORIM_IAP_SCREEN(IAPExchangeRewardRecord)
PELORIM_IAP_SCREEN(IAPExchangeCardRecord)
PELORIM_IAP_SCREEN(IAPExchangeVIPTips)
PELORIM_IAP_SCREEN(IAPExchangeFreeTips)
PELORIM_IAP_SCREEN(IAPExchangeConfirm)
PELORIM_IAP_SCREEN(IAPExchangeSuccessTips)

PELORIM_IAP_EMPTY_MODEL(IAPExchangeMain)
PELORIM_IAP_EMPTY_MODEL(IAPExchangeCard)
PELORIM_IAP_EMPTY_MODEL(IAPExchangeAccount)
PELORIM_IAP_EMPTY_MODEL(IAPExchangeEmail)
PELORIM_IAP_EMPTY_MODEL(IAPExchangeVIPTips)
PELORIM_IAP_EMPTY_MODEL(IAPExchangeFreeTips)
PELORIM_IAP_EMPTY_MODEL(IAPExchangeConfirm)
PELORIM_IAP_EMPTY_MODEL(IAPExchangeSuccessTips)

#undef PELORIM_IAP_SCREEN
#undef PELORIM_IAP_EMPTY_MODEL

class IAPExchangeMainCtrl final : public InstanceCtrl<IAPExchangeMainCtrl> {
  public:
    static constexpr const char* Name = "IAPExchangeMainCtrl";
};

// Opens the hub only while billing is ready; else a native toast says the network failed.
class IAPExchangeMainUICtrl final : public SingleViewUICtrl<IAPExchangeMainUI> {
  public:
    static constexpr const char* Name = "IAPExchangeMainUICtrl";
    IAPExchangeMainUICtrl()
        : SingleViewUICtrl(UICtrlMsg::OpenIAPExchangeMainUI, UICtrlMsg::CloseIAPExchangeMainUI) {}

  protected:
    void OnOpenUI(const std::any& arg) override;
};

class IAPExchangeCardRecordModel final : public BaseModel {
  public:
    static constexpr const char* Name = "IAPExchangeCardRecordModel";
    // One step of the record stages (the timer's tick).
    void Tick();
    bool TimerRunning() const { return loop_.Running(); }

  protected:
    void OnInit() override {}
    void OnDispose() override { loop_.Stop(); }
    void AddListener() override;
    void RemoveListener() override { subs_.Clear(); }

  private:
    void StartTimer(const std::any&);
    void AddRecord(const std::any& cardId);
    OwnedLoop loop_;
    SubscriptionList subs_;
};

class IAPExchangeRewardRecordModel final : public BaseModel {
  public:
    static constexpr const char* Name = "IAPExchangeRewardRecordModel";
    static constexpr const char* BonusDesc = "Game bonus";

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void AddNetListener() override;
    void RemoveNetListener() override { subs_.Clear(); }

  private:
    void OnUpdateSpecCoin(const NetMessage& message);
    SubscriptionList subs_;
};

}  // namespace pelorim
