// The local game server's diamond balances, phone codes and raffle, on their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/credit_script.h"
#include "server/raffle_script.h"
#include "server/verify_code_script.h"

namespace pelorim::server {
namespace {

// Calls the credit ledger, the phone book and the raffle book directly, without a client, and
// checks each answer together with the state it leaves behind. They share one AccountBook, which
// leads from a session number to an account. Session 1 is bound to an account holding 150
// diamonds; session 2 stays unbound and stands for a caller who has not logged in. The steps of a
// test build on the balance and codes left by the steps before, so their order matters.
class StoreServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        book_ = std::make_shared<AccountBook>();
        const AccountBook::Login login =
            book_->LogIn(json::Json::parse(R"({"crypt_info":{"aid":"dev-1"}})"));
        book_->BindSession(1, login.uid);
        uid_ = login.uid;
        credits_ = std::make_shared<CreditLedger>(book_);
        credits_->SetBalance(uid_, 150);
    }
    std::shared_ptr<AccountBook> book_;
    std::shared_ptr<CreditLedger> credits_;
    std::string uid_;
};

TEST_F(StoreServerTest, ACreditSpendAboveTheBalanceIsRefusedAndNamesTheBalance) {
    struct Case {
        json::Json data;
        const char* err;
        int32_t credit;
    };
    // The cases share one balance and must keep this order: 150 refuses -151, -150 leaves 0, +20
    // leaves 20, and the bad changes keep that 20. "times" does not multiply, or the third case
    // would give 60. 4294967296 is 2 to the 32nd and would turn into 0 if cut to 32 bits, and 20 +
    // 2147483647 does not fit an int32_t.
    for (const Case& c :
         {Case{{{"change", -151}}, CreditLedger::kTooLow, 150}, Case{{{"change", -150}}, "", 0},
          Case{{{"change", 20}, {"times", 3}}, "", 20},
          Case{{{"change", "5"}}, CreditLedger::kBadChange, 20},
          Case{{{"change", 4294967296LL}}, CreditLedger::kBadChange, 20},
          Case{{{"change", 2147483647}}, CreditLedger::kBadChange, 20}}) {
        const CreditLedger::Verdict verdict = credits_->Update(1, c.data);
        EXPECT_EQ(verdict.err, c.err) << c.data.dump();
        EXPECT_EQ(verdict.credit, c.credit) << c.data.dump();
    }
    EXPECT_EQ(credits_->Update(2, {{"change", 5}}).err, CreditLedger::kNotLoggedIn);
}

TEST_F(StoreServerTest, ACodeVerifiesItsOwnNumberOnceAndFiveWrongCodesVoidIt) {
    PhoneBook phones(book_);
    const std::string number = "+8613812345678";
    EXPECT_EQ(phones.SendCode(2, {{"phone_number", number}}).err, PhoneBook::kNotLoggedIn);
    EXPECT_EQ(phones.SendCode(1, {{"phone_number", "+86 138"}}).status, PhoneBook::kFailed);
    EXPECT_EQ(phones.Verify(1, {{"phone_number", number}, {"code", "1"}}).status,
              PhoneBook::kFailed)
        << "no code was sent";
    ASSERT_EQ(phones.SendCode(1, {{"phone_number", number}}).status, PhoneBook::kOk);
    const std::string code = *phones.SentCode(uid_, number);
    EXPECT_EQ(code.size(), 6u);
    // A try with the wrong number must not use the code up: the same code is accepted for its own
    // number a few lines down.
    EXPECT_EQ(phones.Verify(1, {{"phone_number", "+8613800000000"}, {"code", code}}).status,
              PhoneBook::kFailed)
        << "another number";
    EXPECT_EQ(phones.Mobile(uid_), "");
    EXPECT_EQ(phones.Verify(1, {{"phone_number", number}, {"code", code}}).status, PhoneBook::kOk);
    EXPECT_EQ(phones.Mobile(uid_), number);
    EXPECT_EQ(phones.Verify(1, {{"phone_number", number}, {"code", code}}).status,
              PhoneBook::kFailed)
        << "used once";

    ASSERT_EQ(phones.SendCode(1, {{"phone_number", "+447712345678"}}).status, PhoneBook::kOk);
    const std::string second = *phones.SentCode(uid_, "+447712345678");
    // The answers are ignored here. What counts is the check after the loop, where even the right
    // code is refused.
    for (int i = 0; i < PhoneBook::kMaxWrongCodes; ++i)
        phones.Verify(1, {{"phone_number", "+447712345678"}, {"code", "x"}});
    EXPECT_EQ(phones.Verify(1, {{"phone_number", "+447712345678"}, {"code", second}}).status,
              PhoneBook::kFailed);
    EXPECT_EQ(phones.Mobile(uid_), number) << "only an accepted code sets the number";
}

TEST_F(StoreServerTest, TheRaffleChargesTicketsOnTheCreditAndPaysAWinOnce) {
    int64_t now = 1000000;
    // The clock captures now by reference, so adding to now moves the raffle's time. The last shop
    // argument, 1, allows a single video ticket.
    RaffleBook raffle(credits_, [&] { return now; });
    raffle.SetShop({{100, 1}, {300, 5}}, 30, 1);
    EXPECT_EQ(raffle.Buy(1, {{"price_type", 2}}).err, RaffleBook::kNoSuchTier);
    EXPECT_EQ(raffle.Buy(1, {{"price_type", 1}}).err, CreditLedger::kTooLow);
    const RaffleBook::Answer bought = raffle.Buy(1, {{"price_type", 0}});
    EXPECT_EQ(bought.err, "");
    EXPECT_TRUE(bought.creditChanged);
    EXPECT_EQ(bought.credit.credit, 50);
    EXPECT_EQ(raffle.Tickets(uid_), 1);

    EXPECT_EQ(raffle.FreeTicket(1, {{"ad", false}}).err, RaffleBook::kNoVideo);
    EXPECT_EQ(raffle.FreeTicket(1, {{"ad", true}}).err, "");
    // With the 30 minutes over, the next refusal can only come from the used-up allowance, not
    // from the wait.
    now += 30 * 60;
    EXPECT_EQ(raffle.FreeTicket(1, {{"ad", true}}).err, RaffleBook::kNoFreeTicket) << "none left";
    EXPECT_EQ(raffle.ExtraInfo(1).data.value("ad_lefts", -1), 0);

    raffle.SetWonCredit(uid_, 70);
    // 50 left after the ticket plus 70 won makes 120. The second claim finds nothing held and
    // changes no balance.
    EXPECT_EQ(raffle.Reward(1).credit.credit, 120);
    EXPECT_FALSE(raffle.Reward(1).creditChanged);
    EXPECT_EQ(credits_->Balance(uid_), 120);
    EXPECT_EQ(raffle.History(2).err, RaffleBook::kNotLoggedIn);
}

}  // namespace
}  // namespace pelorim::server
