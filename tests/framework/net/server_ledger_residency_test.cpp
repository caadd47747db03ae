// What the local server's per-account ledgers (redeem counters, payouts, phone codes) keep of
// accounts nobody uses: none of their rows, which come back from the database when the account
// logs in again, also after a restart; and a change not yet committed is never dropped.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/counter_script.h"
#include "server/login_script.h"
#include "server/payout_script.h"
#include "server/verify_code_script.h"
#include "tests/support/engine_fixture.h"

namespace pelorim::test {
namespace {

using server::PayoutBook;

// The three ledgers on one book on a database, as the server program makes them.
struct Ledgers {
    explicit Ledgers(const std::filesystem::path& file)
        : book(std::make_shared<server::AccountBook>(file)),
          counters(std::make_shared<server::CounterBook>(book)),
          payouts(std::make_shared<PayoutBook>(book)),
          phones(std::make_shared<server::PhoneBook>(book)) {}

    // Logs the device in on `session` as the login script does, and gives the uid.
    std::string LogIn(int session, const std::string& device) {
        const auto login = book->BeginLogIn({{"crypt_info", {{"aid", device}}}}, session);
        EXPECT_TRUE(book->WaitDurable(login.ticket));
        return login.uid;
    }
    int32_t Get(int session, const std::string& name) {
        const auto answer = counters->Get(session, {{"name", name}, {"type", ""}});
        EXPECT_EQ(answer.err, "");
        return answer.cnt;
    }
    // The rows the three hold in memory, and whether each is 0.
    std::vector<size_t> InMemory() {
        book->AccountsInMemory();  // the book drops whom it may, and tells the ledgers
        return {counters->CountsInMemory(), payouts->PayoutsInMemory(), phones->RowsInMemory()};
    }

    std::shared_ptr<server::AccountBook> book;
    std::shared_ptr<server::CounterBook> counters;
    std::shared_ptr<PayoutBook> payouts;
    std::shared_ptr<server::PhoneBook> phones;
};

const std::vector<size_t> kNone = {0, 0, 0};

std::string Number(int account) {
    return "+86138" + std::to_string(10000000 + account);
}

TEST(LocalServerLedgers, AccountsNoConnectionUsesHoldNoLedgerRowsAndGetThemBack) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    constexpr int kAccounts = 12, kNames = 40;
    std::vector<std::string> uids;
    {
        Ledgers l(file);
        for (int i = 1; i <= kAccounts; ++i) {
            uids.push_back(l.LogIn(i, "visitor-" + std::to_string(i)));
            for (int n = 0; n < kNames; ++n)
                ASSERT_EQ(
                    l.counters->Add(i, {{"name", "c" + std::to_string(n)}, {"cnt", i + n}}).err,
                    "");
            for (int gift = 1; gift <= 3; ++gift)
                ASSERT_EQ(l.payouts->Redeem(PayoutBook::Kind::Gift, i,
                                            {{"id", gift}, {"redeem_email", "p@example.com"}}),
                          "");
            ASSERT_EQ(l.phones->SendCode(i, {{"phone_number", Number(i)}}).status,
                      server::PhoneBook::kOk);
            ASSERT_EQ(l.phones->SendCode(i, {{"phone_number", Number(i + 100)}}).status,
                      server::PhoneBook::kOk);
            const auto code = l.phones->SentCode(uids.back(), Number(i));
            ASSERT_TRUE(code);
            ASSERT_EQ(l.phones->Verify(i, {{"phone_number", Number(i)}, {"code", *code}}).status,
                      server::PhoneBook::kOk);
            // The one connected holds its own rows, and only those: its counts, its gifts, the
            // code still pending and its number.
            EXPECT_EQ(l.InMemory(), (std::vector<size_t>{kNames, 3, 2})) << "account " << i;
            l.book->EndSession(i);
            l.book->Store()->Drain();
        }
        EXPECT_EQ(l.InMemory(), kNone);
        // Read as stored while nobody uses them, without keeping them.
        EXPECT_EQ(l.counters->Count(uids[4], "c7", ""), 5 + 7);
        EXPECT_TRUE(l.payouts->IsPaid(uids[4], PayoutBook::Kind::Gift, 3));
        EXPECT_EQ(l.phones->Mobile(uids[4]), Number(5));
        EXPECT_EQ(l.InMemory(), kNone);
        // Back with the next login, and changed on top of what was stored.
        ASSERT_EQ(l.LogIn(50, "visitor-5"), uids[4]);
        EXPECT_EQ(l.Get(50, "c7"), 5 + 7);
        EXPECT_EQ(l.counters->Add(50, {{"name", "c7"}, {"cnt", 1}}).cnt, 5 + 7 + 1);
        EXPECT_EQ(l.payouts->Redeem(PayoutBook::Kind::Gift, 50,
                                    {{"id", 2}, {"redeem_email", "p@example.com"}}),
                  PayoutBook::kAlreadyPaid);
        EXPECT_EQ(l.phones
                      ->Verify(50, {{"phone_number", Number(105)},
                                    {"code", *l.phones->SentCode(uids[4], Number(105))}})
                      .status,
                  server::PhoneBook::kOk);
        EXPECT_EQ(l.InMemory(), (std::vector<size_t>{kNames, 3, 1}));
        l.book->EndSession(50);
        l.book->Store()->Drain();
        EXPECT_EQ(l.InMemory(), kNone);
    }
    // After a restart nothing is read before a login, and each account's rows come back.
    Ledgers l(file);
    EXPECT_EQ(l.InMemory(), kNone);
    for (int i : {1, 5, kAccounts}) {
        ASSERT_EQ(l.LogIn(i, "visitor-" + std::to_string(i)), uids[i - 1]);
        EXPECT_EQ(l.Get(i, "c0"), i);
        EXPECT_EQ(l.Get(i, "c7"), i + 7 + (i == 5 ? 1 : 0));
        EXPECT_EQ(l.payouts->Redeem(PayoutBook::Kind::Gift, i,
                                    {{"id", 1}, {"redeem_email", "p@example.com"}}),
                  PayoutBook::kAlreadyPaid);
        EXPECT_EQ(l.phones->Mobile(uids[i - 1]), Number(i == 5 ? 105 : i));
        l.book->EndSession(i);
    }
    EXPECT_EQ(l.InMemory(), kNone);
}

// The cap counts what the database holds of an account, not only what memory held this time.
TEST(LocalServerLedgers, TheCapsHoldAcrossAnAccountDroppedAndBack) {
    TempDir dir;
    Ledgers l(dir.path() / "pelorim.db");
    constexpr size_t kCap = server::LedgerStore::kMaxKeysPerAccount;
    const std::string uid = l.LogIn(1, "capped");
    for (size_t n = 0; n < kCap; ++n)
        ASSERT_EQ(l.counters->Add(1, {{"name", "c" + std::to_string(n)}, {"cnt", 1}}).err, "");
    for (int gift = 1; gift <= int(kCap); ++gift)
        ASSERT_EQ(l.payouts->Redeem(PayoutBook::Kind::Gift, 1,
                                    {{"id", gift}, {"redeem_email", "p@example.com"}}),
                  "");
    l.book->EndSession(1);
    l.book->Store()->Drain();
    ASSERT_EQ(l.InMemory(), kNone);
    ASSERT_EQ(l.LogIn(2, "capped"), uid);
    EXPECT_EQ(l.counters->Add(2, {{"name", "one more"}, {"cnt", 1}}).err,
              server::LedgerStore::kTooManyKeys);
    EXPECT_EQ(l.counters->Add(2, {{"name", "c9"}, {"cnt", 1}}).cnt, 2) << "a known name counts on";
    EXPECT_EQ(l.payouts->Redeem(PayoutBook::Kind::Invite, 2,
                                {{"id", 1}, {"redeem_email", "p@example.com"}}),
              server::LedgerStore::kTooManyKeys);
}

// Commits held at a gate: a count added without a reply stays in memory until its commit was
// attempted, whoever else dropped its account, and one whose commit failed is as stored.
TEST(LocalServerLedgers, ACountNotYetCommittedIsKeptUntilItsCommitAndReadBackTheSame) {
    TempDir dir;
    // The gate's state outlives the ledgers, whose writer may still pass the gate as they go.
    std::mutex mutex;
    std::condition_variable opened;
    bool open = true, fail = false;
    Ledgers l(dir.path() / "pelorim.db");
    const std::string uid = l.LogIn(1, "counting");
    l.book->Store()->SetCommitGate([&](auto, auto) {
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return open; });
        return !fail;
    });
    auto setGate = [&](bool isOpen, bool failing) {
        {
            std::lock_guard lock(mutex);
            open = isOpen;
            fail = failing;
        }
        opened.notify_all();
    };
    setGate(false, false);
    const auto added = l.counters->Add(1, {{"name", "wins"}, {"cnt", 5}});
    ASSERT_EQ(added.err, "");
    // The book drops the account (its login was committed); the count's commit is held.
    l.book->EndSession(1);
    EXPECT_EQ(l.book->AccountsInMemory(), 0u);
    EXPECT_EQ(l.counters->CountsInMemory(), 1u) << "a count not committed stays";
    EXPECT_EQ(l.counters->Count(uid, "wins", ""), 5);
    setGate(true, false);
    ASSERT_TRUE(l.book->WaitDurable(added.ticket));
    EXPECT_EQ(l.InMemory(), kNone) << "dropped once committed";
    // Back, and read the same.
    ASSERT_EQ(l.LogIn(2, "counting"), uid);
    EXPECT_EQ(l.Get(2, "wins"), 5);
    // A commit that fails: the count is as the database has it, also once dropped and back.
    setGate(true, true);
    const auto lost = l.counters->Add(2, {{"name", "wins"}, {"cnt", 3}});
    EXPECT_EQ(lost.cnt, 8) << "acknowledged as now";
    EXPECT_FALSE(l.book->WaitDurable(lost.ticket));
    EXPECT_EQ(l.Get(2, "wins"), 5);
    setGate(true, false);
    l.book->EndSession(2);
    EXPECT_EQ(l.InMemory(), kNone);
    ASSERT_EQ(l.LogIn(3, "counting"), uid);
    EXPECT_EQ(l.Get(3, "wins"), 5);
    EXPECT_EQ(l.counters->Add(3, {{"name", "wins"}, {"cnt", 1}}).cnt, 6);
}

}  // namespace
}  // namespace pelorim::test
