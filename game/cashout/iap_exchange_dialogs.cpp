// The six dialogs of the fast-card cash-out.
#include <utility>

#include "engine/format.h"
#include "framework/components/audio_mgr.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/board_ui/board_ui_common.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/iap_card_rules.h"
#include "game/cashout/iap_exchange_ctrl.h"
#include "game/cashout/iap_exchange_views.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/reward_helper.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_email_validator.h"

namespace pelorim {

namespace {

constexpr const char* kInAppPackage = "NewMakeup_inApp_purchase";

void ConfigureDialog(UIConfig& config, const char* component) {
    config.PackageName = kInAppPackage;
    config.AssetName = component;
    config.Layer = UILayer::Top;
    config.IsModal = true;
    config.IsOpenAnim = true;
    config.IsCloseAnim = true;
}

IAPExchangeModel* ExchangeModel() {
    return dynamic_cast<IAPExchangeModel*>(ModuleMgr::Instance()->GetModel(IAPExchangeModel::Name));
}

std::string DenominationText(const FastCardVO& card) {
    return "$" + engine::Format("{0}", card.CardDenomination);
}

std::shared_ptr<const FastCardVO> FastCardOf(const std::any& arg) {
    const auto* card = std::any_cast<std::shared_ptr<const FastCardVO>>(&arg);
    return card ? *card : nullptr;
}

}  // namespace

// ---- account and e-mail

IAPExchangeBindUI::IAPExchangeBindUI(std::string name, const char* component, Texts texts)
    : BaseUI(std::move(name)), component_(component), texts_(texts) {}

void IAPExchangeBindUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, component_);
}

void IAPExchangeBindUI::OnBindView() {
    account_ = dynamic_cast<iap_ui::com_paypalAccount*>(RootComponent());
    email_ = dynamic_cast<iap_ui::com_verifyMailbox*>(RootComponent());
    engine::ui::UiButton* close = account_ ? account_->m_child1
                                  : email_ ? email_->m_child1
                                           : nullptr;
    engine::ui::UiComponent* confirm = account_ ? account_->m_child3
                                       : email_ ? email_->m_child3
                                                : nullptr;
    SetClick(close, [this] { RequestClose(); });
    SetClick(confirm, [this] { OnConfirm(); });
}

engine::ui::UiTextInput* IAPExchangeBindUI::Input() const {
    return account_ ? account_->m_child6 : email_ ? email_->m_child6 : nullptr;
}

engine::ui::UiRichTextField* IAPExchangeBindUI::Note() const {
    return account_ ? account_->m_child4 : email_ ? email_->m_child4 : nullptr;
}

void IAPExchangeBindUI::OnOpen(const std::any&) {
    if (engine::ui::UiRichTextField* note = Note())
        note->text = engine::Format(texts_.note, Reward(), "\n");
}

void IAPExchangeBindUI::OnConfirm() {
    engine::ui::UiTextInput* input = Input();
    const std::string address = input ? input->text : std::string();
    if (address.empty()) return PlayerFacade::Instance()->ShowToast(texts_.blank);
    if (!EmailValidator::Instance()->IsValid(address))
        return PlayerFacade::Instance()->ShowToast(texts_.notRight);
    Store(address);
    UICtrlMsgDispatcher::Instance()->Dispatch(SavedMsg());
    ResReceiveRequest request;
    request.rewardKind = RewardKind::PPCard;
    request.amount = static_cast<float>(Reward());
    ExchangeCommonVOModel* table = ExchangeCommonVOModel::Instance();
    request.row =
        table->HasStaticKey(texts_.rewardKey) ? table->GetVOByStaticKey(texts_.rewardKey) : nullptr;
    request.tag = "staticValue";
    request.isVideo = false;
    RewardHelper::OpenResReceive(std::move(request));
    RequestClose();
}

void IAPExchangeBindUI::ReleaseRefs() {
    account_ = nullptr;
    email_ = nullptr;
    BaseUI::ReleaseRefs();
}

IAPExchangeAccountUI::IAPExchangeAccountUI()
    : IAPExchangeBindUI(ViewName, "com_paypalAccount",
                        {"You can get  <img src='ui://NewMakeup_inApp_purchase/img_ppbSmall' "
                         "width='70%' height='70%'/>  [size=25][color=#ff6bfa]${0}[/color][/size]  "
                         "after{1}verifying the Paypal Account",
                         "ACCOUNT IS BLANK", "ACCOUNT NOT RIGHT", "BindPaypal"}) {}

void IAPExchangeAccountUI::Store(const std::string& address) {
    PreferencesMgr::Instance()->SetIapAccount(address);
}
uint32_t IAPExchangeAccountUI::SavedMsg() const {
    return UICtrlMsg::IAPExchangeAccountSaved;
}
int32_t IAPExchangeAccountUI::Reward() const {
    return ExchangeCommonVOStatic::Instance()->BindPaypal;
}

IAPExchangeEmailUI::IAPExchangeEmailUI()
    : IAPExchangeBindUI(ViewName, "com_verifyMailbox",
                        {"You can get  <img src='ui://NewMakeup_inApp_purchase/img_ppbSmall' "
                         "width='70%' height='70%'/>  [size=25][color=#ff6bfa]${0}[/color][/size]  "
                         "after{1}verifying the mailbox",
                         "EMAIL IS BLANK", "EMAIL NOT RIGHT", "BindEmall"}) {}

void IAPExchangeEmailUI::Store(const std::string& address) {
    PreferencesMgr::Instance()->SetIapEmail(address);
}
uint32_t IAPExchangeEmailUI::SavedMsg() const {
    return UICtrlMsg::IAPExchangeEmailSaved;
}
int32_t IAPExchangeEmailUI::Reward() const {
    return ExchangeCommonVOStatic::Instance()->BindEmall;
}

// ---- confirm

void IAPExchangeConfirmUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, "com_cardPaypal");
    config.MaskColor = DialogMaskColor;
}

void IAPExchangeConfirmUI::OnBindView() {
    view_ = dynamic_cast<iap_ui::com_cardPaypal*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child1, [this] { RequestClose(); });
    SetClick(view_->m_child2, [this] { OnConfirm(); });
}

void IAPExchangeConfirmUI::OnOpen(const std::any& arg) {
    card_ = FastCardOf(arg);
    if (!view_) return;
    if (view_->m_child4)
        view_->m_child4->text = PreferencesMgr::Instance()->GetIapAccount().value_or("");
    if (card_ && view_->m_child7) view_->m_child7->text = DenominationText(*card_);
}

void IAPExchangeConfirmUI::OnConfirm() {
    if (!card_ || !view_) return;
    const std::string account = view_->m_child4 ? view_->m_child4->text : std::string();
    if (account.empty()) return PlayerFacade::Instance()->ShowToast("ACCOUNT IS BLANK");
    if (!EmailValidator::Instance()->IsValid(account))
        return PlayerFacade::Instance()->ShowToast("ACCOUNT NOT RIGHT");
    IAPExchangeCtrl* ctrl = IAPExchangeCtrl::Instance();
    if (!ctrl) return;
    std::weak_ptr<bool> alive = alive_;
    ctrl->Exchange(card_, account, [this, alive](bool ok) {
        if (ok && !alive.expired() && !IsClose()) RequestClose();
    });
}

void IAPExchangeConfirmUI::ReleaseRefs() {
    *alive_ = false;
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

// ---- free-time tips

void IAPExchangeFreeTipsUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, "com_freeTo_use");
}

void IAPExchangeFreeTipsUI::OnInit() {
    model_ = ExchangeModel();
}

void IAPExchangeFreeTipsUI::OnBindView() {
    view_ = dynamic_cast<iap_ui::com_freeTo_use*>(RootComponent());
    if (view_) SetClick(view_->m_child1, [this] { RequestClose(); });
}

void IAPExchangeFreeTipsUI::OnOpen(const std::any&) {
    if (!view_) return;
    if (view_->m_child10)
        view_->m_child10->text = CardHelper::FormatHms(IAPCardRules::GetFirstFreeSeconds());
    if (view_->m_child13 && model_) view_->m_child13->text = model_->GetUnlockPrice();
}

void IAPExchangeFreeTipsUI::ReleaseRefs() {
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

// ---- success tip

void IAPExchangeSuccessTipsUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, "com_successBar");
    config.IsClickMaskClose = true;
}

void IAPExchangeSuccessTipsUI::OnBindView() {
    view_ = dynamic_cast<iap_ui::com_successBar*>(RootComponent());
}

void IAPExchangeSuccessTipsUI::OnOpen(const std::any& arg) {
    card_ = FastCardOf(arg);
    if (AudioMgr* audio = AudioMgr::Instance())
        audio->PlayOnceEffect("iap_success_tips", false, true);
    if (card_ && view_ && view_->m_child2) view_->m_child2->text = DenominationText(*card_);
}

void IAPExchangeSuccessTipsUI::ReleaseRefs() {
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

// ---- VIP tips

void IAPExchangeVIPTipsUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, "com_becomeVip");
}

void IAPExchangeVIPTipsUI::OnInit() {
    model_ = ExchangeModel();
}

void IAPExchangeVIPTipsUI::OnBindView() {
    view_ = dynamic_cast<iap_ui::com_becomeVip*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child5, [this] { RequestClose(); });
    SetClick(view_->m_child6, [] {
        if (IAPExchangeCtrl* ctrl = IAPExchangeCtrl::Instance()) ctrl->BuyUnlock();
    });
}

void IAPExchangeVIPTipsUI::OnOpen(const std::any&) {
    if (view_ && view_->m_child6 && view_->m_child6->m_child2 && model_)
        view_->m_child6->m_child2->text = model_->GetUnlockPrice();
}

void IAPExchangeVIPTipsUI::AddListener() {
    subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::IAPExchangeVIPChanged, Listener<std::any>(this, [this](const std::any&) {
            if (PreferencesMgr::Instance()->GetIsIAPExchangeVIP() && !IsClose()) RequestClose();
        }));
}

void IAPExchangeVIPTipsUI::RemoveListener() {
    subs_.Clear();
}

void IAPExchangeVIPTipsUI::ReleaseRefs() {
    subs_.Clear();
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

}  // namespace pelorim
