// The VIP screen: the subscription's price and state, the VIP PayPal card and the terms links.
#include <utility>
#include <vector>

#include "engine/ui/ui_stage.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/ui/ui_widget_util.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/exchange_common.h"
#include "game/cashout/large_card_rules.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_invite_helper.h"
#include "game/platform/iap_ctrl.h"
#include "game/store/vip_subscription.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// The card's scale is multiplied by this on touch and divided by it on release: 1.0 becomes 0.85,
// then 1.0 again.
constexpr float kPressScale = 0.85f;

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// The app's terms page, opened only as a web page.
void OpenTerms() {
    const std::string& address = AppCommonVOStatic::Instance()->ServiceAgreement;
    if (!BaseChannel::IsWebAddress(address)) {
        LogUtil::LogWarning("[VIPUI]terms link refused: not an http or https address");
        return;
    }
    Channel::Current().openWebPage(address);
}

}  // namespace

// Table order decides between several matching cards. With no match the result is null, and
// RefreshCard and OnCardClick then do nothing.
std::shared_ptr<const ActivityCardVO> VIPUI::ChooseVipCard() {
    const bool invited = InviteHelper::Instance()->IsInvited();
    for (const auto& row : ActivityCardVOModel::Instance()->GetVOList())
        if (row && row->CardType == LargeCardRules::LargeCardType && CardHelper::IsVipCard(*row) &&
            row->iscode == invited)
            return row;
    return nullptr;
}

void VIPUI::OnConfig(UIConfig& config) {
    config.PackageName = "G025_vip";
    config.AssetName = "com_subscription";
    config.Layer = UILayer::Top;
    config.IsCloseMainCamera = true;
}

void VIPUI::OnBindView() {
    // A root of another kind leaves view_ null. No click handler is bound then, and the later
    // methods test view_ before they touch a child.
    view_ = dynamic_cast<G025_vip::com_subscription*>(RootComponent());
    if (!view_) {
        LogUtil::LogError("[VIPUI]the view is not com_subscription");
        return;
    }
    // The handler reads productId_ at the tap, not at binding, because OnOpen is what fills it.
    SetClick(view_->m_child21, [this] {
        // Nothing to buy while subscribed, or without a product for this build type.
        if (productId_.empty() || VIPSubscriptionProduct::IsSubscribed()) return;
        if (IAPCtrl* iap = IAPCtrl::Instance()) iap->Subscribe(productId_);
    });
    SetClick(view_->m_child5, [] { OpenTerms(); });
    SetClick(view_->m_child6, [] { OpenTerms(); });
    SetClick(view_->m_child25, [this] { RequestClose(); });
}

void VIPUI::OnOpenBefore(const std::any&) {
    // Chosen before OnOpen runs, since the RefreshCard call there already needs the card.
    vipCard_ = ChooseVipCard();
}

void VIPUI::OnOpen(const std::any&) {
    row_ = VIPSubscriptionProduct::SubscriptionRow();
    // Both a missing row and a build type without a product leave this empty, which turns the buy
    // button's handler into a no-op.
    productId_ = row_ ? VIPSubscriptionProduct::ProductIdOf(
                            *row_, static_cast<int32_t>(Channel::Current().buildType()))
                      : std::string();
    if (!view_) return;
    if (row_) {
        IAPCtrl* iap = IAPCtrl::Instance();
        SetText(view_->m_child22,
                (iap ? iap->GetPriceText(productId_) : std::string()) + " " + row_->text1);
        SetText(view_->m_child12, row_->text2);
    }
    const bool gifts = PlayerFacade::Instance()->IsGiftsSwitchOn();
    SetPage(view_->m_controller0, gifts ? 1 : 0);
    RefreshVipState();
    if (gifts) RefreshCard();
    // A player who is already subscribed has nothing to wait for, so no timer is started.
    if (VIPSubscriptionProduct::IsSubscribed()) return;
    Timer* timer = TimerUtil::GetTimer();
    if (!timer) return;
    std::weak_ptr<bool> alive = alive_;
    // The tick tests the weak pointer first, because after ReleaseRefs it must not use the view's
    // members. The first tick that finds the subscription active redraws the card and ends the
    // timer, so later ticks do not repeat the work.
    check_ = timer->AddLoopTimer(1.0f, [this, alive](TimerRecord&) {
        if (alive.expired() || IsClose() || !VIPSubscriptionProduct::IsSubscribed()) return;
        RefreshCard();
        StopCheck();
    });
}

// May be called repeatedly: the tick, OnClose and ReleaseRefs all come here, and once check_ is
// empty a further call does nothing.
void VIPUI::StopCheck() {
    if (check_) check_->Dispose();
    check_.reset();
}

void VIPUI::RefreshVipState() {
    const bool subscribed = VIPSubscriptionProduct::IsSubscribed();
    LogUtil::Log(std::string("[VIPUI]RefreshUI IsVIP: ") + TrueFalse(subscribed));
    // The product and the flag only: the item's order and times stay out of the log.
    LogUtil::LogFormat("[VIPUI]IAP item: productId {0}, subscribed {1}", productId_,
                       TrueFalse(subscribed));
    if (view_ && view_->m_child21) SetPage(view_->m_child21->m_controller0, subscribed ? 1 : 0);
}

// Rebuilds the card from the current records, so it can be called again after anything that may
// change them: opening, the timer's tick, a subscription notice or a finished exchange.
void VIPUI::RefreshCard() {
    if (!view_ || !vipCard_) return;
    const ActivityCardVO& card = *vipCard_;
    if (G025_vip::btn_paypalCar* cardView = view_->m_child16) {
        SetText(cardView->m_child2, "$" + std::to_string(card.CardDenomination));
        const CardData_large_Ref* record = LargeCardRules::GetCardData(card);
        // An exchange already made outranks being able to exchange: a record with exchangeCount 1
        // gives page 2 even if CheckCanExchange would be true. Without a record the page stays 0.
        int state = 0;
        if (record && record->exchangeCount > 0)
            state = 2;
        else if (record && record->CheckCanExchange())
            state = 1;
        SetPage(cardView->m_controller0, state);
        cardView->onTouchBegin.Set([cardView](engine::ui::EventContext& context) {
            engine::ui::UiStage::inst().AddTouchMonitor(context.inputEvent.touchId, cardView);
            cardView->SetScale(cardView->scaleX() * kPressScale, cardView->scaleY() * kPressScale);
        });
        cardView->onTouchEnd.Set([cardView](engine::ui::EventContext&) {
            engine::ui::UiStage& stage = engine::ui::UiStage::inst();
            // Only a touch that began on the card may undo the shrinking. Without this test, an
            // end with no matching begin would divide a scale of 1.0 by 0.85 and leave the card at
            // about 1.18.
            if (!stage.IsTouchMonitoring(cardView)) return;
            stage.RemoveTouchMonitor(cardView);
            const float scale = cardView->scaleX() / kPressScale;
            cardView->SetScale(scale, scale);
        });
        cardView->onClick.Set([this](engine::ui::EventContext&) { OnCardClick(); });
    }
    SetText(view_->m_child11, CardHelper::HasExchanged(card) ? "" : "1");
    // The list stays empty when there is no controller, and both condition lines are then blanked.
    // With one condition the first line shows it after "1." and the second is blank; conditions
    // past the second are not shown.
    std::vector<CardConditionData> conditions;
    if (Exchange_CommonCtrl* common = Exchange_CommonCtrl::Instance())
        conditions = common->GetCardConditions(card.id);
    SetText(view_->m_child13, conditions.empty() ? "" : "1." + conditions[0].desc);
    SetText(view_->m_child14, conditions.size() < 2 ? "" : "2." + conditions[1].desc);
}

void VIPUI::OnCardClick() {
    // Whether the card can be exchanged is asked again at the tap, so the answer does not depend
    // on the page drawn by the last RefreshCard.
    if (!vipCard_ || !LargeCardRules::CanExchange(*vipCard_)) return;
    ExchangeData_large data;
    data.vo = vipCard_;
    std::weak_ptr<bool> alive = alive_;
    // The exchange screen may answer after this view has been released, so the weak pointer is
    // tested before IsClose and RefreshCard. An answer of false leaves the card as drawn.
    data.exchangeCallback = [this, alive](bool exchanged) {
        if (exchanged && !alive.expired() && !IsClose()) RefreshCard();
    };
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenExchangeEmail_largeUI,
                                              std::any(std::move(data)));
}

void VIPUI::AddListener() {
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::SubscriptionItemNotice, AnyListener(this, &VIPUI::OnSubscriptionVerified));
}

void VIPUI::RemoveListener() {
    subs_.Clear();
}

void VIPUI::OnSubscriptionVerified(const std::any& arg) {
    // The pointer form of any_cast yields null for an argument of another type instead of
    // throwing; the log then shows "none" and False.
    const auto* result = std::any_cast<data::PurchaseIAPItem>(&arg);
    const std::string product =
        result && result->IAPItem ? result->IAPItem->id.value_or("") : std::string("none");
    LogUtil::LogFormat("[VIPUI]OnIAP_PurchaseSubscribe purchaseIAPItem: productId {0}, status {1}",
                       product, TrueFalse(result && result->status));
    // The page follows the controller's present state, not the notice's own status, which is only
    // logged. The timer is not stopped here: its next tick sees an active subscription and ends
    // it.
    const bool subscribed = VIPSubscriptionProduct::IsSubscribed();
    if (view_ && view_->m_child21) SetPage(view_->m_child21->m_controller0, subscribed ? 1 : 0);
    RefreshCard();
}

void VIPUI::OnClose() {
    StopCheck();
}

void VIPUI::ReleaseRefs() {
    StopCheck();
    subs_.Clear();
    // Expires the weak pointers held by the timer's tick and the exchange callback, so either one
    // returns early if it still runs afterwards.
    alive_.reset();
    view_ = nullptr;
    vipCard_.reset();
    row_.reset();
    BaseUI::ReleaseRefs();
}

}  // namespace pelorim
