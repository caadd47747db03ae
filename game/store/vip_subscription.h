// The VIP subscription: its store product (`VIPSubscriptionProduct`, the first "Subscribe" row
// of the IAP table, asked of the purchase controller), the registered controller and model of the
// quartet, which do no work, and the VIP screen (`VIPUI` with its view controller), which sells
// the subscription and shows the VIP PayPal card.
//
// While the screen is open and the player not yet subscribed, a one-second check picks up a
// subscription that became active without a verification notice; the check ends with the view.
// The terms page opens only at an http or https address. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/subscription.h"
#include "framework/core/timer.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/purchase_records.h"
#include "framework/ui/base_ui.h"
#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class ActivityCardVO;
class IAPVO;

class VIPSubscriptionProduct {
  public:
    // The subscription row, looked up once (as soon as the purchase controller lists a
    // subscription row) and kept for the run; null before.
    static std::shared_ptr<const IAPVO> SubscriptionRow();
    // By the native "buildType": 1 or 2 the row's debug_productId, 3 its productId, else empty.
    static std::string ProductIdOf(const IAPVO& row, int32_t buildType);
    static std::string GetProductId();
    static bool IsSubscribed();
    static int32_t GetSubscribeDays();
    // None while the row has not been looked up, or without the account's item.
    static std::optional<data::IAPItem> GetIAPItem();
};

class VIPCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "VIPCtrl";
    static VIPCtrl* Instance();

  protected:
    void OnInit() override;
    void OnDispose() override;
};

class VIPModel final : public EmptyModel {
  public:
    static constexpr const char* Name = "VIPModel";
};

class VIPUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "VIPUI";
    VIPUI() : BaseUI(ViewName) {}
    G025_vip::com_subscription* View() const { return view_; }
    const std::shared_ptr<const ActivityCardVO>& VipCard() const { return vipCard_; }
    const std::string& ProductId() const { return productId_; }
    bool CheckRunning() const { return check_ != nullptr; }

    // The first large card of the VIP kind whose "iscode" is the player's invited flag.
    static std::shared_ptr<const ActivityCardVO> ChooseVipCard();
    void RefreshVipState();
    void RefreshCard();
    void OnCardClick();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void AddListener() override;
    void RemoveListener() override;
    void ReleaseRefs() override;

  private:
    void OnSubscriptionVerified(const std::any& arg);
    void StopCheck();
    G025_vip::com_subscription* view_ = nullptr;
    std::shared_ptr<const ActivityCardVO> vipCard_;
    std::shared_ptr<const IAPVO> row_;
    std::string productId_;
    TimerRecordPtr check_;
    SubscriptionList subs_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the screen only when the purchase offer is allowed and billing is ready (else the native
// toast "Network error, request failed.").
class VIPUICtrl final : public SingleViewUICtrl<VIPUI> {
  public:
    static constexpr const char* Name = "VIPUICtrl";
    VIPUICtrl() : SingleViewUICtrl(UICtrlMsg::OpenVIPUI, UICtrlMsg::CloseVIPUI) {}

  protected:
    void OnOpenUI(const std::any& arg) override;
};

}  // namespace pelorim
