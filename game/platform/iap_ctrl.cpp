/*
 * Carries a purchase from the store to the player. A one-time product goes from BuyGoods through
 * the native callback to the server; its credit shows up in the merged account info, and
 * ShipIAPItems then announces it once per order id and asks the server to consume it. A
 * subscription is verified by the server too, but is kept in pendingSubscriptions_, which
 * heartbeats scan for expired entries. Shipped order ids are stored on the device, so a restart
 * does not ship twice. Until InitPurchases has found product rows, heartbeats do nothing and a
 * relogin tries it again.
 */
#include "game/platform/iap_ctrl.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/data/player_facade.h"
#include "game/data/vo_iap.gen.h"
#include "game/platform/iap_billing.h"
#include "game/platform/user_session_reports.h"

namespace pelorim {

namespace {

// One pointer per engine, handed out by reference so that OnInit and OnDispose can write it; null
// until a controller is initialised.
IAPCtrl*& InstanceSlot() {
    struct Holder {
        IAPCtrl* value{nullptr};
    };
    return PerEngine<Holder>().value;
}

using AnyListener = Listener<std::any>;

constexpr std::string_view kGoods = "Goods";
constexpr std::string_view kSubscribe = "Subscribe";
constexpr std::string_view kItemPrefix = "iap_";

// A native record as the channel manager posts it: by value, or shared.
template <class T>
std::optional<T> Record(const std::any& payload) {
    if (const T* value = std::any_cast<T>(&payload)) return *value;
    // A null shared pointer is not a record: it falls through and, like an empty optional or a
    // foreign type, ends as no value.
    if (const auto* shared = std::any_cast<std::shared_ptr<T>>(&payload))
        if (*shared) return **shared;
    if (const auto* optional = std::any_cast<std::optional<T>>(&payload)) return *optional;
    return std::nullopt;
}

std::string TextOr(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

void SendToServer(const proto::BaseC2SJsonProto& message) {
    WSNetMgr::Instance()->Send(message);
}

}  // namespace

IAPCtrl* IAPCtrl::Instance() {
    return InstanceSlot();
}

void IAPCtrl::OnInit() {
    InstanceSlot() = this;
    infoModel_ = dynamic_cast<InfoModel*>(Refs().moduleMgr->GetModel(InfoModel::Name));
}

void IAPCtrl::OnDispose() {
    consumes_.clear();
    // Only the current holder clears the slot, so disposing an older controller does not unhook a
    // newer one.
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
    infoModel_ = nullptr;
}

void IAPCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    CtrlMsgDispatcher* ctrl = Refs().ctrlMsgDispatcher;
    subs += ctrl->Subscribe(CtrlMsg::LaunchShowScene, AnyListener(this, &IAPCtrl::InitPurchases));
    subs +=
        ctrl->Subscribe(CtrlMsg::ReloginSucceeded, AnyListener(this, &IAPCtrl::OnReloginSucceeded));
    subs += ctrl->Subscribe(CtrlMsg::InfoMerged, AnyListener(this, &IAPCtrl::OnInfoMerged));
    // No timer runs here for subscriptions: the heartbeat notice is what triggers the expiry
    // check.
    subs += ctrl->Subscribe(CtrlMsg::HeartbeatNotice,
                            AnyListener(this, &IAPCtrl::ReverifyExpiredSubscriptions));
    ChannelDispatcher* channel = ChannelDispatcher::Instance();
    subs += channel->Subscribe(ChannelRawMsg::OnBillingPurchasesResult,
                               AnyListener(this, &IAPCtrl::OnBillingPurchasesResult));
    subs += channel->Subscribe(ChannelMsg::OnBillingSubscribePurchased,
                               AnyListener(this, &IAPCtrl::OnBillingSubscribePurchased));
    subs += channel->Subscribe(ChannelMsg::OnBillingIapPurchased,
                               AnyListener(this, &IAPCtrl::OnBillingIapPurchased));
}

void IAPCtrl::AddNetListener() {
    SubscriptionList& subs = Subscriptions();
    WSNetDispatcher* net = WSNetDispatcher::Instance();
    subs += net->Subscribe(std::string(proto::S2C_iap_verify_token::TypeName),
                           WSNetDispatcher::Handler(this, &IAPCtrl::OnS2CIapVerifyToken));
    subs += net->Subscribe(std::string(proto::S2C_verify_token::TypeName),
                           WSNetDispatcher::Handler(this, &IAPCtrl::OnS2CVerifyToken));
    // A consume confirmed on the device (the publisher's) answers no request of this controller:
    // it is heard here; the server's answers come as the replies of the requests.
    subs += net->Subscribe(std::string(proto::S2C_consume_IAP_item::TypeName),
                           WSNetDispatcher::Handler(this, [this](const NetMessage& m) {
                               if (m->IsMadeOnDevice()) OnS2CConsumeIAPItem(m);
                           }));
}

InfoModel* IAPCtrl::Info() const {
    return infoModel_;
}

// ---- questions ----

bool IAPCtrl::PurchaseOfferAllowed(int32_t minLoginDays, float minPayPalBalance) {
    PlayerFacade* player = PlayerFacade::Instance();
    // The country rule overrides the rest, but cannot apply before login data is there. After it
    // either threshold is enough: with limits of 3 days and 10, a player with 1 day and a balance
    // of 12 gets the offer.
    if (const proto::S2C_reg_login_data* login = player->GetLoginData())
        if (login->ip_country == "BR" || login->ip_country == "CA") return false;
    if (player->GetLoginDays() >= minLoginDays) return true;
    return player->GetPayPalBalance() >= minPayPalBalance;
}

bool IAPCtrl::IsBillingReady() const {
    return IAPBilling::Current().isBillingInitSuccess();
}

std::string IAPCtrl::GetPriceText(const std::string& productId) const {
    return IAPBilling::Current().getBillingProductPrice(productId);
}

// Release and other builds use different ids. The product lists, rowByProductId_ and IsSubscribe
// all take them from here, so that rows and account items match.
std::string IAPCtrl::GetProductId(const IAPVO& row) {
    return Channel::IsRelease() ? row.productId : row.debug_productId;
}

// Null means the account's list is not known yet, an empty list that nothing is held;
// DeleteShippedIAPGoodOrdersCache depends on the difference. The pointer looks into the account
// info, so do not keep it across a merge.
const IAPCtrl::Items* IAPCtrl::GetIAPItems() const {
    InfoModel* info = Info();
    if (!info || !info->GetBasic() || !info->GetBasic()->IAP_items) return nullptr;
    return &*info->GetBasic()->IAP_items;
}

const data::IAPItem* IAPCtrl::FindItem(const std::string& productId) const {
    const Items* items = GetIAPItems();
    if (!items) return nullptr;
    for (const auto& item : *items)
        if (item && item->id == productId) return &*item;
    return nullptr;
}

std::optional<data::IAPItem> IAPCtrl::GetIAPItem(const std::string& productId) const {
    const data::IAPItem* item = FindItem(productId);
    return item ? std::optional<data::IAPItem>(*item) : std::nullopt;
}

// Still true for SubscribeGraceSeconds after the end, the last second included. The heartbeat
// check uses the bare expire_time, so a renewal can be verified while this still answers true.
bool IAPCtrl::IsSubscribe(const std::string& productId) const {
    const data::IAPItem* item = FindItem(productId);
    if (!item) return false;
    return item->expire_time + SubscribeGraceSeconds >=
           TimeMgr::Instance()->GetSyncedServerSeconds();
}

bool IAPCtrl::IsSubscribe(int32_t rowId) const {
    auto row = IAPVOModel::Instance()->GetVO(rowId);
    if (!row || row->productType != kSubscribe) return false;
    return IsSubscribe(GetProductId(*row));
}

// Whole days from the start to now, or to expire_time once the grace has run out. Parts of a day
// are cut off: a running subscription started 200000 s ago has lasted 2.3 days and answers 2. An
// unlisted product answers 0.
int32_t IAPCtrl::GetCurrSubscribeDays(const std::string& productId) const {
    const data::IAPItem* item = FindItem(productId);
    if (!item) return 0;
    TimeMgr* time = TimeMgr::Instance();
    const int64_t now = time->GetSyncedServerSeconds();
    const DateTime end = item->expire_time + SubscribeGraceSeconds < now
                             ? time->ToDateTime(item->expire_time)
                             : time->GetSyncedServerDateTime();
    const DateTime start = time->ToDateTime(item->start_time);
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::days>(end - start).count());
}

const IAPVO* IAPCtrl::GetIAPRow(int32_t rowId) const {
    return IAPVOModel::Instance()->GetVO(rowId).get();
}

const IAPVO* IAPCtrl::GetIAPRowByProductId(const std::string& productId) const {
    auto it = rowByProductId_.find(productId);
    return it == rowByProductId_.end() ? nullptr : it->second.get();
}

int32_t IAPCtrl::GetIAPRowCount(int32_t rowId) const {
    const IAPVO* row = GetIAPRow(rowId);
    return row ? row->count : 0;
}

// ---- initialisation ----

void IAPCtrl::InitPurchases(const std::any&) {
    // Starts from empty lists, as this can run more than once. The early returns leave
    // isInitialized_ unset on a first run, so without usable rows the next relogin comes back
    // here.
    goodsRowIds_.clear();
    subscribeRowIds_.clear();
    rowByProductId_.clear();
    const auto& rows = IAPVOModel::Instance()->GetVOList();
    if (rows.empty()) return;
    productDetails_ = data::ProductDetailsData{};
    for (const auto& row : rows) {
        if (!row) continue;
        const std::string p = GetProductId(*row);
        if (row->productType == kGoods) {
            goodsRowIds_.push_back(row->id);
            productDetails_.iap_list.push_back(p);
        } else if (row->productType == kSubscribe) {
            subscribeRowIds_.push_back(row->id);
            productDetails_.subs_list.push_back(p);
        }
        // Outside the type test: a row of another type is still found by product id, though the
        // store is not asked about it. If two rows share an id, the later one wins.
        rowByProductId_[p] = row;
    }
    if (goodsRowIds_.empty() && subscribeRowIds_.empty()) return;
    if (PrefsUtil::HasKey(ShippedGoodsKey)) {
        if (auto stored = PrefsUtil::ReadObject<std::vector<std::string>>(ShippedGoodsKey))
            shippedOrderIds_ = std::move(*stored);
    }
    StartBillingQuery();
    isInitialized_ = true;
}

void IAPCtrl::StartBillingQuery() {
    IAPBilling& billing = IAPBilling::Current();
    // Both queries answer later through callbacks, so a purchase the store still holds comes back
    // and is handled like a new one. The last two steps use the account list already here and do
    // nothing while there is none.
    billing.queryBillingProductDetails(productDetails_);
    billing.queryBillingPurchaseHistory();
    DeleteShippedIAPGoodOrdersCache();
    ShipIAPItems(GetIAPItems());
}

void IAPCtrl::OnReloginSucceeded(const std::any&) {
    if (!isInitialized_) {
        InitPurchases();
        return;
    }
    const bool hasRows = !goodsRowIds_.empty() || !subscribeRowIds_.empty();
    const bool hasIds = !productDetails_.iap_list.empty() || !productDetails_.subs_list.empty();
    // The queries are repeated only while billing is not ready, with the lists InitPurchases
    // built.
    if (hasRows && hasIds && !IsBillingReady()) StartBillingQuery();
}

void IAPCtrl::DeleteShippedIAPGoodOrdersCache() {
    if (!shippedOrderIds_ || shippedOrderIds_->empty()) return;
    // Without the account's list (no account info yet) nothing is known to be gone: pruning then
    // would forget every shipped order and ship an unconsumed one again at the next merge.
    const Items* items = GetIAPItems();
    if (!items) return;
    std::vector<std::string>& ids = *shippedOrderIds_;
    // Walks backwards so that erasing an entry does not shift those still to be visited. With
    // stored ids A, B, C and only B listed, C goes first and then A.
    for (size_t i = ids.size(); i-- > 0;) {
        const bool listed = std::any_of(items->begin(), items->end(), [&](const auto& item) {
            return item && item->order_id == ids[i];
        });
        if (listed) continue;
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
        StoreShippedOrderIds();
    }
}

// ---- shipping ----

void IAPCtrl::OnInfoMerged(const std::any&) {
    ShipIAPItems(GetIAPItems());
}

void IAPCtrl::ShipIAPItems(const Items* items) {
    if (!items) return;
    // A copy: a listener of the shipping notice may merge new account info.
    const Items list = *items;
    for (const auto& item : list) {
        // Only credited one-time items qualify: an id starting with "iap_" and a count of at least
        // 1. Anything else, such as a subscription under another id, is passed over.
        if (!item || !item->id || !item->id->starts_with(kItemPrefix) || item->count < 1) continue;
        if (TextOr(item->order_id).empty()) {
            // Without the server's order id the item cannot be shipped once and only once.
            LogUtil::LogErrorFormat("[IAPCtrl]ShipIAPItems: item without order id: {0}", *item->id);
            continue;
        }
        AppFacade::HideGameLoadingUI();
        // Runs on every pass while the item is listed. For an order already shipped ShipIAPItem
        // does nothing, but the consume request is still made, so one that failed is tried again
        // at the next merge.
        ShipIAPItem(*item);
        ConsumeIAPItem(*item);
    }
}

void IAPCtrl::LoadShippedOrderIds() {
    // No value means not read yet; an empty list means read and nothing shipped.
    // StoreShippedOrderIds needs a value, so it may run only after the list is loaded.
    if (shippedOrderIds_) return;
    shippedOrderIds_ = PrefsUtil::ReadObject<std::vector<std::string>>(ShippedGoodsKey)
                           .value_or(std::vector<std::string>{});
}

void IAPCtrl::StoreShippedOrderIds() {
    PrefsUtil::WriteObject(ShippedGoodsKey, *shippedOrderIds_);
}

void IAPCtrl::ShipIAPItem(const data::IAPItem& item) {
    LoadShippedOrderIds();
    const std::string orderId = TextOr(item.order_id);
    if (std::find(shippedOrderIds_->begin(), shippedOrderIds_->end(), orderId) !=
        shippedOrderIds_->end())
        return;
    // Stored before the notice goes out: a listener that merges account info can lead back into
    // ShipIAPItems, which must find the order already known.
    shippedOrderIds_->push_back(orderId);
    StoreShippedOrderIds();
    data::PurchaseIAPItem shipped;
    shipped.status = true;
    shipped.IAPItem = item;
    Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::GoodsItemNotice, shipped);
}

void IAPCtrl::ConsumeIAPItem(const data::IAPItem& item) {
    proto::C2S_consume_IAP_item message;
    message.data.emplace();
    message.data->order_id = item.order_id;
    message.data->count = item.count;
    ReplyHandlers handlers;
    handlers.onReply = [this](const NetMessage& reply) { OnS2CConsumeIAPItem(reply); };
    // Sent without a product, answered without one; a refusal may carry no data.
    handlers.accepts = [](const proto::BaseS2CJsonProto& reply) {
        // A reply that names a product, such as "iap_x", is not taken as the answer to this
        // request; a null or empty product id or missing data is.
        const auto* consume = dynamic_cast<const proto::S2C_consume_IAP_item*>(&reply);
        return !consume || !consume->data || !consume->data->productId ||
               consume->data->productId->empty();
    };
    PendingReply reply = WSNetMgr::Instance()->SendExpecting(
        message, std::string(proto::S2C_consume_IAP_item::TypeName), std::move(handlers));
    if (!reply) return;
    // Finished handles are swept out when a new one is added, so the list does not grow with every
    // consume.
    std::erase_if(consumes_, [](const PendingReply& r) { return !r.IsOutstanding(); });
    consumes_.push_back(std::move(reply));
}

// ---- purchases ----

bool IAPCtrl::BuyGoods(const std::string& productId) {
    // A false answer has no side effects: no overlay, event or store flow. True says only that the
    // flow was started; payment, verification and shipping follow through the callbacks.
    if (!IsBillingReady()) return false;
    // The overlay is up before the flow starts, so that a result arriving early finds one to hide.
    AppFacade::ShowGameLoadingUI();
    ReportSink::Current().LogEvent("IAPGoods_click");
    IAPBilling::Current().launchBillingFlow(productId);
    Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::BuyGoodsStarted, productId);
    return true;
}

bool IAPCtrl::Subscribe(const std::string& productId) {
    if (!IsBillingReady()) return false;
    AppFacade::ShowGameLoadingUI();
    ReportSink::Current().LogEvent("IAPSubscribe_click");
    IAPBilling::Current().launchBillingFlow(productId);
    Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::SubscribeStarted, productId);
    return true;
}

void IAPCtrl::OnBillingPurchasesResult(const std::any& code) {
    // any_cast matches the exact type, so a code posted as text or as another integer type counts
    // as unreadable.
    const int32_t* value = std::any_cast<int32_t>(&code);
    // Code 0: the purchase callback follows. Anything else (also an unreadable code) ends here.
    if (value && *value == 0) return;
    AppFacade::HideGameLoadingUI();
}

void IAPCtrl::OnBillingIapPurchased(const std::any& payload) {
    std::optional<data::IapPurchaseData> data = Record<data::IapPurchaseData>(payload);
    if (!data) {
        LogUtil::Log("[IAPCtrl]OnBillingIapPurchased: iapPurchaseData is null");
        return;
    }
    proto::C2S_iap_verify_token message;
    // Passed on unchanged: a signature holds only for the very text that was signed, so the
    // purchase must not be parsed and written anew.
    message.data->purchaseData = data->purchaseData;
    message.data->dataSignature = data->dataSignature;
    message.data->packageName = data->packageName;
    SendToServer(message);
}

void IAPCtrl::OnS2CIapVerifyToken(const NetMessage& message) {
    auto reply = std::dynamic_pointer_cast<proto::S2C_iap_verify_token>(message);
    if (!reply) return;
    // Success is 200 in this reply, but 0 in the consume and subscription replies.
    const bool accepted = reply->err.empty() && reply->data && reply->data->status == 200;
    // Accepted: the server credits the item, and the next merged account info ships it.
    if (!accepted) AppFacade::HideGameLoadingUI();
}

void IAPCtrl::OnS2CConsumeIAPItem(const NetMessage& message) {
    auto reply = std::dynamic_pointer_cast<proto::S2C_consume_IAP_item>(message);
    if (!reply) return;
    // The outcome is only reported. The shipped order id stays stored until
    // DeleteShippedIAPGoodOrdersCache finds the order gone from the account's list.
    const bool consumed = reply->err.empty() && reply->data && reply->data->status == 0;
    ReportSink::Current().LogEvent(consumed ? "IAPGoods_succeed" : "IAPGoods_err");
}

// ---- subscriptions ----

void IAPCtrl::OnBillingSubscribePurchased(const std::any& payload) {
    std::optional<data::PurchaseData> pd = Record<data::PurchaseData>(payload);
    if (!pd) {
        LogUtil::Log("[IAPCtrl]OnBillingSubscribePurchased: purchaseData is null");
        return;
    }
    const Items* items = GetIAPItems();
    if (items && !items->empty()) {
        const int64_t now = TimeMgr::Instance()->GetSyncedServerSeconds();
        for (const auto& item : *items) {
            // Already active on the account: it is kept for the expiry check and the server is not
            // asked. At now 1000 an item ending at 1000 still counts, one ending at 999 is
            // verified; the grace plays no part.
            if (item && item->id == pd->productId && item->expire_time >= now) {
                RecordSubscriptionPurchase(*pd, *item);
                return;
            }
        }
    }
    VerifySubscription(*pd);
}

void IAPCtrl::VerifySubscription(const data::PurchaseData& pd) {
    // Recorded without an item, which marks it as waiting: ReverifyExpiredSubscriptions skips such
    // entries, so heartbeats do not repeat the request. It goes in before the send so that the
    // reply finds it.
    RecordSubscriptionPurchase(pd, std::nullopt);
    proto::C2S_verify_token message;
    message.InitData();
    message.data->orderId = TextOr(pd.orderId);
    message.data->productId = TextOr(pd.productId);
    message.data->purchaseToken = TextOr(pd.purchaseToken);
    message.data->packageName = pd.packageName;
    SendToServer(message);
}

// Keeps one entry per product, the newest, at the end of the list. pd must not refer into
// pendingSubscriptions_, since the erase would destroy it before it is copied.
void IAPCtrl::RecordSubscriptionPurchase(const data::PurchaseData& pd,
                                         std::optional<data::IAPItem> item) {
    for (size_t i = pendingSubscriptions_.size(); i-- > 0;) {
        if (pendingSubscriptions_[i].first.productId == pd.productId) {
            pendingSubscriptions_.erase(pendingSubscriptions_.begin() +
                                        static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    pendingSubscriptions_.emplace_back(pd, std::move(item));
}

void IAPCtrl::OnS2CVerifyToken(const NetMessage& message) {
    auto reply = std::dynamic_pointer_cast<proto::S2C_verify_token>(message);
    if (!reply || !reply->err.empty()) return;
    AppFacade::HideGameLoadingUI();
    data::PurchaseIAPItem result;
    std::optional<data::IAPItem> item;
    if (reply->data) item = reply->data->IAP_item;
    result.IAPItem = item;
    // The reply is matched to its purchase by product id alone; without an item no entry is
    // touched.
    std::optional<size_t> key;
    if (item) {
        for (size_t i = pendingSubscriptions_.size(); i-- > 0;)
            if (pendingSubscriptions_[i].first.productId == item->id) {
                key = i;
                break;
            }
    }
    // A reply without its data is no verification.
    const bool valid = reply->data && reply->data->status == 0;
    if (!valid) {
        result.status = false;
        ReportSink::Current().LogEvent("IAPSubscribe_err");
        // A refused purchase leaves the list, so heartbeats do not try it again.
        if (key)
            pendingSubscriptions_.erase(pendingSubscriptions_.begin() +
                                        static_cast<std::ptrdiff_t>(*key));
    } else {
        result.status = true;
        ReportSink::Current().LogEvent("IAPSubscribe_succeed");
        if (key && item) {
            // A copy, because RecordSubscriptionPurchase erases the entry this comes from.
            const data::PurchaseData pd = pendingSubscriptions_[*key].first;
            RecordSubscriptionPurchase(pd, item);
        }
    }
    Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::SubscriptionItemNotice, result);
}

void IAPCtrl::ReverifyExpiredSubscriptions(const std::any&) {
    if (!isInitialized_ || pendingSubscriptions_.empty()) return;
    const int64_t now = TimeMgr::Instance()->GetSyncedServerSeconds();
    // Collects first and verifies afterwards: VerifySubscription erases and appends in
    // pendingSubscriptions_, which would break a running loop over it.
    for (const auto& [pd, item] : pendingSubscriptions_)
        if (item && item->expire_time < now) reverifyList_.push_back(pd);
    const std::vector<data::PurchaseData> due = std::move(reverifyList_);
    reverifyList_.clear();
    for (const auto& pd : due) VerifySubscription(pd);
}

}  // namespace pelorim
