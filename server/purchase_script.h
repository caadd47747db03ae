// The local game server's purchases: it verifies the store's proof of a purchase against the
// store's own record, credits the bought item to the account, lists the account's items in its
// S2C_info and login replies and takes back consumed ones, the way the production server does.
//
// The server is the authority over goods: an order id is credited once, to the account that first
// proved it, whatever any client sends afterwards; a consume names the order it takes back (a
// consume by product id alone takes nothing); a consumed order is marked delivered and never
// listed as owed again, so a store that re-reports old purchases (a reinstall's purchase history)
// ships nothing twice.
//
// Messages: C2S_iap_verify_token (one-time; S2C_iap_verify_token, then S2C_info on acceptance),
// C2S_verify_token (subscriptions; S2C_verify_token, then S2C_info on acceptance),
// C2S_consume_IAP_item (S2C_consume_IAP_item), C2S_user_status and C2S_user_event (recorded, no
// reply), and S2C_broadcast pushes. Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/json_record.h"
#include "server/game_server.h"
#include "server/login_script.h"

namespace pelorim::server {

// What the store itself knows of a purchase it completed. A real server asks the store's
// verification service about a purchase token; the local one looks it up here.
struct StorePurchase {
    std::string orderId;
    std::string productId;
    std::string purchaseToken;
    int32_t quantity = 1;
    bool subscription = false;
    int64_t startTime = 0;  // subscriptions: server Unix seconds
    int64_t expireTime = 0;
};

class PurchaseLedger {
  public:
    // S2C_iap_verify_token statuses.
    static constexpr int32_t kAccepted = 200;
    static constexpr int32_t kMalformed = 400;
    static constexpr int32_t kUnknownPurchase = 403;  // the store never sold it
    static constexpr int32_t kOtherAccount = 409;     // the order was credited to someone else
    // S2C_verify_token and S2C_consume_IAP_item statuses.
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kInvalid = 1;    // no such subscription, or no such order
    static constexpr int32_t kNoOrderId = 2;  // a consume that names no order takes nothing

    struct Options {
        // Lists delivered orders again with count 0, as a server that keeps the history does.
        bool relistDelivered = false;
    };

    explicit PurchaseLedger(std::shared_ptr<AccountBook> book);
    PurchaseLedger(std::shared_ptr<AccountBook> book, Options options);
    PurchaseLedger(const PurchaseLedger&) = delete;
    PurchaseLedger& operator=(const PurchaseLedger&) = delete;

    void SetRelistDelivered(bool on);

    // The store's side: a purchase it completed.
    void StoreIssued(StorePurchase purchase);

    struct Verdict {
        int32_t status = kMalformed;
        std::string uid;        // the account of the connection (empty: not logged in)
        bool credited = false;  // this call credited the order
        bool delivered = false;
    };
    // A one-time purchase proof: `purchaseData` is the store's JSON text of the purchase
    // ({"orderId", "productId", "purchaseToken", ...}). The signature is the store's business;
    // the token is checked with the store instead.
    Verdict VerifyOneTime(int session, const std::string& purchaseData);
    // A subscription proof; the item is the account's subscription entry when valid.
    std::pair<int32_t, json::Json> VerifySubscription(int session, const json::Json& data);
    // Takes back an owed order of the connection's account and marks it delivered.
    int32_t Consume(int session, const json::Json& data);

    // The account's "IAP_items": owed one-time items ("iap_" + product id, unless the product id
    // already starts so) with their counts, and its subscriptions.
    json::Json Items(const std::string& uid) const;
    std::string UidOf(int session) const { return book_->UidOf(session); }

    // For tests and logs: how often an order was credited (0 or 1), and whether it was delivered.
    int CreditCount(const std::string& orderId) const;
    bool IsDelivered(const std::string& orderId) const;

  private:
    struct Order {
        std::string uid;
        std::string itemId;
        std::string orderId;
        int32_t count = 0;
        bool subscription = false;
        bool delivered = false;
        int64_t startTime = 0, expireTime = 0;
    };
    static json::Json ItemJson(const Order& order, int32_t count);

    std::shared_ptr<AccountBook> book_;
    Options options_;
    mutable std::mutex mutex_;
    std::map<std::string, StorePurchase> storeByToken_;
    std::map<std::string, Order> orders_;  // by order id
    std::vector<std::string> orderOrder_;  // order ids in crediting order
};

namespace PurchaseScript {
// The replies of the messages above, on `ledger`.
Handler IapVerifyToken(std::shared_ptr<PurchaseLedger> ledger);
Handler VerifyToken(std::shared_ptr<PurchaseLedger> ledger);
Handler ConsumeItem(std::shared_ptr<PurchaseLedger> ledger);
// Wraps a login handler: its accepted reply lists the account's items in "basic"/"IAP_items".
Handler WithItems(std::shared_ptr<PurchaseLedger> ledger, Handler login);
// Records reports without answering (the server's record of received messages keeps them).
Handler Record();
// The "S2C_broadcast" push of one message with its priority.
std::string Broadcast(int32_t priority, const std::string& text);

template <class Server>
void Install(Server& server, std::shared_ptr<PurchaseLedger> ledger, Handler login) {
    server.On("C2S_reg_login", WithItems(ledger, std::move(login)));
    server.On("C2S_iap_verify_token", IapVerifyToken(ledger));
    server.On("C2S_verify_token", VerifyToken(ledger));
    server.On("C2S_consume_IAP_item", ConsumeItem(ledger));
    server.On("C2S_user_status", Record());
    server.On("C2S_user_event", Record());
}
}  // namespace PurchaseScript

}  // namespace pelorim::server
