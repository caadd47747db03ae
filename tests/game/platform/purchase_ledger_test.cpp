// The local game server's purchase ledger as the authority over goods: what it credits, to whom,
// and what a consume may take back, whatever the clients send.
#include <gtest/gtest.h>

#include "server/purchase_script.h"

namespace pelorim::server {
namespace {

// Starts each test with two logged-in sessions, 1 for "u1" and 2 for "u2", and one store purchase
// of three bombs that nobody has claimed yet.
class PurchaseLedgerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        book_->BindSession(1, "u1");
        book_->BindSession(2, "u2");
        StorePurchase p;
        p.orderId = "GPA.1";
        p.productId = "pelorim.bomb_x3";
        p.purchaseToken = "t1";
        p.quantity = 3;
        // The ledger has to hear of the sale from the store's side first. A client's proof is only
        // compared with such a record and cannot create one.
        ledger_.StoreIssued(p);
    }
    // Builds the proof as JSON text, the form VerifyOneTime() takes. VerifySubscription() takes
    // the JSON value itself.
    static std::string Proof(const char* order, const char* product, const char* token) {
        return json::Json{{"orderId", order}, {"productId", product}, {"purchaseToken", token}}
            .dump();
    }

    // Must stay declared before ledger_: members are initialized in declaration order, and the
    // ledger is constructed from this pointer.
    std::shared_ptr<AccountBook> book_ = std::make_shared<AccountBook>();
    PurchaseLedger ledger_{book_};
};

TEST_F(PurchaseLedgerTest, AnOrderIsCreditedOnceToTheAccountThatProvedItFirst) {
    // The rows run against one ledger, so their order matters. The four refusals come first and
    // must leave the order unclaimed, the fifth row credits it, and the last two depend on that
    // credit.
    struct Case {
        int session;
        std::string proof;
        int32_t status;
        bool credited;
    };
    const std::string good = Proof("GPA.1", "pelorim.bomb_x3", "t1");
    for (const Case& c : {
             Case{0, good, PurchaseLedger::kMalformed, false},  // not logged in
             Case{1, "not json", PurchaseLedger::kMalformed, false},
             Case{1, Proof("GPA.1", "pelorim.bomb_x3", "forged"), PurchaseLedger::kUnknownPurchase,
                  false},
             Case{1, Proof("GPA.1", "pelorim.starter_pack", "t1"), PurchaseLedger::kUnknownPurchase,
                  false},  // the token is for another product
             Case{1, good, PurchaseLedger::kAccepted, true},
             Case{1, good, PurchaseLedger::kAccepted, false},  // again: nothing more
             Case{2, good, PurchaseLedger::kOtherAccount, false},
         }) {
        const auto verdict = ledger_.VerifyOneTime(c.session, c.proof);
        EXPECT_EQ(verdict.status, c.status) << c.session << " " << c.proof;
        EXPECT_EQ(verdict.credited, c.credited) << c.session << " " << c.proof;
    }
    const json::Json items = ledger_.Items("u1");
    ASSERT_EQ(items.size(), 1u);
    // The listed id is the product id with "iap_" in front, so it differs from the productId used
    // in the proof.
    EXPECT_EQ(items[0]["id"], "iap_pelorim.bomb_x3");
    EXPECT_EQ(items[0]["order_id"], "GPA.1");
    EXPECT_EQ(items[0]["count"], 3) << "the store's quantity";
    EXPECT_TRUE(ledger_.Items("u2").empty());
}

TEST_F(PurchaseLedgerTest, OnlyTheOwnerTakesBackAnOrderAndOnlyByItsOrderId) {
    ASSERT_TRUE(ledger_.VerifyOneTime(1, Proof("GPA.1", "pelorim.bomb_x3", "t1")).credited);
    // Names the right item and the right count, yet is refused: without an order id the ledger
    // does not choose an order on the client's behalf.
    const json::Json byProduct = {{"productId", "iap_pelorim.bomb_x3"}, {"count", 3}};
    EXPECT_EQ(ledger_.Consume(1, byProduct), PurchaseLedger::kNoOrderId);
    // Session 2 belongs to "u2", who did not prove this order. The answer is the same as for an
    // order that does not exist, as the next check shows.
    EXPECT_EQ(ledger_.Consume(2, {{"order_id", "GPA.1"}, {"count", 3}}), PurchaseLedger::kInvalid);
    EXPECT_EQ(ledger_.Consume(1, {{"order_id", "GPA.404"}}), PurchaseLedger::kInvalid);
    // Refused attempts change nothing: the order is still undelivered and still listed for its
    // owner.
    EXPECT_FALSE(ledger_.IsDelivered("GPA.1"));
    EXPECT_EQ(ledger_.Items("u1").size(), 1u);
    // The count the client names does not matter: the whole order is delivered.
    EXPECT_EQ(ledger_.Consume(1, {{"order_id", "GPA.1"}, {"count", 1}}), PurchaseLedger::kOk);
    EXPECT_TRUE(ledger_.IsDelivered("GPA.1"));
    EXPECT_TRUE(ledger_.Items("u1").empty());
    // Delivered orders are normally left out of the list. With this switch on they return with
    // count 0, so the entry is visible but holds no goods.
    ledger_.SetRelistDelivered(true);
    ASSERT_EQ(ledger_.Items("u1").size(), 1u);
    EXPECT_EQ(ledger_.Items("u1")[0]["count"], 0);
    // Proving the delivered order again credits nothing.
    const auto again = ledger_.VerifyOneTime(1, Proof("GPA.1", "pelorim.bomb_x3", "t1"));
    EXPECT_EQ(again.status, PurchaseLedger::kAccepted);
    EXPECT_FALSE(again.credited);
    // Separates the two reasons for crediting nothing: here the order was already handed out, and
    // is not just proved twice.
    EXPECT_TRUE(again.delivered);
}

TEST_F(PurchaseLedgerTest, ASubscriptionIsValidOnlyAsTheStoreSoldIt) {
    StorePurchase sub;
    sub.orderId = "GPA.2";
    sub.productId = "pelorim.vip_weekly";
    sub.purchaseToken = "t2";
    // This flag decides which verification accepts the order. The one-time check refuses it even
    // with matching ids and token.
    sub.subscription = true;
    sub.startTime = 100;
    sub.expireTime = 700;
    ledger_.StoreIssued(sub);
    const json::Json proof = {
        {"orderId", "GPA.2"}, {"productId", "pelorim.vip_weekly"}, {"purchaseToken", "t2"}};
    // A copy with one field changed, so the product id is the only possible reason for the
    // refusal.
    json::Json wrongProduct = proof;
    wrongProduct["productId"] = "pelorim.bomb_x3";
    EXPECT_EQ(ledger_.VerifySubscription(1, wrongProduct).first, PurchaseLedger::kInvalid);
    // A one-time token is no subscription, and a subscription no one-time purchase.
    EXPECT_EQ(ledger_
                  .VerifySubscription(1, {{"orderId", "GPA.1"},
                                          {"productId", "pelorim.bomb_x3"},
                                          {"purchaseToken", "t1"}})
                  .first,
              PurchaseLedger::kInvalid);
    EXPECT_EQ(ledger_.VerifyOneTime(1, proof.dump()).status, PurchaseLedger::kUnknownPurchase);
    // Succeeds after the refused attempts above, so they neither used up nor claimed the purchase.
    // This call ties it to "u1", which is why session 2 is refused next with the same proof.
    auto [status, item] = ledger_.VerifySubscription(1, proof);
    EXPECT_EQ(status, PurchaseLedger::kOk);
    EXPECT_EQ(item["id"], "pelorim.vip_weekly");
    EXPECT_EQ(item["expire_time"], 700);
    EXPECT_EQ(ledger_.VerifySubscription(2, proof).first, PurchaseLedger::kInvalid);
    // A subscription cannot be consumed and stays listed. GPA.1 was never credited in this test,
    // so the single remaining item is the subscription.
    EXPECT_EQ(ledger_.Consume(1, {{"order_id", "GPA.2"}}), PurchaseLedger::kInvalid);
    EXPECT_EQ(ledger_.Items("u1").size(), 1u);
}

}  // namespace
}  // namespace pelorim::server
