/*
 * Draws the redeem records of one kind and asks the server for fresh ones. The controller keeps
 * the kind from the open argument, sends the request and then opens the view. The view holds no
 * records: it takes the row count from the controller, and its item renderer hands each row back
 * to the controller to be filled. The list can therefore show older records first and is drawn
 * again when a merge of the info record or a redeem-history reply arrives.
 */
#include "game/store/gift_wallet_ui.h"

#include <string>
#include <utility>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/time_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "game/board_ui/board_ui_common.h"
#include "game/data/player_facade.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// The record list of the info record, or none.
template <class Records>
const Records* InfoList(const std::optional<Records> proto::S2C_info_data::*field) {
    // Null both without an info record and with the list unset, so callers treat the two alike as
    // no records. The pointer leads into the player's record; callers use it at once and do not
    // keep it.
    const proto::S2C_info_data* info = PlayerFacade::Instance()->GetInfoData();
    return info && (info->*field) ? &*(info->*field) : nullptr;
}

}  // namespace

// ---- RedeemRecordItem

RedeemRecordItem::RedeemRecordItem(engine::ui::UiObject* component)
    : BaseItemView<C503_redeem::com_giftWalletIten>(component) {
    Construct();
}

// The pages do not follow the numeric order of the statuses: -2 is page 2 while 2 is page 4, so a
// status cannot serve as the index itself.
std::optional<int> RedeemRecordItem::StatusPage(int32_t status) {
    switch (status) {
        case 0:
            return 0;
        case 1:
            return 1;
        case -2:
            return 2;
        case -1:
            return 3;
        case 2:
            return 4;
        default:
            return std::nullopt;
    }
}

void RedeemRecordItem::ShowStatus(int32_t status) {
    if (std::optional<int> page = StatusPage(status); page && component && component->m_controller0)
        component->m_controller0->SetSelectedIndexQuietly(*page);
}

void RedeemRecordItem::ShowLine(int64_t time, const std::string& title, int32_t status) {
    if (!component) return;
    TimeMgr* clock = TimeMgr::Instance();
    if (component->m_child1)
        component->m_child1->text = clock->ToDayString(clock->ToDateTime(time));
    if (component->m_child2) component->m_child2->text = title;
    ShowStatus(status);
}

// Provider "A", type "Card", currency "$" and amount 5 give "A Card $5". A missing part becomes an
// empty string, but the spaces between the parts stay.
void RedeemRecordItem::Show(const proto::GiftRecordData& record) {
    ShowLine(record.time,
             record.provider.value_or("") + " " + record.type.value_or("") + " " +
                 record.currency.value_or("") + engine::Format("{0}", record.amount),
             record.status);
}

void RedeemRecordItem::Show(const proto::CashRecordData& record) {
    ShowLine(record.time,
             "cash redeem" + record.currency.value_or("") + engine::Format("{0}", record.amount),
             record.status);
}

void RedeemRecordItem::Show(const proto::SpecCoinRecordData& record) {
    ShowLine(record.time,
             "paypal redeem" + record.currency.value_or("") + engine::Format("{0}", record.amount),
             record.status);
}

// ---- GiftWalletUI

void GiftWalletUI::OnConfig(UIConfig& config) {
    config.PackageName = "C503_redeem";
    config.AssetName = "com_giftWallet";
    config.Layer = UILayer::Top;
    config.IsModal = true;
}

GiftWalletUICtrl* GiftWalletUI::Owner() const {
    return dynamic_cast<GiftWalletUICtrl*>(Ctrl());
}

void GiftWalletUI::OnBindView() {
    view_ = dynamic_cast<C503_redeem::com_giftWallet*>(RootComponent());
    // With another component type the view stays without rows: `items_` and `view_` are null, and
    // RefreshList and Render return early on them.
    if (!view_) return;
    SetClick(view_->m_child1, [this] { RequestClose(); });
    items_ =
        std::make_unique<LazyDictionary<engine::ui::UiObject*, std::shared_ptr<RedeemRecordItem>>>(
            [](engine::ui::UiObject* const& entry) {
                return std::make_shared<RedeemRecordItem>(entry);
            });
    if (view_->m_child9)
        view_->m_child9->itemRenderer = [this](int index, engine::ui::UiObject* entry) {
            Render(index, entry);
        };
}

void GiftWalletUI::OnOpen(const std::any&) {
    RefreshList();
}

void GiftWalletUI::ReleaseRefs() {
    if (items_) items_->Dispose();
    items_.reset();
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

void GiftWalletUI::RefreshList() {
    GiftWalletUICtrl* owner = Owner();
    if (!owner || !view_ || !view_->m_child9) return;
    const std::optional<RedeemCardKind> kind = owner->Kind();
    // The open argument may be a plain int that was cast without a range check, so the range is
    // checked here: an argument of 7 is kept as the kind but draws nothing.
    if (!kind || static_cast<int>(*kind) < 0 || static_cast<int>(*kind) > 2) return;
    const auto count = static_cast<int>(owner->RecordCount());
    if (items_) PruneItemViews(items_->Dictionary(), view_->m_child9, count);
    view_->m_child9->set_numItems(count);
}

// Looks with find, so asking about an entry never adds a row view for it; an entry not drawn yet
// gives null.
std::shared_ptr<RedeemRecordItem> GiftWalletUI::ItemOf(engine::ui::UiObject* entry) {
    if (!items_) return nullptr;
    auto& map = items_->Dictionary();
    auto it = map.find(entry);
    return it == map.end() ? nullptr : it->second;
}

void GiftWalletUI::Render(int index, engine::ui::UiObject* entry) {
    GiftWalletUICtrl* owner = Owner();
    if (!entry || !items_ || !owner) return;
    owner->ShowRecord(*items_->Get(entry), index);
}

// ---- GiftWalletUICtrl

GiftWalletUICtrl::GiftWalletUICtrl()
    : SwitchedViewUICtrl(UICtrlMsg::OpenGiftWalletUI, UICtrlMsg::CloseGiftWalletUI) {}

void GiftWalletUICtrl::AddListener() {
    SwitchedViewUICtrl::AddListener();
    Subscriptions() += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::InfoMerged, AnyListener(this, [this](const std::any&) {
            // Redraws whatever the kind is. For specCoin the records come from `specCoin_`, which
            // a merge does not touch.
            if (IsViewOpen()) ViewNow()->RefreshList();
        }));
}

void GiftWalletUICtrl::AddNetListener() {
    Subscriptions() += WSNetDispatcher::Instance()->Subscribe(
        std::string(proto::S2C_redeem_history::TypeName),
        WSNetDispatcher::Handler(this, &GiftWalletUICtrl::OnRedeemHistory));
}

// While a view exists a further open is ignored, so the shown kind cannot change under it and no
// second request goes out. An argument that is neither the enum nor an int leaves the kind empty:
// nothing is requested and the list is not filled.
void GiftWalletUICtrl::OnOpenUI(const std::any& arg) {
    if (ViewNow()) return;
    std::optional<RedeemCardKind> kind;
    if (const auto* typed = std::any_cast<RedeemCardKind>(&arg)) kind = *typed;
    if (const auto* index = std::any_cast<int>(&arg)) kind = static_cast<RedeemCardKind>(*index);
    kind_ = kind;
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    if (kind == RedeemCardKind::specCoin)
        WSNetMgr::Instance()->Send(proto::C2S_redeem_history());
    else if (kind == RedeemCardKind::diamondCard)
        ctrl->Dispatch(CtrlMsg::RedeemRequestInfo, std::any(std::string("gifts")));
    else if (kind == RedeemCardKind::palPayCard)
        ctrl->Dispatch(CtrlMsg::RedeemRequestInfo, std::any(std::string("redeem_cashes")));
    // Last, because the view's OnOpen refreshes the list and needs `kind_` to be set by then.
    SwitchedViewUICtrl::OnOpenUI(arg);
}

void GiftWalletUICtrl::OnRedeemHistory(const NetMessage& message) {
    auto* reply = dynamic_cast<proto::S2C_redeem_history*>(message.get());
    if (!reply || !reply->err.empty()) return;
    // An error reply has returned above and leaves the earlier records in place; a good reply
    // without data empties the list. Empty entries are dropped, so the indexes here have no gaps.
    specCoin_.clear();
    if (reply->data && reply->data->records)
        for (const auto& record : *reply->data->records)
            if (record) specCoin_.push_back(*record);
    if (IsViewOpen()) ViewNow()->RefreshList();
}

size_t GiftWalletUICtrl::RecordCount() const {
    if (kind_ == RedeemCardKind::specCoin) return specCoin_.size();
    if (kind_ == RedeemCardKind::palPayCard) {
        const auto* list = InfoList(&proto::S2C_info_data::redeem_cashes);
        return list ? list->size() : 0;
    }
    if (kind_ == RedeemCardKind::diamondCard) {
        const auto* list = InfoList(&proto::S2C_info_data::gifts);
        return list ? list->size() : 0;
    }
    return 0;
}

void GiftWalletUICtrl::ShowRecord(RedeemRecordItem& item, int index) const {
    if (index < 0) return;
    const auto at = static_cast<size_t>(index);
    // One generic lambda serves both info lists, and the record type picks the Show overload. The
    // index is checked against the list as it is now, which may be shorter than when the rows were
    // counted; an index past its end or an empty entry leaves the row as it was.
    auto show = [&](const auto* list) {
        if (list && at < list->size() && (*list)[at]) item.Show(*(*list)[at]);
    };
    if (kind_ == RedeemCardKind::specCoin) {
        if (at < specCoin_.size()) item.Show(specCoin_[at]);
    } else if (kind_ == RedeemCardKind::palPayCard) {
        show(InfoList(&proto::S2C_info_data::redeem_cashes));
    } else if (kind_ == RedeemCardKind::diamondCard) {
        show(InfoList(&proto::S2C_info_data::gifts));
    }
}

}  // namespace pelorim
