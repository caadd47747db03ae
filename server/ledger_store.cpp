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

LedgerStore::Ticket LedgerStore::Enqueue(Write write, Undo undo) {
    std::lock_guard lock(mutex_);
    const Ticket ticket = ++next_;
    queue_.push_back({ticket, std::move(write), std::move(undo)});
    if (queue_.size() == 1) wake_.notify_one();
    return ticket;
}

void LedgerStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is committed
        std::vector<Queued> batch;
        batch.swap(queue_);
        lock.unlock();
        bool saved = true;
        {
            std::lock_guard db(dbMutex_);
            try {
                Transaction transaction(db_);
                for (Queued& change : batch) change.write(db_);
                transaction.Commit();
            } catch (const DatabaseError& e) {
                saved = false;
                std::cerr << "game_server: " << batch.size() << " changes not saved in "
                          << file_.string() << ": " << e.what() << std::endl;
            }
            if (!saved)
                for (Queued& change : batch) {
                    if (!change.undo) continue;
                    try {
                        change.undo(db_);
                    } catch (const DatabaseError& e) {
                        std::cerr << "game_server: cannot reread " << file_.string() << ": "
                                  << e.what() << std::endl;
                    }
                }
        }
        lock.lock();
        const Ticket first = batch.front().ticket, last = batch.back().ticket;
        attempted_ = last;
        if (!saved) failed_.emplace_back(first, last);
        ++commits_;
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

uint64_t LedgerStore::CommitCount() const {
    std::lock_guard lock(mutex_);
    return commits_;
}

}  // namespace pelorim::server
