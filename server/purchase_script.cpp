/*
 * Turns a store purchase into an item the account owns, and keeps that item on the account's list
 * until it is consumed. A purchase enters through StoreIssued, keyed by its token; a client's
 * proof is then matched against that record, and an accepted one becomes an order keyed by order
 * id. Items builds the account's list from those orders, and the handlers append it to an accepted
 * verification as an S2C_info or place it in the login reply. One mutex guards the store's
 * records, the orders and the options, and the ledger's methods take it themselves, so none of
 * them may be called with it held.
 */
#include "server/purchase_script.h"

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Field::Text;
using Script::RequestData;

// "err" stays empty even for a refused request: the outcome travels in the "status" inside `data`.
ServerAction Reply(const std::string& type, json::Json data) {
    return ServerAction::Send(
        json::Json{{"type", type}, {"err", ""}, {"data", std::move(data)}}.dump());
}

// Items locks the ledger, so the handlers build this reply after the verifying call has returned
// and released the mutex.
ServerAction InfoReply(const PurchaseLedger& ledger, const std::string& uid) {
    return Reply("S2C_info", {{"basic", {{"IAP_items", ledger.Items(uid)}}}});
}

constexpr std::string_view kItemPrefix = "iap_";

}  // namespace

PurchaseLedger::PurchaseLedger(std::shared_ptr<AccountBook> book)
    : PurchaseLedger(std::move(book), Options{}) {}

PurchaseLedger::PurchaseLedger(std::shared_ptr<AccountBook> book, Options options)
    : book_(std::move(book)), options_(options) {}

void PurchaseLedger::SetRelistDelivered(bool on) {
    std::lock_guard lock(mutex_);
    options_.relistDelivered = on;
}

void PurchaseLedger::StoreIssued(StorePurchase purchase) {
    std::lock_guard lock(mutex_);
    // std::move is only a cast here, and the fields are taken by the assignment itself, after the
    // token has served as the key. A token issued again replaces its earlier record.
    storeByToken_[purchase.purchaseToken] = std::move(purchase);
}

PurchaseLedger::Verdict PurchaseLedger::VerifyOneTime(int session,
                                                      const std::string& purchaseData) {
    Verdict verdict;
    verdict.uid = book_->UidOf(session);
    // Exceptions are turned off for the parse, so text that is not JSON gives a discarded value
    // instead of throwing out of the handler.
    const json::Json proof = json::Json::parse(purchaseData, nullptr, false);
    const std::string token = Text(proof, "purchaseToken");
    // The verdict starts as kMalformed, so a connection without a login gets 400, just like a
    // proof without a token.
    if (verdict.uid.empty() || token.empty()) return verdict;  // kMalformed

    std::lock_guard lock(mutex_);
    auto sold = storeByToken_.find(token);
    // The store's record decides what was bought: the proof must name the same order and product.
    if (sold == storeByToken_.end() || sold->second.subscription ||
        sold->second.orderId != Text(proof, "orderId") ||
        sold->second.productId != Text(proof, "productId")) {
        verdict.status = kUnknownPurchase;
        return verdict;
    }
    const StorePurchase& purchase = sold->second;
    auto known = orders_.find(purchase.orderId);
    if (known != orders_.end()) {
        // Credited once already: the same account hears "accepted" again, nothing more.
        verdict.status = known->second.uid == verdict.uid ? kAccepted : kOtherAccount;
        // Lets the reply's "consumption_state" read 1 for an order consumed earlier; `credited`
        // stays false, as this call added nothing.
        verdict.delivered = known->second.delivered;
        return verdict;
    }
    Order order;
    order.uid = verdict.uid;
    order.orderId = purchase.orderId;
    // Product "coins_5" is stored as "iap_coins_5", while "iap_coins_5" is kept as it is, so the
    // prefix never doubles.
    order.itemId = purchase.productId.starts_with(kItemPrefix)
                       ? purchase.productId
                       : std::string(kItemPrefix) + purchase.productId;
    // The quantity comes from the store's record; one named in the client's proof is not read.
    order.count = purchase.quantity;
    orders_[order.orderId] = order;
    // Reached only for a new order, so its id is appended once and Items lists it once.
    orderOrder_.push_back(order.orderId);
    verdict.status = kAccepted;
    verdict.credited = true;
    return verdict;
}

// Unlike a one-time proof, each failed check gives the same kInvalid with a null item, including
// an order held by another account.
std::pair<int32_t, json::Json> PurchaseLedger::VerifySubscription(int session,
                                                                  const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    const std::string token = Text(data, "purchaseToken");
    std::lock_guard lock(mutex_);
    auto sold = storeByToken_.find(token);
    if (uid.empty() || token.empty() || sold == storeByToken_.end() || !sold->second.subscription ||
        sold->second.productId != Text(data, "productId") ||
        sold->second.orderId != Text(data, "orderId"))
        return {kInvalid, nullptr};
    const StorePurchase& purchase = sold->second;
    auto known = orders_.find(purchase.orderId);
    if (known != orders_.end() && known->second.uid != uid) return {kInvalid, nullptr};
    Order& order = orders_[purchase.orderId];
    // `known` was looked up before operator[] inserted the order, so it still equals end() for a
    // new one; a repeated proof must not append the id again.
    if (known == orders_.end()) orderOrder_.push_back(purchase.orderId);
    order.uid = uid;
    order.orderId = purchase.orderId;
    order.itemId = purchase.productId;
    order.count = 1;
    order.subscription = true;
    // A repeated proof by the same account copies the times again, so a store record with a later
    // expireTime under the same order id extends the entry.
    order.startTime = purchase.startTime;
    order.expireTime = purchase.expireTime;
    return {kOk, ItemJson(order, order.count)};
}

int32_t PurchaseLedger::Consume(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    const std::string orderId = Text(data, "order_id");
    // Checked before the login and the order, so a request without an id gets kNoOrderId even from
    // a connection that is not logged in.
    if (orderId.empty()) return kNoOrderId;
    std::lock_guard lock(mutex_);
    auto it = orders_.find(orderId);
    if (uid.empty() || it == orders_.end() || it->second.uid != uid || it->second.subscription)
        return kInvalid;
    // The order's own count is taken back, whatever count the client names; consuming a
    // delivered order again is harmless.
    it->second.delivered = true;
    return kOk;
}

// `count` is separate from order.count so that a delivered order can be shown with 0 while the
// order keeps the quantity bought.
json::Json PurchaseLedger::ItemJson(const Order& order, int32_t count) {
    return {{"platform", "android"},          {"id", order.itemId}, {"order_id", order.orderId},
            {"name", order.itemId},           {"count", count},     {"start_time", order.startTime},
            {"expire_time", order.expireTime}};
}

json::Json PurchaseLedger::Items(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    json::Json items = json::Json::array();
    for (const std::string& id : orderOrder_) {
        const Order& order = orders_.at(id);
        if (order.uid != uid) continue;
        if (order.delivered && !options_.relistDelivered) continue;
        // An order of 3 is listed with 3 until it is consumed; afterwards it is skipped, or listed
        // with 0 when relisting is on.
        items.push_back(ItemJson(order, order.delivered ? 0 : order.count));
    }
    return items;
}

int PurchaseLedger::CreditCount(const std::string& orderId) const {
    std::lock_guard lock(mutex_);
    // An order enters the map only when it is credited, so its presence alone is the count.
    return orders_.count(orderId) ? 1 : 0;
}

bool PurchaseLedger::IsDelivered(const std::string& orderId) const {
    std::lock_guard lock(mutex_);
    auto it = orders_.find(orderId);
    return it != orders_.end() && it->second.delivered;
}

namespace PurchaseScript {

Handler IapVerifyToken(std::shared_ptr<PurchaseLedger> ledger) {
    return [ledger = std::move(ledger)](const ReceivedMessage& m) {
        const json::Json data = RequestData(m);
        const PurchaseLedger::Verdict verdict =
            ledger->VerifyOneTime(m.session, Text(data, "purchaseData"));
        std::vector<ServerAction> out;
        out.push_back(
            Reply("S2C_iap_verify_token", {{"status", verdict.status},
                                           {"purchase_token", ""},
                                           {"consumption_state", verdict.delivered ? 1 : 0}}));
        // A repeated proof by the same account is accepted too, so it also gets the current item
        // list.
        if (verdict.status == PurchaseLedger::kAccepted)
            out.push_back(InfoReply(*ledger, verdict.uid));
        return out;
    };
}

Handler VerifyToken(std::shared_ptr<PurchaseLedger> ledger) {
    return [ledger = std::move(ledger)](const ReceivedMessage& m) {
        auto [status, item] = ledger->VerifySubscription(m.session, RequestData(m));
        json::Json data = {{"status", status}};
        // A refusal returns a null item, and the field is then left out of the reply.
        if (!item.is_null()) data["IAP_item"] = item;
        std::vector<ServerAction> out;
        out.push_back(Reply("S2C_verify_token", std::move(data)));
        if (status == PurchaseLedger::kOk)
            out.push_back(InfoReply(*ledger, ledger->UidOf(m.session)));
        return out;
    };
}

Handler ConsumeItem(std::shared_ptr<PurchaseLedger> ledger) {
    return [ledger = std::move(ledger)](const ReceivedMessage& m) {
        const json::Json data = RequestData(m);
        // The count and product id are only echoed to the client; Consume picks the order by
        // "order_id" alone.
        const int64_t count = Field::Read<int64_t>(data, "count", 0);
        const std::string productId = Text(data, "productId");
        const int32_t status = ledger->Consume(m.session, data);
        return std::vector{Reply("S2C_consume_IAP_item",
                                 {{"productId", productId}, {"count", count}, {"status", status}})};
    };
}

Handler WithItems(std::shared_ptr<PurchaseLedger> ledger, Handler login) {
    return Script::AmendLogin(
        std::move(login), [ledger = std::move(ledger)](const ReceivedMessage& m, json::Json& data) {
            const std::string uid = ledger->UidOf(m.session);
            // Without an account on the connection the login reply keeps its "basic" section as it
            // was.
            if (!uid.empty()) Script::ObjectAt(data, "basic")["IAP_items"] = ledger->Items(uid);
        });
}

Handler Record() {
    return [](const ReceivedMessage&) { return std::vector<ServerAction>{}; };
}

// Returns the message text rather than a ServerAction, so sending it is up to the caller.
std::string Broadcast(int32_t priority, const std::string& text) {
    return json::Json{{"type", "S2C_broadcast"},
                      {"err", ""},
                      {"data", {{"pri", priority}, {"msg", {{"def", text}}}, {"pg", ""}}}}
        .dump();
}

}  // namespace PurchaseScript

}  // namespace pelorim::server
