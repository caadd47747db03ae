/*
 * Runs the day card's state machine from a repeating timer and paints the result on the cell.
 * Binding paints once and ticks at once. After that the timer's ticks read the remaining time and
 * the total of watched videos, write a new state into the bound save record and repaint whenever
 * the state changed. A tap changes no card state: it only records which result the player has
 * seen, and a later tick acts on that. The record is borrowed, so without a bound card a tick or a
 * tap does nothing.
 */
#include "game/cashout/exchange_card_item_day.h"

#include <span>
#include <string>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_widget_util.h"
#include "game/cashout/card_helper.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

namespace paypal_ui = NewMakeup_paypal;

// Seconds of remaining time that stand for one person in the queue; in debug builds it replaces
// the table's `sendPeople`.
constexpr int32_t kDebugQueueSpeed = 25;

bool IsDebugBuild() {
    return Channel::Current().buildType() == BuildType::Debug;
}

int64_t ServerNow() {
    return TimeMgr::Instance()->GetServerUnixSeconds();
}

int32_t WatchedVideos() {
    return PreferencesMgr::Instance()->GetWatchAdCount();
}

}  // namespace

// Verify scales with the card's amount: a count of 50 at 2 videos each needs 100. Activation is a
// flat number from the table. The other states need 0.
int32_t ExchangeCardItem_day::NeededVideos(const CardData_large_Ref& card, CardState_large state) {
    const ExchangeCommonVOStatic& settings = *ExchangeCommonVOStatic::Instance();
    switch (state) {
        case CardState_large::Activation:
            return settings.activationConvertVideo;
        case CardState_large::Verify:
            return card.CardCount() * settings.VerifyConvertVideo;
        default:
            return 0;
    }
}

// The total is not reduced by a state that used it, so videos that activated the order count again
// for verification. A state that needs 0 passes even with no video watched.
bool ExchangeCardItem_day::HasEnoughVideos(const CardData_large_Ref& card, CardState_large state) {
    return WatchedVideos() >= NeededVideos(card, state);
}

void ExchangeCardItem_day::Init() {
    BaseUIItem::Init();
    loop_.Start(TimerName, [this] { Tick(); });
    // The cell takes the taps; its exchange button, left by another item, takes none.
    if (auto* com = Component()) com->onClick.Set([this](engine::ui::EventContext&) { OnClick(); });
    if (paypal_ui::com_cashCard* view = View(); view && view->m_child2)
        view->m_child2->onClick.Clear();
}

void ExchangeCardItem_day::Dispose() {
    // The cell outlives the item: it passes to the next item the list shows there.
    if (auto* com = Component()) com->onClick.Clear();
    BaseUIItem::Dispose();
    loop_.Stop();
    // With no card, IsValid fails and OnClick returns early, so a late call leaves the save record
    // alone.
    card_ = nullptr;
}

void ExchangeCardItem_day::SetData(const std::any& data) {
    const auto* card = std::any_cast<CardData_large_Ref*>(&data);
    card_ = card ? *card : nullptr;
    // Taking the present state as seen is what makes a card that had already ended be put back by
    // the Tick below, while one that ends later still waits for a tap.
    seen_ = card_ ? card_->State() : CardState_large::None;
    Refresh();
    Tick();
}

bool ExchangeCardItem_day::IsValid() const {
    const engine::ui::UiComponent* com = Component();
    return com && !com->isDisposed() && View() && card_;
}

void ExchangeCardItem_day::Refresh() {
    BaseUIItem::Refresh();
    if (!IsValid()) return;
    paypal_ui::com_cashCard* view = View();
    const std::string amount = "$" + std::to_string(card_->CardCount());
    for (engine::ui::UiTextField* field : {view->m_child9, view->m_child11, view->m_child13})
        SetText(field, amount);
    const CardState_large state = card_->State();
    const int32_t needed = NeededVideos(*card_, state);
    // Stays empty in states that need no videos, which wipes the hint of the state before.
    std::string hint;
    if (needed > 0 && state == CardState_large::Verify)
        hint = engine::Format(
            "Watch [color=#ff6e6e][size=25]{0}[/size][/color] videos, skip verification", needed);
    else if (needed > 0 && state == CardState_large::Activation)
        hint = engine::Format(
            "Watch  [color=#ff6e6e][size=25]{0}[/size][/color]  videos to activate order", needed);
    SetText(view->m_child10, hint);
    if (paypal_ui::pb_paypal* bar = view->m_child7) {
        const int32_t watched = WatchedVideos();
        SetText(bar->m_child2, needed > 0 ? engine::Format("{0}/{1}", watched, needed) : "");
        // The watched total may exceed the maximum, for example 130 of 100, because it counts
        // videos from before this state too. Tick repaints the bar only after a change of state;
        // the countdown it writes itself on each pass.
        bar->max = needed;
        bar->set_value(watched);
    }
}

// The new state starts at the present second, not at the moment the last one ran out. If Process
// ended while nobody was ticking, Verify still begins with the tick that notices it.
void ExchangeCardItem_day::Enter(CardState_large state) {
    card_->SetState(state);
    card_->SetStatusTime(state, ServerNow());
}

// Unlike Enter, this stamps no time. The message carries a copy made while the state is still
// Success or Failure, before a later pass of Tick can set the card to None.
void ExchangeCardItem_day::End(CardState_large state) {
    card_->SetState(state);
    // The order history records the ended card.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeCardChanged,
                                              std::any(CardData_large_Ref(*card_)));
}

void ExchangeCardItem_day::ShowQueue(int64_t remain) {
    paypal_ui::com_cashCard* view = View();
    const int64_t speed =
        IsDebugBuild() ? kDebugQueueSpeed : ExchangeCommonVOStatic::Instance()->sendPeople;
    // Rounds up, so a part of a step still counts as a person: 61 seconds at 25 give 3, and 50
    // give 2. Tick calls this only with time remaining, so the number shown is at least 1. A speed
    // of 0 or less shows 1 and avoids the division.
    const int64_t people = speed <= 0 ? 1 : remain / speed + (remain % speed != 0 ? 1 : 0);
    SetText(view->m_child14, std::to_string(people));
    if (view->m_child17)
        view->m_child17->set_visible(card_->GetCurWaitTime() >=
                                     ExchangeCommonVOStatic::Instance()->QueueTime);
}

void ExchangeCardItem_day::Tick() {
    // A change of state is followed by a refresh and a further pass, until the card rests; a
    // tick that runs from inside one (a listener of the change) leaves the work to that pass.
    if (ticking_) return;
    // A listener of a message sent below may drop this item (the large-card screen rebuilds its
    // list when the day card is put back): after each send nothing here is touched unless the
    // item is still there.
    const LifeToken::Watch alive = life_.watch();
    ticking_ = true;
    bool again = true;
    while (again) {
        again = false;
        // Leaving by break rather than return lets the flag below be reset; otherwise later ticks
        // would be ignored.
        if (!IsValid() || card_->State() == CardState_large::None) break;
        paypal_ui::com_cashCard* view = View();
        const CardState_large state = card_->State();
        const int64_t remain = card_->GetCurRemainTime();
        SetText(view->m_child5, CardHelper::FormatHms(remain));
        // This controller's pages start one lower than the state's value; None has already left
        // the loop, so it gets no page here.
        if (view->m_child12) SetPage(view->m_child12->m_controller0, static_cast<int>(state) - 1);
        SetPage(view->m_controller0, static_cast<int>(state));
        switch (state) {
            case CardState_large::Activation:
                // Videos are tested before the time, so an order with enough videos goes on even
                // when its time has run out in the same tick.
                if (HasEnoughVideos(*card_, state)) {
                    Enter(CardState_large::Process);
                    again = true;
                } else if (remain <= 0) {
                    End(CardState_large::Failure);
                    again = true;
                }
                break;
            case CardState_large::Process:
                if (remain <= 0) {
                    Enter(CardState_large::Verify);
                    again = true;
                }
                break;
            case CardState_large::Verify:
                // Running out of time also moves the card on. Missing videos do not fail it here;
                // they are judged when the queue ends.
                if (remain <= 0 || HasEnoughVideos(*card_, state)) {
                    Enter(CardState_large::SendQueue);
                    again = true;
                }
                break;
            case CardState_large::SendQueue:
                if (remain <= 0) {
                    // Verify is passed on purpose: SendQueue itself needs 0 videos and would pass
                    // every card. Videos watched while queueing still count, so with 100 needed,
                    // 99 at the end mean Failure and 100 mean Success.
                    End(HasEnoughVideos(*card_, CardState_large::Verify)
                            ? CardState_large::Success
                            : CardState_large::Failure);
                    again = true;
                } else {
                    ShowQueue(remain);
                }
                break;
            case CardState_large::Success:
            case CardState_large::Failure:
                // The result stays on the cell until the seen state matches it, through a tap or
                // because the card was bound already ended. State and flag are written before the
                // message, so its listeners find the card put back.
                if (seen_ == state) {
                    card_->SetState(CardState_large::None);
                    PreferencesMgr::Instance()->SetIsExchangeEndDay(true);
                    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::DayCardClicked);
                }
                break;
            case CardState_large::None:
                break;
        }
        if (!alive) return;
        if (again) Refresh();
    }
    ticking_ = false;
}

// Marks the result as seen and shows a toast; the next tick then puts the card back. In the other
// states a tap does nothing.
void ExchangeCardItem_day::OnClick() {
    if (!card_) return;
    switch (card_->State()) {
        case CardState_large::Failure:
            seen_ = CardState_large::Failure;
            PlayerFacade::Instance()->ShowToast(FailedToast);
            break;
        case CardState_large::Success:
            seen_ = CardState_large::Success;
            PlayerFacade::Instance()->ShowToast(SentToast);
            break;
        default:
            break;
    }
}

}  // namespace pelorim
