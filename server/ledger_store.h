// The local game server's durable store: one SQLite database (WAL, synchronous=FULL) that holds
// the account book and every script's ledger, each in tables of its own.
//
// Group commit: a change is made in the owner's memory at once and handed here as a write (the
// statements that put it in the database) with a ticket. One writer thread owns the connection;
// it takes everything queued, runs it in one transaction and commits, so that the changes that
// arrive while a commit is in flight share the next one. Only then does it complete the changes'
// waiters (the replies that acknowledge them). synchronous=FULL makes each commit sync the WAL
// before COMMIT returns, so "committed" means on disk, also through a power cut; NORMAL would
// leave the last commits to the next checkpoint.
//
// One request is one entry: while an `Entry` scope is open on a thread, every change that thread
// queues joins the same entry under one ticket, and the writer takes no entry (nor any behind it)
// before its scope closed, so a request's writes are committed together or not at all.
//
// A commit that fails (a full disk) is logged, rolled back and reported to each of its changes'
// waiters as not saved; each change's undo then runs on the writer's thread, so that its owner
// reloads what the database holds for the keys it changed. The changes queued before those undos
// ended may have been made on top of the memory they took back, so they are not run either: they
// are failed and undone the same way, in a round of their own, and so on until a round's undos
// end with nothing more queued. Owners queue a change under the same lock as they make it, and an
// undo takes that lock, so then memory is what the database holds. What was committed before
// stays. An undo that cannot reread the database stops the process (memory would keep a change
// the database has not). An entry whose scope is left by an exception is not committed: it is
// failed and undone like a failed commit.
// Connections' threads never wait on a commit: they take their owner's short lock and the
// queue's, and what they read of the database (an account that logs in) they read on the
// store's reader, beside the writer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/game_server.h"
#include "server/sqlite_db.h"

namespace pelorim::server {

class LedgerStore {
  public:
    using Ticket = uint64_t;
    // Runs inside the writer's transaction; a DatabaseError fails the whole commit.
    using Write = std::function<void(Database&)>;
    // Runs on the writer's thread after a failed commit was rolled back.
    using Undo = std::function<void(Database&)>;
    using Outcome = std::function<void(bool saved)>;

    // Opens the database at `file`, making it when absent. Throws DatabaseError, naming the file,
    // when it is not a database or fails its integrity check; nothing is written over it then.
    explicit LedgerStore(std::filesystem::path file);
    // Commits what is queued, then stops the writer.
    ~LedgerStore();
    LedgerStore(const LedgerStore&) = delete;
    LedgerStore& operator=(const LedgerStore&) = delete;

    const std::filesystem::path& File() const { return file_; }

    // Runs `work` on the connection between commits: the owners' table set-up and loading.
    void WithDatabase(const std::function<void(Database&)>& work);

    // A second connection to the same file, for reading what was committed while the writer
    // goes on: in WAL mode a reader never waits for a commit in flight. It sees every change
    // committed before its statement began, none still queued.
    class Reader {
      public:
        explicit Reader(const std::filesystem::path& file);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        Statement& Prepare(const std::string& sql);

      private:
        sqlite3* db_ = nullptr;
        std::map<std::string, std::unique_ptr<Statement>> statements_;
    };
    // Runs `work` on the reader, one caller at a time. A DatabaseError goes to the caller.
    void Read(const std::function<void(Reader&)>& work);

    // Queues a change; its ticket orders it after every change queued before. Inside an open
    // Entry of this store on the calling thread, the change joins that entry and its ticket.
    Ticket Enqueue(Write write, Undo undo = {});

    // Gathers the changes the calling thread queues on `store` while it lives into one entry
    // (see above). A nested scope joins the outer one. The thread must not wait for the entry's
    // commit while the scope is open. A null store makes it a no-op.
    class Entry {
      public:
        explicit Entry(const std::shared_ptr<LedgerStore>& store);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

      private:
        LedgerStore* store_ = nullptr;
        bool outer_ = false;
        int exceptions_ = 0;
    };
    // `handler` run inside one Entry of `store`.
    static Handler InOneEntry(std::shared_ptr<LedgerStore> store, Handler handler);

    // For tests: called on the writer's thread before each COMMIT (after the batch's writes),
    // with the batch's first and last ticket; it may block to hold the commit, and false makes
    // the commit fail as a full disk would. An empty gate lets every commit through.
    using CommitGate = std::function<bool(Ticket first, Ticket last)>;
    void SetCommitGate(CommitGate gate);
    // Calls `done` once the commit holding `ticket` was attempted (at once when it was), on the
    // writer's thread or the caller's, with no lock of the store held.
    void WhenDurable(Ticket ticket, Outcome done);
    bool WaitDurable(Ticket ticket);
    // Waits until every change queued so far was attempted.
    void Drain();
    // The actions of a reply that acknowledges a change: `then` once the change is committed,
    // `orElse` in their place when its commit failed.
    std::vector<ServerAction> Acknowledge(Ticket ticket, std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse) {
        return Acknowledge(ticket, ticket, std::move(then), std::move(orElse));
    }
    // The same for the changes `first` .. `last` (one request's), saved only when all were.
    std::vector<ServerAction> Acknowledge(Ticket first, Ticket last, std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse);
    // An Await of the commit holding `ticket`, none when it was attempted already; the actions
    // after it run either way.
    std::optional<ServerAction> AwaitDurable(Ticket ticket);
    // Whether the commit holding `ticket` was attempted / succeeded.
    bool Attempted(Ticket ticket) const;
    bool Saved(Ticket first, Ticket last) const;
    // Commits attempted (each one sync to disk).
    uint64_t CommitCount() const;

    // The text of the error replies to a change that could not be saved.
    static constexpr const char* kNotSaved = "not saved";
    // How many client-chosen keys (counter names, payouts, phone numbers, record fields) one
    // account may hold in a ledger, and the error that refuses one more.
    static constexpr size_t kMaxKeysPerAccount = 1000;
    static constexpr const char* kTooManyKeys = "too many entries";
    // How long a client-chosen text the ledgers keep may be, in bytes (device ids, counter names,
    // countries; payout e-mails), and how large one of an account's records may grow as stored
    // (its JSON text), so that no row can outgrow what the database takes and fail the commit
    // it shares with other players' changes. More is refused with kTooLong before anything is
    // changed or queued.
    static constexpr size_t kMaxNameBytes = 128;
    static constexpr size_t kMaxEmailBytes = 254;
    static constexpr size_t kMaxRecordBytes = 256 * 1024;
    static constexpr const char* kTooLong = "too long";
    // Changes queued and not yet attempted, above which a connection whose request has no reply
    // waits for its change's commit before its next message is read.
    static constexpr size_t kMaxBacklog = 4096;
    size_t Backlog() const;
    // The exit code of a server stopped by an undo that could not reread the database.
    static constexpr int kFailStopExit = 70;

  private:
    struct Queued {
        Ticket ticket;
        std::vector<Write> writes;
        std::vector<Undo> undos;
        bool open = false;     // an Entry scope still adds to it
        bool dropped = false;  // its scope was left by an exception
    };
    struct OpenEntry {
        LedgerStore* store = nullptr;
        Ticket ticket = 0;  // 0 until its first change
        bool dropped = false;
    };
    static thread_local OpenEntry openEntry_;
    void Seal(Ticket ticket, bool dropped);
    void Prune();  // mutex_ held
    bool FrontReady() const { return !queue_.empty() && !queue_.front().open; }
    void WriterLoop();
    bool SavedLocked(Ticket first, Ticket last) const;

    std::filesystem::path file_;
    std::mutex dbMutex_;  // the connection: the writer's batch, or set-up
    Database db_;
    std::mutex readMutex_;
    std::unique_ptr<Reader> reader_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    Ticket next_ = 0;
    // The last ticket queued when the undos of a failed commit (or of a round behind one) ended:
    // the changes up to it are failed and undone (see above).
    Ticket doomedUpTo_ = 0;
    CommitGate gate_;
    Ticket attempted_ = 0;
    // Ranges of tickets whose commit failed, merged where they touch, kept for the tickets of the
    // last kFailedHorizon; an older ticket counts as not saved.
    static constexpr Ticket kFailedHorizon = Ticket{1} << 20;
    std::vector<std::pair<Ticket, Ticket>> failed_;
    Ticket forgottenBelow_ = 0;
    uint64_t commits_ = 0;
    std::vector<std::pair<Ticket, Outcome>> waiting_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace pelorim::server
