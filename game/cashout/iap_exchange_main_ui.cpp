// The hub, the card list and the card item.
#include <algorithm>
#include <utility>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_widget_util.h"
#include "game/board_ui/board_ui_common.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/iap_card_rules.h"
#include "game/cashout/iap_exchange_ctrl.h"
#include "game/cashout/iap_exchange_views.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_invite_helper.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

constexpr int32_t kFirstLinkRow = 3;
constexpr int32_t kSecondLinkRow = 4;

void SendUI(uint32_t id, std::any arg = {}) {
    UICtrlMsgDispatcher::Instance()->Dispatch(id, std::move(arg));
}

std::string BalanceText() {
    return "$" + engine::Format("{0:F2}", PlayerFacade::Instance()->GetPayPalBalance());
}

// The link of a ShareConfig row, opened only as a web page and only while functions are on.
void OpenLink(int32_t row) {
    if (!PlayerFacade::Instance()->AreFunctionsEnabled()) return;
    ShareConfigVOModel* table = ShareConfigVOModel::Instance();
    if (!table->HasId(row)) return;
    const std::string link = table->GetVO(row)->androidLink;
    if (!BaseChannel::IsWebAddress(link)) {
        LogUtil::LogWarning("[IAPExchange]link refused: not an http or https address");
        return;
    }
    Channel::Current().openWebPage(link);
}

void ShowLinks(engine::ui::UiButton* first, engine::ui::UiButton* second) {
    if (first) first->set_visible(false);
    if (second) second->set_visible(PlayerFacade::Instance()->AreFunctionsEnabled());
}

}  // namespace

// ---- OwnedLoop

void OwnedLoop::Start(const std::string& name, std::function<void()> tick) {
    Stop();
    TimerMgr* mgr = TimerMgr::Instance();
    Timer* timer = mgr ? mgr->CreateTimer(name, TimeSource::Time) : nullptr;
    if (!timer) return;
    timer_ = timer;
    record_ = timer->AddLoopTimer(1.0f, [tick = std::move(tick)](TimerRecord&) { tick(); });
}

void OwnedLoop::Stop() {
    if (record_) record_->Dispose();
    record_.reset();
    if (Timer* timer = timer_.get()) timer->Destroy();
    timer_ = nullptr;
}

// ---- IAPExchangeMainUI

void IAPExchangeMainUI::OnConfig(UIConfig& config) {
    config.PackageName = "NewMakeup_inApp_purchase";
    config.AssetName = "com_inApp_purchase";
    config.Layer = UILayer::Top;
}

void IAPExchangeMainUI::OnInit() {
    model_ =
        dynamic_cast<IAPExchangeModel*>(ModuleMgr::Instance()->GetModel(IAPExchangeModel::Name));
}

void IAPExchangeMainUI::OnBindView() {
    view_ = dynamic_cast<iap_ui::com_inApp_purchase*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child21, [this] { RequestClose(); });
    SetClick(view_->m_child4, [] { SendUI(UICtrlMsg::OpenIAPExchangeCardUI); });
    SetClick(view_->m_child6, [] { SendUI(UICtrlMsg::OpenIAPExchangeCardUI); });
    SetClick(view_->m_child7, [] { SendUI(UICtrlMsg::OpenIAPExchangeCardRecordUI); });
    SetClick(view_->m_child8, [] { SendUI(UICtrlMsg::OpenIAPExchangeRewardRecordUI); });
    SetClick(view_->m_child9, [] {
        if (IAPExchangeRedSpot::IsAccountMissing()) SendUI(UICtrlMsg::OpenIAPExchangeAccountUI);
    });
    SetClick(view_->m_child10, [] {
        if (IAPExchangeRedSpot::IsEmailMissing()) SendUI(UICtrlMsg::OpenIAPExchangeEmailUI);
    });
    SetClick(view_->m_child19, [this] { OnFreeClicked(); });
    SetClick(view_->m_child14, [] { OpenLink(kFirstLinkRow); });
    SetClick(view_->m_child15, [] { OpenLink(kSecondLinkRow); });
}

void IAPExchangeMainUI::OnOpen(const std::any&) {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    if (prefs->GetFreeBeginTime() <= 0) prefs->SetFreeBeginTime(IAPCardRules::GetNowSeconds());
    loop_.Start(ViewName, [this] { Tick(); });
    // The first opening explains the free window that just started.
    if (prefs->GetOpenMainUICount() == 0) SendUI(UICtrlMsg::OpenIAPExchangeFreeTipsUI);
    prefs->SetOpenMainUICount(prefs->GetOpenMainUICount() + 1);
    RefreshBadges();
    if (IsClose() || !view_) return;
    RefreshTexts();
    RefreshAccountPages();
    Tick();
}

void IAPExchangeMainUI::OnClose() {
    loop_.Stop();
}

void IAPExchangeMainUI::AddListener() {
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    subs_ +=
        ui->Subscribe(UICtrlMsg::IAPExchangeEmailSaved, AnyListener(this, [this](const std::any&) {
                          RefreshTexts();
                          RefreshAccountPages();
                      }));
    subs_ += ui->Subscribe(UICtrlMsg::IAPExchangeAccountSaved,
                           AnyListener(this, [this](const std::any&) {
                               RefreshTexts();
                               RefreshAccountPages();
                           }));
    subs_ += ui->Subscribe(UICtrlMsg::IAPExchangeVIPChanged,
                           AnyListener(this, [this](const std::any& arg) {
                               const bool* bought = std::any_cast<bool>(&arg);
                               if (!bought || !*bought) return;
                               RefreshTexts();
                               RefreshAccountPages();
                               Tick();
                           }));
    subs_ += ui->Subscribe(UICtrlMsg::IAPExchangeRedSpotChanged,
                           AnyListener(this, [this](const std::any&) { RefreshBadges(); }));
    subs_ += ModelMsgDispatcher::Instance()->Subscribe(
        ModelMsg::SpecCoinChanged,
        AnyListener(this, [this](const std::any&) { RefreshBalance(); }));
}

void IAPExchangeMainUI::RemoveListener() {
    subs_.Clear();
}

void IAPExchangeMainUI::ReleaseRefs() {
    loop_.Stop();
    subs_.Clear();
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

void IAPExchangeMainUI::RefreshBalance() {
    if (view_ && view_->m_child4) SetText(view_->m_child4->m_child7, BalanceText());
}

void IAPExchangeMainUI::RefreshTexts() {
    if (!view_) return;
    ShowLinks(view_->m_child14, view_->m_child15);
    RefreshBalance();
    if (view_->m_child4)
        SetText(view_->m_child4->m_child8, InviteHelper::Instance()->GetInviteCode());
    if (view_->m_child10)
        SetText(view_->m_child10->m_child6, PreferencesMgr::Instance()->GetIapEmail().value_or(""));
    if (view_->m_child9)
        SetText(view_->m_child9->m_child6,
                PreferencesMgr::Instance()->GetIapAccount().value_or(""));
    if (iap_ui::btn_free* free = view_->m_child19) {
        const std::string price = model_ ? model_->GetUnlockPrice() : std::string();
        if (free->m_child0) SetText(free->m_child0->m_child8, price);
        if (free->m_child3) SetText(free->m_child3->m_child5, price);
    }
}

void IAPExchangeMainUI::RefreshAccountPages() {
    if (!view_) return;
    const bool noEmail = IAPExchangeRedSpot::IsEmailMissing();
    const bool noAccount = IAPExchangeRedSpot::IsAccountMissing();
    if (auto* email = view_->m_child10) {
        SetPage(email->m_controller0, noEmail ? 1 : 0);
        SetPage(email->m_controller1, noEmail ? 0 : 1);
    }
    if (auto* account = view_->m_child9) {
        SetPage(account->m_controller0, noAccount ? 1 : 0);
        SetPage(account->m_controller1, noAccount ? 0 : 1);
    }
}

void IAPExchangeMainUI::RefreshBadges() {
    if (!view_) return;
    if (view_->m_child6)
        SetPage(view_->m_child6->m_controller0, IAPExchangeRedSpot::HasReadyCard() ? 1 : 0);
    if (view_->m_child7)
        SetPage(view_->m_child7->m_controller0, IAPExchangeRedSpot::HasNewCardRecord() ? 1 : 0);
    if (view_->m_child8)
        SetPage(view_->m_child8->m_controller0, IAPExchangeRedSpot::HasNewRewardRecord() ? 1 : 0);
    if (view_->m_child9)
        SetPage(view_->m_child9->m_controller0, IAPExchangeRedSpot::IsAccountMissing() ? 1 : 0);
    if (view_->m_child10)
        SetPage(view_->m_child10->m_controller0, IAPExchangeRedSpot::IsEmailMissing() ? 1 : 0);
}

void IAPExchangeMainUI::Tick() {
    if (IsClose() || !view_ || !model_ || !view_->m_child19) return;
    iap_ui::btn_free* free = view_->m_child19;
    const int32_t seconds = model_->GetFreeSecondsLeft();
    const bool bought = PreferencesMgr::Instance()->GetIsIAPExchangeVIP();
    SetPage(free->m_controller0, bought ? 3 : (seconds > 0 ? 0 : 2));
    if (seconds > 0 && !bought && free->m_child0)
        SetText(free->m_child0->m_child2, CardHelper::FormatHms(seconds));
}

void IAPExchangeMainUI::OnFreeClicked() {
    IAPExchangeCtrl* ctrl = IAPExchangeCtrl::Instance();
    if (!ctrl) return;
    if (!ctrl->IsUnlocked())
        ctrl->BuyUnlock();
    else if (ctrl->IsUnlockedByFreeTime())
        PlayerFacade::Instance()->ShowToast("It's free time now");
}

// ---- IAPExchangeCardItem

void IAPExchangeCardItem::Init() {
    BaseUIItem::Init();
    loop_.Start("IAPExchangeCardItem", [this] { Tick(); });
    if (auto* com = Component()) com->onClick.Set([this](engine::ui::EventContext&) { OnClick(); });
}

void IAPExchangeCardItem::Dispose() {
    loop_.Stop();
    // The list's cell may outlive the item.
    if (auto* com = Component()) com->onClick.Clear();
    BaseUIItem::Dispose();
}

void IAPExchangeCardItem::SetData(const std::any& data) {
    const auto* card = std::any_cast<std::shared_ptr<const FastCardVO>>(&data);
    card_ = card ? *card : nullptr;
    if (const IAPCardData* entry = CardData()) boundState_ = entry->State;
    Refresh();
    Tick();
}

IAPCardData* IAPExchangeCardItem::CardData() const {
    if (!card_) return nullptr;
    auto& cards = PreferencesMgr::Instance()->GetIapCardDic();
    auto it = cards.find(card_->id);
    return it == cards.end() ? nullptr : &it->second;
}

int IAPExchangeCardItem::ButtonPage(const IAPCardData* data) const {
    if (!data) return 1;
    switch (static_cast<IAPCardState>(data->State)) {
        case IAPCardState::Process:
        case IAPCardState::Pending:
        case IAPCardState::Success:
        case IAPCardState::Failed:
            return 3;
        case IAPCardState::Wait:
            return 1;
        case IAPCardState::None:
            return CardHelper::IsBalanceEnough(*card_) ? 0 : 2;
    }
    return 1;
}

void IAPExchangeCardItem::Refresh() {
    iap_ui::btn_cashOut_bar* view = View();
    if (!view || !card_) return;
    SetPage(view->m_controller0, ButtonPage(CardData()));
    SetText(view->m_child3, "$" + engine::Format("{0}", card_->CardDenomination));
    SetText(view->m_child6, engine::Format("[size=30][color=#ff6bfa]${0:F2}[/color][/size]/${1:F2}",
                                           PlayerFacade::Instance()->GetPayPalBalance(),
                                           IAPCardRules::GetCardValue(*card_)));
}

void IAPExchangeCardItem::ShowStatePages(int32_t state) {
    iap_ui::btn_cashOut_bar* view = View();
    SetPage(view->m_controller1, state - 1);
    if (view->m_child2) SetPage(view->m_child2->m_controller0, state - 1);
}

void IAPExchangeCardItem::Tick() {
    iap_ui::btn_cashOut_bar* view = View();
    IAPCardData* data = CardData();
    if (!view || !card_ || !data) return;
    const int64_t now = IAPCardRules::GetNowSeconds();
    const std::vector<int32_t> times = IAPCardRules::GetCardTimes(*card_);
    int64_t sum = 0, remaining = 0;
    for (int32_t stage : times) {
        sum += stage;
        remaining = data->exchangeTime + sum - now;
        if (remaining > 0) break;
    }
    const int64_t c = std::max<int64_t>(remaining, 0);
    SetText(view->m_child9, CardHelper::FormatHms(c));

    PreferencesMgr* prefs = PreferencesMgr::Instance();
    IAPExchangeCtrl* ctrl = IAPExchangeCtrl::Instance();
    auto succeed = [&] {
        data->State = static_cast<int32_t>(IAPCardState::Success);
        prefs->SaveIapCardDic();
        if (ctrl) ctrl->EnqueueSuccessTip(card_);
    };
    switch (static_cast<IAPCardState>(data->State)) {
        case IAPCardState::Process:
            if (c == 0) {
                succeed();
            } else if (data->exchangeTime + IAPCardRules::StageTime(times, 0) - now <= 0) {
                data->State = static_cast<int32_t>(IAPCardState::Pending);
                prefs->SaveIapCardDic();
            }
            ShowStatePages(data->State);
            break;
        case IAPCardState::Pending:
            if (c == 0) succeed();
            ShowStatePages(data->State);
            break;
        case IAPCardState::Success:
        case IAPCardState::Failed:
            // Seen in this state already (bound or tapped so): a resettable card waits for the
            // weekly reset.
            if (boundState_ == data->State && card_->IsReset) {
                data->State = static_cast<int32_t>(IAPCardState::Wait);
                data->finishTime = now;
                prefs->SaveIapCardDic();
                SetPage(view->m_controller0, 1);
            }
            if (data->State == static_cast<int32_t>(IAPCardState::Success)) {
                SetPage(view->m_controller1, 2);
                if (view->m_child2) SetPage(view->m_child2->m_controller0, data->State - 1);
            }
            break;
        case IAPCardState::None:
        case IAPCardState::Wait:
            break;
    }
}

void IAPExchangeCardItem::OnClick() {
    IAPCardData* data = CardData();
    if (!data || !card_) return;
    PlayerFacade* facade = PlayerFacade::Instance();
    switch (static_cast<IAPCardState>(data->State)) {
        case IAPCardState::Failed:
            boundState_ = data->State;
            facade->ShowToast("Does not meet the conditions, failed to send");
            break;
        case IAPCardState::Success:
            boundState_ = data->State;
            facade->ShowToast("Sent, please check the record");
            break;
        case IAPCardState::None: {
            IAPExchangeCtrl* ctrl = IAPExchangeCtrl::Instance();
            if (!ctrl || !ctrl->IsUnlocked())
                SendUI(UICtrlMsg::OpenIAPExchangeVIPTipsUI);
            else if (CardHelper::IsBalanceEnough(*card_))
                SendUI(UICtrlMsg::OpenIAPExchangeConfirmUI, std::any(card_));
            else
                facade->ShowToast("Paypal is not enough");
            break;
        }
        default:
            break;
    }
}

// ---- IAPExchangeCardUI

void IAPExchangeCardUI::OnConfig(UIConfig& config) {
    config.PackageName = "NewMakeup_inApp_purchase";
    config.AssetName = "com_cashOut";
    config.Layer = UILayer::Top;
}

void IAPExchangeCardUI::OnBindView() {
    view_ = dynamic_cast<iap_ui::com_cashOut*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child5, [this] { RequestClose(); });
    SetClick(view_->m_child6, [] { OpenLink(kFirstLinkRow); });
    SetClick(view_->m_child10, [] { OpenLink(kSecondLinkRow); });
}

void IAPExchangeCardUI::OnOpen(const std::any&) {
    InitItem();
}

void IAPExchangeCardUI::InitItem() {
    cards_.clear();
    const bool invited = InviteHelper::Instance()->IsInvited();
    for (const auto& row : FastCardVOModel::Instance()->GetVOList())
        if (row && row->iscode == invited) cards_.push_back(row);
    if (!view_) return;
    if (engine::ui::UiList* list = view_->m_child9) {
        list->itemRenderer = [this](int index, engine::ui::UiObject* entry) {
            RenderItem(index, entry);
        };
        list->set_numItems(static_cast<int>(cards_.size()));
    }
    ShowLinks(view_->m_child6, view_->m_child10);
    RefreshBalance();
}

void IAPExchangeCardUI::RenderItem(int index, engine::ui::UiObject* entry) {
    if (!entry || index < 0 || index >= static_cast<int>(cards_.size())) return;
    auto& item = items_[entry];
    if (!item) {
        try {
            item = IAPExchangeCardItem::Make<IAPExchangeCardItem>(this, entry->shared_from_this());
        } catch (const std::bad_cast&) {
            LogUtil::LogError("[IAPExchangeCardUI]list entry is not a card bar");
            items_.erase(entry);
            return;
        }
    }
    item->SetIndex(index);
    item->SetData(std::any(cards_[static_cast<size_t>(index)]));
}

IAPExchangeCardItem* IAPExchangeCardUI::ItemOf(engine::ui::UiObject* entry) const {
    auto it = items_.find(entry);
    return it == items_.end() ? nullptr : it->second.get();
}

void IAPExchangeCardUI::RefreshBalance() {
    if (view_ && view_->m_child8) SetText(view_->m_child8->m_child4, BalanceText());
}

void IAPExchangeCardUI::AddListener() {
    auto refresh = [this](const std::any&) {
        RefreshBalance();
        for (auto& [entry, item] : items_) item->Refresh();
    };
    subs_ += ModelMsgDispatcher::Instance()->Subscribe(ModelMsg::SpecCoinChanged,
                                                       AnyListener(this, refresh));
    subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(UICtrlMsg::IAPExchangeCardsChanged,
                                                        AnyListener(this, refresh));
}

void IAPExchangeCardUI::RemoveListener() {
    subs_.Clear();
}

void IAPExchangeCardUI::OnClose() {
    for (auto& [entry, item] : items_) item->Dispose();
    items_.clear();
}

void IAPExchangeCardUI::ReleaseRefs() {
    subs_.Clear();
    for (auto& [entry, item] : items_) item->Dispose();
    items_.clear();
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

}  // namespace pelorim
