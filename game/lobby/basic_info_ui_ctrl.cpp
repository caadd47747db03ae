/*
 * Turns game messages into redraws of one view: BasicInfoUICtrl listens and holds the view, while
 * the view keeps no balance of its own and reads the current value from PlayerFacade or
 * PreferencesMgr at each redraw. Binding comes first, because the click handlers, the refreshes
 * and the fly-in targets all work through the part pointers it fills. A part left null is skipped
 * by each user of it, so a layout may offer only some of them. The controller's pointer to the
 * view doubles as its open/closed state: each handler that draws checks it first.
 */
#include "game/lobby/basic_info_ui_ctrl.h"

#include "framework/core/dispatchers.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/board_ui/reward_transition_ui.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/shell/feature_switches.h"
#include "game/shell/ui_globals.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace {
using AnyListener = Listener<std::any>;

// The redeem store's cash page.
constexpr int32_t kRedeemPageCash = 2;

engine::Vector2 RootPosition(const engine::ui::UiObject* obj) {
    return obj ? obj->LocalToRoot({0, 0}) : engine::Vector2{0, 0};
}

// A weak handle on a text, empty for a missing one.
std::any WeakText(engine::ui::UiTextField* text) {
    // A missing text gives an any without a value, not one holding an expired handle. A reader
    // therefore meets two cases: no handle at all, and a handle whose lock fails because the text
    // is gone.
    if (!text) return {};
    return std::weak_ptr<engine::ui::UiObject>(text->weak_from_this());
}

bool GiftsOn() {
    return PlayerFacade::Instance()->IsGiftsSwitchOn();
}

// The Google Play card exchange, as its model answers (closed while none is registered).
bool GooglePlayExchangeOpen() {
    const GPCardExchangeModelBase* model = GPCardExchangeModelBase::Find();
    return model && model->IsFeatureOpen();
}
}  // namespace

// ---- BasicInfoUI ----

void BasicInfoUI::OnConfig(UIConfig& config) {
    config.PackageName = "CS609_basicInfo";
    config.AssetName = "com_basicInfo";
    config.Layer = UILayer::Top;
}

void BasicInfoUI::OnBindView() {
    root_ = dynamic_cast<CS609_basicInfo::com_basicInfo*>(RootComponent());
}

// The handlers capture this view directly, so they may run only while it lives. Each button is
// tested on its own, as the bound layout may lack it.
void BasicInfoUI::OnOpenBefore(const std::any&) {
    if (diamondButton) diamondButton->onClick.Set([this](auto&) { OnDiamondClick(); });
    if (coinButton)
        coinButton->onClick.Set([this](auto&) {
            Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::BasicInfoCoinClick);
            ChannelMgr::Instance()->LogEvent("basicInfo_coin_btn_click");
        });
    if (cashButton)
        cashButton->onClick.Set([this](auto&) {
            Refs().uiCtrlMsgDispatcher->Dispatch(UICtrlMsg::OpenRedeemUI);
            ChannelMgr::Instance()->LogEvent("sbasicInfo_cash_btn_click");
        });
    if (redeemButton) redeemButton->onClick.Set([this](auto&) { OnRedeemClick(); });
    if (extraButton1)
        extraButton1->onClick.Set(
            [this](auto&) { Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::BasicInfoExtraClick); });
    if (extraButton2)
        extraButton2->onClick.Set(
            [this](auto&) { Refs().uiCtrlMsgDispatcher->Dispatch(UICtrlMsg::BasicInfoSignal); });
}

void BasicInfoUI::OnOpen(const std::any&) {
    // The parts are bound by now, so this first full draw needs no change message; later messages
    // redraw single balances.
    RefreshDiamonds();  // the diamond text, then the gift-exchange page
    RefreshLevel();
    RefreshCoins();
    RefreshCash();  // cash, then currency
    RefreshGooglePlay();
    RefreshGiftsPage();
    SendFlyTargets();
}

void BasicInfoUI::OnDiamondClick() {
    // With gifts on, the click opens the redeem store without naming a page, unlike the redeem
    // shortcut; with gifts off it leads to the invitations. The event is logged in both cases.
    Refs().uiCtrlMsgDispatcher->Dispatch(GiftsOn() ? UICtrlMsg::OpenRedeemUI
                                                   : UICtrlMsg::OpenInviteUI);
    ChannelMgr::Instance()->LogEvent("basicInfo_diamond_btn_click");
}

void BasicInfoUI::OnRedeemClick() {
    if (!GiftsOn()) return;
    // The page travels as an int32_t inside the any, and any_cast matches types exactly, so a
    // change of the constant's type must be made at the receiver too.
    Refs().uiCtrlMsgDispatcher->Dispatch(UICtrlMsg::OpenRedeemUI, std::any(kRedeemPageCash));
    if (giftExchange) giftExchange->SetSelectedIndexQuietly(0);
    // Starts the quiet time that RefreshDiamonds checks. Without this stamp, the next diamond
    // change could turn the page just reset to 0 back to 1.
    PreferencesMgr::Instance()->SetLastRedeemTitleTime(TimeMgr::Instance()->GetLocalUnixSeconds());
}

// Draws the text on each call, but touches the gift-exchange page only when that page is bound,
// gifts are on and the quiet time after a redeem click is over.
void BasicInfoUI::RefreshDiamonds() {
    PlayerFacade* facade = PlayerFacade::Instance();
    if (diamondText) diamondText->text = facade->GetDiamondsText();
    if (!giftExchange || !GiftsOn()) return;
    const int64_t now = TimeMgr::Instance()->GetLocalUnixSeconds();
    // Both the stamp and this test use GetLocalUnixSeconds and must stay on the same clock. After
    // a click at 1000000 the page is left alone up to 1043199 and is chosen again from 1043200 on,
    // 12 hours later.
    if (now < PreferencesMgr::Instance()->GetLastRedeemTitleTime() + kRedeemTitleQuietSeconds)
        return;
    giftExchange->SetSelectedIndexQuietly(facade->CanExchangeGiftCredit() ? 1 : 0);
}

void BasicInfoUI::RefreshCoins() {
    if (coinText) coinText->text = PlayerFacade::Instance()->GetCoinText();
}

// Amount and currency are redrawn together, so a change of either one needs only the CashChanged
// message.
void BasicInfoUI::RefreshCash() {
    PlayerFacade* facade = PlayerFacade::Instance();
    if (cashText) cashText->text = facade->GetLocalCashText();
    if (currencyText) currencyText->text = facade->GetRedeemCurrency();
}

void BasicInfoUI::RefreshLevel() {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    if (levelBar) levelBar->set_value(prefs->GetLevelProgress());
    if (levelText) levelText->text = std::to_string(prefs->GetLevel());
}

void BasicInfoUI::RefreshGooglePlay() {
    if (googlePlayText)
        googlePlayText->text = PlayerFacade::Instance()->GetGooglePlayCardRewardText();
    if (googlePlayPage) googlePlayPage->SetSelectedIndexQuietly(GooglePlayExchangeOpen() ? 1 : 0);
}

void BasicInfoUI::RefreshGiftsPage() {
    // Page 1 when the gifts switch is set, else page 0. This reads GetGiftsSwitch, while the click
    // handlers and RefreshDiamonds ask IsGiftsSwitchOn.
    if (giftsPage) giftsPage->set_selectedIndex(PlayerFacade::Instance()->GetGiftsSwitch() ? 1 : 0);
}

// The positions are a snapshot taken at this call and do not follow the icons afterwards. The
// controller therefore sends them again when a UI animation has finished or new info was merged.
void BasicInfoUI::SendFlyTargets() {
    MoneyBarLayout layout;
    layout.uiName = Name;
    layout.coinText = WeakText(coinText);
    layout.coinPosition = RootPosition(coinIcon);
    layout.diamondText = WeakText(diamondText);
    layout.diamondPosition = RootPosition(diamondIcon);
    layout.cashText = WeakText(cashText);
    layout.cashPosition = RootPosition(cashIcon);
    Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::ApplyMoneyBarLayout, std::any(layout));
}

// ---- BasicInfoUIImpl ----

void BasicInfoUIImpl::OnBindView() {
    // Must run first: it sets the pointer that Root() returns on the next line. Without it, Root()
    // would be null and no part would be bound.
    BasicInfoUI::OnBindView();
    CS609_basicInfo::com_propertyInfo* info = Root() ? Root()->m_child0 : nullptr;
    // Without the nested component the parts keep their null defaults; the strip still opens, but
    // draws nothing and answers no clicks.
    if (!info) return;
    giftsPage = info->m_controller0;
    diamondIcon = info->m_child7;
    diamondButton = info->m_child8;
    diamondText = info->m_child9;
    redeemButton = info->m_child10;
    cashButton = info->m_child14;
    cashText = info->m_child15;
    currencyText = info->m_child13;
}

// ---- BasicInfoUICtrl ----

uint32_t BasicInfoUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenBasicInfoUI;
}

uint32_t BasicInfoUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseBasicInfoUI;
}

void BasicInfoUICtrl::Init() {
    // Init and Dispose test the same switch, so its value must not change between them: if it went
    // off after Init, the base Dispose would be skipped.
    if (FeatureSwitches().BasicInfoOn) BaseUICtrl::Init();
}

void BasicInfoUICtrl::Dispose() {
    if (FeatureSwitches().BasicInfoOn) BaseUICtrl::Dispose();
}

void BasicInfoUICtrl::OnDispose() {
    // Called directly, so the cleanup does not depend on a close message still being delivered.
    // With no strip open it returns at once.
    OnCloseUI({});
}

template <class F>
void BasicInfoUICtrl::Balance(F redraw) {
    // A redraw that comes during an animation is dropped, not postponed. As each Refresh reads the
    // current value instead of a difference, the next one outside an animation shows the right
    // total, however many were dropped.
    if (view_ && !UIGlobals::UIAnimationPlaying()) redraw(*view_);
}

void BasicInfoUICtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    UICtrlMsgDispatcher* ui = Refs().uiCtrlMsgDispatcher;
    CtrlMsgDispatcher* ctrl = Refs().ctrlMsgDispatcher;
    subs +=
        ui->Subscribe(UICtrlMsg::OpenBasicInfoUI, AnyListener(this, &BasicInfoUICtrl::OnOpenUI));
    subs +=
        ui->Subscribe(UICtrlMsg::CloseBasicInfoUI, AnyListener(this, &BasicInfoUICtrl::OnCloseUI));
    // Opens the strip without an argument; if it is already open, OnOpenUI leaves it as it is.
    subs += ctrl->Subscribe(CtrlMsg::LaunchShowScene,
                            AnyListener(this, [this](const std::any&) { OnOpenUI({}); }));
    // One handler serves both messages. It bypasses Balance and redraws the two pages and the fly
    // targets, but not the coin, diamond or cash texts.
    for (uint32_t id : {CtrlMsg::UIAnimationFinished, CtrlMsg::InfoMerged})
        subs += ctrl->Subscribe(id, AnyListener(this, [this](const std::any&) {
                                    if (!view_) return;
                                    view_->RefreshGiftsPage();
                                    view_->RefreshGooglePlay();
                                    view_->SendFlyTargets();
                                }));
    DataChangeDispatcher* data = DataChangeDispatcher::Instance();
    // Level and progress are drawn by the same method, so either key refreshes both. They do not
    // go through Balance and are redrawn even while a reward animation plays.
    for (const char* key : {"Preferences_level", "Preferences_level_progress"})
        subs += data->Subscribe(key, AnyListener(this, [this](const std::any&) {
                                    if (view_) view_->RefreshLevel();
                                }));
    subs += data->Subscribe("Preferences_coin", AnyListener(this, [this](const std::any&) {
                                Balance([](BasicInfoUI& v) { v.RefreshCoins(); });
                            }));
    ModelMsgDispatcher* model = Refs().modelMsgDispatcher;
    subs += model->Subscribe(ModelMsg::DiamondsChanged, AnyListener(this, [this](const std::any&) {
                                 Balance([](BasicInfoUI& v) { v.RefreshDiamonds(); });
                             }));
    subs += model->Subscribe(ModelMsg::CashChanged, AnyListener(this, [this](const std::any&) {
                                 Balance([](BasicInfoUI& v) { v.RefreshCash(); });
                             }));
    subs +=
        model->Subscribe(ModelMsg::GPCardRewardChanged, AnyListener(this, [this](const std::any&) {
                             Balance([](BasicInfoUI& v) { v.RefreshGooglePlay(); });
                         }));
}

void BasicInfoUICtrl::OnOpenUI(const std::any& arg) {
    if (view_) return;
    // The pointer is set before Open, so an open message that arrives while Open runs finds the
    // strip present and makes no second one.
    view_ = BaseUI::Make<BasicInfoUIImpl>(this);
    view_->Open(arg);
}

void BasicInfoUICtrl::OnCloseUI(const std::any&) {
    if (!view_) return;
    // Moving the pointer out empties view_ before Close runs: a close message sent from within
    // Close then returns at once, and the local pointer keeps the view alive until Close is done.
    // A view that has already closed is only released.
    std::shared_ptr<BasicInfoUI> view = std::move(view_);
    if (!view->IsClose()) view->Close();
}

}  // namespace pelorim
