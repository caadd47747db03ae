/*
 * Sells the rows of the Paid table, some for money through IAPCtrl and some for diamonds through a
 * credit change sent by PreferencesMgr. ShopUI lists the rows by type and passes buy clicks to
 * ShopModel. Neither kind of click gives goods at once: a money purchase waits for a
 * GoodsItemNotice, a diamond purchase for the server's answer. Both then end in DeliverPaidItem,
 * which shows the reward tips and adds the props. Each list's row vector has to be set before its
 * item count, since the renderers read the rows by index.
 */
#include "game/store/shop_ui.h"

#include <utility>

#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/protocol/purchase_records.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/board/prop_model.h"
#include "game/board_world/gp_world.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/shared_records.h"
#include "game/data/vo_tables.gen.h"
#include "game/platform/iap_ctrl.h"

namespace pelorim {

namespace {

// The server lists a one-time product's item under "iap_" and the product id.
constexpr std::string_view kItemPrefix = "iap_";

// Only the first prop listed in the row counts here. The result is null when the row lists none,
// so callers test it.
std::shared_ptr<const PropVO> FirstProp(const PaidVO& row) {
    if (row.param.empty()) return nullptr;
    return PropVOModel::Instance()->GetVO(row.param.front());
}

// Without an IAP row or the purchase controller the button still goes to page 0, but its price
// text stays as it was.
void SetPrice(G011_shop::btn_cash* button, const IAPVO* iap) {
    if (!button) return;
    if (button->m_controller0) button->m_controller0->set_selectedIndex(0);
    IAPCtrl* purchases = IAPCtrl::Instance();
    if (button->m_child1 && iap && purchases)
        button->m_child1->text = purchases->GetPriceText(IAPCtrl::GetProductId(*iap));
}

}  // namespace

// ---- ShopModel

void ShopModel::OnInit() {
    propModel_ = dynamic_cast<PropModel*>(ModuleMgr::Instance()->GetModel(PropModel::Name));
}

void ShopModel::AddListener() {
    // The model listens, not the view, so a delivery does not depend on the shop being on screen.
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::GoodsItemNotice, Listener<std::any>(this, [this](const std::any& arg) {
            if (const auto* item = std::any_cast<data::PurchaseIAPItem>(&arg))
                OnPurchaseDelivered(*item);
        }));
}

void ShopModel::RemoveListener() {
    subs_.Clear();
}

void ShopModel::OnDispose() {
    // Given up: the answer, when it comes, still belongs to this spend and reaches nobody else.
    diamondReply_.GiveUp();
}

// True means only that BuyGoods took the request. The goods follow later through
// OnPurchaseDelivered.
bool ShopModel::BuyPaidItem(const PaidVO& row) {
    std::shared_ptr<const IAPVO> iap = FindIAPVOByShopId(row.id);
    if (!iap) {
        LogUtil::LogError("未找到内购id:" + std::to_string(row.id));
        return false;
    }
    IAPCtrl* purchases = IAPCtrl::Instance();
    return purchases && purchases->BuyGoods(IAPCtrl::GetProductId(*iap));
}

// Goes from a Paid row to its store product. The first row in table order wins if several name the
// same shop id.
std::shared_ptr<const IAPVO> ShopModel::FindIAPVOByShopId(int32_t paidId) const {
    for (const auto& iap : IAPVOModel::Instance()->GetVOList())
        if (iap->shopid == paidId) return iap;
    return nullptr;
}

std::shared_ptr<const IAPVO> ShopModel::FindIAPVOByProductId(const std::string& productId) const {
    // Compares the id that GetProductId builds, the same one BuyPaidItem buys with and SetPrice
    // asks the price for.
    for (const auto& iap : IAPVOModel::Instance()->GetVOList())
        if (IAPCtrl::GetProductId(*iap) == productId) return iap;
    return nullptr;
}

void ShopModel::OnPurchaseDelivered(const data::PurchaseIAPItem& item) {
    // A notice without a set status delivers nothing.
    if (!item.status) return;
    LogUtil::Log("商品发货!");
    const std::string id = item.IAPItem ? item.IAPItem->id.value_or("") : std::string();
    std::shared_ptr<const IAPVO> iap = FindIAPVOByProductId(id);
    // The id is tried as it came first, so a product whose own id starts with the prefix is still
    // found. Otherwise "iap_pack1" is looked up again as "pack1". The rfind call with position 0
    // is a starts-with test.
    if (!iap && id.rfind(kItemPrefix, 0) == 0)
        iap = FindIAPVOByProductId(id.substr(kItemPrefix.size()));
    if (!iap) return;
    // The way back takes two steps: the product id gives the IAP row, and its shopid gives the
    // Paid row whose props are handed out.
    if (std::shared_ptr<const PaidVO> paid = PaidVOModel::Instance()->GetVO(iap->shopid))
        DeliverPaidItem(*paid);
}

// Shows one tip for each known prop, then adds the props in a single call. A row with 3 of type 1
// and 5 of type 2 gives two tips and one AddProps with both quantities.
void ShopModel::DeliverPaidItem(const PaidVO& row) {
    std::map<PropType, int32_t> props;
    for (int32_t propId : row.param) {
        std::shared_ptr<const PropVO> prop = PropVOModel::Instance()->GetVO(propId);
        if (!prop) continue;
        const auto type = static_cast<PropType>(prop->PropType);
        // Only types 1 to 3 are collected for AddProps; the number is tested before the map is
        // touched.
        if (prop->PropType >= 1 && prop->PropType <= 3) props[type] = prop->Quantity;
        const std::string name = propModel_ ? propModel_->GetPropName(type) : std::string();
        UICtrlMsgDispatcher::Instance()->Dispatch(
            UICtrlMsg::OpenRewardTipUI,
            std::any("get " + name + " x" + std::to_string(prop->Quantity)));
    }
    if (!props.empty() && propModel_) propModel_->AddProps(props);
}

ShopModel::DiamondBuy ShopModel::BuyWithDiamonds(std::shared_ptr<const PaidVO> row) {
    if (!row) return DiamondBuy::NotSent;
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    // A local check that spares a request: with a cost of 50, a credit of 49 stops here and 50
    // goes on. The server still decides, and its refusal is handled in OnCreditAnswer.
    if (prefs->GetCredit() < row->diamondsCost) {
        AppFacade::ShowTips("not diamond value!");
        return DiamondBuy::NotEnough;
    }
    // Stays Busy when another diamond purchase is waiting, or when an earlier answer for this row
    // was lost.
    DiamondBuy outcome = DiamondBuy::Busy;
    if (!IsDiamondPurchasePending() && !unansweredRows_.contains(row->id)) {
        ReplyHandlers handlers;
        // The row is captured as a shared pointer, so it lives until the answer comes even if the
        // shop has rebuilt its lists.
        handlers.onReply = [this, row](const NetMessage& message) {
            OnCreditAnswer(*row, message);
        };
        handlers.onDropped = [this, id = row->id] {
            // Whether the server took the spend is unknown: nothing is given, and the item is
            // held back so that it is not paid for twice.
            unansweredRows_.insert(id);
            LogUtil::LogWarning("[ShopModel]diamond purchase lost with the connection");
        };
        // The cost goes out negative because this is a change to the balance, not a new balance.
        // The goods are not given here.
        diamondReply_ = prefs->SendCreditChange(-row->diamondsCost, MoneyConfRowOf(row.get()),
                                                "diamondsCost", 1, std::move(handlers));
        // An empty reply handle means that the request did not go out, so no answer will follow.
        outcome = diamondReply_ ? DiamondBuy::Sent : DiamondBuy::NotSent;
    }
    // Runs for Sent, NotSent and Busy alike; only the two early returns above skip it.
    prefs->FlushAll(std::any());
    return outcome;
}

void ShopModel::OnCreditAnswer(const PaidVO& row, const NetMessage& message) {
    // The handler takes any message type, so an answer of another class is dropped without giving
    // anything.
    auto* answer = dynamic_cast<proto::S2C_update_credit*>(message.get());
    if (!answer) return;
    if (!answer->err.empty()) {
        // The server kept its balance: nothing is given.
        LogUtil::LogWarning("[ShopModel]diamond purchase refused: " + answer->err);
        AppFacade::ShowTips(answer->err);
        return;
    }
    // Reached only with an empty error text, which is the server's consent to the spend.
    DeliverPaidItem(row);
}

// ---- ShopUI

void ShopUI::OnConfig(UIConfig& config) {
    config.PackageName = "G011_shop";
    config.AssetName = "com_shop";
    config.Layer = UILayer::Normal;
    // ShopUICtrl passes the same two messages to its base, so a change here has to be made there
    // too.
    config.OpenMsgId = UICtrlMsg::OpenShopUI;
    config.CloseMsgId = UICtrlMsg::CloseShopUI;
}

void ShopUI::OnInit() {
    model_ = dynamic_cast<ShopModel*>(ModuleMgr::Instance()->GetModel(ShopModel::Name));
}

void ShopUI::OnBindView() {
    view_ = dynamic_cast<G011_shop::com_shop*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child8, [this] { RequestClose(); });
    // A tab's list is filled when its button is clicked. OnOpen fills only the gift list, the page
    // it selects.
    SetClick(view_->m_child3, [this] { RefreshGiftList(); });
    SetClick(view_->m_child4, [this] { RefreshPropList(); });
    SetClick(view_->m_child5, [this] { RefreshDiamondList(); });
    if (auto* list = GiftList())
        list->itemRenderer = [this](int i, engine::ui::UiObject* e) { GiftListRenderer(i, e); };
    if (auto* list = PropList())
        list->itemRenderer = [this](int i, engine::ui::UiObject* e) { PropListRenderer(i, e); };
    if (auto* list = DiamondList())
        list->itemRenderer = [this](int i, engine::ui::UiObject* e) { DiamondListRenderer(i, e); };
}

void ShopUI::OnOpen(const std::any&) {
    // Paired with the call in OnClose: the money bar takes the shop's layout while the shop is
    // open and gives it up on close.
    SetMoneyLayout(true);
    RefreshGiftList();
    if (view_ && view_->m_controller0) view_->m_controller0->set_selectedIndex(0);
}

void ShopUI::OnClose() {
    SetMoneyLayout(false);
}

void ShopUI::ReleaseRefs() {
    view_ = nullptr;
    model_ = nullptr;
    // Ends the view's hold on the icon sprites; the next GetShopIcon loads them again.
    shopIcons_.clear();
    BaseUI::ReleaseRefs();
}

void ShopUI::SetMoneyLayout(bool open) {
    UICtrlMsgDispatcher::Instance()->Dispatch(
        UICtrlMsg::SetMoneyLayout, std::any(MoneyLayoutData(MoneyLayoutStyle::ShopUI, open)));
}

// Keeps the order of the table, which is therefore the order on screen.
std::vector<std::shared_ptr<const PaidVO>> ShopUI::GetPaidRows(ShopModel::PaidType type) {
    std::vector<std::shared_ptr<const PaidVO>> rows;
    for (const auto& row : PaidVOModel::Instance()->GetVOList())
        if (row->type == static_cast<int32_t>(type)) rows.push_back(row);
    return rows;
}

bool ShopUI::FillMoneyList(engine::ui::UiList* list, ShopModel::PaidType type,
                           std::vector<std::shared_ptr<const PaidVO>>& rows) {
    IAPCtrl* purchases = IAPCtrl::Instance();
    // Rows sold for money need their prices from IAPCtrl, so until billing is ready the list is
    // emptied and a tip is shown.
    if (!purchases || !purchases->IsBillingReady()) {
        rows.clear();
        if (list) list->set_numItems(0);
        AppFacade::ShowTips("initialization failed");
        return false;
    }
    // The parameter refers to the view's own vector, the one the renderer reads, so it is filled
    // before the count makes the list draw.
    rows = GetPaidRows(type);
    if (list) list->set_numItems(static_cast<int>(rows.size()));
    return true;
}

void ShopUI::RefreshGiftList() {
    if (FillMoneyList(GiftList(), ShopModel::PaidType::GiftPack, giftRows_))
        LogUtil::Log("打开礼包兑换界面!" + std::to_string(giftRows_.size()));
}

void ShopUI::RefreshPropList() {
    FillMoneyList(PropList(), ShopModel::PaidType::Prop, propRows_);
}

void ShopUI::RefreshDiamondList() {
    // Diamond rows carry their cost in the table, so this tab works without billing.
    diamondRows_ = GetPaidRows(ShopModel::PaidType::DiamondProp);
    if (auto* list = DiamondList()) list->set_numItems(static_cast<int>(diamondRows_.size()));
    LogUtil::Log("打开钻石界面!" + std::to_string(diamondRows_.size()));
}

std::shared_ptr<const engine::Sprite> ShopUI::GetShopIcon(int32_t paidId) {
    // Whatever the load returns is kept, so an id is loaded once until ReleaseRefs clears the map.
    // Row 12 uses "Atlas/ShopIcon/12".
    auto it = shopIcons_.find(paidId);
    if (it == shopIcons_.end())
        it = shopIcons_
                 .emplace(paidId, ResMgr::Instance()->SyncLoadSprite("Atlas/ShopIcon/" +
                                                                     std::to_string(paidId)))
                 .first;
    return it->second;
}

void ShopUI::GiftListRenderer(int index, engine::ui::UiObject* entry) {
    auto* item = dynamic_cast<G011_shop::com_giftPackage*>(entry);
    // An entry of another class, or an index outside the current rows, is left undrawn.
    if (!item || index < 0 || static_cast<size_t>(index) >= giftRows_.size()) return;
    std::shared_ptr<const PaidVO> row = giftRows_[static_cast<size_t>(index)];
    for (int32_t propId : row->param) {
        std::shared_ptr<const PropVO> prop = PropVOModel::Instance()->GetVO(propId);
        if (!prop) continue;
        // Stays null for a type without a counter on the card, and that prop is then not shown.
        engine::ui::UiTextField* field = nullptr;
        switch (static_cast<PropType>(prop->PropType)) {
            case PropType::Bomb:
                field = item->m_child9;
                break;
            case PropType::Skip:
                field = item->m_child10;
                break;
            case PropType::Universal:
                field = item->m_child11;
                break;
        }
        if (field) field->text = std::to_string(prop->Quantity);
    }
    if (item->m_child3) item->m_child3->text = row->PropName;
    if (item->m_child15) item->m_child15->texture = GetShopIcon(row->id);
    SetPrice(item->m_child14, FindIAPRow(row->id).get());
    // The handler keeps its own hold on the row, so a click buys what the entry shows even after
    // giftRows_ has been replaced.
    SetClick(item->m_child14, [this, row] {
        if (model_) model_->BuyPaidItem(*row);
        // Records the click, not a finished purchase; it is written whatever BuyPaidItem returned.
        LogUtil::Log("购买礼包!");
    });
}

void ShopUI::PropListRenderer(int index, engine::ui::UiObject* entry) {
    auto* item = dynamic_cast<G011_shop::com_props*>(entry);
    if (!item || index < 0 || static_cast<size_t>(index) >= propRows_.size()) return;
    std::shared_ptr<const PaidVO> row = propRows_[static_cast<size_t>(index)];
    std::shared_ptr<const IAPVO> iap = FindIAPRow(row->id);
    // A row without a store product is logged but still drawn, without a new price text.
    if (!iap) LogUtil::LogError("iapVo is null!" + std::to_string(row->id));
    if (std::shared_ptr<const PropVO> prop = FirstProp(*row)) {
        const auto type = static_cast<PropType>(prop->PropType);
        // Types count from 1 and controller pages from 0, so type 2 selects page 1. Another type
        // keeps the current page.
        if (item->m_controller0 && prop->PropType >= 1 && prop->PropType <= 3)
            item->m_controller0->set_selectedIndex(prop->PropType - 1);
        // The picture depends on the gifts switch as well as the type, so it is asked for at every
        // draw.
        if (item->m_child7)
            item->m_child7->texture =
                PropIcons::GetPropSprite(type, PlayerFacade::Instance()->IsGiftsSwitchOn());
        if (item->m_child4) item->m_child4->text = "x" + std::to_string(prop->Quantity);
    }
    if (item->m_child10) item->m_child10->text = row->PropName;
    if (item->m_child11) item->m_child11->text = row->PropTips;
    SetPrice(item->m_child6, iap.get());
    SetClick(item->m_child6, [this, row] {
        if (model_) model_->BuyPaidItem(*row);
        LogUtil::Log("购买道具!");
    });
}

void ShopUI::DiamondListRenderer(int index, engine::ui::UiObject* entry) {
    auto* item = dynamic_cast<G011_shop::com_diamonds*>(entry);
    if (!item || index < 0 || static_cast<size_t>(index) >= diamondRows_.size()) return;
    std::shared_ptr<const PaidVO> row = diamondRows_[static_cast<size_t>(index)];
    if (item->m_controller0) item->m_controller0->set_selectedIndex(0);
    if (item->m_controller1) item->m_controller1->set_selectedIndex(0);
    if (std::shared_ptr<const PropVO> prop = FirstProp(*row)) {
        if (item->m_child4)
            item->m_child4->texture = PropIcons::GetPropSprite(
                static_cast<PropType>(prop->PropType), PlayerFacade::Instance()->IsGiftsSwitchOn());
        if (item->m_child8) item->m_child8->text = "x" + std::to_string(prop->Quantity);
    }
    if (item->m_child9) item->m_child9->text = row->PropTips;
    // This button is of another class than the money buttons, so SetPrice does not serve it. It
    // shows the diamond cost from the row.
    if (G011_shop::btn_cash_1* price = item->m_child3) {
        if (price->m_controller1) price->m_controller1->set_selectedIndex(0);
        if (price->m_controller0) price->m_controller0->set_selectedIndex(1);
        if (price->m_child1) price->m_child1->text = std::to_string(row->diamondsCost);
    }
    SetClick(item->m_child3, [this, row] {
        // The outcome is not used here: the model shows its own tips for too few diamonds and for
        // a refusal. The shared pointer itself is passed on, because the model needs the row until
        // the answer.
        if (model_) model_->BuyWithDiamonds(row);
    });
}

// Null without a model as well as without a matching row; SetPrice accepts both.
std::shared_ptr<const IAPVO> ShopUI::FindIAPRow(int32_t paidId) const {
    return model_ ? model_->FindIAPVOByShopId(paidId) : nullptr;
}

// ---- ShopUICtrl

ShopUICtrl::ShopUICtrl() : SingleViewUICtrl(UICtrlMsg::OpenShopUI, UICtrlMsg::CloseShopUI) {}

}  // namespace pelorim
