/*
 * Shows the lobby and turns its clicks into messages for other features. MainUICtrl owns at most
 * one MainUI, opened on entering the lobby and closed on entering a game; MainCtrl stands apart
 * and only reports the PayPal home page. MainUI keeps little state of its own: each refresh reads
 * the gifts switch, the stored score or the LobbyFeatureQueries answers again and writes the
 * result to the view. Refreshes run at opening, on messages and, for the order record spot, on a
 * timer. view_ is null before binding and after destruction, and the refreshes return early then.
 */
#include "game/lobby/main_ui.h"

#include <string>

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/timer.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_mgr.h"
#include "game/board_world/gp_world.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/shared_records.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/main_feature_queries.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace {

void SendUI(uint32_t id) {
    UICtrlMsgDispatcher::Instance()->Dispatch(id, std::any());
}

// OnOpen sends true and OnClose false; the two must stay paired so that the lobby's money layout
// is given up when the lobby goes.
void SendMoneyLayout(bool open) {
    UICtrlMsgDispatcher::Instance()->Dispatch(
        UICtrlMsg::SetMoneyLayout, std::any(MoneyLayoutData(MoneyLayoutStyle::MainUI, open)));
}

void SetVisible(engine::ui::UiObject* obj, bool on) {
    if (obj) obj->set_visible(on);
}

// Page 1 of the named controller shows the spot and page 0 hides it; a missing button or
// controller is passed over.
void SetSpot(engine::ui::UiComponent* button, const char* controller, bool on) {
    if (!button) return;
    if (auto* c = button->GetController(controller)) c->set_selectedIndex(on ? 1 : 0);
}

}  // namespace

// ---- MainUI ----

void MainUI::OnConfig(UIConfig& config) {
    config.PackageName = "G001_main";
    config.AssetName = "com_main";
    config.Layer = UILayer::Normal;
}

// Without a TimerMgr the lobby still works, but the order record spot then changes only at opening
// and on ExchangeRecordsChanged.
void MainUI::OnConstruct() {
    if (TimerMgr* timers = TimerMgr::Instance()) {
        timer_ = engine::Ref<Timer>(timers->CreateTimer(Name, TimeSource::Time));
        if (Timer* timer = timer_.get()) {
            // The callback holds the view weakly: a strong pointer would keep the lobby alive as
            // long as its timer. The view_ test covers ticks that come before OnBindView or after
            // OnUIDestroy.
            std::weak_ptr<BaseUI> self = weak_from_this();
            timer->AddLoopTimer(SpotRefreshInterval, [this, self](TimerRecord&) {
                if (!self.expired() && view_) RefreshOrderRecordSpot();
            });
        }
    }
}

bool MainUI::GiftsOn() {
    return PlayerFacade::Instance()->IsGiftsSwitchOn();
}

// view_ alone is not enough for refreshes that look up controllers and transitions, since the root
// component can be disposed while view_ still points to it.
bool MainUI::IsLive() const {
    return view_ && RootComponent() && !RootComponent()->isDisposed();
}

void MainUI::OnBindView() {
    // If the root is not a com_main, view_ stays null: no button is bound and the refreshes do
    // nothing.
    view_ = dynamic_cast<G001_main::com_main*>(RootComponent());
    if (!view_) return;
    auto bind = [this](engine::ui::UiObject* button, void (MainUI::*handler)()) {
        if (!button) return;
        // A strong pointer here would make a cycle, with the view owning the button and the
        // button's handler owning the view.
        std::weak_ptr<BaseUI> self = weak_from_this();
        button->onClick.Set([this, self, handler](engine::ui::EventContext&) {
            // The click may close the lobby; the view stays alive until the handler returns.
            std::shared_ptr<BaseUI> keep = self.lock();
            if (keep) (this->*handler)();
        });
    };
    bind(view_->m_child6, &MainUI::OnPlayClick);
    bind(view_->m_child7, &MainUI::OnShopClick);
    bind(view_->m_child8, &MainUI::OnSettingClick);
    bind(view_->m_child9, &MainUI::OnVipClick);
    bind(view_->m_child10, &MainUI::OnPayPalClick);
    bind(view_->m_child11, &MainUI::OnPurchaseClick);
    bind(view_->m_child15, &MainUI::OnOrderRecordClick);
}

void MainUI::OnOpen(const std::any&) {
    RefreshAll();
    SendMoneyLayout(true);
}

void MainUI::OnClose() {
    DestroyTimer();
    SendMoneyLayout(false);
}

void MainUI::OnUIDestroy() {
    DestroyTimer();
    view_ = nullptr;
}

// Runs from both OnClose and OnUIDestroy; the second call finds an empty timer_ and does nothing.
void MainUI::DestroyTimer() {
    if (Timer* timer = timer_.get()) engine::Object::Destroy(timer);
    timer_ = nullptr;
}

// The wrapper drops the message argument, so the refreshes read the current state themselves and
// don't depend on what a sender puts in the message.
void MainUI::AddListener() {
    auto call = [this](void (MainUI::*fn)()) {
        return Listener<std::any>(this, [this, fn](const std::any&) { (this->*fn)(); });
    };
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(CtrlMsg::GiftsSwitchChanged,
                                                      call(&MainUI::RefreshGiftsSwitch));
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(CtrlMsg::ServerSwitchesChanged,
                                                      call(&MainUI::RefreshVipButton));
    subs_ += ModelMsgDispatcher::Instance()->Subscribe(ModelMsg::SpecCoinChanged,
                                                       call(&MainUI::RefreshVipButton));
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    subs_ += ui->Subscribe(UICtrlMsg::LargeRedSpotChanged, call(&MainUI::RefreshPayPalSpot));
    subs_ +=
        ui->Subscribe(UICtrlMsg::IAPExchangeRedSpotChanged, call(&MainUI::RefreshPurchaseSpot));
    subs_ +=
        ui->Subscribe(UICtrlMsg::ExchangeRecordsChanged, call(&MainUI::RefreshOrderRecordSpot));
}

void MainUI::RemoveListener() {
    subs_.Clear();
}

// EnterGame goes out first and makes MainUICtrl close this very lobby; the click wrapper's strong
// pointer keeps this object valid for the rest of the handler. A saved game is resumed only when
// its data version equals the table's: a save with dataVer 3 under playDataVer 4 is passed over
// and NewGame is sent. NewGame also follows when there is no world, no save or a save that can't
// be loaded.
void MainUI::OnPlayClick() {
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterGame, std::any());
    if (GpWorld* world = GpWorld::Me(); world && world->playSys.HasSavedGame()) {
        std::optional<ChessData> saved = world->playSys.LoadSavedGame();
        if (saved && saved->dataVer == CommonVOStatic::Instance()->playDataVer) {
            world->playSys.SetData(std::move(*saved));
            return;
        }
    }
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::NewGame, std::any());
}

void MainUI::OnShopClick() {
    // Skips the message while a shop exists, so a repeated click doesn't ask for another. Without
    // a UIMgr the message is still sent.
    if (pelorim::UIMgr* mgr = pelorim::UIMgr::Instance(); mgr && mgr->IsExistUI("ShopUI")) return;
    SendUI(UICtrlMsg::OpenShopUI);
}

void MainUI::OnSettingClick() {
    SendUI(UICtrlMsg::OpenSettingUI);
}

void MainUI::OnVipClick() {
    // Asked again at the click because the answer may have changed since RefreshVipButton last set
    // the button's visibility.
    if (!LobbyFeatureQueries::Ask(LobbyFeatureQueries::Current().isPurchaseOfferAllowed)) return;
    SendUI(UICtrlMsg::OpenVIPUI);
}

// With the gifts switch off the click does nothing. An answer nobody installed for
// isDayTrackClosed reads false and leads to DayExchangeAction.
void MainUI::OnPayPalClick() {
    if (!GiftsOn()) return;
    if (LobbyFeatureQueries::Ask(LobbyFeatureQueries::Current().isDayTrackClosed))
        SendUI(UICtrlMsg::OpenExchangeMain_largeUI);
    else
        SendUI(UICtrlMsg::DayExchangeAction);
}

void MainUI::OnPurchaseClick() {
    if (GiftsOn()) SendUI(UICtrlMsg::OpenIAPExchangeMainUI);
}

void MainUI::OnOrderRecordClick() {
    if (GiftsOn()) SendUI(UICtrlMsg::OpenExchangeRecordUI);
}

void MainUI::RefreshAll() {
    if (!view_) return;
    if (view_->m_controller0) view_->m_controller0->set_selectedIndex(GiftsOn() ? 1 : 0);
    RefreshBestScore();
    RefreshOrderRecordSpot();
    RefreshGiftsSwitch();
    RefreshVipButton();
    RefreshPurchaseSpot();
    RefreshPayPalSpot();
}

void MainUI::RefreshBestScore() {
    if (!view_ || !view_->m_child4) return;
    // Existing can give null, in which case the score shows as 0.
    PreferencesMgr* prefs = PreferencesMgr::Existing();
    view_->m_child4->text = std::to_string(prefs ? prefs->GetHighScore() : 0);
}

void MainUI::RefreshOrderRecordSpot() {
    if (!IsLive() || !view_->m_child15) return;
    const bool spot = LobbyFeatureQueries::Ask(LobbyFeatureQueries::Current().hasOrderRecordSpot);
    SetSpot(view_->m_child15, "cont_orderRecord", spot);
    if (auto* t = view_->m_child15->GetTransition("tra_orderRecord")) {
        // Played only when it isn't running yet; otherwise each timer tick would start the
        // animation over while the spot stays on.
        if (spot && !t->playing())
            t->Play();
        else if (!spot)
            t->Stop();
    }
}

// m_child15 follows the switch, while m_child11 and m_child12 are hidden whatever its state.
void MainUI::RefreshGiftsSwitch() {
    if (!view_) return;
    const bool on = GiftsOn();
    if (view_->m_controller0) view_->m_controller0->set_selectedIndex(on ? 1 : 0);
    SetVisible(view_->m_child15, on);
    SetVisible(view_->m_child11, false);
    SetVisible(view_->m_child12, false);
}

void MainUI::RefreshVipButton() {
    if (!view_) return;
    SetVisible(view_->m_child9,
               LobbyFeatureQueries::Ask(LobbyFeatureQueries::Current().isPurchaseOfferAllowed));
}

void MainUI::RefreshPurchaseSpot() {
    if (!IsLive()) return;
    SetSpot(view_->m_child11, "cont_purchase",
            LobbyFeatureQueries::Ask(LobbyFeatureQueries::Current().hasIAPExchangeRedSpot));
}

// One spot stands for two sources: it shows when either the large cards or the IAP exchange have
// news.
void MainUI::RefreshPayPalSpot() {
    if (!IsLive()) return;
    const LobbyFeatureQueries& q = LobbyFeatureQueries::Current();
    SetSpot(view_->m_child10, "cont_red",
            LobbyFeatureQueries::Ask(q.hasLargeRedSpot) ||
                LobbyFeatureQueries::Ask(q.hasIAPExchangeRedSpot));
}

// ---- MainUICtrl ----

uint32_t MainUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenMainUI;
}

uint32_t MainUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseMainUI;
}

// Game messages and direct UI messages share the same two handlers, so both must cope with a
// repeat, such as OpenMainUI after EnterLobby.
void MainUICtrl::AddListener() {
    auto open = Listener<std::any>(this, &MainUICtrl::OnOpenUI);
    auto close = Listener<std::any>(this, &MainUICtrl::OnCloseUI);
    Subscriptions() += GameMsgDispatcher::Instance()->Subscribe(GameMsg::EnterGame, close);
    Subscriptions() += GameMsgDispatcher::Instance()->Subscribe(GameMsg::EnterLobby, open);
    Subscriptions() += UICtrlMsgDispatcher::Instance()->Subscribe(UICtrlMsg::OpenMainUI, open);
    Subscriptions() += UICtrlMsgDispatcher::Instance()->Subscribe(UICtrlMsg::CloseMainUI, close);
}

void MainUICtrl::OnOpenUI(const std::any& arg) {
    // A second open request keeps the current lobby and drops its argument. view_ is set before
    // Open, so a request arriving during Open is stopped here too.
    if (view_) return;
    view_ = BaseUI::Make<MainUI>(this);
    view_->Open(arg);
}

void MainUICtrl::OnCloseUI(const std::any&) {
    // Emptying view_ first means a close request sent from within Close finds nothing to close,
    // while the local pointer keeps the view alive until Close returns. IsClose covers a view that
    // has already closed by other means.
    std::shared_ptr<MainUI> view = std::move(view_);
    if (view && !view->IsClose()) view->Close();
}

// ---- MainCtrl ----

namespace {

MainCtrl*& MainCtrlSlot() {
    return EngineSlot<MainCtrl, MainCtrl*>();
}

}  // namespace

MainCtrl* MainCtrl::Instance() {
    return MainCtrlSlot();
}

void MainCtrl::OnInit() {
    MainCtrlSlot() = this;
}

void MainCtrl::OnDispose() {
    // Leaves the slot alone when a newer controller has taken it.
    if (MainCtrlSlot() == this) MainCtrlSlot() = nullptr;
}

void MainCtrl::AddListener() {
    auto check = Listener<std::any>(this, &MainCtrl::CheckPayPalHomepage);
    Subscriptions() += CtrlMsgDispatcher::Instance()->Subscribe(CtrlMsg::GiftsSwitchChanged, check);
    Subscriptions() += CtrlMsgDispatcher::Instance()->Subscribe(CtrlMsg::LaunchEnterLobby, check);
}

// Listens to both messages because either can come last: with the switch off at lobby entry
// nothing is logged, and the later change to on logs it. Each message that finds the switch on
// logs again.
void MainCtrl::CheckPayPalHomepage(const std::any&) {
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn()) return;
    // An empty function would throw when called, so it is tested first.
    if (const auto& log = LobbyFeatureQueries::Current().logPayPalHomepage) log();
}

}  // namespace pelorim
