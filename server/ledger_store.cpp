#include "server/ledger_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <future>
#include <iostream>

namespace pelorim::server {

namespace {

// Opens the database and checks it before anything is written to it.
Database& CheckedDatabase(Database& db) {
    try {
        const std::string check = db.QueryText("PRAGMA integrity_check");
        if (check != "ok")
            throw DatabaseError(db.File().string() + " fails its integrity check: " + check, 11);
        // A mode that cannot be had is answered with the mode kept, not an error.
        if (const std::string mode = db.QueryText("PRAGMA journal_mode=WAL"); mode != "wal")
            throw DatabaseError(
                db.File().string() + " cannot be kept in WAL mode (it stays in " + mode + ")", 1);
        db.Exec("PRAGMA synchronous=FULL");
        db.Exec("PRAGMA foreign_keys=OFF");
    } catch (const DatabaseError& e) {
        const std::string what = e.what();
        if (what.find(db.File().string()) != std::string::npos) throw;
        throw DatabaseError(db.File().string() + " is not a usable database: " + what, e.Code());
    }
    return db;
}

}  // namespace

LedgerStore::LedgerStore(std::filesystem::path file) : file_(std::move(file)), db_(file_) {
    CheckedDatabase(db_);
    // Opened once the file is checked and in WAL mode; the writer's connection holds the file's
    // lock, which this one does not take.
    reader_ = std::make_unique<Reader>(file_);
    writer_ = std::thread([this] { WriterLoop(); });
}

LedgerStore::Reader::Reader(const std::filesystem::path& file) {
    const int rc = sqlite3_open_v2(
        file.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        throw DatabaseError("cannot open " + file.string() + " for reading: " + message, rc & 0xff);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, Database::kBusyTimeoutMs);
}

LedgerStore::Reader::~Reader() {
    statements_.clear();
    sqlite3_close(db_);
}

Statement& LedgerStore::Reader::Prepare(const std::string& sql) {
    auto& statement = statements_[sql];
    if (!statement) statement = std::make_unique<Statement>(db_, sql);
    return *statement;
}

void LedgerStore::Read(const std::function<void(Reader&)>& work) {
    std::lock_guard lock(readMutex_);
    work(*reader_);
}

LedgerStore::~LedgerStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    // Closed before the writer's connection, which checkpoints the WAL as the last one.
    reader_.reset();
}

void LedgerStore::WithDatabase(const std::function<void(Database&)>& work) {
    std::lock_guard lock(dbMutex_);
    work(db_);
}

thread_local LedgerStore::OpenEntry LedgerStore::openEntry_;

LedgerStore::Ticket LedgerStore::Enqueue(Write write, Undo undo) {
    std::lock_guard lock(mutex_);
    OpenEntry& entry = openEntry_;
    if (entry.store == this && entry.ticket != 0) {
        // The open entry is still queued: the writer takes no open entry.
        for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
            if (it->ticket == entry.ticket) {
                it->writes.push_back(std::move(write));
                if (undo) it->undos.push_back(std::move(undo));
                return entry.ticket;
            }
    }
    const Ticket ticket = ++next_;
    Queued change{ticket, {}, {}, entry.store == this};
    change.writes.push_back(std::move(write));
    if (undo) change.undos.push_back(std::move(undo));
    queue_.push_back(std::move(change));
    if (entry.store == this) entry.ticket = ticket;
    if (FrontReady()) wake_.notify_one();
    return ticket;
}

LedgerStore::Entry::Entry(const std::shared_ptr<LedgerStore>& store)
    : exceptions_(std::uncaught_exceptions()) {
    if (!store) return;
    store_ = store.get();
    if (openEntry_.store == store_) return;  // nested: the outer scope seals
    outer_ = true;
    openEntry_ = {store_, 0, false};
}

LedgerStore::Entry::~Entry() {
    if (!store_) return;
    // Left by an exception: what the request queued is partial work, and its client is told
    // "bad request", so none of it is committed.
    if (std::uncaught_exceptions() > exceptions_) openEntry_.dropped = true;
    if (!outer_) return;
    const OpenEntry entry = openEntry_;
    openEntry_ = {};
    if (entry.ticket != 0) store_->Seal(entry.ticket, entry.dropped);
}

void LedgerStore::Seal(Ticket ticket, bool dropped) {
    std::lock_guard lock(mutex_);
    for (Queued& change : queue_)
        if (change.ticket == ticket) {
            change.open = false;
            change.dropped = dropped;
        }
    if (FrontReady()) wake_.notify_one();
}

Handler LedgerStore::InOneEntry(std::shared_ptr<LedgerStore> store, Handler handler) {
    if (!store) return handler;
    return [store = std::move(store), handler = std::move(handler)](const ReceivedMessage& m) {
        Entry entry(store);
        return handler(m);
    };
}

void LedgerStore::SetCommitGate(CommitGate gate) {
    std::lock_guard db(dbMutex_);
    gate_ = std::move(gate);
}

void LedgerStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return FrontReady() || (stopping_ && queue_.empty()); });
        if (queue_.empty()) return;  // stopping, and everything is committed
        // One batch is either all behind a failure, or all after it: what was queued up to
        // `doomedUpTo_` was made on top of memory a failed commit took back. A dropped entry goes
        // alone, as a commit that failed.
        std::vector<Queued> batch;
        const bool behindFailure = queue_.front().ticket <= doomedUpTo_;
        const bool dropped = !behindFailure && queue_.front().dropped;
        while (FrontReady() && (queue_.front().ticket <= doomedUpTo_) == behindFailure &&
               (batch.empty() || (!dropped && !queue_.front().dropped))) {
            batch.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        lock.unlock();
        const Ticket first = batch.front().ticket, last = batch.back().ticket;
        bool saved = !behindFailure && !dropped;
        {
            std::lock_guard db(dbMutex_);
            if (behindFailure) {
                std::cerr << "game_server: " << batch.size()
                          << " changes queued behind a failed commit not saved in "
                          << file_.string() << std::endl;
            } else if (dropped) {
                std::cerr << "game_server: a request that failed after it made changes: "
                          << batch.front().writes.size() << " changes not saved in "
                          << file_.string() << std::endl;
            } else {
                try {
                    Transaction transaction(db_);
                    for (Queued& change : batch)
                        for (Write& write : change.writes) write(db_);
                    if (gate_ && !gate_(first, last))
                        throw DatabaseError("commit refused: database or disk is full", 13);
                    transaction.Commit();
                } catch (const DatabaseError& e) {
                    saved = false;
                    std::cerr << "game_server: " << batch.size() << " changes not saved in "
                              << file_.string() << ": " << e.what() << std::endl;
                }
            }
            if (!saved)
                for (Queued& change : batch)
                    for (Undo& undo : change.undos) {
                        try {
                            undo(db_);
                        } catch (const std::exception& e) {
                            // Memory would keep a change the database does not have, and the
                            // next write of its key would store it: stop here, as for a
                            // database that fails its check.
                            std::cerr << "game_server: cannot reread " << file_.string() << ": "
                                      << e.what() << "; stopping" << std::endl;
                            std::_Exit(kFailStopExit);
                        }
                    }
        }
        lock.lock();
        attempted_ = last;
        if (!saved) {
            // Merged with the range before it when they touch, so that a run of failures is one.
            if (!failed_.empty() && failed_.back().second + 1 == first)
                failed_.back().second = last;
            else
                failed_.emplace_back(first, last);
            // Every change queued until now may have been made on memory these undos just took
            // back; those queued from here on see memory as the database holds it, unless they
            // build on one of those, which the next round takes back in turn. Recovery ends with
            // the first round that finds nothing more queued.
            doomedUpTo_ = next_;
            Prune();
        }
        if (!behindFailure && !dropped) ++commits_;
        std::vector<Outcome> done;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (it->first <= last) {
                done.push_back(std::move(it->second));
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
        // No lock is held while a waiter runs: it may post to a connection or queue a change.
        lock.unlock();
        batch.clear();
        for (Outcome& outcome : done) outcome(saved);
        lock.lock();
    }
}

void LedgerStore::Prune() {
    // A ticket is asked about while its request is answered; one this far behind is asked about
    // no more.
    const Ticket horizon = attempted_ > kFailedHorizon ? attempted_ - kFailedHorizon : 0;
    while (!failed_.empty() && failed_.front().second < horizon) failed_.erase(failed_.begin());
    forgottenBelow_ = std::max(forgottenBelow_, horizon);
}

bool LedgerStore::SavedLocked(Ticket first, Ticket last) const {
    // Forgotten: not known to be saved.
    if (first < forgottenBelow_) return false;
    for (const auto& [from, to] : failed_)
        if (first <= to && last >= from) return false;
    return last <= attempted_;
}

void LedgerStore::WhenDurable(Ticket ticket, Outcome done) {
    bool saved = true;
    {
        std::lock_guard lock(mutex_);
        if (ticket > attempted_) {
            waiting_.emplace_back(ticket, std::move(done));
            return;
        }
        saved = SavedLocked(ticket, ticket);
    }
    done(saved);
}

bool LedgerStore::WaitDurable(Ticket ticket) {
    std::promise<bool> saved;
    std::future<bool> result = saved.get_future();
    WhenDurable(ticket, [&saved](bool ok) { saved.set_value(ok); });
    return result.get();
}

void LedgerStore::Drain() {
    Ticket last = 0;
    {
        std::lock_guard lock(mutex_);
        last = next_;
        if (last <= attempted_) return;
    }
    (void)WaitDurable(last);
}

std::vector<ServerAction> LedgerStore::Acknowledge(Ticket first, Ticket last,
                                                   std::vector<ServerAction> then,
                                                   std::vector<ServerAction> orElse) {
    {
        std::lock_guard lock(mutex_);
        if (last <= attempted_) return SavedLocked(first, last) ? then : orElse;
    }
    std::vector<ServerAction> actions{ServerAction::AwaitOutcome(
        [this, first, last](std::function<void(bool)> resume) {
            WhenDurable(last, [this, first, last, resume = std::move(resume)](bool) {
                resume(Saved(first, last));
            });
        },
        std::move(orElse))};
    for (ServerAction& action : then) actions.push_back(std::move(action));
    return actions;
}

std::optional<ServerAction> LedgerStore::AwaitDurable(Ticket ticket) {
    if (Attempted(ticket)) return std::nullopt;
    return ServerAction::Await([this, ticket](std::function<void()> resume) {
        WhenDurable(ticket, [resume = std::move(resume)](bool) { resume(); });
    });
}

bool LedgerStore::Attempted(Ticket ticket) const {
    std::lock_guard lock(mutex_);
    return ticket <= attempted_;
}

bool LedgerStore::Saved(Ticket first, Ticket last) const {
    std::lock_guard lock(mutex_);
    return SavedLocked(first, last);
}

size_t LedgerStore::Backlog() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(next_ - attempted_);
}

uint64_t LedgerStore::CommitCount() const {
    std::lock_guard lock(mutex_);
    return commits_;
}

}  // namespace pelorim::server
