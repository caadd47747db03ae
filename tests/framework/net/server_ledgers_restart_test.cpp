/*
 * Fills a set of server ledgers through one session's requests and a few direct setters, destroys
 * them, then builds a second set on the same database file and checks what it reads back.
 * PlainLedgers wires the ledgers to one shared account book. Requests name a session number, which
 * LogIn has to bind to an account first, while the checks mostly look up by uid. The first run has
 * to drain the store before its scope ends, since the second run knows only what reached the file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/counter_script.h"
#include "server/credit_script.h"
#include "server/invite_script.h"
#include "server/login_script.h"
#include "server/payout_script.h"
#include "server/paypal_balance_script.h"
#include "server/paypal_trial_script.h"
#include "server/raffle_script.h"
#include "server/redeem_script.h"
#include "server/verify_code_script.h"
#include "tests/support/engine_fixture.h"

namespace pelorim::test {
namespace {

// Every ledger of the plain mode on one database, as the server program makes them.
struct PlainLedgers {
    // Members are initialised in the order they are declared, not in the order of this list: book
    // has to stay first, and credits ahead of raffle, which is built on it.
    explicit PlainLedgers(const std::filesystem::path& file)
        : book(std::make_shared<server::AccountBook>(file)),
          balances(std::make_shared<server::SpecCoinLedger>(book)),
          credits(std::make_shared<server::CreditLedger>(book)),
          phones(std::make_shared<server::PhoneBook>(book)),
          raffle(std::make_shared<server::RaffleBook>(credits)),
          counters(std::make_shared<server::CounterBook>(book)),
          trial(std::make_shared<server::PayPalTrialBook>(book)),
          redeems(std::make_shared<server::RedeemBook>(book)),
          payouts(std::make_shared<server::PayoutBook>(book)),
          invites(std::make_shared<server::InviteBook>(book)) {
        // These rules are set on each construction, so the run after the restart works under the
        // same ones as the first.
        balances->SetOnceSource("bind_phone", "phone");
        // The one offer costs 10 credits and gives 2 tickets: bought out of 25 credits, it leaves
        // 15.
        raffle->SetShop({{10, 2}}, 30, 1);
        redeems->SetCashAmounts({5});
    }
    // Logs the device in on `session` and gives the uid.
    std::string LogIn(int session, const std::string& device) {
        // The login itself takes no session; binding the uid afterwards is what lets later calls
        // with this session number act for the account.
        const auto login = book->LogIn({{"crypt_info", {{"aid", device}}}});
        book->BindSession(session, login.uid);
        return login.uid;
    }
    // Waits until everything queued was committed (the replies would wait the same way).
    void Settle() { book->Store()->Drain(); }

    std::shared_ptr<server::AccountBook> book;
    std::shared_ptr<server::SpecCoinLedger> balances;
    std::shared_ptr<server::CreditLedger> credits;
    std::shared_ptr<server::PhoneBook> phones;
    std::shared_ptr<server::RaffleBook> raffle;
    std::shared_ptr<server::CounterBook> counters;
    std::shared_ptr<server::PayPalTrialBook> trial;
    std::shared_ptr<server::RedeemBook> redeems;
    std::shared_ptr<server::PayoutBook> payouts;
    std::shared_ptr<server::InviteBook> invites;
};

TEST(ServerLedgers, EveryLedgerOfThePlainModeIsThereAgainAfterARestart) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    // Declared outside the first run's scope, because the second run compares against the uid and
    // uses the friend's code.
    std::string uid, friendUid, friendCode;
    {
        PlainLedgers run(file);
        friendUid = run.LogIn(2, "friend");
        // The friend logs in first, as the player's invite below needs this code.
        friendCode = run.invites->CodeOf(2);
        uid = run.LogIn(1, "player");
        ASSERT_TRUE(run.balances->Update(1, {{"change", 3.5}, {"from", "bind_phone"}}).err.empty());
        ASSERT_TRUE(run.credits->Update(1, {{"change", 25}}).err.empty());
        ASSERT_TRUE(run.raffle->Buy(1, {{"price_type", 0}}).err.empty());
        run.counters->Add(1, {{"name", "gift"}, {"cnt", 4}});
        ASSERT_EQ(run.phones->SendCode(1, {{"phone_number", "+15550001"}}).status,
                  server::PhoneBook::kOk);
        const std::string code = run.phones->SentCode(uid, "+15550001").value_or("");
        ASSERT_EQ(run.phones->Verify(1, {{"phone_number", "+15550001"}, {"code", code}}).status,
                  server::PhoneBook::kOk);
        // A second number is left unverified, so that a pending code has to survive as well as the
        // verified number.
        ASSERT_EQ(run.phones->SendCode(1, {{"phone_number", "+15550002"}}).status,
                  server::PhoneBook::kOk);
        run.trial->SetValidOnlineTime(uid, 120);
        // 12 less the one redeem of 5 leaves the 7 checked after the restart.
        run.redeems->SetCash(uid, 12);
        ASSERT_TRUE(run.redeems->RedeemCash(1, {{"amount", 5}}).err.empty());
        ASSERT_TRUE(run.payouts
                        ->Redeem(server::PayoutBook::Kind::Gift, 1,
                                 {{"id", 7}, {"redeem_email", "p@example.com"}})
                        .empty());
        ASSERT_TRUE(run.invites->Invite(1, {{"code", friendCode}}).err.empty());
        // The calls above did not wait for their commits, so this has to come last in the scope.
        run.Settle();
    }
    PlainLedgers again(file);
    ASSERT_EQ(again.LogIn(1, "player"), uid);
    EXPECT_FLOAT_EQ(again.balances->Balance(uid), 3.5f);
    EXPECT_EQ(again.balances->Update(1, {{"change", 3.5}, {"from", "bind_phone"}}).err,
              server::SpecCoinLedger::kAlreadyRewarded)
        << "a one-time reward stays paid";
    EXPECT_EQ(again.credits->Balance(uid), 15) << "25, less the raffle ticket's 10";
    EXPECT_EQ(again.raffle->Tickets(uid), 2);
    EXPECT_EQ(again.counters->Count(uid, "gift", ""), 4);
    // Still the verified number: asking for a code for the second one did not replace it.
    EXPECT_EQ(again.phones->Mobile(uid), "+15550001");
    EXPECT_TRUE(again.phones->SentCode(uid, "+15550002").has_value());
    EXPECT_EQ(again.trial->TrialOf(uid).validOnlineTime, 120);
    EXPECT_DOUBLE_EQ(again.redeems->Cash(uid), 7.0);
    EXPECT_EQ(again.redeems->Info(1, {{"fields", {"redeem_cashes"}}}).data["redeem_cashes"].size(),
              1u);
    EXPECT_TRUE(again.payouts->IsPaid(uid, server::PayoutBook::Kind::Gift, 7));
    EXPECT_EQ(again.payouts->Redeem(server::PayoutBook::Kind::Gift, 1,
                                    {{"id", 7}, {"redeem_email", "p@example.com"}}),
              server::PayoutBook::kAlreadyPaid);
    EXPECT_TRUE(again.invites->IsInvited(uid));
    // A code handed out in the first run is known before its owner logs in again.
    again.LogIn(3, "newcomer");
    // Only sessions 1 and 3 are bound in this run, so the code is resolved without the friend's
    // session.
    EXPECT_TRUE(again.invites->Invite(3, {{"code", friendCode}}).err.empty());
}

}  // namespace
}  // namespace pelorim::test
