// The local game server's PayPal balances: redeems and spends above the balance, the one-time
// bind rewards, and the fast cards' own spends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/net/websocket_client.h"
#include "server/game_server.h"
#include "server/paypal_balance_script.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/local_server.h"

namespace pelorim::server {
namespace {

// Checks the SpecCoinLedger in three settings: in memory with this fixture, on a database file
// with commits made to fail, and behind the real local server. A request names a session, the
// AccountBook turns it into an account, and the ledger answers with a verdict holding an error or
// the new balance. For a server fast card the two request kinds are linked: a redeem leaves a
// difference owed, and a later Update may take it.
class SpecCoinLedgerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        book_ = std::make_shared<AccountBook>();
        const AccountBook::Login login =
            book_->LogIn(json::Json::parse(R"({"crypt_info":{"aid":"dev-1"}})"));
        // Session 1 alone is bound; tests use session 2 as a connection without a login.
        book_->BindSession(1, login.uid);
        uid_ = login.uid;
        ledger_ = std::make_shared<SpecCoinLedger>(book_);
        ledger_->SetBalance(uid_, 600);
        // Row 0: a server card (5 paid out for 500); row 1: a local card of 100.
        ledger_->SetFastCards({{0, 1, true, 5, 500, 250}, {1, 2, false, 2.5f, 100, 50}});
    }
    // Names the source of the change twice, as one string and as a position: the defaults give
    // FastCard_0_CardValue and the list FastCard, 0, CardValue. The defaults point at the server
    // card in row 0.
    static json::Json Spend(float change, const std::string& table = "FastCard", int index = 0,
                            const std::string& tag = "CardValue") {
        return {{"change", change},
                {"from", table + "_" + std::to_string(index) + "_" + tag},
                {"conf_pos", {table, index, tag}}};
    }
    std::shared_ptr<AccountBook> book_;
    std::shared_ptr<SpecCoinLedger> ledger_;
    std::string uid_;
};

TEST_F(SpecCoinLedgerTest, RedeemsAndSpendsAboveTheBalanceAreRefused) {
    // Half a unit above the balance of 600 is already refused.
    EXPECT_EQ(ledger_->Redeem(1, {{"amount", 600.5}, {"item_id", 1}}).err, SpecCoinLedger::kTooLow);
    EXPECT_EQ(ledger_->Update(1, Spend(-601, "Paid", 3, "cost")).err, SpecCoinLedger::kTooLow);
    // A negative redeem is refused for its amount; it does not turn into a credit.
    EXPECT_EQ(ledger_->Redeem(1, {{"amount", -5}}).err, SpecCoinLedger::kBadAmount);
    EXPECT_EQ(ledger_->Redeem(2, {{"amount", 5}}).err, SpecCoinLedger::kNotLoggedIn);
    // None of the four refusals above touched the balance.
    EXPECT_EQ(ledger_->Balance(uid_), 600);
    // A positive change adds to the balance, so 600 becomes 600.5.
    const SpecCoinLedger::Verdict paid = ledger_->Update(1, Spend(0.5f, "Paid", 3, "cost"));
    EXPECT_TRUE(paid.err.empty());
    EXPECT_FLOAT_EQ(paid.balance, 600.5f);
}

TEST_F(SpecCoinLedgerTest, ABindRewardIsPaidOncePerAccount) {
    // Ties a source string to a named reward. The two names are tracked separately, so each pays
    // once.
    ledger_->SetOnceSource("ExchangeCommon_6_staticValue", "BindPaypal");
    ledger_->SetOnceSource("ExchangeCommon_7_staticValue", "BindEmall");
    EXPECT_TRUE(ledger_->Update(1, Spend(5, "ExchangeCommon", 6, "staticValue")).err.empty());
    EXPECT_TRUE(ledger_->Update(1, Spend(5, "ExchangeCommon", 7, "staticValue")).err.empty());
    EXPECT_EQ(ledger_->Update(1, Spend(5, "ExchangeCommon", 6, "staticValue")).err,
              SpecCoinLedger::kAlreadyRewarded);
    // 600 + 5 + 5: the refused third request added nothing.
    EXPECT_EQ(ledger_->Balance(uid_), 610);
}

TEST_F(SpecCoinLedgerTest, EachServerCardRedeemOwesOneDifferenceTakenWheneverItComes) {
    // The spends below come to 1262, more than the 600 from SetUp. With 2000, the refusals on the
    // way cannot come from a short balance.
    ledger_->SetBalance(uid_, 2000);
    // The card pays out 5 for a value of 500. The redeem takes the 5 and this change takes the
    // rest, 5 - 500 = -495, so without a redeem nothing is owed.
    EXPECT_EQ(ledger_->Update(1, Spend(-495)).err, SpecCoinLedger::kNotTheCardsSpend)
        << "no redeem before";
    // A redeem of another amount under the card's id owes nothing.
    ASSERT_TRUE(ledger_->Redeem(1, {{"amount", 1}, {"item_id", 1}}).err.empty());
    // 5 - 250 = -245 is the difference at the card's free value, the other amount that a matching
    // redeem would allow.
    EXPECT_EQ(ledger_->Update(1, Spend(5 - 250.0f)).err, SpecCoinLedger::kNotTheCardsSpend);
    // Both the item id and the amount match the card's terms here, and that makes the difference
    // owed.
    ASSERT_TRUE(ledger_->Redeem(1, {{"amount", 5}, {"item_id", 1}}).err.empty());
    // Other requests in between leave it owed; a change that is not the difference takes nothing.
    ASSERT_TRUE(ledger_->Redeem(1, {{"amount", 10}, {"item_id", 101}}).err.empty());
    ASSERT_TRUE(ledger_->Update(1, Spend(-1, "Paid", 3, "cost")).err.empty());
    EXPECT_EQ(ledger_->Update(1, Spend(-400)).err, SpecCoinLedger::kNotTheCardsSpend);
    // Row 1 is the local card, so the amount owed for row 0 cannot be taken under its name.
    EXPECT_EQ(ledger_->Update(1, Spend(-495, "FastCard", 1)).err, SpecCoinLedger::kNotTheCardsSpend)
        << "another card's row";
    const SpecCoinLedger::Verdict difference = ledger_->Update(1, Spend(-495));
    EXPECT_TRUE(difference.err.empty());
    // This comes to 1488: redeems of 1, 5 and 10, the Paid spend of 1 and the difference of 495.
    // The refused changes do not appear in the sum.
    EXPECT_FLOAT_EQ(difference.balance, 2000 - 1 - 5 - 10 - 1 - 495);
    EXPECT_EQ(ledger_->Update(1, Spend(-495)).err, SpecCoinLedger::kNotTheCardsSpend)
        << "once per redeem";
    // Two redeems owe two differences, each at the value or the free value.
    ASSERT_TRUE(ledger_->Redeem(1, {{"amount", 5}, {"item_id", 1}}).err.empty());
    ASSERT_TRUE(ledger_->Redeem(1, {{"amount", 5}, {"item_id", 1}}).err.empty());
    // Each owed difference can be claimed at either price, so two redeems allow one change of -245
    // and one of -495.
    EXPECT_TRUE(ledger_->Update(1, Spend(5 - 250.0f)).err.empty());
    EXPECT_TRUE(ledger_->Update(1, Spend(-495)).err.empty());
    EXPECT_EQ(ledger_->Update(1, Spend(-495)).err, SpecCoinLedger::kNotTheCardsSpend);
    // This comes to 738. Each redeem is counted together with its difference: 5 + 495 = 500 twice
    // and 5 + 245 = 250 once.
    EXPECT_FLOAT_EQ(ledger_->Balance(uid_), 2000 - 1 - 10 - 1 - 500 - 250 - 500);
    // A local card's spend is its value (or its free value), with no redeem.
    EXPECT_TRUE(ledger_->Update(1, Spend(-50, "FastCard", 1)).err.empty());
    // The local card's value is 100 and its free value 50, so 10 matches neither.
    EXPECT_EQ(ledger_->Update(1, Spend(-10, "FastCard", 1)).err, SpecCoinLedger::kNotTheCardsSpend);
}

// On the database: the difference is owed in the redeem's own row change, so a redeem not saved
// owes nothing, a top-up not saved leaves it owed, and a new ledger on the file (a restart) finds
// what was owed and what was taken.
TEST(SpecCoinLedgerStore, AnOwedDifferenceIsSavedWithItsRedeemAndTakenOnceAcrossARestart) {
    // Declared first and so destroyed last, after the books that have a file open in this folder.
    pelorim::test::TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    const std::vector<SpecCoinLedger::FastCardTerms> cards = {{0, 1, true, 5, 500, 250}};
    const json::Json topUp = {{"change", -495},
                              {"from", "FastCard_0_CardValue"},
                              {"conf_pos", {"FastCard", 0, "CardValue"}}};
    std::string uid;
    {
        auto book = std::make_shared<AccountBook>(file);
        const AccountBook::Login login =
            book->LogIn(json::Json::parse(R"({"crypt_info":{"aid":"dev-1"}})"));
        book->BindSession(1, login.uid);
        uid = login.uid;
        auto ledger = std::make_shared<SpecCoinLedger>(book);
        ledger->SetFastCards(cards);
        ledger->SetBalance(uid, 1000);
        const std::shared_ptr<LedgerStore>& store = book->Store();
        store->Drain();
        // Returns whether the change behind the verdict's ticket reached the database. An empty
        // err says only that the ledger accepted the request, so the two are checked apart.
        auto saved = [&](const SpecCoinLedger::Verdict& verdict) {
            const bool ok = store->WaitDurable(verdict.ticket);
            store->Drain();
            return ok;
        };
        // While the gate returns false, commits fail; the redeem is still accepted and fails only
        // when it is to be saved.
        store->SetCommitGate([](auto, auto) { return false; });
        const SpecCoinLedger::Verdict lost = ledger->Redeem(1, {{"amount", 5}, {"item_id", 1}});
        ASSERT_TRUE(lost.err.empty());
        EXPECT_FALSE(saved(lost));
        store->SetCommitGate({});
        EXPECT_EQ(ledger->Update(1, topUp).err, SpecCoinLedger::kNotTheCardsSpend)
            << "a redeem not saved owes nothing";
        // The 5 taken by the lost redeem is back in the balance.
        EXPECT_FLOAT_EQ(ledger->Balance(uid), 1000);
        const SpecCoinLedger::Verdict redeem = ledger->Redeem(1, {{"amount", 5}, {"item_id", 1}});
        ASSERT_TRUE(redeem.err.empty());
        EXPECT_TRUE(saved(redeem));
        store->SetCommitGate([](auto, auto) { return false; });
        // Accepted at first, but its commit fails, so both the balance and the owed difference
        // must return to their state after the redeem.
        const SpecCoinLedger::Verdict notSaved = ledger->Update(1, topUp);
        ASSERT_TRUE(notSaved.err.empty());
        EXPECT_FALSE(saved(notSaved));
        store->SetCommitGate({});
        // 1000 - 5: the saved redeem stays and the unsaved 495 is undone.
        EXPECT_FLOAT_EQ(ledger->Balance(uid), 995) << "as the database has it";
    }
    {
        // The first book and ledger went away with their block, so what is known from here on
        // comes from the file.
        auto book = std::make_shared<AccountBook>(file);
        // The session is bound straight to the saved uid, with no second login.
        book->BindSession(1, uid);
        auto ledger = std::make_shared<SpecCoinLedger>(book);
        ledger->SetFastCards(cards);
        const SpecCoinLedger::Verdict taken = ledger->Update(1, topUp);
        EXPECT_TRUE(taken.err.empty()) << "still owed after the restart";
        EXPECT_TRUE(book->Store()->WaitDurable(taken.ticket));
        // 995 - 495, the difference taken once.
        EXPECT_FLOAT_EQ(ledger->Balance(uid), 500);
    }
    auto book = std::make_shared<AccountBook>(file);
    book->BindSession(1, uid);
    auto ledger = std::make_shared<SpecCoinLedger>(book);
    // The terms are set again so that the refusal below is not due to an unknown card.
    ledger->SetFastCards(cards);
    EXPECT_EQ(ledger->Update(1, topUp).err, SpecCoinLedger::kNotTheCardsSpend) << "taken once";
    EXPECT_FLOAT_EQ(ledger->Balance(uid), 500);
}

}  // namespace
}  // namespace pelorim::server

namespace pelorim::test {
namespace {

// The same scripts on the real local server over ws:// on loopback: the login reply carries the
// balance, a redeem above it is refused, a spend is applied and answered with the new balance.
class SpecCoinLocalServer : public EngineTest {};

TEST_F(SpecCoinLocalServer, AnswersRedeemsAndSpendsOverTheWire) {
    server::GameServer game({});
    auto book = std::make_shared<server::AccountBook>();
    auto ledger = std::make_shared<server::SpecCoinLedger>(book);
    ledger->SetStartBalance(10);
    server::SpecCoinScript::Install(game, ledger);
    // WithBalance wraps the plain login handler, and the login reply then carries the balance
    // under SPEC_COIN.
    game.On("C2S_reg_login",
            server::SpecCoinScript::WithBalance(ledger, server::LoginScript::Accept(book)));
    game.Start();
    auto client = std::make_shared<WebSocketClient>(game.WsUrl());
    bool open = false;
    std::vector<json::Json> replies;
    client->OnOpen.Add([&](WebSocketClient&) { open = true; });
    client->OnMessage.Add([&](WebSocketClient&, const std::string& text) {
        replies.push_back(json::Json::parse(text));
    });
    client->Open();
    ASSERT_TRUE(PumpUntil(eng(), [&] { return open; }));
    client->StartReceive();
    auto ask = [&](const json::Json& request) {
        // Counted before sending, so that only a reply arriving after this point ends the wait.
        // Replies are matched to requests by order alone, so one request is asked at a time.
        const size_t before = replies.size();
        client->Send(request.dump());
        EXPECT_TRUE(PumpUntil(eng(), [&] { return replies.size() > before; }));
        return replies.empty() ? json::Json() : replies.back();
    };
    const json::Json login =
        ask({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-9"}}}}}});
    EXPECT_EQ(login["data"]["basic"]["SPEC_COIN"]["PP"], 10.0);
    EXPECT_EQ(
        ask({{"type", "C2S_redeem_spec_coin"}, {"data", {{"amount", 20}, {"item_id", 1}}}})["err"],
        server::SpecCoinLedger::kTooLow);
    const json::Json spend = ask(
        {{"type", "C2S_update_spec_coin"}, {"data", {{"change", -2.5}, {"from", "Paid_1_cost"}}}});
    EXPECT_EQ(spend["err"], "");
    EXPECT_EQ(spend["data"]["change"], -2.5);
    // 10 - 2.5: the refused redeem of 20 took nothing. Both numbers are exact in binary, so plain
    // equality holds.
    EXPECT_EQ(spend["data"]["spec_coin"], 7.5);
    client->Close();
    // The callbacks refer to open and replies, which are declared after client and would be
    // destroyed before it at the end of the scope. Dropping the client here ends that use while
    // they still exist.
    client.reset();
    game.Stop();
}

}  // namespace
}  // namespace pelorim::test
