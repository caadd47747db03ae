// The PP redeem page: the PayPal balance ("PP", in dollars), the largest cash-out, and 20
// friend slots (joined friends, friends still being invited, and empty slots that lead to the
// invitation screen). Its redeem button opens the e-mail step on the PayPal-balance kind once
// enough friends joined. The controller listens in every build: the daily reset of the day's
// cash-out count and the PayPal-balance info request at ShowScene run as shipped; the page's models
// are taken only with its build switch on, and the page is opened only then. Main thread only.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/net/protocol/proto_records.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ui.h"
#include "game/board_ui/board_ui_common.h"
#include "game/shell/base_item_view.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class InfoModel;
class LoginModel;

class PPRedeemFriendSlot final : public BaseItemView<CS613_pp_redeem::com_player> {
  public:
    explicit PPRedeemFriendSlot(engine::ui::UiObject* component);
    using BaseItemView::Init;
    void Init(const proto::FriendItem& entry);
};

class PPRedeemInviteSlot final : public BaseItemView<CS613_pp_redeem::com_player> {
  public:
    static constexpr const char* RobotName = "??????";
    static constexpr const char* InvitingText = "INVITING";
    static constexpr float InviteDelaySeconds = 2.0f;

    explicit PPRedeemInviteSlot(engine::ui::UiObject* component);
    using BaseItemView::Init;
    void Init(const proto::FriendItem& entry);
    void OnInviteClick();
    proto::SpecCoinRedeenItemType Type() const { return type_; }

  private:
    proto::SpecCoinRedeenItemType type_ = proto::SpecCoinRedeenItemType::robot;
};

class PPRedeemUICtrl;

class PPRedeemUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "PPRedeemUI";
    static constexpr const char* SlotUrl = "ui://r9xxqyvym21q37";
    static constexpr int SlotCount = 20;
    static constexpr int ClosedPage = 0;
    static constexpr int OpenPage = 1;
    static constexpr const char* DailyLimitText = "Only redeem 5 times a day";

    PPRedeemUI() : BaseUI(ViewName) {}
    CS613_pp_redeem::com_pp_redeem* View() const { return view_; }
    CS613_pp_redeem::com_giftRedeem* Content() const { return view_ ? view_->m_child5 : nullptr; }
    // State, texts and buttons; the slots too while the page is open.
    void init();
    void initList();
    // The 20 entries of the slot row, marked by kind.
    static std::vector<proto::FriendItem> SlotEntries(const proto::SPEC_COIN_records_PP& records);
    const std::vector<std::shared_ptr<PPRedeemFriendSlot>>& FriendSlots() const {
        return friendSlots_;
    }
    const std::vector<std::shared_ptr<PPRedeemInviteSlot>>& InviteSlots() const {
        return inviteSlots_;
    }
    void Redeem();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    PPRedeemUICtrl* Owner() const;

    CS613_pp_redeem::com_pp_redeem* view_ = nullptr;
    std::vector<std::shared_ptr<PPRedeemFriendSlot>> friendSlots_;
    std::vector<std::shared_ptr<PPRedeemInviteSlot>> inviteSlots_;
};

class PPRedeemUICtrl final : public SingleViewUICtrl<PPRedeemUI> {
  public:
    static constexpr const char* Name = "PPRedeemUICtrl";

    PPRedeemUICtrl();

    InfoModel* infoModel() const { return infoModel_; }
    LoginModel* loginModel() const { return loginModel_; }

    // C2S_info for the PayPal balance and its records.
    void RequestPPInfo(const std::any& = {});
    std::string GetMaxText() const;
    std::string GetBalanceText() const;
    std::string GetRoundedBalanceText() const;
    bool IsPPSwitchOpen() const;
    // The PayPal-balance records and configuration, or null when missing.
    const proto::SPEC_COIN_records_PP* Records() const;
    const proto::SpecCoins_PP* Config() const;
    float Balance() const;

  protected:
    void OnInit() override;
    void AddListener() override;
    void AddNetListener() override;
    // Asks for the PayPal-balance records on every open, also while the page shows.
    void OnOpenUI(const std::any& arg) override;

  private:
    InfoModel* infoModel_ = nullptr;
    LoginModel* loginModel_ = nullptr;
};

}  // namespace pelorim
