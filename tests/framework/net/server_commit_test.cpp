// The local game server's store under failing and held commits: one request is committed whole,
// memory and disk agree after a failure, and what a client can make the server keep is bounded.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <fstream>
#include <future>
#include <thread>

#include "server/counter_script.h"
#include "server/credit_script.h"
#include "server/game_server.h"
#include "server/invite_script.h"
#include "server/ledger_store.h"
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

using server::LedgerStore;
using server::ServerAction;

// Lets a test call a handler directly, with no socket. The session number means a player only once
// a login or BindSession has tied it to one.
server::ReceivedMessage Request(int session, const std::string& type,
                                json::Json data = json::Json::object()) {
    server::ReceivedMessage m;
    m.session = session;
    m.type = type;
    // Each inner pair starts with a string, so the braces build a JSON object and not an array of
    // arrays.
    m.json = json::Json{{"type", type}, {"data", std::move(data)}}.dump();
    return m;
}

// What a connection would send for these actions, waiting for each commit they wait for.
std::vector<json::Json> Replies(std::vector<ServerAction> actions) {
    // Blocks on the calling thread until each awaited commit is decided. A test that holds the
    // writer in a commit gate must release it before it calls this, or both wait forever.
    std::vector<json::Json> sent;
    std::deque<ServerAction> pending(std::make_move_iterator(actions.begin()),
                                     std::make_move_iterator(actions.end()));
    while (!pending.empty()) {
        ServerAction action = std::move(pending.front());
        pending.pop_front();
        if (action.kind == ServerAction::Kind::Send) {
            sent.push_back(json::Json::parse(action.json));
        } else if (action.kind == ServerAction::Kind::Await && action.awaitOutcome) {
            // On failure the whole rest of the list is replaced by orElse, not added to. With
            // [Await, Send ok] and a failed commit, "ok" is dropped and only what orElse holds is
            // sent.
            std::promise<bool> done;
            action.awaitOutcome([&done](bool ok) { done.set_value(ok); });
            if (!done.get_future().get())
                pending.assign(std::make_move_iterator(action.orElse.begin()),
                               std::make_move_iterator(action.orElse.end()));
        } else if (action.kind == ServerAction::Kind::Await) {
            // An Await without an outcome only delays what follows: the remaining actions are kept
            // whatever became of the commit.
            std::promise<void> done;
            action.await([&done] { done.set_value(); });
            done.get_future().wait();
        }
    }
    return sent;
}

// Goes to the account book directly and not through the login handler, so the session must be
// bound here for calls that take a session number to find the player.
std::string LogInAs(server::AccountBook& book, int session, const std::string& device) {
    const auto login = book.LogIn({{"crypt_info", {{"aid", device}}}});
    EXPECT_TRUE(login.saved);
    book.BindSession(session, login.uid);
    return login.uid;
}

// The server's ledgers on one database, as the plain mode makes them.
struct Ledgers {
    // Members are initialised in the order they are declared, so book must stay first and credits
    // ahead of raffle. All of them rest on one book and so on one store with one run of tickets,
    // which the commit tests count on.
    explicit Ledgers(const std::filesystem::path& file)
        : book(std::make_shared<server::AccountBook>(file)),
          credits(std::make_shared<server::CreditLedger>(book)),
          raffle(std::make_shared<server::RaffleBook>(credits)),
          redeems(std::make_shared<server::RedeemBook>(book)),
          balances(std::make_shared<server::SpecCoinLedger>(book)),
          invites(std::make_shared<server::InviteBook>(book)) {
        raffle->SetShop({{10, 3}}, 0, 0);
        // The exchange of credits for cash must take from the same credit ledger whose balance the
        // tests read.
        redeems->UseCreditLedger(credits);
        redeems->SetGiftExchangeRate(50);
        invites->SetFirstRewardSource("first", 0.5f);
    }
    const std::shared_ptr<LedgerStore>& Store() const { return book->Store(); }
    std::shared_ptr<server::AccountBook> book;
    std::shared_ptr<server::CreditLedger> credits;
    std::shared_ptr<server::RaffleBook> raffle;
    std::shared_ptr<server::RedeemBook> redeems;
    std::shared_ptr<server::SpecCoinLedger> balances;
    std::shared_ptr<server::InviteBook> invites;
};

// A request whose writes go to two ledgers, and the two ledgers' state as a pair of numbers.
struct TwoWrites {
    // The members are functions of a Ledgers because each run builds a new one on its own
    // database, and the case table outlives them all.
    const char* name;
    std::function<server::Handler(Ledgers&)> handler;
    std::function<server::ReceivedMessage(int session)> request;
    std::function<std::pair<double, double>(Ledgers&, const std::string& uid, int session)> state;
};

TEST(ServerCommits, TheWritesOfOneRequestAreCommittedTogetherOrNotAtAll) {
    const std::vector<TwoWrites> cases = {
        {"raffle buy", [](Ledgers& l) { return server::RaffleScript::Buy(l.raffle); },
         [](int s) {
             return Request(s, "C2S_common_raffle_pool_buy_ticket", {{"price_type", 0}});
         },
         [](Ledgers& l, const std::string& uid, int session) {
             (void)session;
             return std::pair<double, double>(l.credits->Balance(uid), l.raffle->Tickets(uid));
         }},
        {"raffle reward", [](Ledgers& l) { return server::RaffleScript::Reward(l.raffle); },
         [](int s) { return Request(s, "C2S_get_common_raffle_reward"); },
         [](Ledgers& l, const std::string& uid, int session) {
             // The -1 stands for a missing field, so that it cannot be mistaken for a credit of 0.
             return std::pair<double, double>(
                 l.credits->Balance(uid), l.raffle->ExtraInfo(session).data.value("credit", -1));
         }},
        {"diamonds to cash", [](Ledgers& l) { return server::RedeemScript::Credit2Usd(l.redeems); },
         [](int s) {
             // The balance is set to 100 before the handler runs, so the 50 asked for here is
             // covered.
             return Request(s, "C2S_credit2USD", {{"credit", 50}});
         },
         [](Ledgers& l, const std::string& uid, int session) {
             (void)session;
             return std::pair<double, double>(l.credits->Balance(uid), l.redeems->Cash(uid));
         }},
        {"first invitation reward",
         [](Ledgers& l) {
             // The guard writes the mark into the invitation record and the handler it wraps pays
             // the balance: two ledgers changed by one request.
             return server::InviteScript::GuardFirstReward(
                 l.invites, l.balances, server::SpecCoinScript::Update(l.balances));
         },
         [](int s) {
             return Request(s, "C2S_update_spec_coin", {{"from", "first"}, {"change", 0.5}});
         },
         [](Ledgers& l, const std::string& uid, int session) {
             (void)session;
             const json::Json record = l.book->Record(uid, server::InviteBook::kRecord);
             // The flag becomes 0 or 1 in the pair, so a paid reward takes the state from (0, 0)
             // to (0.5, 1). An account may have no record yet, hence the is_object test before
             // contains.
             return std::pair<double, double>(l.balances->Balance(uid),
                                              record.is_object() && record.contains("reward_paid"));
         }},
    };
    // The request's writes are one entry under one ticket, so one commit holds both of them:
    // failed, neither is kept; let through, both are.
    for (const TwoWrites& c : cases) {
        for (const bool fail : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fail ? ", commit failed" : ", committed"));
            TempDir dir;
            const auto file = dir.path() / "pelorim.db";
            std::string uid;
            std::pair<double, double> before;
            {
                Ledgers l(file);
                const server::Handler handler = c.handler(l);
                uid = LogInAs(*l.book, 1, "dev-1");
                l.credits->SetBalance(uid, 100);
                // Gives the raffle reward case something to pay out.
                l.raffle->SetWonCredit(uid, 25);
                // Invited, so that the first reward may be claimed.
                l.book->BeginMergeRecord(1, server::InviteBook::kRecord,
                                         {{"invited", 1}, {"invited_by", "u900001"}});
                // The setup must be on disk before the gate is set, so that the state read next is
                // what a failed request has to come back to.
                l.Store()->Drain();
                before = c.state(l, uid, 1);
                // An entry that writes nothing still takes a ticket, which makes it a probe for
                // where the numbering stands.
                auto noop = [&l] { return l.Store()->Enqueue([](server::Database&) {}); };
                // The ticket the request is about to get. If the probe got 8, this is 9, the
                // request takes 9 and the probe after it must get 10; two entries for one request
                // would push that to 11.
                const LedgerStore::Ticket from = noop() + 1;
                // The gate sees the first and last ticket of a commit and refuses it once the
                // range reaches the request. Testing the last one also covers a commit that groups
                // the request with the probe before it.
                auto gate = [fail, from](LedgerStore::Ticket, LedgerStore::Ticket last) {
                    return !fail || last < from;
                };
                l.Store()->SetCommitGate(gate);
                std::vector<ServerAction> actions = handler(c.request(1));
                const LedgerStore::Ticket after = noop();
                EXPECT_EQ(after, from + 1) << "the request's writes share one ticket";
                // Waits for the commit to be decided, so the gate must still be in place here and
                // is lifted only after the Drain.
                const std::vector<json::Json> replies = Replies(std::move(actions));
                l.Store()->Drain();
                l.Store()->SetCommitGate({});
                ASSERT_FALSE(replies.empty());
                EXPECT_EQ(replies.front().value("err", ""), fail ? LedgerStore::kNotSaved : "");
                // This reads the ledgers in memory; the reopened file is checked separately below.
                if (fail)
                    EXPECT_EQ(c.state(l, uid, 1), before) << "a request not saved changed nothing";
                else
                    EXPECT_NE(c.state(l, uid, 1), before);
            }
            // The first set of ledgers is gone by now, so these values can come only from the
            // file.
            Ledgers again(file);
            // The new book is given the session again because some of the state functions look the
            // player up by it.
            again.book->BindSession(1, uid);
            if (fail)
                EXPECT_EQ(c.state(again, uid, 1), before);
            else
                EXPECT_NE(c.state(again, uid, 1), before);
        }
    }
}

TEST(ServerCommits, TheInviteCodeALoginReplyNamesIsCommittedBeforeTheReply) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    std::string uid, code;
    {
        Ledgers l(file);
        // The wrapper adds the invite code to what the login handler does, so the reply names a
        // code that the database must already hold.
        const server::Handler login =
            server::InviteScript::WithInvite(l.invites, server::LoginScript::Accept(l.book));
        // Shared with the gate, because this local is destroyed before the ledgers, whose store
        // may still call the gate while it closes.
        auto commits = std::make_shared<std::atomic<int>>(0);
        // Lets the first commit through and fails every later one. Had the code been queued for a
        // second commit, it would be lost from the file and the count would be 2.
        l.Store()->SetCommitGate([commits](auto, auto) { return (*commits)++ == 0; });
        const std::vector<json::Json> replies =
            Replies(login(Request(1, "C2S_reg_login", {{"crypt_info", {{"aid", "dev-1"}}}})));
        // The count is read only after the queue is empty, so a commit that came after the reply
        // would be included.
        l.Store()->Drain();
        ASSERT_EQ(replies.size(), 1u);
        ASSERT_EQ(replies[0].at("err"), "");
        uid = replies[0].at("data").at("uid");
        code = replies[0].at("data").at("invite_code");
        EXPECT_EQ(*commits, 1) << "the login and its code in one commit";
    }
    server::AccountBook again(file);
    EXPECT_EQ(again.Record(uid, server::InviteBook::kRecord).value("code", ""), code);
}

TEST(ServerCommits, AfterAFailedCommitNoChangeQueuedBehindItIsAcknowledgedAndMemoryIsTheDisk) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    std::string uid;
    {
        Ledgers l(file);
        // Two connections of one player, balance 100.
        uid = LogInAs(*l.book, 1, "dev-1");
        l.book->BindSession(2, uid);
        l.credits->SetBalance(uid, 100);
        l.Store()->Drain();
        const server::Handler update = server::CreditScript::Update(l.credits);

        // A handshake with the writer: entered tells the test that the commit has reached the
        // gate, release tells the gate to go on.
        std::promise<void> entered, release;
        // The gate keeps its own copy, and a plain std::future cannot be copied into a lambda.
        std::shared_future<void> released = release.get_future().share();
        auto first = std::make_shared<std::atomic<bool>>(true);
        l.Store()->SetCommitGate([&entered, released, first](auto, auto) {
            // exchange returns true on the first call only, so one commit is held and failed and
            // the later ones pass. It also keeps entered from being set twice, which would throw.
            if (!first->exchange(false)) return true;
            entered.set_value();
            released.wait();
            return false;  // the held commit fails
        });
        // In memory the balance is now 100 - 60 = 40, while the file still says 100.
        auto spend60 = update(Request(1, "C2S_update_credit", {{"change", -60}}));
        // Without this wait the second change could join the commit of the first, and the test
        // would no longer show a change queued behind a failing one.
        entered.get_future().wait();
        // Queued while the first is held: made on the 40 the failed commit takes back.
        auto spend30 = update(Request(2, "C2S_update_credit", {{"change", -30}}));
        // Must come before Replies, which waits for outcomes that the held writer cannot give yet.
        release.set_value();
        const auto a = Replies(std::move(spend60)), b = Replies(std::move(spend30));
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(a[0].at("err"), LedgerStore::kNotSaved);
        EXPECT_EQ(b[0].at("err"), LedgerStore::kNotSaved) << "queued behind the failure";
        // Both changes are undone: keeping the first would leave 40, the second 70, both 10.
        EXPECT_EQ(l.credits->Balance(uid), 100);

        // Later changes commit as usual again.
        const auto c = Replies(update(Request(2, "C2S_update_credit", {{"change", -90}})));
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].at("err"), "");
        // 100 - 90 = 10, counted from the restored balance. The 10 that the two refused changes
        // would have left could not cover a spend of 90.
        EXPECT_EQ(c[0].at("data").at("credit"), 10);
    }
    Ledgers again(file);
    EXPECT_EQ(again.credits->Balance(uid), 10);
}

// A client answered "not saved" sends its next request at once: that one was made on memory the
// failure had already taken back, and is saved.
TEST(ServerCommits, ARequestSentAfterTheReplyToAFailedOneIsSaved) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    std::string uid;
    {
        Ledgers l(file);
        uid = LogInAs(*l.book, 1, "dev-1");
        l.credits->SetBalance(uid, 100);
        l.Store()->Drain();
        auto commits = std::make_shared<std::atomic<int>>(0);
        // The opposite of a gate that passes one commit: the first fails and all later ones
        // succeed.
        l.Store()->SetCommitGate([commits](auto, auto) { return (*commits)++ != 0; });
        const LedgerStore::Ticket failed = l.credits->Apply(uid, -10).ticket;
        // Queued by the failed change's waiter, as a connection answered on the writer's thread
        // does, before the writer looks at its queue again.
        std::promise<LedgerStore::Ticket> next;
        // The new change is made inside the callback itself, the earliest moment a client could
        // act on the answer. The references it captures stay valid because the test blocks on next
        // below.
        l.Store()->WhenDurable(failed, [&](bool saved) {
            EXPECT_FALSE(saved);
            next.set_value(l.credits->Apply(uid, -20).ticket);
        });
        const LedgerStore::Ticket retried = next.get_future().get();
        EXPECT_TRUE(l.Store()->WaitDurable(retried));
        // 100 - 20 = 80. A result of 70 would mean that the new change was made while the failed
        // -10 was still in memory.
        EXPECT_EQ(l.credits->Balance(uid), 80);
    }
    Ledgers again(file);
    EXPECT_EQ(again.credits->Balance(uid), 80);
}

// A handler that throws after it queued a change is answered "bad request": none of its changes
// is kept, in memory or on disk.
TEST(ServerCommits, ARequestThatThrowsAfterItsChangesWereQueuedKeepsNoneOfThem) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    std::string uid;
    {
        Ledgers l(file);
        uid = LogInAs(*l.book, 1, "dev-1");
        l.credits->SetBalance(uid, 100);
        l.Store()->Drain();
        // Both changes belong to one entry, which is not complete when the throw comes, so the two
        // ledgers must be put back together.
        const server::Handler late = LedgerStore::InOneEntry(
            l.Store(), [&l, uid](const server::ReceivedMessage&) -> std::vector<ServerAction> {
                l.credits->Apply(uid, 40);
                l.balances->SetBalance(uid, 7);
                throw std::runtime_error("failed after its changes");
            });
        // The handler is run through Script::Handle because that is what turns the exception into
        // a reply; a direct call would throw into the test.
        const auto replies = Replies(server::Script::Handle(late, Request(1, "C2S_late")));
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].at("err"), server::Script::kBadRequest);
        l.Store()->Drain();
        EXPECT_EQ(l.credits->Balance(uid), 100);
        // 0 is the balance of an account that never had any, so the 7 set by the handler is gone.
        EXPECT_EQ(l.balances->Balance(uid), 0);
        // The next request commits as usual.
        EXPECT_TRUE(l.Store()->WaitDurable(l.credits->Apply(uid, 1).ticket));
    }
    Ledgers again(file);
    // 100 + 1 from the request that followed. A 40 that survived the throw would make this 141.
    EXPECT_EQ(again.credits->Balance(uid), 101);
    EXPECT_EQ(again.balances->Balance(uid), 0);
}

// Memory that cannot be made what the database holds again must not be written on.
TEST(ServerCommitsDeathTest, AnUndoThatCannotRereadTheDatabaseStopsTheServer) {
    // The store has a thread of its own, and this style runs the test binary anew for the child
    // instead of going on from a bare fork of a threaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    // Enqueue's second function is the undo: the gate fails the commit, the undo is run and
    // throws. The _Exit(0) is reached only if Drain returns, that is if the store carried on, and
    // the expected message would then be missing too.
    EXPECT_EXIT(
        {
            LedgerStore store(dir.path() / "pelorim.db");
            store.SetCommitGate([](auto, auto) { return false; });
            store.Enqueue(
                [](server::Database&) {},
                [](server::Database&) { throw server::DatabaseError("disk I/O error", 10); });
            store.Drain();
            std::_Exit(0);
        },
        testing::ExitedWithCode(LedgerStore::kFailStopExit), "cannot reread .*disk I/O error");
}

// The state a failed commit takes back includes what the scripts index beside their rows.
TEST(ServerCommits, AFailedCommitTakesBackTheInviteCodeAndTheCardDifferenceItOwed) {
    TempDir dir;
    Ledgers l(dir.path() / "pelorim.db");
    const std::string uid = LogInAs(*l.book, 1, "dev-1");
    l.balances->SetBalance(uid, 2000);
    l.Store()->Drain();
    const server::Handler login =
        server::InviteScript::WithInvite(l.invites, server::LoginScript::Accept(l.book));
    l.Store()->SetCommitGate([](auto, auto) { return false; });
    // The actions are kept and not run at once, since the code has to be read out of a Send that
    // will never reach a client.
    std::vector<ServerAction> actions =
        login(Request(2, "C2S_reg_login", {{"crypt_info", {{"aid", "dev-2"}}}}));
    std::string code;
    for (const ServerAction& action : actions)
        if (action.kind == ServerAction::Kind::Send)
            code = json::Json::parse(action.json).at("data").value("invite_code", "");
    // Without a real code in hand, the refusal expected below would prove nothing.
    ASSERT_EQ(code.size(), server::InviteBook::kCodeLength);
    EXPECT_EQ(Replies(std::move(actions)).at(0).at("err"), LedgerStore::kNotSaved);

    // A server card's redeem that was not saved owes no difference.
    l.balances->SetFastCards({{0, 1, true, 5, 500, 250}});
    // The gate still fails every commit, so this redeem is refused after its changes were already
    // made in memory.
    const auto redeemed = Replies(server::SpecCoinScript::Redeem(l.balances)(
        Request(1, "C2S_redeem_spec_coin", {{"amount", 5}, {"item_id", 1}})));
    EXPECT_EQ(redeemed.at(0).at("err"), LedgerStore::kNotSaved);
    // Lifted so that the refusals below come from the ledgers' own rules and not from a failed
    // commit.
    l.Store()->SetCommitGate({});
    EXPECT_FLOAT_EQ(l.balances->Balance(uid), 2000);

    EXPECT_EQ(l.invites->Invite(1, {{"code", code}}).err, server::InviteBook::kBadCode)
        << "the code of a login that did not happen is nobody's";
    // 495 is the 500 in the card's row less the 5 just asked for. It would be accepted only if the
    // refused redeem had left a debt behind.
    const json::Json difference = {
        {"change", -495}, {"from", "FastCard_0_CardValue"}, {"conf_pos", {"FastCard", 0, "x"}}};
    EXPECT_EQ(l.balances->Update(1, difference).err, server::SpecCoinLedger::kNotTheCardsSpend);
    EXPECT_FLOAT_EQ(l.balances->Balance(uid), 2000);
}

// A reward its ledger refuses (past the balance bound) leaves the account free to claim it.
TEST(ServerCommits, TheFirstInvitationRewardIsMarkedOnlyWithItsPayment) {
    TempDir dir;
    Ledgers l(dir.path() / "pelorim.db");
    const std::string uid = LogInAs(*l.book, 1, "dev-1");
    l.book->BeginMergeRecord(1, server::InviteBook::kRecord,
                             {{"invited", 1}, {"invited_by", "u900001"}});
    const server::Handler claim = server::InviteScript::GuardFirstReward(
        l.invites, l.balances, server::SpecCoinScript::Update(l.balances));
    const server::ReceivedMessage reward =
        Request(1, "C2S_update_spec_coin", {{"from", "first"}, {"change", 0.5}});
    // Another 0.5 would make 100000.25, past the bound, so the ledger refuses after the guard has
    // let the claim through.
    l.balances->SetBalance(uid, 99999.75f);
    EXPECT_EQ(Replies(claim(reward)).at(0).at("err"), server::SpecCoinLedger::kBadAmount);
    // A mark set before the payment was accepted would lock the player out of a reward never
    // received.
    EXPECT_FALSE(l.book->Record(uid, server::InviteBook::kRecord).contains("reward_paid"));
    l.balances->SetBalance(uid, 10);
    EXPECT_EQ(Replies(claim(reward)).at(0).at("err"), "");
    EXPECT_FLOAT_EQ(l.balances->Balance(uid), 10.5f);
    // The same request as the one just paid: now the mark is there, and the guard refuses before a
    // second 0.5 is added.
    EXPECT_EQ(Replies(claim(reward)).at(0).at("err"), server::InviteBook::kAlreadyRewarded);
}

TEST(ServerCommits, ALoginThatWasNotSavedLeavesItsConnectionLoggedOutAcrossRestarts) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    std::string lost;
    {
        Ledgers l(file);
        l.credits->SetStartBalance(0);
        LogInAs(*l.book, 1, "dev-1");
        const server::Handler login = server::LoginScript::Accept(l.book);
        l.Store()->SetCommitGate([](auto, auto) { return false; });
        const auto refused =
            Replies(login(Request(2, "C2S_reg_login", {{"crypt_info", {{"aid", "dev-2"}}}})));
        // With commits working again, the refusal that follows can come only from the session
        // having no player.
        l.Store()->SetCommitGate({});
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].at("err"), LedgerStore::kNotSaved);
        // An empty uid is how the book says that nobody is logged in on the session.
        EXPECT_EQ(l.book->UidOf(2), "");
        const auto spend = Replies(server::CreditScript::Update(l.credits)(
            Request(2, "C2S_update_credit", {{"change", 500}})));
        ASSERT_EQ(spend.size(), 1u);
        EXPECT_EQ(spend[0].at("err"), server::CreditLedger::kNotLoggedIn);
        // The refused reply is not used for the uid, so it is written out: a new database starts
        // at u100001, taken by dev-1, and dev-2 would have been next.
        lost = "u100002";
    }
    Ledgers again(file);
    // A new player may be given the number that was lost, so rows left under it would show up as
    // this player's balance.
    const auto fresh = again.book->LogIn({{"crypt_info", {{"aid", "dev-3"}}}});
    ASSERT_TRUE(fresh.saved);
    EXPECT_EQ(again.credits->Balance(fresh.uid), 0) << "no rows of a login that did not happen";
    EXPECT_EQ(again.credits->Balance(lost), 0);
}

TEST(ServerCommits, ThePayPalBalanceRefusesChangesOutOfRangeAndStaysFinite) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    std::string uid;
    {
        Ledgers l(file);
        uid = LogInAs(*l.book, 1, "dev-1");
        // 3e38 is close to the largest float, so adding such values could reach infinity. The pair
        // of 1e6 and -1e6 checks the bound in both directions.
        for (const double change : {3e38, 1e30, 1e6, -1e6}) {
            const auto verdict = l.balances->Update(1, {{"change", change}});
            EXPECT_EQ(verdict.err, server::SpecCoinLedger::kBadAmount) << change;
        }
        // Each change is sane, their sum would not be.
        EXPECT_EQ(l.balances->Update(1, {{"change", 90000.0}}).err, "");
        // 90000 + 90000 = 180000: the bound is checked on the resulting balance, not only on the
        // change.
        EXPECT_EQ(l.balances->Update(1, {{"change", 90000.0}}).err,
                  server::SpecCoinLedger::kBadAmount);
        EXPECT_EQ(l.balances->Redeem(1, {{"amount", 3e38}}).err,
                  server::SpecCoinLedger::kBadAmount);
        l.Store()->Drain();
    }
    Ledgers again(file);
    // Only the one accepted change is in the file.
    EXPECT_FLOAT_EQ(again.balances->Balance(uid), 90000.0f);
}

TEST(ServerCommits, OnlineTimeIsCountedOncePerPlayerWhateverItsConnections) {
    auto book = std::make_shared<server::AccountBook>();
    int64_t now = 1000;
    // The clock is the test's own variable, so minutes pass without sleeping and the result is
    // exact.
    server::PayPalTrialBook trial(book, [&now] { return now; });
    const std::string uid = book->LogIn({{"crypt_info", {{"aid", "dev-1"}}}}).uid;
    constexpr int kConnections = 60;
    for (int s = 1; s <= kConnections; ++s) book->BindSession(s, uid);
    // The beats fall at 1000, 1060 and 1120 seconds, and at each of these times all 60 sessions
    // send one. The player's time is 1120 - 1000 = 120 seconds; adding it up per connection would
    // give 60 times as much.
    for (int minute = 0; minute < 3; ++minute, now += 60)
        for (int s = 1; s <= kConnections; ++s) trial.Heartbeat(s);
    EXPECT_EQ(trial.TrialOf(uid).validOnlineTime, 120) << "two minutes between the first beats";
}

// A client of the real server, for the connection's close.
class CloseClient {
  public:
    explicit CloseClient(uint16_t port) : ws_(ioc_) {
        // The TCP connection under the stream has to stand before the WebSocket handshake can run
        // over it.
        ws_.next_layer().connect({boost::asio::ip::address_v4::loopback(), port});
        timeval limit{5, 0};
        setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ws_.handshake("127.0.0.1", "/8006/");
    }
    void Send(const std::string& text) { ws_.write(boost::asio::buffer(text)); }
    // Takes the next message to arrive as the answer, so it suits only requests that get one, on a
    // connection with no earlier reply left unread. Send is for the requests that get none.
    json::Json Call(const json::Json& message) {
        ws_.write(boost::asio::buffer(message.dump()));
        boost::beast::flat_buffer buffer;
        ws_.read(buffer);
        return json::Json::parse(boost::beast::buffers_to_string(buffer.data()));
    }
    void Close() { ws_.close(boost::beast::websocket::close_code::normal); }

  private:
    // Declared before the stream, which is built on it and must be destroyed first.
    boost::asio::io_context ioc_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
};

TEST(ServerCommits, AClosedConnectionIsForgotten) {
    auto book = std::make_shared<server::AccountBook>();
    server::GameServer server(server::GameServerOptions{});
    server::LoginScript::InstallPlain(server, book);
    // The book learns that a connection is gone only through this hook; without it each of the
    // three sessions would stay bound.
    server.OnClosed([book](int session) { book->EndSession(session); });
    server.Start();
    // The same device each time: three sessions in turn for one account, so what is counted below
    // is connections and not players.
    for (int i = 0; i < 3; ++i) {
        CloseClient client(server.WsPort());
        EXPECT_EQ(
            client.Call({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-1"}}}}}})
                .at("err"),
            "");
        client.Close();
    }
    // The server handles the close on its own time, so the count is polled, for at most 500 times
    // 10 ms, or 5 seconds.
    for (int wait = 0; wait < 500 && book->SessionCount() != 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(book->SessionCount(), 0u);
    server.Stop();
}

TEST(ServerCommits, ClientChosenKeysPerAccountAreCappedWithAnErrorReply) {
    TempDir dir;
    Ledgers l(dir.path() / "pelorim.db");
    LogInAs(*l.book, 1, "dev-1");
    constexpr size_t kCap = LedgerStore::kMaxKeysPerAccount;
    auto counters = std::make_shared<server::CounterBook>(l.book);
    const server::Handler add = server::CounterScript::AddCounter(counters);
    // Fills the account with the names c0 up to the last one allowed. A count that succeeds has no
    // reply, so an empty list means success here.
    for (size_t i = 0; i < kCap; ++i)
        EXPECT_TRUE(Replies(add(Request(1, "C2S_add_counter",
                                        {{"name", "c" + std::to_string(i)}, {"cnt", 1}})))
                        .empty());
    // The first name past the cap, and the first count that is answered at all.
    auto over = Replies(add(Request(1, "C2S_add_counter", {{"name", "one-more"}, {"cnt", 1}})));
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0].at("err"), LedgerStore::kTooManyKeys);
    EXPECT_TRUE(Replies(add(Request(1, "C2S_add_counter", {{"name", "c0"}, {"cnt", 1}}))).empty())
        << "a known name still counts";
    // One from the filling loop and one from the call above; the cap limits new names and not
    // further counts on a known one.
    EXPECT_EQ(counters->Count(l.book->UidOf(1), "c0", ""), 2);

    auto payouts = std::make_shared<server::PayoutBook>(l.book);
    // Payout ids are held to the same number but counted apart: the account is already full of
    // counter names and still gets its whole share here.
    for (size_t i = 1; i <= kCap; ++i)
        ASSERT_EQ(payouts->Redeem(server::PayoutBook::Kind::Gift, 1,
                                  {{"id", int(i)}, {"redeem_email", "a@b.c"}}),
                  "");
    EXPECT_EQ(payouts->Redeem(server::PayoutBook::Kind::Gift, 1,
                              {{"id", int(kCap + 1)}, {"redeem_email", "a@b.c"}}),
              LedgerStore::kTooManyKeys);

    // The same again for phone numbers, each one distinct because the index is part of it.
    auto phones = std::make_shared<server::PhoneBook>(l.book);
    for (size_t i = 0; i < kCap; ++i)
        ASSERT_EQ(
            phones->SendCode(1, {{"phone_number", "+1555" + std::to_string(1000000 + i)}}).err, "");
    EXPECT_EQ(phones->SendCode(1, {{"phone_number", "+15559999999"}}).err,
              LedgerStore::kTooManyKeys);

    json::Json fields = json::Json::object();
    // One upload that carries exactly the allowed number of fields must still be taken.
    for (size_t i = 0; i < kCap; ++i) fields["f" + std::to_string(i)] = 1;
    const server::Handler upload = server::LoginScript::StoreRecord(l.book, "preferences");
    EXPECT_TRUE(Replies(upload(Request(1, "C2S_preferences", fields))).empty());
    // An upload is merged into the stored record, so a single new field is enough to pass the cap.
    auto refused = Replies(upload(Request(1, "C2S_preferences", {{"extra", 1}})));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].at("type"), "S2C_preferences");
    EXPECT_EQ(refused[0].at("err"), LedgerStore::kTooManyKeys);
    // The refused upload neither added its field nor replaced the record.
    EXPECT_EQ(l.book->Record(l.book->UidOf(1), "preferences").size(), kCap);
}

// What a client names is kept: each text is bounded in bytes, and so is a record that every
// upload writes again whole. A refusal queues nothing, so no row too large for the database can
// fail the commit other players' changes share.
TEST(ServerCommits, ClientChosenTextsAndRecordsAreBoundedInBytesBeforeAnythingIsQueued) {
    TempDir dir;
    Ledgers l(dir.path() / "pelorim.db");
    LogInAs(*l.book, 1, "dev-1");
    auto counters = std::make_shared<server::CounterBook>(l.book);
    auto payouts = std::make_shared<server::PayoutBook>(l.book);
    // Exactly at the limit, so one more byte must be refused.
    const std::string name(LedgerStore::kMaxNameBytes, 'n');
    // The four bytes taken off are those of "@b.c", which brings the whole address exactly to the
    // limit.
    const std::string email = std::string(LedgerStore::kMaxEmailBytes - 4, 'e') + "@b.c";
    // One half fits. Two halves already fill the bound with their values alone, and the keys and
    // quotes of the record push it over.
    const std::string half(LedgerStore::kMaxRecordBytes / 2, 'v');
    // Each case pairs a request that must be accepted with one that goes past the same bound. They
    // run in this order, since the record case needs the first upload to be stored before the
    // second.
    struct Case {
        const char* what;
        server::Handler handler;
        server::ReceivedMessage fits, over;
    };
    const std::vector<Case> cases = {
        {"device id", server::LoginScript::Accept(l.book),
         Request(2, "C2S_reg_login", {{"crypt_info", {{"aid", name.substr(4)}}}}),
         Request(3, "C2S_reg_login", {{"crypt_info", {{"aid", name}}}})},
        {"counter name", server::CounterScript::AddCounter(counters),
         Request(1, "C2S_add_counter", {{"name", name}, {"cnt", 1}}),
         Request(1, "C2S_add_counter", {{"name", name + "x"}, {"cnt", 1}})},
        {"payout e-mail", server::PayoutScript::Gift(payouts),
         Request(1, "C2S_redeem", {{"id", 1}, {"redeem_email", email}}),
         Request(1, "C2S_redeem", {{"id", 2}, {"redeem_email", "x" + email}})},
        {"record", server::LoginScript::StoreRecord(l.book, "game_data"),
         Request(1, "C2S_game_data", {{"a", half}}),
         // Each upload fits a frame; the record they make together does not fit the bound.
         Request(1, "C2S_game_data", {{"b", half}})},
    };
    // Takes a ticket without writing anything, so two calls show how many entries were queued
    // between them.
    auto probe = [&] { return l.Store()->Enqueue([](server::Database&) {}); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const json::Json& reply : Replies(c.handler(c.fits)))
            EXPECT_EQ(reply.value("err", ""), "") << reply.dump();
        const auto before = probe();
        const std::vector<json::Json> refused = Replies(c.handler(c.over));
        // Tickets that follow each other directly mean that the refused request took none, so it
        // had nothing in the commit that others share.
        EXPECT_EQ(probe(), before + 1) << "nothing queued";
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].at("err"), LedgerStore::kTooLong);
    }
    // Session 3 is used by no request but the over-long login.
    EXPECT_EQ(l.book->UidOf(3), "") << "the refused login bound nothing";
    // The record still holds the first upload alone.
    EXPECT_EQ(l.book->Record(l.book->UidOf(1), "game_data"), (json::Json{{"a", half}}));
    EXPECT_FALSE(payouts->IsPaid(l.book->UidOf(1), server::PayoutBook::Kind::Gift, 2));
}

TEST(ServerCommits, ACountFloodWaitsWhenTheWriteQueueIsFull) {
    TempDir dir;
    Ledgers l(dir.path() / "pelorim.db");
    auto counters = std::make_shared<server::CounterBook>(l.book);
    server::GameServerOptions options;
    options.keepReceived = 0;
    server::GameServer server(options);
    server::LoginScript::InstallPlain(server, l.book);
    server::CounterScript::Install(server, counters);
    server.Start();
    CloseClient client(server.WsPort());
    // The login is answered before the gate is set, so its own commit is not the one held.
    ASSERT_EQ(
        client.Call({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-1"}}}}}})
            .at("err"),
        "");
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    auto first = std::make_shared<std::atomic<bool>>(true);
    // Holds the writer inside the first commit of the flood while the queue fills behind it.
    // Nothing fails: the held commit returns true like all the others.
    l.Store()->SetCommitGate([&entered, released, first](auto, auto) {
        if (first->exchange(false)) {
            entered.set_value();
            released.wait();
        }
        return true;
    });
    // Counts have no reply: the client sends them all without reading.
    const size_t flood = LedgerStore::kMaxBacklog + 100;
    const std::string add =
        json::Json{{"type", "C2S_add_counter"}, {"data", {{"name", "n"}, {"cnt", 1}}}}.dump();
    for (size_t i = 0; i < flood; ++i) client.Send(add);
    entered.get_future().wait();
    // Polls for up to 1000 times 10 ms, or 10 seconds, and returns the condition's last value, so
    // a timeout shows up as a failed assertion and not as a hang.
    auto waitFor = [](auto condition) {
        for (int i = 0; i < 1000 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return condition();
    };
    ASSERT_TRUE(waitFor([&] { return l.Store()->Backlog() >= LedgerStore::kMaxBacklog; }));
    ASSERT_TRUE(waitFor([&] { return server.Stats().notReading == 1; }))
        << "past the backlog, the connection waits for its count and is not read";
    // Taken once the connection is no longer being read, so the number has settled. It includes
    // the login, hence the flood + 1 in the next check.
    const size_t read = server.ReceivedCount();
    EXPECT_LT(read, flood + 1) << "the flood is not all read";
    // The small allowance covers the login and the few messages already taken when the queue
    // filled up.
    EXPECT_LE(read, LedgerStore::kMaxBacklog + 8) << "the backlog bounds what is read";
    EXPECT_LE(l.Store()->Backlog(), LedgerStore::kMaxBacklog + 2);
    release.set_value();
    const std::string uid = l.book->UidOf(1);
    // Every count arrives once the writer runs again: the full queue delayed the client and
    // dropped nothing.
    EXPECT_TRUE(waitFor([&] { return counters->Count(uid, "n", "") == int(flood); }));
    server.Stop();
}

TEST(ServerCommits, AnAccountBookFoundAfterAnImportIsLeftInPlaceAndReplacesNothing) {
    TempDir dir;
    const auto db = dir.path() / "pelorim.db";
    const auto legacy = dir.path() / "accounts.json";
    {
        server::AccountBook book(db);
        // Creates u100001 with one login, the account that the import file below names again with
        // a different count.
        EXPECT_EQ(book.LogIn({{"crypt_info", {{"aid", "dev-1"}}}}).uid, "u100001");
    }
    // A first import: the account the database has stays as it is.
    std::ofstream(legacy) << json::Json{{"logins", {{"u100001", 40}, {"u100009", 2}}}}.dump();
    {
        server::AccountBook book(db);
        // u100001 was there already and u100009 comes from the file.
        EXPECT_EQ(book.Count(), 2u);
        // 1 + 1 = 2: the stored count went on. Taking over the 40 from the file would give 41
        // here.
        EXPECT_EQ(book.LogIn({{"crypt_info", {{"aid", "dev-1"}}}}).loginCount, 2);
    }
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "accounts.json.imported"));
    // A second book after that import: not read, not renamed over the first one's copy.
    std::ofstream(legacy) << json::Json{{"logins", {{"u100077", 5}}}}.dump();
    // Capturing must start before the book is built, because the notice is written while it opens.
    testing::internal::CaptureStderr();
    {
        server::AccountBook book(db);
        // Still the same two accounts: u100077 was not taken in.
        EXPECT_EQ(book.Count(), 2u);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("left in place and not imported"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(legacy));
    // The copy kept from the first import must still name u100009; had the second file been
    // renamed over it, only u100077 would be found.
    std::ifstream kept(dir.path() / "accounts.json.imported");
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(kept), {}).find("u100009"),
              std::string::npos);
}

}  // namespace
}  // namespace pelorim::test
