/*
 * Leads the player from the star window to one of two follow-ups: the top star opens the window
 * with the store button, a lower one opens the feedback window. The windows hand the choice to
 * their controllers, and the star controller reaches the follow-ups only through UI messages. One
 * controller template holds the view and handles opening and closing, while the derived
 * controllers supply the message ids and the switch.
 */
#include "game/lobby/rate_us_ui_ctrl.h"

#include <string>

#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/shell/feature_switches.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace {
void ConfigureRateView(UIConfig& config, const char* asset) {
    config.PackageName = "CS602_rateUs";
    config.AssetName = asset;
    config.Layer = UILayer::Top;
    config.IsModal = true;
}
}  // namespace

// ---- controllers ----

template <class View>
void RateViewCtrl<View>::AddListener() {
    using AnyListener = Listener<std::any>;
    UICtrlMsgDispatcher* ui = Refs().uiCtrlMsgDispatcher;
    // The ids come from OpenMsgId and CloseMsgId of the derived controller, so this one body
    // serves all three windows.
    Subscriptions() += ui->Subscribe(
        this->OpenMsgId(), AnyListener(this, [this](const std::any& arg) { OnOpenUI(arg); }));
    Subscriptions() += ui->Subscribe(
        this->CloseMsgId(), AnyListener(this, [this](const std::any& arg) { OnCloseUI(arg); }));
}

template <class View>
void RateViewCtrl<View>::MakeAndOpen(const std::any& arg) {
    // A window already held is kept, and the second open is ignored with its argument.
    if (view_) return;
    view_ = BaseUI::Make<View>(this);
    view_->Open(arg);
}

template <class View>
void RateViewCtrl<View>::OnCloseUI(const std::any&) {
    if (!view_) return;
    // view_ is emptied before Close, so a close message arriving meanwhile stops at the check
    // above; the local pointer keeps the view alive until Close returns.
    std::shared_ptr<View> view = std::move(view_);
    view->Close();
}

// The member bodies above are visible only here, so each view type has to be instantiated by name;
// a fourth view without its own line would fail to link.
template class RateViewCtrl<RateUsUI>;
template class RateViewCtrl<FullRateUI>;
template class RateViewCtrl<FeedBackUI>;

uint32_t RateUsUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenRateUsUI;
}
uint32_t RateUsUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseRateUsUI;
}
bool RateUsUICtrl::SwitchOn() const {
    return FeatureSwitches().RateUsOn;
}

void RateUsUICtrl::OnRateChosen(int index) {
    LogUtil::Log("您评价了  " + std::to_string(index) + "  星");
    // Indexes count from 0: 4 is the fifth star and opens the full-rate window, 0 to 3 open the
    // feedback window. A negative index, which marks an item without a star, changes nothing and
    // leaves the window open.
    if (index < 0) return;
    Refs().uiCtrlMsgDispatcher->Dispatch(index == 4 ? UICtrlMsg::OpenFullRateUI
                                                    : UICtrlMsg::OpenFeedBackUI);
    Close();
}

uint32_t FullRateUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenFullRateUI;
}
uint32_t FullRateUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseFullRateUI;
}
// Shares its switch with RateUsUICtrl; FeedBackUICtrl has one of its own.
bool FullRateUICtrl::SwitchOn() const {
    return FeatureSwitches().RateUsOn;
}

void FullRateUICtrl::RateApp() {
    BaseChannel& channel = Channel::Current();
    channel.openAppInGooglePlayByPg(channel.pg());
}

uint32_t FeedBackUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenFeedBackUI;
}
uint32_t FeedBackUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseFeedBackUI;
}
bool FeedBackUICtrl::SwitchOn() const {
    return FeatureSwitches().FeedBackUIOn;
}

void FeedBackUICtrl::SendFeedback() {
    Channel::Current().feedback("");
}

// ---- RateStarItem ----

void RateStarItem::SetLit(bool on) {
    if (star_ && star_->m_controller0) star_->m_controller0->set_selectedIndex(on ? 1 : 0);
}

// ---- RateUsUI ----

void RateUsUI::OnConfig(UIConfig& config) {
    ConfigureRateView(config, "com_rateUs");
}

void RateUsUI::OnBindView() {
    view_ = dynamic_cast<CS602_rateUs::com_rateUs*>(RootComponent());
}

void RateUsUI::OnOpenBefore(const std::any&) {
    if (!view_) return;
    if (view_->m_child4) view_->m_child4->onClick.Set([this](auto&) { RequestClose(); });
    auto* list = view_->m_child5;
    if (!list) return;
    // The renderer has to be set before the count, because the render calls that the count sets
    // off fill items_, which the loop below goes through.
    list->itemRenderer = [this](int index, engine::ui::UiObject* item) {
        CardItemRenderList(index, item);
    };
    list->set_numItems(kStarCount);
    // Four of five lit as the first offer.
    for (auto& [component, item] : items_) item->SetLit(item->index >= 0 && item->index <= 3);
}

RateStarItem* RateUsUI::ItemOf(engine::ui::UiObject* component) const {
    auto it = items_.find(component);
    return it == items_.end() ? nullptr : it->second.get();
}

void RateUsUI::CardItemRenderList(int index, engine::ui::UiObject* component) {
    // Keyed by component, so rendering the same one again reuses its RateStarItem. The item lives
    // on the heap, so the pointer held by the click handler stays valid when the map grows.
    auto& slot = items_[component];
    if (!slot)
        slot = std::make_unique<RateStarItem>(dynamic_cast<CS602_rateUs::btn_star*>(component));
    RateStarItem* item = slot.get();
    if (index > kStarCount - 1) {
        item->index = -1;
        return;
    }
    item->index = index;
    component->onClick.Set([this, item](auto&) { OnStarClicked(item); });
}

void RateUsUI::OnStarClicked(RateStarItem* item) {
    // The choice closes this view; keep it alive to the end of the handler.
    std::shared_ptr<BaseUI> self = shared_from_this();
    const int chosen = item->index;
    if (auto* owner = static_cast<RateUsUICtrl*>(Ctrl())) owner->OnRateChosen(chosen);
    // Once the choice has taken the root away there are no stars left to light. Otherwise a choice
    // of 2 lights the stars 0, 1 and 2.
    if (!RootComponent()) return;
    for (auto& [component, star] : items_) star->SetLit(star->index <= chosen);
}

// ---- FullRateUI ----

void FullRateUI::OnConfig(UIConfig& config) {
    ConfigureRateView(config, "com_fullRate");
}

void FullRateUI::OnBindView() {
    view_ = dynamic_cast<CS602_rateUs::com_fullRate*>(RootComponent());
}

void FullRateUI::OnOpenBefore(const std::any&) {
    if (!view_) return;
    if (view_->m_child3) view_->m_child3->onClick.Set([this](auto&) { RequestClose(); });
    if (view_->m_child4)
        view_->m_child4->onClick.Set([this](auto&) {
            if (auto* owner = static_cast<FullRateUICtrl*>(Ctrl())) owner->RateApp();
        });
}

// ---- FeedBackUI ----

void FeedBackUI::OnConfig(UIConfig& config) {
    ConfigureRateView(config, "com_feedBack");
}

void FeedBackUI::OnBindView() {
    view_ = dynamic_cast<CS602_rateUs::com_feedBack*>(RootComponent());
}

void FeedBackUI::OnOpenBefore(const std::any&) {
    if (!view_) return;
    if (view_->m_child3) view_->m_child3->onClick.Set([this](auto&) { RequestClose(); });
    if (view_->m_child6)
        view_->m_child6->onClick.Set([this](auto&) {
            // Sending does not close the window by itself; that takes the close button or the
            // close message.
            if (auto* owner = static_cast<FeedBackUICtrl*>(Ctrl())) owner->SendFeedback();
        });
}

}  // namespace pelorim
