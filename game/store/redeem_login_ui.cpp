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
#include "game/shell/feature_switches.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

void Toast(const std::string& text) {
    PlayerFacade::Instance()->ShowToast(text);
}

// Cents, halves to even.
double RoundCents(double value) {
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

RedeemLoginUICtrl* RedeemLoginUI::Owner() const {
    return dynamic_cast<RedeemLoginUICtrl*>(Ctrl());
}

void RedeemLoginUI::OnBindView() {
    view_ = dynamic_cast<C503_redeem::com_login*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child1, [this] { RequestClose(); });
    SetClick(view_->m_child9, [this] {
        if (RedeemLoginUICtrl* owner = Owner()) owner->Submit();
    });
    SetClick(view_->m_child20, [this] {
        if (RedeemLoginUICtrl* owner = Owner()) owner->LoginWithFacebook();
    });
    SetClick(view_->m_child19, [this] {
        if (RedeemLoginUICtrl* owner = Owner()) owner->LoginWithGoogle();
    });
}

void RedeemLoginUI::OnOpen(const std::any&) {
    RedeemLoginUICtrl* owner = Owner();
    if (!owner) return;
    if (owner->SelectedOffer())
        ShowGiftCard(*owner->SelectedOffer());
    else if (owner->SelectedRow())
        ShowPayPalCard(*owner->SelectedRow());
    else if (owner->IsSpecCoinSelected())
        ShowSpecCoin();
}

void RedeemLoginUI::ReleaseRefs() {
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

void RedeemLoginUI::SetPage(int index) {
    if (view_ && view_->m_controller0) view_->m_controller0->SetSelectedIndexQuietly(index);
}

int RedeemLoginUI::Page() const {
    return view_ && view_->m_controller0 ? view_->m_controller0->selectedIndex() : -1;
}

int RedeemLoginUI::Kind() const {
    return view_ && view_->m_controller1 ? view_->m_controller1->selectedIndex() : -1;
}

void RedeemLoginUI::SetKind(int index) {
    if (view_ && view_->m_controller1) view_->m_controller1->SetSelectedIndexQuietly(index);
}

void RedeemLoginUI::SetResultText(const std::string& text) {
    if (view_) SetText(view_->m_child22, text);
}

std::string RedeemLoginUI::GetEmail() const {
    return view_ && view_->m_child15 ? view_->m_child15->text : std::string();
}

std::string RedeemLoginUI::GetConfirmEmail() const {
    return view_ && view_->m_child16 ? view_->m_child16->text : std::string();
}

void RedeemLoginUI::ShowGiftCard(const GiftCardOffer& offer) {
    SetKind(GiftCardKind);
    if (!view_ || !view_->m_child5) return;
    C503_redeem::com_card* card = view_->m_child5;
    SetText(card->m_child5, offer.label);
    SetText(card->m_child6, engine::Format("{0}", offer.amount));
    if (card->m_child4) SetText(card->m_child4->m_child4, std::to_string(offer.credit));
}

void RedeemLoginUI::ShowPayPalCard(const RedeemVO& row) {
    SetKind(PayPalCardKind);
    if (view_ && view_->m_child6)
        SetText(view_->m_child6->m_child1, row.unit + std::to_string(row.amount));
}

void RedeemLoginUI::ShowSpecCoin() {
    SetKind(SpecCoinKind);
    if (!view_ || !view_->m_child7) return;
    PlayerFacade* player = PlayerFacade::Instance();
    SetText(view_->m_child7->m_child1,
            player->GetRedeemCurrency() +
                engine::Format("{0}", RoundCents(player->GetSpecCoinUsdValue())));
}

// ---- RedeemLoginUICtrl

uint32_t RedeemLoginUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenRedeemLoginUI;
}

uint32_t RedeemLoginUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseRedeemLoginUI;
}

void RedeemLoginUICtrl::Init() {
    if (FeatureSwitches().RedeemOn) BaseUICtrl::Init();
}

void RedeemLoginUICtrl::Dispose() {
    if (FeatureSwitches().RedeemOn) BaseUICtrl::Dispose();
}

void RedeemLoginUICtrl::OnDispose() {
    if (IsViewOpen()) view_->Close();
    view_.reset();
    selectedOffer_.reset();
    selectedRow_.reset();
    selectedSpecCoin_.reset();
}

void RedeemLoginUICtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    subs += ui->Subscribe(OpenMsgId(),
                          AnyListener(this, [this](const std::any& arg) { OnOpenUI(arg); }));
    subs += ui->Subscribe(CloseMsgId(),
                          AnyListener(this, [this](const std::any& arg) { OnCloseUI(arg); }));
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    // A bound account sends the redeem that waits for it on the sign-in page, which only a
    // submit that passed the checks shows; a binding made while the form shows sends nothing.
    auto bound = [this](const std::any&) {
        if (IsViewOpen() && view_->Page() == RedeemLoginUI::SignInPage) SendRedeemRequest();
    };
    subs += ctrl->Subscribe(CtrlMsg::ChannelLoginSucceeded, AnyListener(this, bound));
    subs += ctrl->Subscribe(CtrlMsg::MobileBound, AnyListener(this, bound));
    subs +=
        ctrl->Subscribe(CtrlMsg::RedeemResult, AnyListener(this, &RedeemLoginUICtrl::ShowResult));
}

void RedeemLoginUICtrl::OnOpenUI(const std::any& arg) {
    // The shown card is the one submitted: an open while the dialog shows changes neither.
    if (view_) return;
    if (const auto* offer = std::any_cast<GiftCardOffer>(&arg)) selectedOffer_ = *offer;
    if (const auto* row = std::any_cast<std::shared_ptr<const RedeemVO>>(&arg))
        if (*row) selectedRow_ = *row;
    if (std::any_cast<PPRedeemRequest>(&arg)) selectedSpecCoin_.emplace();
    view_ = BaseUI::Make<RedeemLoginUI>(this);
    view_->Open(arg);
}

void RedeemLoginUICtrl::OnCloseUI(const std::any&) {
    std::shared_ptr<RedeemLoginUI> view = std::move(view_);
    if (view && !view->IsClose()) view->Close();
    selectedOffer_.reset();
    selectedRow_.reset();
    selectedSpecCoin_.reset();
}

void RedeemLoginUICtrl::Submit() {
    if (!IsViewOpen()) return;
    const std::string email = view_->GetEmail();
    const std::string confirm = view_->GetConfirmEmail();
    if (email.empty() || confirm.empty()) return Toast("EMAIL IS BLANK");
    EmailValidator* validator = EmailValidator::Instance();
    if (!validator->IsValid(email) && !validator->IsValid(confirm)) return Toast("EMAIL NOT RIGHT");
    if (email != confirm) return Toast("EMAIL NOT EQUAL");
    if (!CheckBalance()) return;
    if (PlayerFacade::Instance()->IsPlatformLoggedIn()) {
        SendRedeemRequest();
        return;
    }
    view_->SetPage(RedeemLoginUI::SignInPage);
}

bool RedeemLoginUICtrl::CheckBalance() const {
    PlayerFacade* player = PlayerFacade::Instance();
    if (selectedOffer_) {
        if (player->GetDiamonds() >= selectedOffer_->credit) return true;
        Toast("NOT ENOUGH DIAMONDS");
        return false;
    }
    if (selectedRow_) {
        // The exact amount the redeem asks for; the epsilon only absorbs the rounding of the
        // rate's product.
        const double asked = player->GetUsdRate() * selectedRow_->amount;
        if (player->GetLocalCash() + CashEpsilon >= asked) return true;
        Toast("NOT ENOUGH CASH");
        return false;
    }
    if (selectedSpecCoin_) return HasSpecCoinsToRedeem();
    return false;
}

void RedeemLoginUICtrl::SendRedeemRequest(const std::any&) {
    const std::string email = view_ ? view_->GetEmail() : std::string();
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    if (selectedOffer_) {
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
    if (!text || !IsViewOpen()) return;
    view_->SetPage(RedeemLoginUI::ResultPage);
    view_->SetResultText(*text);
}

}  // namespace pelorim
