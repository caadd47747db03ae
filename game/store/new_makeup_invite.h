// The invitation rewards screen: the player's own invite code and share link, the panel where a
// player nobody invited yet enters a friend's code, and the reward steps of the Invite table,
// each paying a PayPal card once enough friends were invited. A step is claimed through the
// shared e-mail step (UICtrlMsg 20104 with a RedeemRequest).
//
// Cash value rules: the first-invitation reward pop-up opens only after the server accepted a
// friend's code sent in this run, here or from the referral-code pop-up (both send through
// `SendFriendCode`, and each S2C_invited is the reply of the oldest code still waiting for one),
// once per run, when the gifts switch is (or turns) on; it pays the reward of the code that was
// accepted. A gifts switch that changes for any other reason offers nothing.
// A step counts as claimed only when the server lists it or accepted its claim in this run; while
// a sent claim waits for its answer the step can not be claimed again, and a refused claim makes
// it claimable again. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/core/subscription.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_model.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_item.h"
#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class InviteVO;
class NewMakeup_InviteUI;

namespace invite_ui = NewMakeup_invite;

// The two pages of a step item.
enum class InviteRewardState : int32_t { noRedeem = 0, redeemed = 1 };

class NewMakeup_InviteModel final : public BaseModel {
  public:
    static constexpr const char* Name = "NewMakeup_InviteModel";

    // The last friend's code sent from this screen; none before the first.
    std::optional<std::string> lastCode;
    // The friend's code the server accepted in this run, from either screen; none before.
    std::optional<std::string> acceptedCode;

    int32_t InvitedCount() const;
    // Listed as claimed by the server, or claimed and accepted in this run.
    bool IsClaimed(const InviteVO& row) const;
    // Sent by the e-mail step and not answered yet.
    bool IsClaimPending(const InviteVO& row) const;
    bool CanClaim(const InviteVO& row) const;
    // The invited count over the step's target (above 1 past the target; 0 for a target of 0 or
    // less).
    float GetProgress(const InviteVO& row) const;
    // The server's answer to a claim of the step `id` that this screen started.
    void OnClaimAnswered(int32_t id, bool accepted);

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    // An accepted claim's order (UICtrlMsg ExchangeRecordRequest3) marks its step claimed, also
    // when the acceptance came after its claim was given up on.
    void AddListener() override;
    void RemoveListener() override { subs_.Clear(); }

  private:
    SubscriptionList subs_;
    std::set<int32_t> accepted_;
    std::map<int32_t, size_t> answers_;  // step id -> answers received
};

class NewMakeup_InviteUICtrl final : public SingleViewUICtrl<NewMakeup_InviteUI> {
  public:
    static constexpr const char* Name = "NewMakeup_InviteUICtrl";
    NewMakeup_InviteUICtrl()
        : SingleViewUICtrl(UICtrlMsg::OpenNewMakeup_InviteUI, UICtrlMsg::CloseNewMakeup_InviteUI) {}

    NewMakeup_InviteModel* Model() const { return model_; }
    // Sends a code of exactly 7 characters as typed; any other length is refused with a toast.
    void SubmitCode(const std::string& code);
    // Sends a friend's code as "C2S_invited" and waits for its own reply: an acceptance makes the
    // first-invitation reward due for that code. False when it did not go out.
    bool SendFriendCode(const std::string& code);
    // Every S2C_invited: closes the loading overlay and shows a refusal.
    void OnS2CInvited(const NetMessage& message);
    void OnGiftsSwitchChanged(const std::any& = {});
    // Whether an accepted invitation still waits for its reward pop-up.
    bool IsFirstRewardDue() const { return rewardDue_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void AddNetListener() override;
    void OnOpenUI(const std::any& arg) override;

  private:
    void OfferFirstReward();
    void OnCodeAnswered(const std::string& code, const NetMessage& message);
    NewMakeup_InviteModel* model_ = nullptr;
    // The codes sent that wait for their S2C_invited; answered ones are dropped as new ones go.
    std::vector<PendingReply> codeReplies_;
    // Accepted, and the pop-up has not opened yet.
    bool rewardDue_ = false;
    // The pop-up opened in this run.
    bool rewardOffered_ = false;
};

class InviteRewardItem final : public BaseUIItem<invite_ui::com_card, const InviteVO> {
  public:
    InviteRewardItem();
    void Init() override;
    void Dispose() override;
    void Refresh() override;
    void OnClaimClick();

  private:
    NewMakeup_InviteModel* model_ = nullptr;
};

class NewMakeup_InviteUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "NewMakeup_InviteUI";
    NewMakeup_InviteUI() : BaseUI(ViewName) {}
    invite_ui::com_invite* View() const { return view_; }
    // The rows in the order they were last drawn.
    const std::vector<std::shared_ptr<const InviteVO>>& Rows() const { return rows_; }
    InviteRewardItem* ItemOf(engine::ui::UiObject* entry) const;

    void RefreshAll();
    void RefreshView();
    void RefreshStates();
    void RefreshListCount();
    // Claimable steps first, then steps not reached, then claimed steps, each group by id.
    static int CompareSteps(const NewMakeup_InviteModel& model, const InviteVO& a,
                            const InviteVO& b);

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void AddListener() override;
    void RemoveListener() override;
    void AddNetListener() override;
    void RemoveNetListener() override;
    void ReleaseRefs() override;

  private:
    void BindButtons();
    void SetUpList();
    void RenderItem(int index, engine::ui::UiObject* entry);
    void DisposeItems();
    invite_ui::com_invite* view_ = nullptr;
    NewMakeup_InviteModel* model_ = nullptr;
    std::vector<std::shared_ptr<const InviteVO>> rows_;
    std::map<engine::ui::UiObject*, std::unique_ptr<InviteRewardItem>> items_;
    SubscriptionList subs_;
    SubscriptionList netSubs_;
};

}  // namespace pelorim
