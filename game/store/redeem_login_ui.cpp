/*
 * Runs the e-mail step of a cash-out: the dialog that shows the chosen card or balance, takes the
 * e-mail twice and ends on the result text. The controller stores the selection before the view
 * opens, and the view reads it back through `Owner()` to pick what to show. `Submit` checks the
 * addresses and the balance, then either dispatches the redeem or turns to the sign-in page, where
 * a successful binding dispatches it. The request goes out as a controller message, and its answer
 * returns as `CtrlMsg::RedeemResult`, shown on the result page. Closing or disposing clears the
 * selection.
 */
#include "game/store/redeem_login_ui.h"

#include <cmath>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_widget_util.h"
#include "game/board_ui/board_ui_common.h"
#include "game/data/player_facade.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_email_validator.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

void Toast(const std::string& text) {
    PlayerFacade::Instance()->ShowToast(text);
}

// Cents, halves to even.
double RoundCents(double value) {
    // Rounds in the default floating-point mode: 0.125 gives 12.5, then 12, so 0.12, while 0.375
    // gives 37.5, then 38, so 0.38.
    return std::nearbyint(value * 100.0) / 100.0;
}

bool HasSpecCoinsToRedeem() {
    const proto::S2C_info_data* info = PlayerFacade::Instance()->GetInfoData();
    if (!info || !info->SPEC_COIN_records || !info->SPEC_COIN_records->PP ||
        !info->SPEC_COIN_records->PP->switch_open)
        return false;
    return info->basic && info->basic->SPEC_COIN && info->basic->SPEC_COIN->PP >= 1.0f;
}

}  // namespace

// ---- RedeemLoginUI

void RedeemLoginUI::OnConfig(UIConfig& config) {
    config.PackageName = "C503_redeem";
    config.AssetName = "com_login";
    config.Layer = UILayer::Top;
    config.IsModal = true;
}

// Null when the controller is of another type, so callers test the result before using it.
RedeemLoginUICtrl* RedeemLoginUI::Owner() const {
    return dynamic_cast<RedeemLoginUICtrl*>(Ctrl());
}

void RedeemLoginUI::OnBindView() {
    view_ = dynamic_cast<C503_redeem::com_login*>(RootComponent());
}

// The base runs first and keeps the root. With a root of another type every reference stays null,
// which the accessors below tolerate.
void RedeemLoginUIImpl::OnBindView() {
    RedeemLoginUI::OnBindView();
    C503_redeem::com_login* com = View();
    if (!com) return;
    emailInput_ = com->m_child15;
    confirmInput_ = com->m_child16;
    messageText_ = com->m_child22;
    submitButton_ = com->m_child9;
    facebookButton_ = com->m_child20;
    googleButton_ = com->m_child19;
    cardHost_ = com->m_child5;
    payPalHost_ = com->m_child6;
    stepController_ = com->m_controller0;
    kindController_ = com->m_controller1;
}

void RedeemLoginUI::OnOpenBefore(const std::any&) {
    // Each card item is built once and kept until `ReleaseRefs`, so opening again reuses it.
    if (!cardItem_ && cardHost_) cardItem_ = std::make_unique<GiftCardItem>(cardHost_);
    if (!payPalItem_ && payPalHost_) payPalItem_ = std::make_unique<PayPalCardItem>(payPalHost_);
    // The owner is looked up at the click, not captured, so a click without a controller does
    // nothing.
    SetClick(submitButton_, [this] {
        if (RedeemLoginUICtrl* owner = Owner()) owner->Submit();
    });
    SetClick(facebookButton_, [this] {
        if (RedeemLoginUICtrl* owner = Owner()) owner->LoginWithFacebook();
    });
    SetClick(googleButton_, [this] {
        if (RedeemLoginUICtrl* owner = Owner()) owner->LoginWithGoogle();
    });
    // Read through the kept root: the binding's subclass does not copy it.
    if (view_) SetClick(view_->m_child1, [this] { RequestClose(); });
}

void RedeemLoginUI::OnOpen(const std::any&) {
    RedeemLoginUICtrl* owner = Owner();
    if (!owner) return;
    // Offer, then row, then balance: `CheckBalance` and `SendRedeemRequest` test in the same
    // order, so the card shown is the one checked and sent.
    if (owner->SelectedOffer())
        ShowGiftCard(*owner->SelectedOffer());
    else if (owner->SelectedRow())
        ShowPayPalCard(owner->SelectedRow());
    else if (owner->IsSpecCoinSelected())
        ShowSpecCoin();
}

// The items go before the pointers to their hosts are cleared, and the base's own release comes
// last.
void RedeemLoginUI::ReleaseRefs() {
    cardItem_.reset();
    payPalItem_.reset();
    view_ = nullptr;
    emailInput_ = confirmInput_ = nullptr;
    messageText_ = nullptr;
    submitButton_ = facebookButton_ = googleButton_ = nullptr;
    cardHost_ = payPalHost_ = nullptr;
    stepController_ = kindController_ = nullptr;
    BaseUI::ReleaseRefs();
}

void RedeemLoginUI::SetPage(int index) {
    if (stepController_) stepController_->SetSelectedIndexQuietly(index);
}

// -1 means that no controller is bound.
int RedeemLoginUI::Page() const {
    return stepController_ ? stepController_->selectedIndex() : -1;
}

int RedeemLoginUI::Kind() const {
    return kindController_ ? kindController_->selectedIndex() : -1;
}

void RedeemLoginUI::SetKind(int index) {
    if (kindController_) kindController_->SetSelectedIndexQuietly(index);
}

void RedeemLoginUI::SetResultText(const std::string& text) {
    SetText(messageText_, text);
}

// A missing input reads as empty, which `Submit` rejects as blank.
std::string RedeemLoginUI::GetEmail() const {
    return emailInput_ ? emailInput_->text : std::string();
}

std::string RedeemLoginUI::GetConfirmEmail() const {
    return confirmInput_ ? confirmInput_->text : std::string();
}

void RedeemLoginUI::ShowGiftCard(const GiftCardOffer& offer) {
    SetKind(GiftCardKind);
    if (cardItem_) cardItem_->SetData(std::any(offer));
}

void RedeemLoginUI::ShowPayPalCard(const std::shared_ptr<const RedeemVO>& row) {
    SetKind(PayPalCardKind);
    if (payPalItem_ && row) payPalItem_->SetData(std::any(row));
}

void RedeemLoginUI::ShowSpecCoin() {
    SetKind(SpecCoinKind);
    if (!view_ || !view_->m_child7) return;
    PlayerFacade* player = PlayerFacade::Instance();
    // Only the label is rounded to cents; `SendRedeemRequest` reads the value again and sends it
    // unrounded.
    SetText(view_->m_child7->m_child1,
            player->GetRedeemCurrency() +
                engine::Format("{0}", RoundCents(player->GetSpecCoinUsdValue())));
}

// ---- RedeemLoginUICtrl

RedeemLoginUICtrl::RedeemLoginUICtrl()
    : SwitchedViewUICtrl(UICtrlMsg::OpenRedeemLoginUI, UICtrlMsg::CloseRedeemLoginUI) {}

// A leftover offer would win over a row chosen later, because the offer is tested first
// everywhere.
void RedeemLoginUICtrl::ClearSelection() {
    selectedOffer_.reset();
    selectedRow_.reset();
    selectedSpecCoin_.reset();
}

void RedeemLoginUICtrl::OnDispose() {
    SwitchedViewUICtrl::OnDispose();
    ClearSelection();
}

void RedeemLoginUICtrl::AddListener() {
    SwitchedViewUICtrl::AddListener();
    SubscriptionList& subs = Subscriptions();
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    // A bound account sends the redeem that waits for it on the sign-in page, which only a
    // submit that passed the checks shows; a binding made while the form shows sends nothing.
    auto bound = [this](const std::any&) {
        if (IsViewOpen() && ViewNow()->Page() == RedeemLoginUI::SignInPage) SendRedeemRequest();
    };
    subs += ctrl->Subscribe(CtrlMsg::ChannelLoginSucceeded, AnyListener(this, bound));
    subs += ctrl->Subscribe(CtrlMsg::MobileBound, AnyListener(this, bound));
    subs +=
        ctrl->Subscribe(CtrlMsg::RedeemResult, AnyListener(this, &RedeemLoginUICtrl::ShowResult));
}

void RedeemLoginUICtrl::OnOpenUI(const std::any& arg) {
    // The shown card is the one submitted: an open while the dialog shows changes neither.
    if (ViewNow()) return;
    // The selection must be stored before the base opens the view, whose `OnOpen` reads it. The
    // pointer form of `any_cast` gives null on another type instead of throwing, so at most one of
    // these three matches.
    if (const auto* offer = std::any_cast<GiftCardOffer>(&arg)) selectedOffer_ = *offer;
    // The type must match exactly: a `shared_ptr` to a non-const `RedeemVO` would not be
    // recognised. A null row selects nothing.
    if (const auto* row = std::any_cast<std::shared_ptr<const RedeemVO>>(&arg))
        if (*row) selectedRow_ = *row;
    // The request is a bare tag without an amount; the value is read when the redeem is sent.
    if (std::any_cast<PPRedeemRequest>(&arg)) selectedSpecCoin_.emplace();
    SwitchedViewUICtrl::OnOpenUI(arg);
}

void RedeemLoginUICtrl::OnCloseUI(const std::any& arg) {
    SwitchedViewUICtrl::OnCloseUI(arg);
    ClearSelection();
}

void RedeemLoginUICtrl::Submit() {
    if (!IsViewOpen()) return;
    const std::shared_ptr<RedeemLoginUIImpl>& view = ViewNow();
    const std::string email = view->GetEmail();
    const std::string confirm = view->GetConfirmEmail();
    if (email.empty() || confirm.empty()) return Toast("EMAIL IS BLANK");
    EmailValidator* validator = EmailValidator::Instance();
    // Rejecting only when both fail is enough, since the next check demands equal strings: one
    // valid and one malformed address pass here and stop there as unequal.
    if (!validator->IsValid(email) && !validator->IsValid(confirm)) return Toast("EMAIL NOT RIGHT");
    if (email != confirm) return Toast("EMAIL NOT EQUAL");
    if (!CheckBalance()) return;
    // With the account signed in, the form stays as it is until the result arrives.
    if (PlayerFacade::Instance()->IsPlatformLoggedIn()) {
        SendRedeemRequest();
        return;
    }
    // The inputs keep their text behind this page, and `SendRedeemRequest` reads the address from
    // them after the binding.
    view->SetPage(RedeemLoginUI::SignInPage);
}

bool RedeemLoginUICtrl::CheckBalance() const {
    PlayerFacade* player = PlayerFacade::Instance();
    if (selectedOffer_) {
        // The exact price is enough: for a credit of 500, 500 diamonds pass and 499 do not.
        if (player->GetDiamonds() >= selectedOffer_->credit) return true;
        Toast("NOT ENOUGH DIAMONDS");
        return false;
    }
    if (selectedRow_) {
        // The exact amount the redeem asks for; the epsilon only absorbs the rounding of the
        // rate's product.
        const double asked = player->GetUsdRate() * selectedRow_->amount;
        // Both sides are in local currency: a 10 dollar row at a rate of 5 asks for 50.
        if (player->GetLocalCash() + CashEpsilon >= asked) return true;
        Toast("NOT ENOUGH CASH");
        return false;
    }
    // A refusal here shows no toast, unlike the two above.
    if (selectedSpecCoin_) return HasSpecCoinsToRedeem();
    // With nothing selected, `Submit` stops here.
    return false;
}

void RedeemLoginUICtrl::SendRedeemRequest(const std::any&) {
    const std::string email = ViewNow() ? ViewNow()->GetEmail() : std::string();
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    if (selectedOffer_) {
        // The message carries its own copy of the offer, so closing the dialog and clearing the
        // selection does not affect it. The row below is shared, which keeps it alive equally.
        ctrl->Dispatch(CtrlMsg::RedeemGiftCard,
                       std::any(GiftCardRedeemRequest{email, *selectedOffer_}));
    } else if (selectedRow_) {
        ctrl->Dispatch(CtrlMsg::RedeemPayPalCard,
                       std::any(PayPalCardRedeemRequest{email, selectedRow_}));
    } else if (selectedSpecCoin_) {
        const auto amount = static_cast<float>(PlayerFacade::Instance()->GetSpecCoinUsdValue());
        ctrl->Dispatch(CtrlMsg::RedeemSpecCoin, std::any(SpecCoinRedeemRequest{email, amount}));
    }
}

// Nothing is sent from here; the redeem goes on when a message that `AddListener` subscribes to
// reports the binding.
void RedeemLoginUICtrl::LoginWithFacebook() {
    LogUtil::Log("[RedeemLoginUICtrl]facebook sign-in");
    Channel::Current().facebookLogin();
}

void RedeemLoginUICtrl::LoginWithGoogle() {
    LogUtil::Log("[RedeemLoginUICtrl]google sign-in");
    Channel::Current().googleLogin();
}

void RedeemLoginUICtrl::ShowResult(const std::any& arg) {
    const auto* text = std::any_cast<std::string>(&arg);
    // A result arriving after the dialog closed is dropped here, as is a payload that is not a
    // `std::string`.
    if (!text || !IsViewOpen()) return;
    ViewNow()->SetPage(RedeemLoginUI::ResultPage);
    ViewNow()->SetResultText(*text);
}

}  // namespace pelorim
