// The server program's PayPal balance with the terms its own start-up reads from the shipped
// tables (run from the source folder, as the tests are): the bind rewards paid once, and a server
// fast card's difference owed from its redeem, kept through a kill and taken once.
#include <gtest/gtest.h>

#include <string>

#include "server/invite_script.h"
#include "server/ledger_store.h"
#include "server/paypal_balance_script.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/server_program.h"

namespace pelorim::test {
namespace {

class LocalServerFastCards : public ::testing::Test {
  protected:
    // The index of the first row of `table` that `match` picks, as the client numbers its rows.
    template <class Match>
    static int32_t RowIndex(const json::Json& tables, const char* table, Match match) {
        const json::Json& rows = tables.at(table);
        for (size_t i = 0; i < rows.size(); ++i)
            if (match(rows[i])) return static_cast<int32_t>(i);
        return -1;
    }

    // A C2S_update_spec_coin as PreferencesMgr::SendSpecCoinChange sends it.
    static json::Json Change(double change, const std::string& table, int32_t index,
                             const std::string& tag) {
        return {{"type", "C2S_update_spec_coin"},
                {"data",
                 {{"type", "PP"},
                  {"change", change},
                  {"from", table + "_" + std::to_string(index) + "_" + tag},
                  {"detail", ""},
                  {"conf_pos", {table, index, tag}}}}};
    }

    static json::Json Redeem(double amount, int32_t card) {
        return {{"type", "C2S_redeem_spec_coin"},
                {"data",
                 {{"amount", amount},
                  {"redeem_email", "player@example.com"},
                  {"mobile", ""},
                  {"type", "PP"},
                  {"redeem_type", "PP_IAP"},
                  {"item_id", card},
                  {"limit_cnt", 999999},
                  {"country", "US"}}}};
    }

    void SetUp() override {
        tables_ = server::ReadClientTables("assets/Config");
        ASSERT_TRUE(tables_.is_object()) << "the shipped tables, read from the source folder";
    }
    json::Json LogIn(SyncClient& client, const std::string& device) {
        client.Send({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", device}}}}}});
        return client.Read();
    }
    static double Balance(const json::Json& reply) {
        return reply.at("data").at("spec_coin").get<double>();
    }

    TempDir dir_;
    json::Json tables_;
};

TEST_F(LocalServerFastCards, EachBindRewardOfTheShippedTablesIsPaidOncePerAccount) {
    ServerProgram server(dir_.path());
    ASSERT_NE(server.Port(), 0) << server.Log();
    SyncClient client(server.Port());
    ASSERT_EQ(LogIn(client, "dev-bind").at("err"), "");
    double balance = 0;
    for (const char* key : {"BindPaypal", "BindEmall"}) {
        SCOPED_TRACE(key);
        const int32_t row = RowIndex(tables_, "ExchangeCommon", [&](const json::Json& r) {
            return r.value("staticKey", "") == key;
        });
        ASSERT_GE(row, 0);
        const double reward = tables_["ExchangeCommon"][row]["staticValue"].get<double>();
        client.Send(Change(reward, "ExchangeCommon", row, "staticValue"));
        const json::Json paid = client.Read();
        EXPECT_EQ(paid.at("err"), "");
        balance += reward;
        EXPECT_DOUBLE_EQ(Balance(paid), balance);
        for (int again = 0; again < 3; ++again) {
            client.Send(Change(reward, "ExchangeCommon", row, "staticValue"));
            const json::Json refused = client.Read();
            EXPECT_EQ(refused.at("err"), server::SpecCoinLedger::kAlreadyRewarded);
            EXPECT_DOUBLE_EQ(Balance(refused), balance) << "paid once";
        }
    }
}

TEST_F(LocalServerFastCards, AServerCardsDifferenceOwedAtItsRedeemIsTakenOnceAfterAKill) {
    // The shipped server cards: each owes its value less its denomination after its redeem.
    struct Card {
        int32_t index, id;
        double denomination, value;
    };
    std::vector<Card> cards;
    const json::Json& rows = tables_.at("FastCard");
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].value("isServer", false))
            cards.push_back({static_cast<int32_t>(i), rows[i].at("id").get<int32_t>(),
                             rows[i].at("CardDenomination").get<double>(),
                             rows[i].at("CardValue").get<double>()});
    ASSERT_GE(cards.size(), 2u) << "two server cards in the shipped table";
    const double start = 3000;
    double afterRedeems = start;
    {
        ServerProgram server(dir_.path());
        ASSERT_NE(server.Port(), 0) << server.Log();
        SyncClient client(server.Port());
        ASSERT_EQ(LogIn(client, "dev-card").at("err"), "");
        client.Send(Change(start, "Paid", 0, "cost"));
        ASSERT_DOUBLE_EQ(Balance(client.Read()), start);
        // No difference is owed before a redeem.
        client.Send(Change(cards[0].denomination - cards[0].value, "FastCard", cards[0].index,
                           "CardValue"));
        EXPECT_EQ(client.Read().at("err"), server::SpecCoinLedger::kNotTheCardsSpend);
        // Both cards redeemed, the first before the second: each owes its own difference.
        for (const Card& card : {cards[0], cards[1]}) {
            client.Send(Redeem(card.denomination, card.id));
            ASSERT_EQ(client.Read().at("err"), "");
            afterRedeems -= card.denomination;
        }
        // Killed right after the redeems' answers, before any top-up.
        server.Kill();
    }
    ServerProgram again(dir_.path());
    ASSERT_NE(again.Port(), 0) << again.Log();
    SyncClient client(again.Port());
    const json::Json login = LogIn(client, "dev-card");
    ASSERT_EQ(login.at("err"), "");
    EXPECT_DOUBLE_EQ(login.at("data").at("basic").at("SPEC_COIN").at("PP").get<double>(),
                     afterRedeems);
    // A change that is not the card's difference takes nothing and leaves it owed.
    client.Send(Change(-1, "FastCard", cards[0].index, "CardValue"));
    EXPECT_EQ(client.Read().at("err"), server::SpecCoinLedger::kNotTheCardsSpend);
    double balance = afterRedeems;
    for (const Card& card : {cards[1], cards[0]}) {
        SCOPED_TRACE(card.id);
        const double difference = card.denomination - card.value;
        client.Send(Change(difference, "FastCard", card.index, "CardValue"));
        const json::Json taken = client.Read();
        EXPECT_EQ(taken.at("err"), "");
        balance += difference;
        EXPECT_DOUBLE_EQ(Balance(taken), balance);
        client.Send(Change(difference, "FastCard", card.index, "CardValue"));
        const json::Json refused = client.Read();
        EXPECT_EQ(refused.at("err"), server::SpecCoinLedger::kNotTheCardsSpend) << "taken once";
        EXPECT_DOUBLE_EQ(Balance(refused), balance);
    }
    EXPECT_DOUBLE_EQ(balance, start - cards[0].value - cards[1].value)
        << "each card cost its whole value, once";
    // Taken before another restart, it stays taken.
    again.Kill();
    ServerProgram third(dir_.path());
    ASSERT_NE(third.Port(), 0) << third.Log();
    SyncClient after(third.Port());
    ASSERT_EQ(LogIn(after, "dev-card").at("err"), "");
    after.Send(
        Change(cards[0].denomination - cards[0].value, "FastCard", cards[0].index, "CardValue"));
    const json::Json refused = after.Read();
    EXPECT_EQ(refused.at("err"), server::SpecCoinLedger::kNotTheCardsSpend);
    EXPECT_DOUBLE_EQ(Balance(refused), balance);
}

}  // namespace
}  // namespace pelorim::test
