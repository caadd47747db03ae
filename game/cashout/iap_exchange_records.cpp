// The record models, the two record lists and their items, and the hub's view controller.
#include <chrono>
#include <utility>

#include "engine/format.h"
#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "game/cashout/iap_card_rules.h"
#include "game/cashout/iap_exchange_screens.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/platform/iap_ctrl.h"

namespace pelorim {

namespace {

std::shared_ptr<const FastCardVO> RecordedCardRow(int32_t id) {
    FastCardVOModel* table = FastCardVOModel::Instance();
    return table->HasId(id) ? table->GetVO(id) : nullptr;
}

void ConfigureList(UIConfig& config, const char* component) {
    config.PackageName = "NewMakeup_inApp_purchase";
    config.AssetName = component;
    config.Layer = UILayer::Top;
    config.IsModal = true;
    config.IsOpenAnim = true;
    config.IsCloseAnim = true;
}

}  // namespace

// ---- the hub's view controller

void IAPExchangeMainUICtrl::OnOpenUI(const std::any& arg) {
    IAPCtrl* iap = IAPCtrl::Instance();
    if (!iap || !iap->IsBillingReady()) {
        AppFacade::ShowChannelToast("Network error, request failed.");
        return;
    }
    SingleViewUICtrl::OnOpenUI(arg);
}

// ---- IAPExchangeCardRecordModel

void IAPExchangeCardRecordModel::AddListener() {
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LaunchEnterLobby,
        Listener<std::any>(this, &IAPExchangeCardRecordModel::StartTimer));
    subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::IAPExchangeCardsChanged,
        Listener<std::any>(this, &IAPExchangeCardRecordModel::AddRecord));
}

void IAPExchangeCardRecordModel::StartTimer(const std::any&) {
    if (!loop_.Running()) loop_.Start(Name, [this] { Tick(); });
}

void IAPExchangeCardRecordModel::AddRecord(const std::any& arg) {
    const auto* id = std::any_cast<int32_t>(&arg);
    if (!id) return;
    std::shared_ptr<const FastCardVO> row = RecordedCardRow(*id);
    if (!row) return;
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    const IAPCardData& data = prefs->GetIapCardDic()[*id];
    IAPCardRecord record;
    record.id = *id;
    record.State = static_cast<int32_t>(IAPCardState::Process);
    record.exchangeTime = data.exchangeTime;
    record.account = data.account;
    record.value = row->CardDenomination;
    prefs->GetIapCardRecords().push_back(std::move(record));
    prefs->SetIsIAPNewCardRecord(true);
    prefs->SaveIapCardRecords();
}

void IAPExchangeCardRecordModel::Tick() {
    const int64_t now = IAPCardRules::GetNowSeconds();
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    bool changed = false;
    for (IAPCardRecord& record : prefs->GetIapCardRecords()) {
        std::shared_ptr<const FastCardVO> row = RecordedCardRow(record.id);
        if (!row) continue;
        // A row with fewer than two stage times counts the missing ones as 0.
        const std::vector<int32_t> times = IAPCardRules::GetCardTimes(*row);
        const int64_t process = IAPCardRules::StageTime(times, 0);
        const int64_t pending = IAPCardRules::StageTime(times, 1);
        if (record.State == static_cast<int32_t>(IAPCardState::Pending) &&
            now >= record.exchangeTime + process + pending) {
            record.State = static_cast<int32_t>(IAPCardState::Success);
            changed = true;
        } else if (record.State == static_cast<int32_t>(IAPCardState::Process) &&
                   now >= record.exchangeTime + process) {
            record.State = static_cast<int32_t>(IAPCardState::Pending);
            changed = true;
        }
    }
    if (changed) prefs->SaveIapCardRecords();
}

// ---- IAPExchangeRewardRecordModel

void IAPExchangeRewardRecordModel::AddNetListener() {
    subs_ += WSNetDispatcher::Instance()->Subscribe(
        std::string(proto::S2C_update_spec_coin::TypeName),
        WSNetDispatcher::Handler(this, &IAPExchangeRewardRecordModel::OnUpdateSpecCoin));
}

void IAPExchangeRewardRecordModel::OnUpdateSpecCoin(const NetMessage& message) {
    auto* update = dynamic_cast<proto::S2C_update_spec_coin*>(message.get());
    if (!update || !update->err.empty() || !update->data || update->data->change <= 0) return;
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    IAPRewardRecord record;
    record.value = update->data->change;
    record.desc = BonusDesc;
    prefs->GetIapRewardRecords().push_back(std::move(record));
    prefs->SetIsIAPNewRewardRecord(true);
    prefs->SaveIapRewardRecords();
}

// ---- items

void IAPCardRecordItem::Refresh() {
    iap_ui::com_paypalRecord* view = View();
    const std::shared_ptr<IAPCardRecord>& record = Data();
    if (!view || !record) return;
    LogUtil::Log("time :" + std::to_string(record->exchangeTime));
    const DateTime at = TimeMgr::Instance()->ToDateTime(record->exchangeTime);
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(at)};
    if (view->m_child2)
        view->m_child2->text =
            engine::Format("{0}/{1}/{2}", static_cast<unsigned>(date.month()),
                           static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
    if (view->m_child3) view->m_child3->text = "$" + engine::Format("{0}", record->value);
    if (view->m_controller0) view->m_controller0->set_selectedIndex(record->State - 1);
}

void IAPRewardRecordItem::Refresh() {
    iap_ui::com_rewardRecord* view = View();
    const std::shared_ptr<IAPRewardRecord>& record = Data();
    if (!view || !record) return;
    if (view->m_child2) view->m_child2->text = record->desc.value_or("");
    if (view->m_child3) view->m_child3->text = "+$" + engine::Format("{0:f2}", record->value);
}

// ---- lists

template <class TCom, class TItem, class TRecord>
void IAPRecordListUI<TCom, TItem, TRecord>::OnBindView() {
    view_ = dynamic_cast<TCom*>(RootComponent());
    if (view_) SetClick(view_->m_child1, [this] { RequestClose(); });
}

template <class TCom, class TItem, class TRecord>
void IAPRecordListUI<TCom, TItem, TRecord>::OnOpen(const std::any&) {
    ClearBadge();
    shown_.clear();
    for (const TRecord& record : Records()) shown_.push_back(std::make_shared<TRecord>(record));
    engine::ui::UiList* list = view_ ? view_->m_child4 : nullptr;
    if (!list) return;
    if (IsVirtualList()) list->SetVirtual();
    list->itemRenderer = [this](int index, engine::ui::UiObject* entry) {
        if (!entry || index < 0 || index >= static_cast<int>(shown_.size())) return;
        auto& item = items_[entry];
        if (!item) {
            try {
                item = TItem::template Make<TItem>(this, entry->shared_from_this());
            } catch (const std::bad_cast&) {
                items_.erase(entry);
                return;
            }
        }
        item->SetIndex(index);
        item->SetData(std::any(shown_[static_cast<size_t>(index)]));
    };
    list->set_numItems(static_cast<int>(shown_.size()));
}

template <class TCom, class TItem, class TRecord>
void IAPRecordListUI<TCom, TItem, TRecord>::OnClose() {
    for (auto& [entry, item] : items_) item->Dispose();
    items_.clear();
}

template <class TCom, class TItem, class TRecord>
void IAPRecordListUI<TCom, TItem, TRecord>::ReleaseRefs() {
    OnClose();
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

void IAPExchangeCardRecordUI::OnConfig(UIConfig& config) {
    ConfigureList(config, "com_exchangeRecord");
}

std::vector<IAPCardRecord>& IAPExchangeCardRecordUI::Records() {
    return PreferencesMgr::Instance()->GetIapCardRecords();
}

void IAPExchangeCardRecordUI::ClearBadge() {
    PreferencesMgr::Instance()->SetIsIAPNewCardRecord(false);
}

void IAPExchangeRewardRecordUI::OnConfig(UIConfig& config) {
    ConfigureList(config, "com_accountDetails");
}

std::vector<IAPRewardRecord>& IAPExchangeRewardRecordUI::Records() {
    return PreferencesMgr::Instance()->GetIapRewardRecords();
}

void IAPExchangeRewardRecordUI::ClearBadge() {
    PreferencesMgr::Instance()->SetIsIAPNewRewardRecord(false);
}

template class IAPRecordListUI<iap_ui::com_exchangeRecord, IAPCardRecordItem, IAPCardRecord>;
template class IAPRecordListUI<iap_ui::com_accountDetails, IAPRewardRecordItem, IAPRewardRecord>;

}  // namespace pelorim
