#include "server/ledger_store.h"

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
    writer_ = std::thread([this] { WriterLoop(); });
}

LedgerStore::~LedgerStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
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

LedgerStore::Entry::Entry(const std::shared_ptr<LedgerStore>& store) {
    if (!store) return;
    store_ = store.get();
    if (openEntry_.store == store_) return;  // nested: the outer scope seals
    outer_ = true;
    openEntry_ = {store_, 0};
}

LedgerStore::Entry::~Entry() {
    if (!outer_) return;
    const Ticket ticket = openEntry_.ticket;
    openEntry_ = {};
    if (ticket != 0) store_->Seal(ticket);
}

void LedgerStore::Seal(Ticket ticket) {
    std::lock_guard lock(mutex_);
    for (Queued& change : queue_)
        if (change.ticket == ticket) change.open = false;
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
        // Everything queued behind a failed commit was failed and undone: memory is what the
        // database holds again.
        if (queue_.empty()) recovering_ = false;
        wake_.wait(lock, [this] { return FrontReady() || (stopping_ && queue_.empty()); });
        if (queue_.empty()) return;  // stopping, and everything is committed
        std::vector<Queued> batch;
        while (FrontReady()) {
            batch.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        const bool behindFailure = recovering_;
        lock.unlock();
        const Ticket first = batch.front().ticket, last = batch.back().ticket;
        bool saved = !behindFailure;
        {
            std::lock_guard db(dbMutex_);
            if (behindFailure) {
                std::cerr << "game_server: " << batch.size()
                          << " changes queued behind a failed commit not saved in "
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
                        } catch (const DatabaseError& e) {
                            std::cerr << "game_server: cannot reread " << file_.string() << ": "
                                      << e.what() << std::endl;
                        }
                    }
        }
        lock.lock();
        attempted_ = last;
        if (!saved) {
            failed_.emplace_back(first, last);
            recovering_ = true;
        }
        if (!behindFailure) ++commits_;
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

bool LedgerStore::SavedLocked(Ticket first, Ticket last) const {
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
