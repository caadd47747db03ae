// The three-day track's four screens.
#include "game/cashout/exchange_day_views.h"

#include <utility>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_config.h"
#include "framework/ui/ui_widget_util.h"
#include "game/board_ui/board_ui_common.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/exchange_day_ctrl.h"
#include "game/cashout/exchange_day_screens.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/money_view_ui.h"
#include "game/lobby/session_email_validator.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;
using TextChange = ValueChange<std::optional<std::string>>;

constexpr const char* kPackage = "NewMakeup_threeDay_excitation";
constexpr engine::Color kConfirmMask{0, 0, 0, 0.5f};

void ConfigureScreen(UIConfig& config, const char* component) {
    config.PackageName = kPackage;
    config.AssetName = component;
    config.Layer = UILayer::Top;
    config.IsModal = true;
    config.IsOpenAnim = true;
    config.IsCloseAnim = true;
}

std::string BoundAccount() {
    return PreferencesMgr::Instance()->GetBindAccountDay().value_or("");
}

float Balance() {
    return PlayerFacade::Instance()->GetPayPalBalance();
}

// Subscribes `refresh` to the change of the bound account.
Subscription OnAccountChanged(void* owner, std::function<void()> refresh) {
    return TypedDataChangeDispatcher<std::optional<std::string>>::Instance()->Subscribe(
        PreferencesKeys::bindAccount_day,
        Listener<TextChange*>(owner, [refresh = std::move(refresh)](TextChange*) { refresh(); }));
}

}  // namespace

// ---- the two countdown screens

void ExchangeDayCountdownUI::OnInit() {
    if (!loop_.Running()) loop_.Start(TimerName, [this] { Tick(); });
}

void ExchangeDayCountdownUI::OnOpen(const std::any&) {
    Refresh();
}

void ExchangeDayCountdownUI::OnClose() {
    loop_.Stop();
}

void ExchangeDayCountdownUI::ReleaseRefs() {
    loop_.Stop();
    subs_.Clear();
    BaseUI::ReleaseRefs();
}

void ExchangeDayCountdownUI::AddListener() {
    subs_ += OnAccountChanged(this, [this] { Refresh(); });
    subs_ += ModelMsgDispatcher::Instance()->Subscribe(ModelMsg::SpecCoinChanged,
                                                       AnyListener(this, [this](const std::any&) {
                                                           if (!IsClose()) OnBalanceChanged();
                                                       }));
}

void ExchangeDayCountdownUI::BindButtons(engine::ui::UiButton* close,
                                         engine::ui::UiButton* account) {
    SetClick(close, [this] { RequestClose(); });
    SetClick(account, [] {
        Exchange_dayCtrl* track = Exchange_dayCtrl::Instance();
        if (track && !track->HasBoundAccount())
            UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenExchangeAccount_dayUI);
    });
}

void ExchangeDayCountdownUI::ShowAccount(engine::ui::UiTextField* text,
                                         engine::ui::UiController* page) {
    const std::string account = BoundAccount();
    SetText(text, account);
    SetPage(page, account.empty() ? 0 : 1);
}

void ExchangeDayCountdownUI::Tick() {
    engine::ui::UiTextField* countdown = CountdownText();
    Exchange_dayCtrl* track = Exchange_dayCtrl::Instance();
    if (IsClose() || !countdown || !track) return;
    const int64_t left = track->GetSecondsUntilOpen();
    SetText(countdown, CardHelper::FormatHms(left));
    if (left <= 0) MoveOn();
}

void ExchangeDayCountdownUI::MoveOn() {
    loop_.Stop();
    RequestClose();
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::DayExchangeAction);
}

// ---- countdown

void ExchangeDay_dayUI::OnConfig(UIConfig& config) {
    ConfigureScreen(config, "com_NewMakeup_threeDay");
}

void ExchangeDay_dayUI::OnBindView() {
    view_ = dynamic_cast<day_ui::com_NewMakeup_threeDay*>(RootComponent());
    if (view_) BindButtons(view_->m_child5, view_->m_child7);
}

void ExchangeDay_dayUI::ReleaseRefs() {
    view_ = nullptr;
    ExchangeDayCountdownUI::ReleaseRefs();
}

engine::ui::UiTextField* ExchangeDay_dayUI::CountdownText() const {
    return view_ ? view_->m_child12 : nullptr;
}

void ExchangeDay_dayUI::Refresh() {
    Exchange_dayCtrl* track = Exchange_dayCtrl::Instance();
    if (IsClose() || !view_ || !track) return;
    SetText(view_->m_child8, "$" + engine::Format("{0:F0}", Balance()));
    SetText(view_->m_child9, engine::Format(DaysText, track->GetDaysShown()));
    ShowAccount(view_->m_child7 ? view_->m_child7->m_child1 : nullptr, view_->m_controller0);
    Tick();
}

// ---- condition

void ExchangeCondition_dayUI::OnConfig(UIConfig& config) {
    ConfigureScreen(config, "com_NewMakeup_oneDay");
}

void ExchangeCondition_dayUI::OnBindView() {
    view_ = dynamic_cast<day_ui::com_NewMakeup_oneDay*>(RootComponent());
    if (view_) BindButtons(view_->m_child4, view_->m_child6);
}

void ExchangeCondition_dayUI::ReleaseRefs() {
    view_ = nullptr;
    ExchangeDayCountdownUI::ReleaseRefs();
}

engine::ui::UiTextField* ExchangeCondition_dayUI::CountdownText() const {
    return view_ ? view_->m_child7 : nullptr;
}

void ExchangeCondition_dayUI::Refresh() {
    if (IsClose() || !view_) return;
    const float balance = Balance();
    const float target = ExchangeCommonVOStatic::Instance()->TargetAmount;
    SetText(view_->m_child10, engine::Format("{0}/{1}", balance, target));
    if (engine::ui::UiProgressBar* bar = view_->m_child21) {
        bar->max = target;
        bar->set_value(balance);
    }
    ShowAccount(view_->m_child6 ? view_->m_child6->m_child1 : nullptr, view_->m_controller0);
    SetText(view_->m_child22, std::to_string(PreferencesMgr::Instance()->GetLuckyUserDay()) + "th");
    Tick();
}

void ExchangeCondition_dayUI::OnBalanceChanged() {
    Exchange_dayCtrl* track = Exchange_dayCtrl::Instance();
    if (track && track->IsConditionMet())
        MoveOn();
    else
        Refresh();
}

// ---- account

void ExchangeAccount_dayUI::OnConfig(UIConfig& config) {
    ConfigureScreen(config, "com_paypalAccount");
}

void ExchangeAccount_dayUI::OnBindView() {
    view_ = dynamic_cast<day_ui::com_paypalAccount*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child4, [this] { RequestClose(); });
    SetClick(view_->m_child8, [this] { OnConfirm(); });
    for (engine::ui::UiTextInput* input : {EmailInput(), AccountInput()})
        if (input) input->onChanged.Set([this](engine::ui::EventContext&) { OnInputChanged(); });
}

engine::ui::UiTextInput* ExchangeAccount_dayUI::EmailInput() const {
    return view_ ? view_->m_child7 : nullptr;
}

engine::ui::UiTextInput* ExchangeAccount_dayUI::AccountInput() const {
    return view_ ? view_->m_child13 : nullptr;
}

engine::ui::UiButton* ExchangeAccount_dayUI::Cover() const {
    return view_ ? view_->m_child10 : nullptr;
}

void ExchangeAccount_dayUI::OnOpen(const std::any&) {
    if (engine::ui::UiButton* cover = Cover()) cover->set_visible(false);
}

void ExchangeAccount_dayUI::OnInputChanged() {
    engine::ui::UiTextInput* emailInput = EmailInput();
    engine::ui::UiTextInput* accountInput = AccountInput();
    const std::string email = emailInput ? emailInput->text : std::string();
    const std::string account = accountInput ? accountInput->text : std::string();
    EmailValidator* validator = EmailValidator::Instance();
    const bool ready = !email.empty() && !account.empty() &&
                       (validator->IsValid(email) || validator->IsValid(account));
    if (engine::ui::UiButton* cover = Cover()) cover->set_visible(!ready);
}

void ExchangeAccount_dayUI::OnConfirm() {
    engine::ui::UiTextInput* emailInput = EmailInput();
    engine::ui::UiTextInput* accountInput = AccountInput();
    const std::string email = emailInput ? emailInput->text : std::string();
    const std::string account = accountInput ? accountInput->text : std::string();
    EmailValidator* validator = EmailValidator::Instance();
    if (email.empty()) return PlayerFacade::Instance()->ShowToast("EMAIL IS BLANK");
    if (account.empty()) return PlayerFacade::Instance()->ShowToast("ACCOUNT IS BLANK");
    if (!validator->IsValid(email)) return PlayerFacade::Instance()->ShowToast("EMAIL NOT RIGHT");
    if (!validator->IsValid(account))
        return PlayerFacade::Instance()->ShowToast("ACCOUNT NOT RIGHT");
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    prefs->SetBindEmailDay(email);
    prefs->SetBindAccountDay(account);
    RequestClose();
}

void ExchangeAccount_dayUI::ReleaseRefs() {
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

// ---- confirm

void ExchangeConfirm_dayUI::OnConfig(UIConfig& config) {
    ConfigureScreen(config, "com_paypalConfirm");
    config.MaskColor = kConfirmMask;
}

void ExchangeConfirm_dayUI::OnBindView() {
    view_ = dynamic_cast<day_ui::com_paypalConfirm*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child5, [] {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenExchangeAccount_dayUI);
    });
    SetClick(view_->m_child6, [this] { OnConfirm(); });
    SetClick(view_->m_child7, [this] {
        RequestClose();
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenExchangeMain_largeUI);
    });
    SetClick(view_->m_child8, [this] { RequestClose(); });
}

void ExchangeConfirm_dayUI::OnOpen(const std::any&) {
    Refresh();
}

void ExchangeConfirm_dayUI::AddListener() {
    subs_ += OnAccountChanged(this, [this] { Refresh(); });
    subs_ += ModelMsgDispatcher::Instance()->Subscribe(
        ModelMsg::SpecCoinChanged, AnyListener(this, [this](const std::any&) { Refresh(); }));
}

void ExchangeConfirm_dayUI::ReleaseRefs() {
    *alive_ = false;
    subs_.Clear();
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

void ExchangeConfirm_dayUI::Refresh() {
    if (IsClose() || !view_) return;
    // Once cashed out, the amount is the one taken; the balance has moved on since.
    const int32_t taken = PreferencesMgr::Instance()->GetExchangeValueDay();
    amount_ = taken > 0 ? taken : static_cast<int32_t>(Balance());
    SetText(view_->m_child2, engine::Format(MessageText, amount_, "\n"));
    SetText(view_->m_child4, BoundAccount());
}

void ExchangeConfirm_dayUI::OnConfirm() {
    if (busy_) return;
    if (BoundAccount().empty()) return PlayerFacade::Instance()->ShowToast("Please bind account");
    if (amount_ <= 0) return PlayerFacade::Instance()->ShowToast("Paypal is not enough");
    ExchangeConfirm_dayCtrl* ctrl = ExchangeConfirm_dayCtrl::Instance();
    if (!ctrl || ctrl->IsPending()) return;
    busy_ = true;
    const int32_t amount = amount_;
    std::weak_ptr<bool> alive = alive_;
    // The money bar counts the amount down over a full-screen mask that takes every tap until
    // the cash-out starts.
    PayPalBalanceAnim::ShowPPAnim(
        [this, alive, amount] {
            if (!alive.expired()) CashOut(amount);
        },
        -static_cast<float>(amount), CardHelper::CreateScreenMask(0, 0, 0, UIMaskColor.a));
}

void ExchangeConfirm_dayUI::CashOut(int32_t amount) {
    // The money bar ran down before the spend went out: when no spend was taken it shows the
    // balance that is still there.
    auto restoreBar = [] { ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged); };
    ExchangeConfirm_dayCtrl* ctrl = ExchangeConfirm_dayCtrl::Instance();
    std::weak_ptr<bool> alive = alive_;
    auto done = [this, alive, restoreBar](bool ok) {
        if (!ok) restoreBar();
        if (alive.expired()) return;
        busy_ = false;
        if (ok && view_) SetPage(view_->m_controller0, 1);
        Refresh();
    };
    if (!ctrl || !ctrl->CashOut(amount, done)) {
        busy_ = false;
        restoreBar();
    }
}

}  // namespace pelorim
