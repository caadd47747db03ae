/*
 * Keeps the bar in step with the data by re-reading it: most messages only say that something
 * changed, and the matching refresh method pulls the current value and writes it into the view.
 * The layout is the exception, as its message carries a style bit that is gathered in a set and
 * turned into a page. The controller owns the one view, while the balance animation finds it
 * through the UI manager and borrows its PayPal part until the count is over.
 */
#include "game/lobby/money_view_ui.h"

#include <cstdio>
#include <string>

#include "engine/tween.h"
#include "engine/ui/ui_stage.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_mgr.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/reward_helper.h"
#include "game/lobby/main_feature_queries.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace {

// Rounds to two decimals, so 12.5 gives "$12.50"; a negative value has its sign after the dollar
// sign, as in "$-1.00".
std::string DollarText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "$%.2f", value);
    return buffer;
}

}  // namespace

// ---- MoneyViewUI ----

void MoneyViewUI::OnConfig(UIConfig& config) {
    config.PackageName = "G001_main";
    config.AssetName = "com_top";
    config.Layer = UILayer::Top;
}

void MoneyViewUI::OnBindView() {
    view_ = dynamic_cast<G001_main::com_top*>(RootComponent());
    if (!view_) return;
    // weak_from_this needs a view owned by a shared_ptr, as in MoneyViewUICtrl::OnOpenUI. The
    // click locks the handle before it touches this, so a tap on a view already gone does nothing
    // and a live view lasts until the handler ends.
    std::weak_ptr<BaseUI> self = weak_from_this();
    if (view_->m_child0)
        view_->m_child0->onClick.Set([this, self](engine::ui::EventContext&) {
            if (auto keep = self.lock()) OnPayPalClick();
        });
    if (view_->m_child1) view_->m_child1->onClick.Set([](engine::ui::EventContext&) {});
}

void MoneyViewUI::OnOpen(const std::any&) {
    RefreshAll();
}

void MoneyViewUI::AddListener() {
    auto call = [this](void (MoneyViewUI::*fn)()) {
        return Listener<std::any>(this, [this, fn](const std::any&) { (this->*fn)(); });
    };
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    subs_ += ui->Subscribe(UICtrlMsg::SetMoneyLayout,
                           Listener<std::any>(this, &MoneyViewUI::OnLayoutChanged));
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(CtrlMsg::GiftsSwitchChanged,
                                                      call(&MoneyViewUI::RefreshPayPalVisible));
    subs_ += ModelMsgDispatcher::Instance()->Subscribe(ModelMsg::SpecCoinChanged,
                                                       call(&MoneyViewUI::RefreshPayPal));
    subs_ += ModelMsgDispatcher::Instance()->Subscribe(ModelMsg::DiamondsChanged,
                                                       call(&MoneyViewUI::RefreshDiamonds));
    subs_ += ui->Subscribe(UICtrlMsg::LargeRedSpotChanged, call(&MoneyViewUI::RefreshRedSpot));
}

void MoneyViewUI::RemoveListener() {
    subs_.Clear();
}

void MoneyViewUI::OnLayoutChanged(const std::any& arg) {
    // The pointer form of any_cast yields null for an empty argument or another type, so such a
    // message is ignored instead of throwing.
    const auto* data = std::any_cast<MoneyLayoutData>(&arg);
    if (!data) return;
    const auto bit = static_cast<int32_t>(data->style);
    // One bit per screen and no count: opening twice is the same as once, and a single close
    // clears the bit.
    if (data->isOpen)
        layoutSet_ |= bit;
    else
        layoutSet_ &= ~bit;
    ApplyLayout();
}

void MoneyViewUI::ApplyLayout() {
    if (!view_ || !view_->m_controller0) return;
    // With the top bar and the shop both open the page is ShopPage; once the shop's bit goes it
    // falls back to TopBarPage. The MainUI bit is not looked at, since LobbyPage is what remains
    // when neither of the others is set, an empty set included.
    const int page = Has(MoneyLayoutStyle::ShopUI)  ? ShopPage
                     : Has(MoneyLayoutStyle::TopUI) ? TopBarPage
                                                    : LobbyPage;
    view_->m_controller0->set_selectedIndex(page);
}

void MoneyViewUI::RefreshAll() {
    LogUtil::Log("MoneyUI Open!");
    if (pelorim::UIMgr* mgr = pelorim::UIMgr::Instance()) {
        // Picks up by name the screens that are already open, whose message may have gone by
        // before the bar listened. This only adds bits; clearing them is left to OnLayoutChanged.
        if (mgr->IsExistUI("TopUI")) layoutSet_ |= static_cast<int32_t>(MoneyLayoutStyle::TopUI);
        if (mgr->IsExistUI("ShopUI")) layoutSet_ |= static_cast<int32_t>(MoneyLayoutStyle::ShopUI);
        if (mgr->IsExistUI("MainUI")) layoutSet_ |= static_cast<int32_t>(MoneyLayoutStyle::MainUI);
    }
    ApplyLayout();
    RefreshPayPalVisible();
    RefreshDiamonds();
    RefreshPayPal();
    RefreshRedSpot();
}

void MoneyViewUI::RefreshPayPalVisible() {
    if (view_ && view_->m_child0)
        view_->m_child0->set_visible(PlayerFacade::Instance()->IsGiftsSwitchOn());
}

void MoneyViewUI::RefreshDiamonds() {
    if (!view_ || !view_->m_child1 || !view_->m_child1->m_child1) return;
    // Existing() may give null, and the bar then shows 0.
    PreferencesMgr* prefs = PreferencesMgr::Existing();
    view_->m_child1->m_child1->text = std::to_string(prefs ? prefs->GetCredit() : 0);
}

void MoneyViewUI::RefreshPayPal() {
    RefreshPayPalVisible();
    if (!view_ || !view_->m_child0 || !view_->m_child0->m_child1) return;
    view_->m_child0->m_child1->text = DollarText(PlayerFacade::Instance()->GetPayPalBalance());
}

void MoneyViewUI::RefreshRedSpot() {
    // view_ is a raw pointer that stays set until OnUIDestroy, so the root's disposed flag is
    // checked before the parts are touched.
    if (!view_ || !RootComponent() || RootComponent()->isDisposed()) return;
    if (!view_->m_child0 || !view_->m_child0->m_controller0) return;
    const bool spot = LobbyFeatureQueries::Ask(LobbyFeatureQueries::Current().hasLargeRedSpot);
    view_->m_child0->m_controller0->set_selectedIndex(spot ? 1 : 0);
}

void MoneyViewUI::OnPayPalClick() {
    // The switch is asked again at the tap, so a button still visible from an earlier state opens
    // nothing once gifts are off.
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn()) return;
    const bool closed = LobbyFeatureQueries::Ask(LobbyFeatureQueries::Current().isDayTrackClosed);
    UICtrlMsgDispatcher::Instance()->Dispatch(
        closed ? UICtrlMsg::OpenExchangeMain_largeUI : UICtrlMsg::DayExchangeAction, std::any());
}

// ---- MoneyViewUICtrl ----

uint32_t MoneyViewUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenMoneyViewUI;
}

uint32_t MoneyViewUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseMoneyViewUI;
}

void MoneyViewUICtrl::AddListener() {
    auto open = Listener<std::any>(this, &MoneyViewUICtrl::OnOpenUI);
    Subscriptions() += UICtrlMsgDispatcher::Instance()->Subscribe(UICtrlMsg::OpenMoneyViewUI, open);
    Subscriptions() += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::CloseMoneyViewUI, Listener<std::any>(this, &MoneyViewUICtrl::OnCloseUI));
    Subscriptions() += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LaunchCreateWorld,
        Listener<std::any>(this, [this](const std::any&) { OnOpenUI(std::any()); }));
}

void MoneyViewUICtrl::OnOpenUI(const std::any& arg) {
    LogUtil::Log("OpenUI MoneyViewUI !!");
    // Both the open message and LaunchCreateWorld lead here; while a view is held, a further
    // request is ignored together with its argument.
    if (view_) return;
    view_ = BaseUI::Make<MoneyViewUI>(this);
    view_->Open(arg);
}

void MoneyViewUICtrl::OnCloseUI(const std::any&) {
    // Emptying view_ first means that a close message sent from within Close finds nothing to do,
    // while the local pointer keeps the view alive until Close returns.
    std::shared_ptr<MoneyViewUI> view = std::move(view_);
    if (view && !view->IsClose()) view->Close();
}

// ---- MoneyViewCtrl ----

namespace {

MoneyViewCtrl*& MoneyViewCtrlSlot() {
    return EngineSlot<MoneyViewCtrl, MoneyViewCtrl*>();
}

}  // namespace

MoneyViewCtrl* MoneyViewCtrl::Instance() {
    return MoneyViewCtrlSlot();
}

void MoneyViewCtrl::OnInit() {
    MoneyViewCtrlSlot() = this;
}

void MoneyViewCtrl::OnDispose() {
    // Clears the slot only if it still holds this controller, so a later one that has registered
    // itself is not lost.
    if (MoneyViewCtrlSlot() == this) MoneyViewCtrlSlot() = nullptr;
}

// ---- PayPalBalanceAnim ----

void PayPalBalanceAnim::ShowPPAnim(std::function<void()> callback, float amount) {
    ShowPPAnim(std::move(callback), amount, nullptr);
}

void PayPalBalanceAnim::ShowPPAnim(std::function<void()> callback, float amount,
                                   std::shared_ptr<engine::ui::UiGraph> mask) {
    if (amount > 0) {
        RewardHelper::ShowPPAnim(std::move(callback), amount);
        return;
    }
    UIMgr* mgr = UIMgr::Instance();
    auto bar = mgr ? std::dynamic_pointer_cast<MoneyViewUI>(mgr->GetDynamicUI(MoneyViewUI::Name))
                   : nullptr;
    G001_main::com_paypal* part = bar && bar->View() ? bar->View()->m_child0 : nullptr;
    engine::ui::UiTextField* text = part ? part->m_child1 : nullptr;
    // Without the bar or its text the callback runs at once, so a caller waiting on it still goes
    // on.
    if (!part || !text) {
        if (callback) callback();
        return;
    }
    mgr->SetObjectUILayer(static_cast<int>(UILayer::System), {part});

    if (!mask) {
        mask = std::make_shared<engine::ui::UiGraph>();
        mask->name = MaskName;
        mask->DrawRect(MaskSize, MaskSize, 0, engine::Color{0, 0, 0, 0}, UIMaskColor);
        mask->SetSize(MaskSize, MaskSize);
        mask->SetPivot(0.5f, 0.5f, true);
        const engine::ui::UiRoot& root = engine::ui::UiRoot::inst();
        mask->SetXY(root.width() / 2, root.height() / 2);
    }
    // Index 0 puts the mask behind the part's other children, so the amount stays drawn over it.
    part->AddChildAt(mask, 0);

    // The part and its mask are held by weak handles: a bar closed during the count is left
    // alone, and only the callback still runs.
    std::weak_ptr<engine::ui::UiObject> partHandle = part->weak_from_this();
    std::weak_ptr<engine::ui::UiObject> textHandle = text->weak_from_this();
    std::weak_ptr<engine::ui::UiObject> maskHandle = mask;
    // The count starts from the balance as it stands now: with 20 and an amount of -5 the text
    // runs from $20.00 to $15.00. If the caller had already taken the 5 off, it would run from
    // $15.00 to $10.00.
    const float start = PlayerFacade::Instance()->GetPayPalBalance();
    // The getter and setter run after this method has returned, so they share the number through a
    // shared_ptr.
    auto value = std::make_shared<float>(start);
    auto tween = engine::Tweens::To(
        [value] { return *value; },
        [value, textHandle](float v) {
            *value = v;
            auto t = std::dynamic_pointer_cast<engine::ui::UiTextField>(textHandle.lock());
            if (t && !t->isDisposed()) t->text = DollarText(v);
        },
        start + amount, CountSeconds);
    tween->SetEase(engine::Ease::InQuart);
    tween->OnComplete([callback = std::move(callback), partHandle, maskHandle] {
        if (callback) callback();
        // The callback comes first and may close the bar; the handles are locked only after the
        // delay, so a part that is gone by then is skipped.
        engine::Tweens::DelayedCall(
            RestoreDelay,
            [partHandle, maskHandle] {
                UIMgr* mgr = UIMgr::Instance();
                auto part = partHandle.lock();
                if (mgr && part) mgr->ResetObjectUILayer({part.get()});
                if (auto mask = maskHandle.lock()) {
                    if (auto* parent = mask->parent())
                        parent->RemoveChild(mask.get(), true);
                    else
                        mask->Dispose();
                }
            },
            true);
    });
}

}  // namespace pelorim
