// The local game server's redeem store: cash redeems above the balance or unlike every
// configured amount, diamonds to cash, the account's sections stacked over another C2S_info
// script, and the PayPal-balance history.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/game_server.h"
#include "server/redeem_script.h"

namespace pelorim::server {
namespace {

// Every test starts from the same account: session 1 is bound to the login of device dev-1, which
// holds 2.5 in cash and 300 diamonds. Three amounts can be redeemed and 100 diamonds make one unit
// of cash. Session 2 stays unbound, so the tests use it as the caller who is not logged in.
class RedeemBookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        book_ = std::make_shared<AccountBook>();
        const AccountBook::Login login =
            book_->LogIn(json::Json::parse(R"({"crypt_info":{"aid":"dev-1"}})"));
        book_->BindSession(1, login.uid);
        uid_ = login.uid;
        // The store shares the account book, which lets it turn a session number into an account.
        // Its clock is a fixed function, so a record's time can be compared exactly.
        store_ = std::make_shared<RedeemBook>(book_, [] { return int64_t{1700000000}; });
        store_->SetCash(uid_, 2.5);
        store_->SetDiamonds(uid_, 300);
        store_->SetCashAmounts({1.5, 2.5, 5});
        store_->SetGiftExchangeRate(100);
    }
    // Runs a handler on one message as the server would: the type is copied out of the request,
    // and the JSON of the single action that comes back is parsed. With no action it returns a
    // null value instead of reading the front of an empty list, and the size check reports the
    // failure.
    static json::Json Ask(const Handler& handler, const json::Json& request, int session = 1) {
        ReceivedMessage m;
        m.session = session;
        m.json = request.dump();
        m.type = request.value("type", "");
        const std::vector<ServerAction> actions = handler(m);
        EXPECT_EQ(actions.size(), 1u);
        return actions.empty() ? json::Json() : json::Json::parse(actions.front().json);
    }
    std::shared_ptr<AccountBook> book_;
    std::shared_ptr<RedeemBook> store_;
    std::string uid_;
};

TEST_F(RedeemBookTest, ACashRedeemMustMatchAConfiguredAmountAndFitTheBalance) {
    struct Case {
        json::Json amount;
        int session;
        const char* err;
    };
    // Each row breaks one rule. 5 is a configured amount but above the balance of 2.5, and the
    // string "1.5" has the wrong JSON type. The last row's 1.5 is offered and affordable, so the
    // unbound session alone can refuse it.
    const Case refused[] = {
        {1.2, 1, RedeemBook::kNotOffered},  // not one of the amounts, though it fits
        {5, 1, RedeemBook::kTooLow},        {-1.5, 1, RedeemBook::kBadAmount},
        {"1.5", 1, RedeemBook::kBadAmount}, {1.5, 2, RedeemBook::kNotLoggedIn},
    };
    for (const Case& c : refused)
        EXPECT_EQ(store_->RedeemCash(c.session, {{"amount", c.amount}}).err, c.err) << c.amount;
    // Checked once after the loop: had one of the five refusals taken cash, the sum would no
    // longer be 2.5.
    EXPECT_DOUBLE_EQ(store_->Cash(uid_), 2.5);

    // 0.5 * 5 gives exactly 2.5, which is a configured amount and also the whole balance, so an
    // amount equal to the balance has to pass.
    const json::Json reply =
        Ask(RedeemScript::RedeemCash(store_),
            {{"type", "C2S_redeem_cash"}, {"data", {{"amount", 0.5 * 5}, {"country", "BR"}}}});
    EXPECT_EQ(reply["type"], "S2C_redeem_cash");
    EXPECT_EQ(reply["err"], "");
    EXPECT_NEAR(store_->Cash(uid_), 0, 1e-9);
    // The redeem is listed with the account's cash records.
    const json::Json info = store_->Info(1, {{"fields", {"redeem_cashes"}}}).data;
    ASSERT_EQ(info["redeem_cashes"].size(), 1u);
    EXPECT_EQ(info["redeem_cashes"][0]["amount"], 2.5);
    EXPECT_EQ(info["redeem_cashes"][0]["country"], "BR");
    EXPECT_EQ(info["redeem_cashes"][0]["time"], 1700000000);
}

TEST_F(RedeemBookTest, DiamondsTurnIntoCashAtTheRateAndNeverBeyondTheDiamonds) {
    const Handler convert = RedeemScript::Credit2Usd(store_);
    json::Json reply = Ask(convert, {{"type", "C2S_credit2USD"}, {"data", {{"credit", 400}}}});
    // 400 is more than the 300 diamonds held, so the request is refused although it is a whole
    // number of lots.
    EXPECT_EQ(reply["err"], RedeemBook::kNotEnoughDiamonds);
    EXPECT_EQ(store_->Diamonds(uid_), 300);
    EXPECT_EQ(store_->Credit2Usd(1, {{"credit", 0}}).err, RedeemBook::kBadAmount);
    // 150 is covered by the 300 diamonds, but at 100 to the unit it would make 1.5 units.
    EXPECT_EQ(store_->Credit2Usd(1, {{"credit", 150}}).err, RedeemBook::kNotWholeUnits);
    EXPECT_EQ(store_->Diamonds(uid_), 300);
    reply = Ask(convert, {{"type", "C2S_credit2USD"}, {"data", {{"credit", 100}}}});
    EXPECT_EQ(reply["err"], "");
    // The reply carries the account's cash after the conversion, not the sum credited: 2.5 + 100 /
    // 100 = 3.5.
    EXPECT_DOUBLE_EQ(reply["data"]["USD"].get<double>(), 3.5);
    EXPECT_EQ(store_->Diamonds(uid_), 200);
    // Without a rate nothing converts, and the diamonds stay.
    store_->SetGiftExchangeRate(0);
    reply = Ask(convert, {{"type", "C2S_credit2USD"}, {"data", {{"credit", 100}}}});
    EXPECT_EQ(reply["err"], RedeemBook::kNoExchangeRate);
    // A refusal reports the current cash too, still 3.5.
    EXPECT_DOUBLE_EQ(reply["data"]["USD"].get<double>(), 3.5);
    EXPECT_EQ(store_->Diamonds(uid_), 200);
}

TEST_F(RedeemBookTest, WithACreditLedgerConversionsDrawOnTheDiamondsSpendsUse) {
    auto credits = std::make_shared<CreditLedger>(book_);
    // 150 differs from the 300 set up for the store, so the checks below can tell which balance is
    // read.
    credits->SetBalance(uid_, 150);
    store_->UseCreditLedger(credits);
    EXPECT_EQ(store_->Diamonds(uid_), 150) << "the ledger's, not the store's 300";
    // 200 would fit the store's own 300; it is refused because the ledger holds 150.
    EXPECT_EQ(store_->Credit2Usd(1, {{"credit", 200}}).err, RedeemBook::kNotEnoughDiamonds);
    EXPECT_EQ(store_->Credit2Usd(1, {{"credit", 100}}).err, "");
    EXPECT_EQ(credits->Balance(uid_), 50);
    EXPECT_DOUBLE_EQ(store_->Cash(uid_), 3.5);
    // Writing goes the same way as reading: with a ledger attached, SetDiamonds changes the
    // ledger's balance.
    store_->SetDiamonds(uid_, 70);
    EXPECT_EQ(credits->Balance(uid_), 70);
}

TEST_F(RedeemBookTest, TheStoresSectionsJoinTheReplyOfAnotherInfoScript) {
    store_->SetSection(uid_, "SPEC_COIN_records", {{"PP", {{"switch_open", true}}}});
    // Another feature's script answers its own section.
    Handler others = [](const ReceivedMessage&) {
        return std::vector{ServerAction::Send(json::Json{
            {"type", "S2C_info"},
            {"err", ""},
            {"data", {{"invite", {{"cnt", 2}}}}}}.dump())};
    };
    // Of the four names asked for, invite belongs to the other script, gifts and SPEC_COIN_records
    // to the store, and basic to neither.
    const json::Json request = {
        {"type", "C2S_info"},
        {"data", {{"fields", {"invite", "gifts", "SPEC_COIN_records", "basic"}}}}};
    json::Json reply = Ask(RedeemScript::Info(store_, others), request);
    EXPECT_EQ(reply["data"]["invite"]["cnt"], 2);
    // The account has no gift records, yet a section that was asked for comes back as an empty
    // array instead of being left out.
    EXPECT_EQ(reply["data"]["gifts"], json::Json::array());
    EXPECT_EQ(reply["data"]["SPEC_COIN_records"]["PP"]["switch_open"], true);
    EXPECT_FALSE(reply["data"].contains("basic")) << "not a section of the store";
    // Alone it answers its own sections; a stranger is refused.
    reply = Ask(RedeemScript::Info(store_), request);
    EXPECT_FALSE(reply["data"].contains("invite"));
    EXPECT_EQ(reply["data"]["gifts"], json::Json::array());
    EXPECT_FALSE(reply["data"].contains("SPEC_COINs")) << "not asked for";
    EXPECT_EQ(Ask(RedeemScript::Info(store_), request, 2)["err"], RedeemBook::kNotLoggedIn);
}

TEST_F(RedeemBookTest, TheHistoryListsTheSpecCoinCashOutsOfItsType) {
    store_->AddSpecCoinRecord(uid_, "PP", {{"time", 1}, {"status", 0}, {"amount", 1.0}});
    json::Json reply = Ask(RedeemScript::History(store_),
                           {{"type", "C2S_redeem_history"}, {"data", {{"type", "PP"}}}});
    EXPECT_EQ(reply["data"]["type"], "PP");
    ASSERT_EQ(reply["data"]["records"].size(), 1u);
    reply = Ask(RedeemScript::History(store_),
                {{"type", "C2S_redeem_history"}, {"data", {{"type", "GP"}}}});
    // The account's one record is filed under PP, so another type finds nothing.
    EXPECT_TRUE(reply["data"]["records"].empty());
}

}  // namespace
}  // namespace pelorim::server
