// The plain large card's item, the VIP card's item and the main screen with the card list.
#include <string>
#include <utility>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_widget_util.h"
#include "game/board_ui/board_ui_common.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/exchange_card_item_day.h"
#include "game/cashout/exchange_large_ctrl.h"
#include "game/cashout/exchange_large_views.h"
#include "game/cashout/iap_exchange_ctrl.h"
#include "game/cashout/large_card_rules.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

constexpr const char* kActivationHint =
    "Watch  [color=#ff6e6e][size=25]{0}[/size][/color]  videos to activate order";
constexpr const char* kVerifyHint =
    "Watch [color=#ff6e6e][size=25]{0}[/size][/color] videos, skip verification";
constexpr const char* kPressScale = "scale";

// The card's three amount texts.
void ShowAmount(large_ui::com_cashCard* view, int32_t dollars) {
    const std::string amount = "$" + std::to_string(dollars);
    for (engine::ui::UiTextField* field : {view->m_child9, view->m_child11, view->m_child13})
        SetText(field, amount);
}

// An exchange button that is off is grey and takes no taps.
void SetExchangeEnabled(large_ui::com_cashCard* view, bool enabled) {
    SetButtonEnabled(view->m_child2, enabled);
}

void SetPressScale(large_ui::com_cashCard* view, bool on) {
    view->downEffect = on ? kPressScale : "";
}

// The list gives a cell to one kind of item after another: an item leaves no tap handler of its
// own on the cell or its exchange button, since either may outlive it. A disposed cell has let
// its children go and takes no taps.
void ClearCardTaps(large_ui::com_cashCard* view) {
    if (!view || view->isDisposed()) return;
    // Clears every handler on the cell, not just the caller's, so it has to run before a new item
    // installs its own.
    view->onClick.Clear();
    if (view->m_child2) view->m_child2->onClick.Clear();
}

CardData_large_Ref* RecordById(int32_t id) {
    auto& cards = PreferencesMgr::Instance()->GetCardLargeDic();
    // Uses find, not operator[], so that an unknown id yields null instead of adding a blank
    // record to the save.
    auto it = cards.find(id);
    return it == cards.end() ? nullptr : &it->second;
}

bool LiveComponent(const engine::ui::UiComponent* com) {
    return com && !com->isDisposed();
}

Exchange_largeModel* LargeModel() {
    return dynamic_cast<Exchange_largeModel*>(
        ModuleMgr::Instance()->GetModel(Exchange_largeModel::Name));
}

void OpenEmailScreen(std::shared_ptr<const ActivityCardVO> row, std::function<void(bool)> done) {
    UICtrlMsgDispatcher::Instance()->Dispatch(
        UICtrlMsg::OpenExchangeEmail_largeUI,
        std::any(ExchangeData_large{std::move(row), std::move(done)}));
}

}  // namespace

// ---- ExchangeCardItem_large

void ExchangeCardItem_large::Init() {
    BaseUIItem::Init();
    model_ = LargeModel();
    if (large_ui::com_cashCard* view = View()) {
        SetPressScale(view, false);
        SetClick(view, [this] { OnCardClick(); });
        SetClick(view->m_child2, [this] { OnExchangeClick(); });
    }
    // Init runs again each time the list renders this item, so a timer that is already running is
    // kept.
    if (!loop_.Running()) loop_.Start(TimerName, [this] { Tick(); });
}

void ExchangeCardItem_large::Dispose() {
    ClearCardTaps(View());
    BaseUIItem::Dispose();
    loop_.Stop();
    model_ = nullptr;
}

void ExchangeCardItem_large::SetData(const std::any& data) {
    const auto* card = std::any_cast<CardData_large_Ref*>(&data);
    // A wrong type in data gives a null card, and a right type may still hold a null record; both
    // leave the item unbound. Only the id is kept, because the record's address may change.
    bound_ = card && *card;
    cardId_ = bound_ ? (*card)->id : 0;
    Refresh();
    CardData_large_Ref* record = Record();
    // Taken before the first Tick: a card that was already finished when bound counts as seen, so
    // that Tick returns it to None. One that finishes later, while on screen, keeps its result
    // until it is tapped or bound again.
    shownState_ = record ? record->State() : CardState_large::None;
    Tick();
}

CardData_large_Ref* ExchangeCardItem_large::Record() const {
    return bound_ ? RecordById(cardId_) : nullptr;
}

bool ExchangeCardItem_large::IsLive() const {
    return LiveComponent(Component()) && View() && Record();
}

void ExchangeCardItem_large::Refresh() {
    if (!IsLive()) return;
    large_ui::com_cashCard* view = View();
    CardData_large_Ref& card = *Record();
    ShowAmount(view, card.CardCount());
    const int32_t needed = card.GetCurNeedAdCount();
    if (needed <= 0)
        SetText(view->m_child10, "");
    else if (card.State() == CardState_large::Verify)
        SetText(view->m_child10, engine::Format(kVerifyHint, needed));
    else if (card.State() == CardState_large::Activation)
        SetText(view->m_child10, engine::Format(kActivationHint, needed));
    // With 3 videos watched and 10 needed the bar reads 3/10, has a maximum of 10 and stands at 3.
    // The watched figure comes from the preferences and is the same for all cards.
    if (large_ui::pb_paypal* bar = view->m_child7) {
        const int32_t watched = PreferencesMgr::Instance()->GetWatchAdCount();
        SetText(bar->m_child2, needed > 0 ? engine::Format("{0}/{1}", watched, needed) : "");
        bar->max = needed;
        bar->set_value(watched);
    }
    SetExchangeEnabled(view, card.CheckCanExchange());
}

void ExchangeCardItem_large::Enter(CardData_large_Ref& card, CardState_large state) {
    card.SetState(state);
    card.SetStatusTime(state, TimeMgr::Instance()->GetServerUnixSeconds());
}

void ExchangeCardItem_large::Finish(CardData_large_Ref& card, CardState_large state) {
    // Set before the dispatch so that the message carries the final state. Listeners get a copy,
    // which a later ResetData on the saved record does not change.
    card.SetState(state);
    // The order history records the finished card.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeCardChanged,
                                              std::any(CardData_large_Ref(card)));
}

// Draws the card in its present state, then moves it on by at most one state. Returns true when
// the state changed, which tells Tick to refresh and call again, and false when the card rests.
bool ExchangeCardItem_large::Step(CardData_large_Ref& card) {
    large_ui::com_cashCard* view = View();
    const CardState_large state = card.State();
    const int64_t remaining = card.GetCurRemainTime();
    SetText(view->m_child5, CardHelper::FormatHms(remaining));
    SetPage(view->m_controller0, static_cast<int>(state));
    // The inner controller has no page for None, so its pages are one behind: state value 3 shows
    // page 2 there.
    if (state != CardState_large::None && view->m_child12)
        SetPage(view->m_child12->m_controller0, static_cast<int>(state) - 1);
    switch (state) {
        case CardState_large::None:
            return false;
        case CardState_large::Activation:
            // The condition is tested before the time, so a player who has met it goes on even
            // when the time has just run out.
            if (card.CheckCurStateCondition()) {
                Enter(card, CardState_large::Process);
                return true;
            }
            if (remaining == 0) {
                Finish(card, CardState_large::Failure);
                return true;
            }
            return false;
        case CardState_large::Process:
            if (remaining != 0) return false;
            Enter(card, CardState_large::Verify);
            return true;
        case CardState_large::Verify:
            // Either the end of the wait or the watched videos moves the card on. With 40 seconds
            // left and the videos done it leaves at once; with no time left it leaves without
            // them, and the missing videos count only when the queue ends.
            if (remaining != 0 && !card.CheckCurStateCondition()) return false;
            Enter(card, CardState_large::SendQueue);
            return true;
        case CardState_large::SendQueue:
            if (remaining == 0) {
                // The Verify condition decides the outcome here, tested at the end of the queue
                // and not when Verify was left.
                Finish(card, card.CheckStateCondition(CardState_large::Verify)
                                 ? CardState_large::Success
                                 : CardState_large::Failure);
                return true;
            }
            SetText(view->m_child14, std::to_string(card.GetCurStateRemainPeople()));
            if (view->m_child17)
                view->m_child17->set_visible(card.GetCurWaitTime() >=
                                             ExchangeCommonVOStatic::Instance()->QueueTime);
            return false;
        case CardState_large::Success:
        case CardState_large::Failure:
            SetPressScale(view, true);
            // shownState_ is set by SetData and by a tap. Until one of them has recorded this very
            // state, the result stays on screen; afterwards the next step clears the record.
            if (shownState_ != state) return false;
            // Seen finished: back to None, ready for the next exchange.
            card.SetState(CardState_large::None);
            card.ResetData();
            return true;
    }
    return false;
}

void ExchangeCardItem_large::Tick() {
    // Each change is followed by a refresh and a further step, until the card rests; a card
    // passes a state without a row (no wait, no videos) in the tick that enters it. The bound
    // is only a guard: seven states cannot chain longer. A finished card is announced; should a
    // listener drop this item, the announcement is the last thing it does.
    const std::weak_ptr<bool> alive = alive_;
    // Example: a card that meets its activation condition and has no wait in Process or Verify
    // goes Activation, Process, Verify, SendQueue in three passes, and the fourth finds it waiting
    // in the queue.
    for (int steps = 0; steps < 16; ++steps) {
        if (!IsLive()) return;
        if (!Step(*Record())) return;
        // Checked before any member is used again; after Finish this item may be gone.
        if (alive.expired()) return;
        Refresh();
    }
}

// Only a finished card answers a tap. The tap shows the outcome and marks it seen through
// shownState_; the reset to None is left to the next Tick.
void ExchangeCardItem_large::OnCardClick() {
    if (!IsLive()) return;
    const CardState_large state = Record()->State();
    if (state == CardState_large::Failure) {
        shownState_ = state;
        PlayerFacade::Instance()->ShowToast(FailedToast);
    } else if (state == CardState_large::Success) {
        shownState_ = state;
        PlayerFacade::Instance()->ShowToast(SentToast);
    }
}

void ExchangeCardItem_large::OnExchangeClick() {
    if (!IsLive()) return;
    CardData_large_Ref& card = *Record();
    if (card.State() != CardState_large::None) return;
    if (!card.IsValueEnough()) {
        PlayerFacade::Instance()->ShowToast("Paypal is not enough");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The callback may arrive after the item is gone, hence the weak flag beside the raw this. The
    // bool is ignored: the record tells what happened. Tick refreshes only after a state change,
    // so the Refresh at the end covers a card that rests at once.
    OpenEmailScreen(card.VO(), [this, alive](bool) {
        if (alive.expired()) return;
        // A card the tick ends is announced, and a listener may drop this item.
        Tick();
        if (alive.expired()) return;
        Refresh();
    });
}

// ---- ActivityCardMissionItem

void ActivityCardMissionItem::Init() {
    BaseUIItem::Init();
    if (large_ui::com_cashCard* view = View()) {
        SetPressScale(view, false);
        // The VIP card takes taps on its button only; the cell may come from another item.
        ClearCardTaps(view);
        SetClick(view->m_child2, [this] { OnExchangeClick(); });
    }
}

void ActivityCardMissionItem::Dispose() {
    ClearCardTaps(View());
    BaseUIItem::Dispose();
}

// This item keeps no timer and never steps the record; it redraws only from here, from
// RefreshItems and from the email callback.
void ActivityCardMissionItem::SetData(const std::any& data) {
    const auto* card = std::any_cast<CardData_large_Ref*>(&data);
    bound_ = card && *card;
    cardId_ = bound_ ? (*card)->id : 0;
    Refresh();
}

CardData_large_Ref* ActivityCardMissionItem::Record() const {
    return bound_ ? RecordById(cardId_) : nullptr;
}

std::shared_ptr<const ActivityCardVO> ActivityCardMissionItem::Row() const {
    const CardData_large_Ref* record = Record();
    return record ? record->VO() : nullptr;
}

void ActivityCardMissionItem::Refresh() {
    large_ui::com_cashCard* view = View();
    CardData_large_Ref* record = Record();
    std::shared_ptr<const ActivityCardVO> row = Row();
    if (!LiveComponent(Component()) || !view || !record || !row) return;
    SetPage(view->m_controller0, 7);
    ShowAmount(view, row->CardDenomination);
    if (!missionLooked_) {
        // Set before the search, so a card without a VIPDay mission is not searched again on each
        // refresh. The result may be kept because RenderItem makes a new item each time it shows
        // the VIP card.
        missionLooked_ = true;
        ActivityCardMissionVOModel* missions = ActivityCardMissionVOModel::Instance();
        for (int32_t id : row->MissionIDArray) {
            // Ids without a mission row are skipped, and the first VIPDay mission in the array's
            // order wins.
            if (!missions->HasId(id)) continue;
            std::shared_ptr<const ActivityCardMissionVO> mission = missions->GetVO(id);
            if (mission && mission->MissionType == static_cast<int32_t>(CardMissionType::VIPDay)) {
                hasMission_ = true;
                missionCondition_ = mission->AchieveCondition;
                break;
            }
        }
    }
    SetExchangeEnabled(view, record->CheckCanExchange());
    if (hasMission_) SetText(view->m_child19, std::to_string(missionCondition_));
}

void ActivityCardMissionItem::OnExchangeClick() {
    CardData_large_Ref* record = Record();
    std::shared_ptr<const ActivityCardVO> row = Row();
    if (!LiveComponent(Component()) || !record || !row) return;
    // The balance is tested first: when both tests fail, the player sees only the balance message.
    if (!record->IsValueEnough()) {
        PlayerFacade::Instance()->ShowToast("Paypal is not enough");
        return;
    }
    if (!CardHelper::IsCardUnlocked(*row)) {
        PlayerFacade::Instance()->ShowToast("Condition not met");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    OpenEmailScreen(row, [this, alive](bool) {
        if (!alive.expired()) Refresh();
    });
}

// ---- ExchangeMain_largeUI

ExchangeMain_largeUI::ExchangeMain_largeUI()
    : BaseUI(ViewName), items_([this](engine::ui::UiObject* const& cell) {
          return ExchangeCardItem_large::Make<ExchangeCardItem_large>(this,
                                                                      cell->shared_from_this());
      }) {}

ExchangeMain_largeUI::~ExchangeMain_largeUI() = default;

void ExchangeMain_largeUI::OnConfig(UIConfig& config) {
    config.PackageName = "NewMakeup_paypal";
    config.AssetName = "com_paypal";
    config.Layer = UILayer::Top;
}

void ExchangeMain_largeUI::OnInit() {
    model_ = LargeModel();
}

void ExchangeMain_largeUI::OnBindView() {
    view_ = dynamic_cast<large_ui::com_paypal*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child2, [this] { RequestClose(); });
    SetClick(view_->m_child7,
             [] { UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenIAPExchangeMainUI); });
}

void ExchangeMain_largeUI::OnOpen(const std::any&) {
    rebuildSub_ = UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::DayCardClicked, AnyListener(this, &ExchangeMain_largeUI::Rebuild));
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    prefs->SetOpenExchangeLargeUICount(prefs->GetOpenExchangeLargeUICount() + 1);
    BuildList();
    UpdateFastCardRedSpot();
}

void ExchangeMain_largeUI::AddListener() {
    subs_ += ModelMsgDispatcher::Instance()->Subscribe(
        ModelMsg::SpecCoinChanged, AnyListener(this, &ExchangeMain_largeUI::RefreshItems));
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    subs_ += ui->Subscribe(UICtrlMsg::LargeExchangeDone,
                           AnyListener(this, &ExchangeMain_largeUI::OnCardExchanged));
    subs_ += ui->Subscribe(UICtrlMsg::IAPExchangeRedSpotChanged,
                           AnyListener(this, &ExchangeMain_largeUI::UpdateFastCardRedSpot));
}

void ExchangeMain_largeUI::RemoveListener() {
    subs_.Clear();
    rebuildSub_ = Subscription();
}

void ExchangeMain_largeUI::OnClose() {
    DisposeItems();
}

void ExchangeMain_largeUI::ReleaseRefs() {
    subs_.Clear();
    rebuildSub_ = Subscription();
    // Disposed while the dictionary still holds the items, then cleared. After OnClose this is a
    // second Dispose for the plain items, so their Dispose must bear being repeated.
    DisposeItems();
    items_.Dictionary().clear();
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

void ExchangeMain_largeUI::BuildList() {
    // Keeps ids, not rows or records, so the shown cards stay as they were at opening even if
    // S2C_invited drops the model's list. A row without a record is left out.
    shown_.clear();
    if (model_)
        for (const auto& row : model_->CardList())
            if (row && LargeCardRules::GetCardData(*row)) shown_.push_back(row->id);
    if (!view_ || !view_->m_child5) return;
    // Installed before the count is set, because setting the count is what renders the cells.
    view_->m_child5->itemRenderer = [this](int index, engine::ui::UiObject* cell) {
        RenderItem(index, cell);
    };
    view_->m_child5->set_numItems(ItemCount());
}

// Must agree with the layout in RenderItem. Four plain cards with a running day card and a VIP
// card never exchanged give 6; once the VIP card has been exchanged, 5.
int ExchangeMain_largeUI::ItemCount() {
    int count = static_cast<int>(shown_.size());
    if (model_) {
        const CardData_large_Ref* vip = model_->VipCardData();
        if (vip && vip->exchangeCount <= 0) ++count;
    }
    if (LargeCardRules::IsDayCardRunning()) ++count;
    return count;
}

// The order is day card, plain cards, VIP card. With a running day card and four plain ones, index
// 0 is the day card, 1 to 4 become 0 to 3 in shown_, and 5 becomes 4, past the end of shown_,
// which means the VIP card.
void ExchangeMain_largeUI::RenderItem(int index, engine::ui::UiObject* cell) {
    if (!cell || index < 0) return;
    std::shared_ptr<engine::ui::UiObject> com = cell->shared_from_this();
    try {
        if (LargeCardRules::IsDayCardRunning()) {
            if (index == 0) {
                // The old items are disposed before the new one is made. A plain item's Dispose
                // clears every tap handler on the cell, so in the other order it would strip the
                // new item's button.
                DropCardItem(cell);
                if (dayItem_) dayItem_->Dispose();
                dayItem_ = ExchangeCardItem_day::Make<ExchangeCardItem_day>(this, com);
                dayItem_->SetData(std::any(&PreferencesMgr::Instance()->GetCardDataDay()));
                return;
            }
            --index;
        }
        if (index < static_cast<int>(shown_.size())) {
            std::unique_ptr<ExchangeCardItem_large>& item = items_.Get(cell);
            // A rebuild disposed the item: it runs again before it shows its card.
            item->Init();
            item->SetIndex(index);
            item->SetData(std::any(RecordById(shown_[static_cast<size_t>(index)])));
            return;
        }
        DropCardItem(cell);
        if (vipItem_) vipItem_->Dispose();
        vipItem_ = ActivityCardMissionItem::Make<ActivityCardMissionItem>(this, com);
        vipItem_->SetData(std::any(model_ ? model_->VipCardData() : nullptr));
    } catch (const std::bad_cast&) {
        LogUtil::LogError("[ExchangeMain_largeUI]list cell is not a cash card");
    }
}

void ExchangeMain_largeUI::DropCardItem(engine::ui::UiObject* cell) {
    auto& items = items_.Dictionary();
    auto it = items.find(cell);
    if (it == items.end()) return;
    // Disposed first, so its timer stops and its taps leave the cell before the object is
    // destroyed.
    it->second->Dispose();
    items.erase(it);
}

ExchangeCardItem_large* ExchangeMain_largeUI::CardItemOf(engine::ui::UiObject* cell) {
    auto& items = items_.Dictionary();
    auto it = items.find(cell);
    return it == items.end() ? nullptr : it->second.get();
}

void ExchangeMain_largeUI::UpdateFastCardRedSpot(const std::any&) {
    if (!view_ || !view_->m_child7 || view_->m_child7->isDisposed()) return;
    engine::ui::UiController* badge = view_->m_child7->GetController("cont_purchase");
    SetPage(badge, IAPExchangeRedSpot::HasRedSpot() ? 1 : 0);
}

void ExchangeMain_largeUI::RefreshItems(const std::any&) {
    for (auto& [cell, item] : items_.Dictionary()) item->Refresh();
    if (vipItem_) vipItem_->Refresh();
}

void ExchangeMain_largeUI::OnCardExchanged(const std::any& arg) {
    const auto* row = std::any_cast<std::shared_ptr<const ActivityCardVO>>(&arg);
    std::shared_ptr<const ActivityCardVO> vip = model_ ? model_->VipCardVO() : nullptr;
    // Only the VIP card concerns the list itself: once exchanged it drops out of ItemCount and its
    // cell must go. A plain card keeps its place, so its own item handles the change.
    if (!row || !*row || !vip || (*row)->id != vip->id) return;
    DisposeItems();
    if (view_ && view_->m_child5) view_->m_child5->set_numItems(ItemCount());
}

void ExchangeMain_largeUI::Rebuild(const std::any&) {
    // Items are disposed before the cells are rendered again, since every index may now mean
    // another card: when the day card starts, index 0 turns from the first plain card into the day
    // card. shown_ is used as built at opening.
    DisposeItems();
    if (view_ && view_->m_child5) view_->m_child5->set_numItems(ItemCount());
}

void ExchangeMain_largeUI::DisposeItems() {
    // Plain items stay in the dictionary, stopped, and RenderItem starts them again with Init; the
    // VIP and day items are dropped and made anew.
    for (auto& [cell, item] : items_.Dictionary()) item->Dispose();
    if (vipItem_) vipItem_->Dispose();
    vipItem_.reset();
    if (dayItem_) dayItem_->Dispose();
    dayItem_.reset();
}

}  // namespace pelorim
