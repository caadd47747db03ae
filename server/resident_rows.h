// A ledger's rows of the accounts in use, as its owner keeps them in memory. An account's rows are
// read from the database (on the store's reader, never waiting for a commit) when the account is
// first used after its login, and dropped once the account book dropped the account and every
// change of those rows queued was attempted: memory then holds nothing the database does not, and
// a failed commit's undo found the rows still there. So what a ledger holds is bounded by the
// accounts the book holds, however many keys each account's clients chose. Without a store (a
// server kept in memory only) every row stays.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "server/ledger_store.h"
#include "server/login_script.h"

namespace pelorim::server {

template <class Rows>
class ResidentRows {
  public:
    using Ticket = LedgerStore::Ticket;
    // An account's rows as the database has them; called with no lock held.
    using Read = std::function<Rows(const std::string& uid)>;

    // `mutex` is the owner's lock: every call below but Settle is made with it held.
    ResidentRows(std::shared_ptr<AccountBook> book, std::mutex& mutex, Read read)
        : book_(std::move(book)), mutex_(mutex), read_(std::move(read)) {
        if (book_) store_ = book_->Store();
        if (store_)
            listener_ = book_->AddLeaveListener([this](const std::string& uid) {
                std::lock_guard lock(mutex_);
                Leaving(uid);
            });
    }
    ~ResidentRows() {
        if (listener_) book_->RemoveLeaveListener(*listener_);
    }
    ResidentRows(const ResidentRows&) = delete;
    ResidentRows& operator=(const ResidentRows&) = delete;

    // The rows in memory, or null.
    Rows* Find(const std::string& uid) {
        auto it = accounts_.find(uid);
        return it == accounts_.end() ? nullptr : &it->second.rows;
    }

    // The account's rows, read from the database when memory holds none; `lock` (of the owner's
    // mutex) is released during the read. The reference holds until the lock is released; the
    // caller then calls Settle.
    Rows& Use(std::unique_lock<std::mutex>& lock, const std::string& uid) {
        Sweep();
        for (;;) {
            if (auto it = accounts_.find(uid); it != accounts_.end()) return it->second.rows;
            // Not in memory: no change of its rows is queued, so the database holds them.
            const uint64_t drops = Drops(uid);
            lock.unlock();
            Rows stored = store_ ? read_(uid) : Rows{};
            lock.lock();
            if (auto it = accounts_.find(uid); it != accounts_.end()) return it->second.rows;
            // Read, changed and dropped by another connection while this one read: read again.
            if (Drops(uid) != drops) continue;
            return accounts_[uid].rows = std::move(stored);
        }
    }
    // Hands `each` the account's rows as memory holds them, else as the database does, without
    // keeping them.
    template <class Each>
    void Peek(std::unique_lock<std::mutex>& lock, const std::string& uid, Each&& each) {
        if (Rows* rows = Find(uid)) return each(*rows);
        lock.unlock();
        const Rows stored = store_ ? read_(uid) : Rows{};
        lock.lock();
        each(stored);
    }
    // A change of the account's rows was queued under `ticket`.
    void Changed(const std::string& uid, Ticket ticket) {
        if (auto it = accounts_.find(uid); it != accounts_.end())
            it->second.last = std::max(it->second.last, ticket);
    }
    // After a Use, with the owner's lock released: an account the book dropped while its rows
    // were read is dropped here too (the book tells of the drops after).
    void Settle(const std::string& uid) {
        if (!store_ || book_->IsResident(uid)) return;
        std::lock_guard lock(mutex_);
        Leaving(uid);
    }

    // The accounts in memory, and what `size` counts of their rows.
    size_t Accounts() {
        Sweep();
        return accounts_.size();
    }
    size_t Count(const std::function<size_t(const Rows&)>& size) {
        Sweep();
        size_t total = 0;
        for (const auto& [uid, account] : accounts_) total += size(account.rows);
        return total;
    }

  private:
    struct Account {
        Rows rows;
        Ticket last = 0;  // its last change queued
    };

    void Leaving(const std::string& uid) {
        if (accounts_.count(uid)) leaving_.insert(uid);
        Sweep();
    }
    // Drops the accounts the book dropped whose changes were attempted. One that logged in again
    // meanwhile is dropped all the same: its rows are what the database has, read again at its
    // next use.
    void Sweep() {
        if (!store_) return;
        for (auto it = leaving_.begin(); it != leaving_.end();) {
            auto account = accounts_.find(*it);
            if (account != accounts_.end() && account->second.last != 0 &&
                !store_->Attempted(account->second.last)) {
                ++it;
                continue;
            }
            if (account != accounts_.end()) {
                ++Drops(*it);
                accounts_.erase(account);
            }
            it = leaving_.erase(it);
        }
    }
    uint64_t& Drops(const std::string& uid) {
        return drops_[std::hash<std::string>()(uid) % drops_.size()];
    }

    std::shared_ptr<AccountBook> book_;
    std::shared_ptr<LedgerStore> store_;
    std::mutex& mutex_;
    Read read_;
    std::optional<int> listener_;
    std::unordered_map<std::string, Account> accounts_;
    std::unordered_set<std::string> leaving_;
    // Accounts dropped so far, by a hash of their uid.
    std::array<uint64_t, 64> drops_{};
};

}  // namespace pelorim::server
