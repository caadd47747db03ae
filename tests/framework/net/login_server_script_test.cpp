/*
 * Tests the local game server's account storage: logins, records and balances must survive
 * restarts, kills and full disks, and a database that cannot be used properly must stop the start.
 * Some tests call AccountBook and CreditLedger directly, others talk over a WebSocket to a server
 * in this process, in a forked child or in the real program. A change goes from a handler into the
 * book, is committed by its writer, and is then acknowledged. One database file admits one open
 * book at a time, so each test closes or kills the first holder before reopening, except where the
 * refusal is the point.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/credit_script.h"
#include "server/game_server.h"
#include "server/ledger_store.h"
#include "server/login_script.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/server_program.h"

namespace pelorim::test {
namespace {

TEST(LocalServerAccounts, ComeBackAsTheSamePlayerWithTheirRecordsAcrossServerRestarts) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    // A null uid stands for a client that has not been given one yet, so the account is found by
    // device id alone.
    const json::Json fresh = {{"crypt_info", {{"aid", "dev-1"}, {"uid", nullptr}}}};
    std::string uid;
    {
        // The block closes this book before the next one opens the same file; a second open book
        // on it would throw.
        server::AccountBook book(file);
        auto first = book.LogIn(fresh);
        uid = first.uid;
        EXPECT_EQ(first.loginCount, 1);
        EXPECT_NE(book.LogIn({{"crypt_info", {{"aid", "dev-2"}}}}).uid, uid);
        EXPECT_FALSE(book.MergeRecord(7, "preferences", {{"level", 2}})) << "not logged in";
        book.BindSession(7, uid);
        EXPECT_TRUE(book.MergeRecord(7, "preferences", {{"level", 2}, {"exp", 1}}));
        // Records merge key by key: level 2 and exp 1 followed by level 3 leave level 3 and exp 1,
        // which is read back after the restart.
        EXPECT_TRUE(book.MergeRecord(7, "preferences", {{"level", 3}}));
        // Only an object can be merged, so the array is refused and the record stays as it was.
        EXPECT_FALSE(book.MergeRecord(7, "preferences", json::Json::array()));
    }
    server::AccountBook again(file);
    EXPECT_EQ(again.Count(), 2u);
    EXPECT_EQ(again.Record(uid, "preferences"), (json::Json{{"level", 3}, {"exp", 1}}));
    EXPECT_TRUE(again.Record(uid, "game_data").is_null());
    auto byUid = again.LogIn({{"crypt_info", {{"aid", "dev-1"}, {"uid", uid}}}});
    EXPECT_EQ(byUid.uid, uid);
    EXPECT_EQ(byUid.loginCount, 2);
    EXPECT_NE(again.LogIn({{"crypt_info", {{"aid", "other"}, {"uid", uid}}}}).uid, uid)
        << "a uid alone is no key to its account";
    EXPECT_EQ(again.LogIn(fresh).uid, uid);  // by device id
    // A uid the server never issued is not adopted. The answer begins with "u" whereas "forged"
    // does not, so it must be a newly issued one.
    EXPECT_EQ(again.LogIn({{"crypt_info", {{"uid", "forged"}}}}).uid.rfind("u", 0), 0u);
    // Two accounts from before the restart, one for the device "other" and one for the forged uid.
    // The two logins of dev-1 reused its account and added none.
    EXPECT_EQ(again.Count(), 4u);
}

TEST(LocalServerAccounts, ChangesMadeWhileAWriteIsInFlightGoToDiskTogether) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    // Eight threads with 50 logins each make 400 accounts, every one with its own device id.
    constexpr int kThreads = 8, kEach = 50;
    {
        server::AccountBook book(file);
        std::vector<std::thread> players;
        for (int t = 0; t < kThreads; ++t)
            players.emplace_back([&book, t] {
                for (int i = 0; i < kEach; ++i) {
                    const std::string device = "dev-" + std::to_string(t) + "-" + std::to_string(i);
                    EXPECT_TRUE(book.LogIn({{"crypt_info", {{"aid", device}}}}).saved);
                }
            });
        for (auto& p : players) p.join();
        // The upper bound shows that commits are shared, being fewer than 400. The lower bound is
        // 50, because a thread starts its next login only after the last one is saved, so no
        // commit can hold two logins of the same thread.
        EXPECT_LT(book.FlushCount(), static_cast<uint64_t>(kThreads * kEach))
            << "logins waiting on one commit share the next";
        EXPECT_GE(book.FlushCount(), static_cast<uint64_t>(kEach))
            << "each thread waits for its own";

        // A change taken without waiting is written by the writer, and its wait ends then.
        const auto login = book.BeginLogIn({{"crypt_info", {{"aid", "late"}}}});
        // BeginLogIn returns a ticket before the change is on disk, and WaitDurable blocks until
        // it is. Afterwards AwaitDurable reports false for the same ticket.
        EXPECT_TRUE(book.WaitDurable(login.ticket));
        EXPECT_FALSE(book.AwaitDurable(login.ticket)) << "nothing left to wait for";
    }
    // 8 times 50 is 400, and the login of "late" makes 401. Reopening the file counts what reached
    // the disk, not what was in memory.
    EXPECT_EQ(server::AccountBook(file).Count(), static_cast<size_t>(kThreads * kEach + 1));
}

// A plain-mode server in a child process, killed without warning right after it answered.
class KilledServer : public ChildServer {
  public:
    // The child sends its port through a pipe, and the parent blocks until it arrives, so the
    // server is already started when the constructor returns. Port 0 means that it never came up.
    explicit KilledServer(const std::filesystem::path& accounts) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // Server and book are created after the fork, since a forked child keeps only the
            // calling thread and threads started earlier would be missing in it.
            server::GameServer server(server::GameServerOptions{});
            server::LoginScript::InstallPlain(server,
                                              std::make_shared<server::AccountBook>(accounts));
            server.Start();
            const uint16_t port = server.WsPort();
            // _exit skips the destructors and exit handlers the child inherited from the test
            // program, which must run only in the parent.
            if (write(fds[1], &port, sizeof port) != sizeof port) _exit(1);
            // pause() returns after a handled signal, hence the loop. The child must never fall
            // through into the rest of the test.
            for (;;) pause();
        }
        // The parent has to close its own write end. Otherwise, if the child died before writing,
        // read() would wait forever instead of seeing the end of the pipe.
        close(fds[1]);
        if (read(fds[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
        close(fds[0]);
    }
};

// Makes the database refuse to grow past its present size, as a full disk does.
void FillDisk(server::LedgerStore& store, bool full) {
    // The page limit is set to the present page count, so rows can still go into free room on
    // existing pages but the file cannot gain a page. Passing false raises the limit again.
    store.WithDatabase([full](server::Database& db) {
        const std::string pages = db.QueryText("PRAGMA page_count");
        db.Exec("PRAGMA max_page_count = " + (full ? pages : std::string("1073741823")));
    });
}

// A login with a device id as long as the server keeps.
json::Json BigLogin(const std::string& name) {
    // The padding brings every device id to the same length, so the remaining room is used up
    // quickly. The name must be shorter than kMaxNameBytes - 4, as the unsigned subtraction would
    // otherwise wrap to a huge length.
    return {
        {"crypt_info",
         {{"aid", name + std::string(server::LedgerStore::kMaxNameBytes - 4 - name.size(), 'x')}}}};
}

TEST(LocalServerAccounts, AFullDiskAcknowledgesNothingItDidNotCommitAndKeepsWhatItDid) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    auto book = std::make_shared<server::AccountBook>(file);
    auto credits = std::make_shared<server::CreditLedger>(book);
    const auto first = book->LogIn({{"crypt_info", {{"aid", "dev-1"}}}});
    ASSERT_TRUE(first.saved);
    book->BindSession(1, first.uid);
    // Waits until the balance of 30 is committed before the disk fills up; later checks count on
    // it.
    ASSERT_TRUE(book->WaitDurable(credits->Apply(first.uid, 30).ticket));

    FillDisk(*book->Store(), true);
    // The pages' room left is taken first; then no login fits any more.
    for (int i = 0; i < 500 && book->LogIn(BigLogin("fill-" + std::to_string(i))).saved; ++i) {
    }
    // The loop above stops at its first unsaved login, so this is the number of accounts that
    // really were committed.
    const size_t kept = book->Count();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(book->LogIn(BigLogin("dev-new-" + std::to_string(i))).saved);
    EXPECT_EQ(book->Count(), kept) << "a login that was not saved did not happen";
    // The true only says that the merge was taken up. The 8000 bytes do not fit, so the failure
    // shows in the record being null afterwards.
    EXPECT_TRUE(book->MergeRecord(1, "preferences", {{"blob", std::string(8000, 'p')}}));
    EXPECT_TRUE(book->Record(first.uid, "preferences").is_null())
        << "a record that was not saved is not kept";

    {  // The server holds the books through its handlers; the database is free once it is gone.
        // Over the wire: a login and a balance change that are not saved are refused.
        server::GameServer server(server::GameServerOptions{});
        server::LoginScript::InstallPlain(server, book);
        server::CreditScript::Install(server, credits);
        // Wraps the login handler so that an accepted reply also carries the balance under
        // basic.credit, which is read below.
        server.On("C2S_reg_login",
                  server::CreditScript::WithCredit(credits, server::LoginScript::Accept(book)));
        server.Start();
        {
            SyncClient client(server.WsPort());
            client.Send({{"type", "C2S_reg_login"}, {"data", BigLogin("wire")}});
            EXPECT_EQ(client.Read().at("err"), server::LedgerStore::kNotSaved);
            // The same connection goes on after the refusal: once there is room again, the next
            // login on it must succeed.
            FillDisk(*book->Store(), false);
            client.Send(
                {{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-1"}}}}}});
            const json::Json accepted = client.Read();
            ASSERT_EQ(accepted.at("err"), "");
            EXPECT_EQ(accepted.at("data").at("basic").at("credit"), 30);
            // A balance change stays on its row's page; here the disk fails at the commit itself.
            book->Store()->WithDatabase([](server::Database& db) { db.SetCommitVeto(true); });
            client.Send({{"type", "C2S_update_credit"}, {"data", {{"change", 5}}}});
            const json::Json refused = client.Read();
            EXPECT_EQ(refused.at("err"), server::LedgerStore::kNotSaved);
            // A refused change reports 30, not 35, so the client is not shown a balance that the
            // disk does not have.
            EXPECT_EQ(refused.at("data").at("credit"), 30) << "the balance as it was";
            book->Store()->WithDatabase([](server::Database& db) { db.SetCommitVeto(false); });
            client.Send({{"type", "C2S_update_credit"}, {"data", {{"change", 5}}}});
            // 30 plus 5 is 35. A result of 40 would mean that the refused change had stayed in
            // memory.
            const json::Json saved = client.Read();
            EXPECT_EQ(saved.at("err"), "");
            EXPECT_EQ(saved.at("data").at("credit"), 35);
        }
        server.Stop();
    }
    // The ledger shares ownership of the book, so both pointers must go before the file is
    // released and can be opened again.
    credits.reset();
    book.reset();
    auto again = std::make_shared<server::AccountBook>(file);
    // The refused "wire" login left no account and dev-1 already had one, so the count has not
    // moved since the disk filled up.
    EXPECT_EQ(again->Count(), kept);
    EXPECT_EQ(server::CreditLedger(again).Balance(first.uid), 35);
    // The first login and the accepted one over the wire make two, and this one is the third.
    EXPECT_EQ(again->LogIn({{"crypt_info", {{"aid", "dev-1"}}}}).loginCount, 3)
        << "the two saved logins, not the refused ones";
}

TEST(LocalServerAccounts, WhatARepliedToLoginOrUploadChangedSurvivesAKilledServer) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    std::string uid;
    {
        KilledServer server(file);
        ASSERT_NE(server.Port(), 0);
        SyncClient client(server.Port());
        client.Send({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-k"}}}}}});
        const json::Json reply = client.Read();
        ASSERT_EQ(reply.at("type"), "S2C_reg_login");
        uid = reply.at("data").at("uid");
        // The upload has no reply; the heartbeat's is read only after the upload is on disk.
        client.Send({{"type", "C2S_preferences"}, {"data", {{"highScore", 77}}}});
        client.Send({{"type", "C2S_heartbeat"}, {"data", json::Json::object()}});
        ASSERT_EQ(client.Read().at("type"), "S2C_heartbeat");
        server.Kill();
    }
    server::AccountBook again(file);
    EXPECT_EQ(again.Count(), 1u);
    EXPECT_EQ(again.Record(uid, "preferences"), (json::Json{{"highScore", 77}}));
}

TEST(LocalServerAccounts, AnEarlierVersionsAccountsFileIsImportedOnceAndKeptAside) {
    TempDir dir;
    // The old book is looked for under this name beside the database. It maps uids to login
    // counts, devices to uids, and uids to their records.
    const auto legacy = dir.path() / "accounts.json";
    std::ofstream(legacy) << json::Json{{"logins", {{"u100001", 3}, {"u100002", 1}}},
                                        {"devices",
                                         {{"aid:dev-1", "u100001"}, {"aid:dev-2", "u100002"}}},
                                        {"records",
                                         {{"u100001", {{"preferences", {{"level", 5}}}}}}}}
                                 .dump(2);
    {
        server::AccountBook book(dir.path() / "pelorim.db");
        EXPECT_EQ(book.Count(), 2u);
        EXPECT_EQ(book.Record("u100001", "preferences"), (json::Json{{"level", 5}}));
        const auto back = book.LogIn({{"crypt_info", {{"aid", "dev-1"}}}});
        EXPECT_EQ(back.uid, "u100001");
        // The imported count of 3 goes up by one.
        EXPECT_EQ(back.loginCount, 4);
    }
    EXPECT_FALSE(std::filesystem::exists(legacy));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "accounts.json.imported"));
    server::AccountBook again(dir.path() / "pelorim.db");
    EXPECT_EQ(again.Count(), 2u);
    // Counting on from 4 gives 5. A second import would have put the count back to 3, and this
    // login would give 4.
    EXPECT_EQ(again.LogIn({{"crypt_info", {{"aid", "dev-1"}}}}).loginCount, 5);
    // New uids continue after the highest imported one, u100002.
    const auto fresh = again.LogIn({{"crypt_info", {{"aid", "dev-3"}}}});
    EXPECT_EQ(fresh.uid, "u100003") << "no imported uid is handed out again";
}

// Reads the whole file unchanged, in binary mode. A missing file gives an empty string, so it can
// be used in failure messages without a check.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LocalServerAccounts, AnUnreadableDatabaseOrBookStopsTheServerNamingTheFileAndKeepsIt) {
    TempDir dir;
    // A file that is no database; one whose pages were overwritten; a book that is no JSON.
    const auto text = dir.path() / "text.db";
    // The file must not be empty, because SQLite takes an empty file for a new database and would
    // open it.
    std::ofstream(text) << std::string(200, 'x') << "\n";
    const auto damaged = dir.path() / "damaged.db";
    {
        server::AccountBook book(damaged);
        // Enough accounts to spread the data over several pages, which the patch below then
        // overwrites. Not waiting for each commit keeps this short.
        for (int i = 0; i < 300; ++i)
            book.BeginLogIn({{"crypt_info", {{"aid", "dev-" + std::to_string(i)}}}});
    }
    {
        // Opening for both reading and writing keeps the existing content; writing alone would
        // truncate the file.
        std::fstream patch(damaged, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites bytes 4104 to 10103. The start of the file, with SQLite's header, stays
        // intact, so it still looks like a database and the damage shows only when later pages are
        // read.
        patch.seekp(4096 + 8);
        const std::string garbage(6000, '\x5a');
        patch.write(garbage.data(), std::streamsize(garbage.size()));
    }
    const auto badBookDir = dir.path() / "old";
    std::filesystem::create_directories(badBookDir);
    std::ofstream(badBookDir / "accounts.json") << "{ not json";
    // Each pair holds the path to open and the file the error must name. They differ in the last
    // case, where the database is new and the old book beside it is at fault.
    for (const auto& [opened, named] :
         std::vector<std::pair<std::filesystem::path, std::filesystem::path>>{
             {text, text},
             {damaged, damaged},
             {badBookDir / "pelorim.db", badBookDir / "accounts.json"}}) {
        const std::string before = FileText(named);
        try {
            server::AccountBook book(opened);
            ADD_FAILURE() << opened << " opened";
        } catch (const server::DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(named.string()), std::string::npos) << e.what();
        }
        // The whole content is compared, so a refused start may neither repair the file nor, for
        // the old book, rename it as imported.
        EXPECT_EQ(FileText(named), before) << named << " is left as it was";
    }
}

TEST(LocalServerAccounts, TheServerProgramKeepsLoginsRecordsAndBalancesThroughAKill) {
    TempDir dir;
    const json::Json login = {{"type", "C2S_reg_login"},
                              {"data", {{"crypt_info", {{"aid", "dev-kill"}}}}}};
    std::string uid;
    {
        ServerProgram server(dir.path());
        ASSERT_NE(server.Port(), 0) << FileText(dir.path() / "game_server.log");
        SyncClient client(server.Port());
        client.Send(login);
        const json::Json accepted = client.Read();
        ASSERT_EQ(accepted.at("err"), "");
        uid = accepted.at("data").at("uid");
        EXPECT_EQ(accepted.at("data").at("login_cnt"), 1);
        client.Send({{"type", "C2S_update_credit"}, {"data", {{"change", 50}}}});
        EXPECT_EQ(client.Read().at("data").at("credit"), 50);
        client.Send({{"type", "C2S_update_spec_coin"}, {"data", {{"change", 2.5}}}});
        // 2.5 has an exact binary form, so comparing for equality holds even after the value has
        // been stored and read back.
        EXPECT_EQ(client.Read().at("data").at("spec_coin"), 2.5);
        client.Send({{"type", "C2S_preferences"}, {"data", {{"highScore", 77}}}});
        // The upload has no reply of its own, so the heartbeat's reply is what tells the test that
        // it may kill the server.
        client.Send({{"type", "C2S_heartbeat"}, {"data", json::Json::object()}});
        ASSERT_EQ(client.Read().at("type"), "S2C_heartbeat");
        // Killed right after the last reply: no clean stop writes anything more.
        server.Kill();
    }
    ServerProgram again(dir.path());
    ASSERT_NE(again.Port(), 0) << FileText(dir.path() / "game_server.log");
    SyncClient client(again.Port());
    client.Send(login);
    const json::Json back = client.Read();
    ASSERT_EQ(back.at("err"), "");
    const json::Json& data = back.at("data");
    EXPECT_EQ(data.at("uid"), uid);
    EXPECT_EQ(data.at("login_cnt"), 2);
    EXPECT_EQ(data.at("basic").at("credit"), 50);
    // The update reply gave this balance as spec_coin; the login reply carries the same value
    // under basic.SPEC_COIN.PP.
    EXPECT_EQ(data.at("basic").at("SPEC_COIN").at("PP"), 2.5);
    EXPECT_EQ(data.at("preferences"), (json::Json{{"highScore", 77}}));
}

TEST(LocalServerAccounts, ASecondServerOnTheSameDatabaseStopsAtStartUntilTheFirstIsGone) {
    TempDir dir;
    const std::string file = (dir.path() / "pelorim.db").string();
    ServerProgram first(dir.path());
    ASSERT_NE(first.Port(), 0) << first.Log();
    {
        ServerProgram second(dir.path());
        // The refused start must end by itself with exit code 1 and name the file, not wait for
        // the lock.
        EXPECT_EQ(second.ExitCode(), 1) << second.Log();
        EXPECT_NE(second.Log().find(file + " is held by another server"), std::string::npos)
            << second.Log();
    }
    // The same in one process: the lock is the file's, not the process's.
    EXPECT_THROW(server::AccountBook{file}, server::DatabaseError);
    SyncClient client(first.Port());
    client.Send({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-1"}}}}}});
    EXPECT_EQ(client.Read().at("err"), "") << "the first server serves on";
    // A killed server holds nothing.
    first.Kill();
    // Starts with no clean-up in between: the lock ends with the process that held it, so a kill
    // cannot block the next start.
    ServerProgram again(dir.path());
    EXPECT_NE(again.Port(), 0) << again.Log();
}

// Two servers on one file, each writing whole rows from its own memory, would lose updates; a
// hard link would also give each its own WAL.
TEST(LocalServerAccounts, ASecondServerOnAnotherNameOfTheDatabaseStopsAtStart) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    const auto other = dir.path() / "other";
    std::filesystem::create_directories(other);
    ServerProgram first(dir.path());
    ASSERT_NE(first.Port(), 0) << first.Log();
    // A lock file beside the database, as an earlier version kept, counts for nothing.
    std::ofstream(file.string() + ".lock") << "";
    // Removing the lock file must not free the database either: the starts below are still
    // refused.
    std::filesystem::remove(file.string() + ".lock");
    std::filesystem::create_symlink(file, other / "symbolic.db");
    std::filesystem::create_hard_link(file, other / "hard.db");
    for (const char* name : {"symbolic.db", "hard.db"}) {
        SCOPED_TRACE(name);
        const std::string link = (other / name).string();
        // Runs in its own directory, with its own log, and gets the database by the linked path as
        // an argument.
        ServerProgram second(other, {link});
        EXPECT_EQ(second.ExitCode(), 1) << second.Log();
        // The message begins with the name the server was given, so whoever started it recognises
        // the path.
        EXPECT_NE(second.Log().find(link + " is held by another server"), std::string::npos)
            << second.Log();
    }
    // Read after both starts, so the log must still hold the message of the first of them.
    EXPECT_NE(FileText(other / "game_server.log").find("(the file " + file.string() + ")"),
              std::string::npos)
        << "the symbolic link's message names the file it leads to";
    SyncClient client(first.Port());
    client.Send({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-1"}}}}}});
    EXPECT_EQ(client.Read().at("err"), "") << "the first server serves on";
}

// SQLite names the write-ahead log after the name it opens: a server by one name would not see
// the commits a killed server left in the log of the other name, and a later start by that name
// would replay them over newer writes.
TEST(LocalServerAccounts, ADatabaseWithASecondHardLinkStopsTheServerAtStartNamingIt) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    const auto other = dir.path() / "other";
    std::filesystem::create_directories(other);
    // The temporary book is gone at the end of the statement, which closes the database and
    // releases the lock before the servers below try it.
    server::AccountBook(file).LogIn({{"crypt_info", {{"aid", "dev-1"}}}});
    std::filesystem::create_hard_link(file, other / "hard.db");
    // The link count belongs to the file and not to a name, so the original path is refused just
    // like the added one.
    for (const auto& name : {file, other / "hard.db"}) {
        SCOPED_TRACE(name);
        ServerProgram server(other, {name.string()});
        EXPECT_EQ(server.ExitCode(), 1) << server.Log();
        EXPECT_NE(server.Log().find(name.string() + " has 2 hard links"), std::string::npos)
            << server.Log();
        // SQLite removes the write-ahead log when the last connection closes cleanly, so the login
        // above left none. One found here would come from the refused server.
        EXPECT_FALSE(std::filesystem::exists(name.string() + "-wal")) << "nothing was opened";
    }
    // The braces matter: with parentheses the statement would declare a variable called file
    // instead of opening the database.
    EXPECT_THROW(server::AccountBook{file}, server::DatabaseError);
    std::filesystem::remove(other / "hard.db");
    ServerProgram server(dir.path());
    ASSERT_NE(server.Port(), 0) << server.Log();
    SyncClient client(server.Port());
    client.Send({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-1"}}}}}});
    // The login made before the link was added counts as the first, and none of the refused starts
    // changed it.
    EXPECT_EQ(client.Read().at("data").at("login_cnt"), 2) << "one name again: served as it was";
}

TEST(LocalServerAccounts, ADatabaseOpenedReadOnlyOrWithoutWalStopsTheServerAtStart) {
    TempDir dir;
    const auto file = dir.path() / "pelorim.db";
    server::AccountBook(file).LogIn({{"crypt_info", {{"aid", "dev-1"}}}});
    // Writable by nobody: as root, the program runs as "nobody", which may still take the lock.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    struct Case {
        ServerProgram::Options options;
        std::string message;
    };
    // SQLite falls back to reading when a file is write-protected, so opening it succeeds and the
    // mode must be checked separately. An in-memory database has no file for a write-ahead log and
    // cannot switch to that mode.
    for (const Case& c :
         std::vector<Case>{{{file.string(), false, true}, file.string() + " opens read-only"},
                           {{":memory:", true, false}, ":memory: cannot be kept in WAL mode"}}) {
        ServerProgram server(dir.path(), c.options);
        EXPECT_EQ(server.ExitCode(), 1) << server.Log();
        EXPECT_NE(server.Log().find(c.message), std::string::npos) << server.Log();
    }
}

}  // namespace
}  // namespace pelorim::test
