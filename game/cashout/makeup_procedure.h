// The shared e-mail step and its success screen: three kinds of payout (a PayPal cash-out of an
// activity card, a gift-card redeem of a diamond redeem row, the PayPal reward of an invitation
// step) open the e-mail screen with a `RedeemRequest` (UICtrlMsg 20104). The screen asks for the
// payout address twice, sends the redeem message of the request's kind and, once the server
// accepts it, opens the success screen (20106), which books the order in the history.
//
// The replies (S2C_redeem_spec_coin, S2C_redeem, S2C_redeem_invite) name no request and answer
// other cash-out features too: each reaches the request it answers through the dispatcher's
// PendingReplies. A request is in flight only from a send that went out, under the shared
// `RedeemGate` (one cash-out request at a time), until its reply, 15 s without one, a dropped
// link, or the screen's close. A request given up on keeps its place and is never taken for the
// next request; its acceptance, when it comes, is booked as in time, its refusal books nothing.
// A given-up redeem also holds back the next one of what it pays (the PayPal card, the gift card,
// the invitation step) until that reply (UnansweredRedeems), and a PayPal card paid out or a step
// claimed already is not sent again.
// A refused or unanswered request gives the submit button back. Addresses never reach a log
// line. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/subscription.h"
#include "framework/core/timer.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"
#include "game/board_ui/board_ui_common.h"
#include "game/cashout/redeem_request.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace procedure_ui = NewMakeup_makeupProcedure;

class MakeupProcedure_EmailModel final : public EmptyModel {
  public:
    static constexpr const char* Name = "MakeupProcedure_EmailModel";
    // The request of the open e-mail screen (with the address once it was submitted).
    std::optional<RedeemRequest> request;
};

class MakeupProcedure_SucceedModel final : public EmptyModel {
  public:
    static constexpr const char* Name = "MakeupProcedure_SucceedModel";
};

class MakeupProcedure_EmailUICtrl;

class MakeupProcedure_EmailUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "MakeupProcedure_EmailUI";
    static constexpr const char* Package = "NewMakeup_makeupProcedure";

    MakeupProcedure_EmailUI() : BaseUI(ViewName) {}
    procedure_ui::com_rewardEmail* View() const { return view_; }
    // The input checks, then the redeem message of the request's kind.
    void Submit();
    void OnInputChanged();
    void OpenServiceAgreement();
    // Submit is offered again (after a refusal or no answer) or held back (a request in flight).
    void SetSubmitEnabled(bool on);
    bool IsSubmitEnabled() const { return submitEnabled_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    void Refresh();
    procedure_ui::com_rewardEmail* view_ = nullptr;
    MakeupProcedure_EmailModel* model_ = nullptr;
    bool submitEnabled_ = true;
};

class MakeupProcedure_EmailUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "MakeupProcedure_EmailUICtrl";
    static constexpr float ReplySeconds = 15.0f;
    static constexpr const char* NoAnswerToast = "Network error, request failed.";
    static constexpr const char* BusyToast = "Please wait, a cash-out is in progress.";
    static constexpr const char* LateSuccessToast = "Sent, please check the record";

    enum class Reply { None, SpecCoin, Redeem, Invite };

    const std::shared_ptr<MakeupProcedure_EmailUI>& ViewNow() const { return view_; }
    bool IsInFlight() const { return pending_.has_value(); }
    // Sends the request's redeem message with the address; false (with a toast where the player
    // should hear why) when nothing went out.
    bool Send(RedeemRequest request);

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    struct Pending {
        RedeemRequest request;
        Reply awaited = Reply::None;
        PendingReply reply{};
    };
    // The redeem message of `kind`, registered for its reply; an empty handle when not sent.
    PendingReply SendMessage(const RedeemRequest& request, Reply kind);
    void OnReply(Reply kind, const NetMessage& message);
    // The request in flight is given up (no answer in time, the link dropped).
    void GiveUp();
    // Ends the request in flight: the gate and the reply timer go; the request is returned.
    std::optional<Pending> TakePending();
    // What a redeem of `kind` pays out (UnansweredRedeems): the activity card, the gift card or
    // the invitation step.
    static std::string CardKey(const RedeemRequest& request, Reply kind);
    // An accepted redeem, in time or late: the card or claim is booked and the success screen
    // (which books the order) opens.
    static void BookAccepted(Reply kind, const RedeemRequest& request);
    // The PayPal card is paid out, or the invitation step claimed, already.
    static bool IsBooked(const RedeemRequest& request, Reply kind);
    // Closes the screen when, idle, it still offers `request`.
    void CloseIfOffering(const RedeemRequest& request);

    MakeupProcedure_EmailModel* model_ = nullptr;
    std::shared_ptr<MakeupProcedure_EmailUI> view_;
    std::optional<Pending> pending_;
    TimerRecordPtr replyLimit_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class MakeupProcedure_SucceedUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "MakeupProcedure_SucceedUI";
    MakeupProcedure_SucceedUI() : BaseUI(ViewName) {}
    procedure_ui::com_rewardsSucc* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    procedure_ui::com_rewardsSucc* view_ = nullptr;
};

// The success screen books the order it shows, so a second success while one is still open
// replaces it rather than being dropped with its order.
class MakeupProcedure_SucceedUICtrl final : public SingleViewUICtrl<MakeupProcedure_SucceedUI> {
  public:
    static constexpr const char* Name = "MakeupProcedure_SucceedUICtrl";
    MakeupProcedure_SucceedUICtrl();

  protected:
    void OnOpenUI(const std::any& arg) override;
};

// The page of a card picture that shows the gift card's key (pages in the keys' order when the
// package names none); nothing for a key without a page.
void ShowGiftCardPage(procedure_ui::com_cardsbig* picture, const std::string& key);

}  // namespace pelorim
