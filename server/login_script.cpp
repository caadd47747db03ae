/*
 * Keeps player accounts, the device ids bound to them, their named JSON records and the
 * connections logged in to them, and builds the handlers that answer logins, heartbeats and record
 * uploads. A change is made in memory under `mutex_` and queued on the ledger store in the same
 * locked stretch; the ticket it returns decides when a reply may acknowledge it. With a store, an
 * account is in memory while a connection or a pending commit needs it, and is read back from the
 * database at its next login. Logins run one at a time under `loginMutex_`, which is taken before
 * `mutex_`; `mutex_` is released around reads on the reader. If a commit fails, the queued undo
 * rereads the rows concerned and puts memory back to them. Without a database path there is no
 * store, tickets are 0 and the accounts live in memory alone.
 */
#include "server/login_script.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "server/game_server_request.h"
#include "server/request_fields.h"

namespace pelorim::server {

// The connection cap's worst case, as GameServer states it, within its budget.
static_assert(size_t(GameServer::kDefaultMaxConnections) *
                  (2 * GameServer::kMaxFrameBytes + GameServer::kMaxUnsentBytes +
                   GameServer::kMaxFrameBytes +
                   GameServer::kParsedBytesPerTextByte * GameServer::kMaxFrameBytes +
                   3 * LedgerStore::kMaxRecordBytes + GameServer::kLedgerRowBytesPerAccount) <=
              GameServer::kMemoryBudget);

namespace {

// The ids a login's device is known by, each a key of the devices table.
std::vector<std::string> DeviceKeys(const json::Json& crypt) {
    // Each id carries its kind as a prefix, so an aid and an idfa that both read "x" give two
    // keys, "aid:x" and "idfa:x". Empty or absent ids give none. The order aid, umid, idfa
    // matters: BeginLogIn prefers the owner of the earliest key.
    std::vector<std::string> keys;
    for (const char* key : {"aid", "umid", "idfa"})
        if (std::string id = Field::Text(crypt, key); !id.empty())
            if (std::string device = key + (":" + id);
                std::find(keys.begin(), keys.end(), device) == keys.end())
                keys.push_back(std::move(device));
    return keys;
}

using Field::Text;

// `make` runs for each message, so a reply that holds the time reads the clock when it is asked
// for, not when the handler is built.
Handler Send(std::function<json::Json(const ReceivedMessage&)> make) {
    return [make = std::move(make)](const ReceivedMessage& m) {
        return std::vector{ServerAction::Send(make(m).dump())};
    };
}

// A stored record read back (by the request's linear parse); null when it is no JSON.
json::Json ReadBack(const std::string& text) {
    // A discarded value is turned into null here, so callers need no more than a type test before
    // they use the record.
    json::Json value = ParseStored(text);
    return value.is_discarded() ? json::Json() : value;
}

}  // namespace

// An empty `database` leaves `store_` null, and every method that would reach the store tests for
// that. An empty `legacy` means the default file name in the database's own directory.
AccountBook::AccountBook(std::filesystem::path database, std::filesystem::path legacy) {
    if (database.empty()) return;
    if (legacy.empty()) legacy = database.parent_path() / kLegacyFile;
    store_ = std::make_shared<LedgerStore>(database);
    store_->WithDatabase([&](Database& db) {
        // The primary keys carry the rules the upserts below rely on: one row for an account, one
        // owner for a device id, one row for each record name of an account. The index on `uid`
        // serves StoredAccount's count of an account's devices, which the device key cannot.
        db.Exec(
            "CREATE TABLE IF NOT EXISTS accounts (uid TEXT PRIMARY KEY, login_count INTEGER NOT "
            "NULL) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS devices (device TEXT PRIMARY KEY, uid TEXT NOT NULL) "
            "WITHOUT ROWID;"
            "CREATE INDEX IF NOT EXISTS devices_by_uid ON devices (uid);"
            "CREATE TABLE IF NOT EXISTS records (uid TEXT NOT NULL, name TEXT NOT NULL, data "
            "TEXT NOT NULL, PRIMARY KEY (uid, name)) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL) "
            "WITHOUT ROWID;");
        // A database named like the legacy book is no book to import.
        std::error_code ec;
        if (std::filesystem::is_regular_file(legacy, ec) &&
            !std::filesystem::equivalent(legacy, database, ec))
            Import(db, legacy);
        // Must follow Import: the count and the next account number have to include the accounts
        // it brought in.
        Load(db);
    });
}

// Drain waits until the queued changes were attempted, while the members that an undo would touch
// still exist.
AccountBook::~AccountBook() {
    // The undo of a change queued by this book refers to it.
    if (store_) store_->Drain();
}

// Copies the earlier JSON book into the tables once. The order is parse, look for the marker,
// insert the rows with the marker, commit, rename; a stop at any point leaves either the file
// still to be imported or a marker that keeps it from being imported twice.
void AccountBook::Import(Database& db, const std::filesystem::path& legacy) {
    json::Json doc;
    {
        std::ifstream in(legacy, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Read as the database's rows are: one key per account in its tables, in linear time.
        doc = ParseStored(text.str());
    }
    // Thrown before anything is written, and it leaves the constructor: a damaged book stops the
    // set-up rather than starting the server with no accounts.
    if (!doc.is_object())
        throw DatabaseError(legacy.string() + " is not an account book (not a JSON object)", 0);
    // The marker's presence is what counts, not its value. Reset ends the SELECT before the
    // inserts below begin.
    Statement& done = db.Prepare("SELECT value FROM settings WHERE key = 'imported'");
    const bool imported = done.Step();
    done.Reset();
    if (imported) {
        // Not read, not renamed over the copy of the book imported before: whoever put it there
        // decides what it is.
        std::cerr << "game_server: " << legacy.string()
                  << " left in place and not imported: " << store_->File().string()
                  << " imported an account book before" << std::endl;
        return;
    }
    {
        // Entries of an unexpected type are passed over one by one and the rest still go in. OR
        // IGNORE lets a row that is already in the database win over the book's.
        Transaction transaction(db);
        if (auto it = doc.find("logins"); it != doc.end() && it->is_object())
            for (auto& [uid, count] : it->items())
                if (count.is_number_integer())
                    db.Prepare("INSERT OR IGNORE INTO accounts (uid, login_count) VALUES (?, ?)")
                        .Bind(1, uid)
                        .Bind(2, count.get<int64_t>())
                        .Run();
        if (auto it = doc.find("devices"); it != doc.end() && it->is_object())
            for (auto& [device, uid] : it->items())
                if (uid.is_string())
                    db.Prepare("INSERT OR IGNORE INTO devices (device, uid) VALUES (?, ?)")
                        .Bind(1, device)
                        .Bind(2, uid.get<std::string>())
                        .Run();
        // Each record is stored as its JSON text, the same form BeginMergeRecord writes, so both
        // are read back by ReadBack.
        if (auto it = doc.find("records"); it != doc.end() && it->is_object())
            for (auto& [uid, records] : it->items())
                if (records.is_object())
                    for (auto& [name, record] : records.items())
                        if (record.is_object())
                            db.Prepare(
                                  "INSERT OR IGNORE INTO records (uid, name, data) VALUES (?, ?, "
                                  "?)")
                                .Bind(1, uid)
                                .Bind(2, name)
                                .Bind(3, record.dump())
                                .Run();
        // Committed together with the rows. If the process stops before the commit, the next start
        // imports again from nothing; if it stops after, the next start finds the marker and
        // leaves the file alone.
        db.Prepare("INSERT OR REPLACE INTO settings (key, value) VALUES ('imported', ?)")
            .Bind(1, legacy.string())
            .Run();
        transaction.Commit();
    }
    // Kept aside rather than deleted: the earlier version's book stays at hand.
    std::error_code ec;
    // A failed rename is logged and no more, since the marker already prevents a second import.
    std::filesystem::rename(legacy, legacy.string() + ".imported", ec);
    if (ec)
        std::cerr << "game_server: imported " << legacy.string()
                  << " but cannot rename it: " << ec.message() << std::endl;
    else
        std::cerr << "game_server: imported " << legacy.string() << " into "
                  << store_->File().string() << std::endl;
}

// The next number is the larger of the account count and the stored counter. With 3 accounts and
// next_uid "7" it is 7, so the next new uid is u100008; with no stored counter it is 3, which
// gives u100004.
void AccountBook::Load(Database& db) {
    // Only the count and the next number: an account is read when it logs in.
    std::lock_guard lock(mutex_);
    Statement& accounts = db.Prepare("SELECT COUNT(*) FROM accounts");
    if (accounts.Step()) count_ = size_t(accounts.Int(0));
    accounts.Reset();
    nextNumber_ = count_;
    Statement& counter = db.Prepare("SELECT value FROM settings WHERE key = 'next_uid'");
    if (counter.Step())
        nextNumber_ =
            std::max<uint64_t>(nextNumber_, std::strtoull(counter.Text(0).c_str(), nullptr, 10));
    counter.Reset();
}

// Sees committed bindings only, so a caller must look in `devices_` first: an id bound by a login
// still in the queue is found there and not here.
std::optional<std::string> AccountBook::StoredOwner(const std::string& device) const {
    std::optional<std::string> owner;
    if (!store_) return owner;
    store_->Read([&](LedgerStore::Reader& db) {
        Statement& known = db.Prepare("SELECT uid FROM devices WHERE device = ?");
        known.Bind(1, device);
        if (known.Step()) owner = known.Text(0);
        known.Reset();
    });
    return owner;
}

// `logins` stays empty when the uid has no accounts row, and that is how callers tell an unknown
// account from one with a count. Three separate statements give one consistent picture as long as
// the account is not in memory, because then no change of it is queued.
AccountBook::Stored AccountBook::StoredAccount(const std::string& uid) const {
    Stored stored;
    if (!store_) return stored;
    store_->Read([&](LedgerStore::Reader& db) {
        Statement& account = db.Prepare("SELECT login_count FROM accounts WHERE uid = ?");
        account.Bind(1, uid);
        if (account.Step()) stored.logins = int32_t(account.Int(0));
        account.Reset();
        Statement& devices = db.Prepare("SELECT COUNT(*) FROM devices WHERE uid = ?");
        devices.Bind(1, uid);
        if (devices.Step()) stored.devices = size_t(devices.Int(0));
        devices.Reset();
        Statement& records = db.Prepare("SELECT name, data FROM records WHERE uid = ?");
        records.Bind(1, uid);
        while (records.Step()) stored.records[records.Text(0)] = records.Text(1);
    });
    return stored;
}

// Like StoredOwner, it knows what was committed; Record calls it for accounts that are not in
// memory.
std::optional<std::string> AccountBook::StoredRecord(const std::string& uid,
                                                     const std::string& name) const {
    std::optional<std::string> text;
    if (!store_) return text;
    store_->Read([&](LedgerStore::Reader& db) {
        Statement& record = db.Prepare("SELECT data FROM records WHERE uid = ? AND name = ?");
        record.Bind(1, uid).Bind(2, name);
        if (record.Step()) text = record.Text(0);
        record.Reset();
    });
    return text;
}

// Needs `mutex_` held. When the account is already in memory, `stored` is ignored: memory may hold
// changes the database has not yet, and the older row must not replace them.
AccountBook::Account& AccountBook::Resident(const std::string& uid, Stored stored) {
    auto [it, made] = accounts_.try_emplace(uid);
    if (made) {
        it->second.stored = stored.logins.has_value();
        it->second.logins = stored.logins.value_or(0);
        it->second.devices = stored.devices;
        it->second.records = std::move(stored.records);
    }
    return it->second;
}

// Marks the account and removes nothing; Sweep decides later. A uid may be marked more than once,
// which Sweep tolerates. Without a store nothing is marked, because memory is then the only copy.
void AccountBook::Leave(const std::string& uid) const {
    if (store_) leaving_.push_back(uid);
}

// Needs `mutex_` held. It takes out marked accounts that no connection uses and whose last change
// was attempted. It runs at the start of a login, at the end of a session and before the memory
// figures are taken, so a marked account may linger until one of these.
void AccountBook::Sweep() const {
    if (!store_) return;
    for (auto it = leaving_.begin(); it != leaving_.end();) {
        auto account = accounts_.find(*it);
        // The account is gone already, through an earlier mark for the same uid, or a connection
        // has come back to it. The mark is dropped either way; the next Leave sets a new one.
        if (account == accounts_.end() || account->second.sessions > 0) {
            it = leaving_.erase(it);
            continue;
        }
        // The mark is kept while a change is pending. If the account were dropped now, its next
        // login would read the database before that change got there. A `last` of 0 means there is
        // nothing to wait for.
        if (account->second.last != 0 && !store_->Attempted(account->second.last)) {
            ++it;
            continue;
        }
        // Once the account's changes are in the database, StoredOwner can answer for these ids. An
        // id that meanwhile points to another account is left to that one.
        for (const std::string& device : account->second.bound)
            if (auto bound = devices_.find(device); bound != devices_.end() && bound->second == *it)
                devices_.erase(bound);
        accounts_.erase(account);
        // Listeners run under `mutex_` and after the account was erased. They are handed the uid
        // held in `leaving_`, so the mark has to be erased after them.
        for (const auto& [id, listener] : listeners_) listener(*it);
        it = leaving_.erase(it);
    }
}

// The blocking form of BeginLogIn, without a connection. A refused login has queued nothing, so
// there is no commit to wait for and its `saved` stays false.
AccountBook::Login AccountBook::LogIn(const json::Json& request) {
    Login login = BeginLogIn(request);
    if (login.err.empty()) login.saved = WaitDurable(login.ticket);
    return login;
}

// Finds or makes the account for a device, counts the login, binds the device's new ids and, when
// `session` is not 0, the connection. Memory is changed on return, but the login may be
// acknowledged only once the commit holding its ticket succeeded.
AccountBook::Login AccountBook::BeginLogIn(const json::Json& request, int session) {
    const json::Json crypt = Field::Object(request, "crypt_info");
    const std::string named = crypt.is_object() ? Text(crypt, "uid") : std::string();
    const std::vector<std::string> keys =
        crypt.is_object() ? DeviceKeys(crypt) : std::vector<std::string>();
    // The limit covers the key with its prefix: "aid:" takes 4 of the 128 bytes, so an aid of 124
    // bytes passes and one of 125 is refused. This comes before any lock or change.
    for (const std::string& device : keys)
        if (device.size() > LedgerStore::kMaxNameBytes) {
            Login refused;
            refused.saved = false;
            refused.err = LedgerStore::kTooLong;
            return refused;
        }
    // Held to the end, so that two logins with the same unbound id cannot both find it without an
    // owner and make an account each.
    std::lock_guard login(loginMutex_);
    // Where each id leads: an id bound while its account is in memory may not be committed
    // yet; any other the database knows as committed, since no change of it is queued.
    std::vector<std::optional<std::string>> owners(keys.size());
    {
        std::lock_guard lock(mutex_);
        Sweep();
        for (size_t i = 0; i < keys.size(); ++i)
            if (auto known = devices_.find(keys[i]); known != devices_.end())
                owners[i] = known->second;
    }
    // Read without `mutex_`, so that other calls on the book do not wait for the database.
    for (size_t i = 0; i < keys.size(); ++i)
        if (!owners[i]) owners[i] = StoredOwner(keys[i]);
    // The named uid only with one of the device's own ids bound to it: uids are no secret.
    std::string uid;
    // If the aid belongs to u100002 and the umid to u100005, a request naming u100005 gets
    // u100005. One naming u100009 matches no owner and falls through to the choice below.
    if (!named.empty())
        for (const auto& owner : owners)
            if (owner == named) uid = named;
    // The first id with an owner decides, in DeviceKeys' order; in the example above that is
    // u100002, through the aid.
    if (uid.empty())
        for (const auto& owner : owners)
            if (owner && uid.empty()) uid = *owner;
    // Has a value only when a new account is made, and then holds the number after the one taken:
    // with `nextNumber_` at 0 the uid is u100001 and the counter 1.
    std::optional<uint64_t> counter;
    Stored stored;
    if (uid.empty()) {
        // Numbers are never handed out twice, also when the login that took one was not saved;
        // one an imported account has is skipped.
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                uid = "u" + std::to_string(100001 + nextNumber_++);
                counter = nextNumber_;
                // Checked as well as the database, since an account in memory may not be committed
                // yet. The number is already used up, so the loop goes on with the next.
                if (accounts_.count(uid)) continue;
            }
            stored = StoredAccount(uid);
            if (!stored.logins) break;
        }
        // The new account starts blank, even if device or record rows exist under its uid without
        // an accounts row.
        stored = {};
    }
    const bool made = counter.has_value();
    std::unique_lock lock(mutex_);
    // An account not in memory is read now; while it is not, nothing changes it in the database,
    // and only a login or BindSession (which wait for loginMutex_) bring it back.
    if (!made && !accounts_.count(uid)) {
        lock.unlock();
        stored = StoredAccount(uid);
        lock.lock();
    }
    // The reference stays good to the end of the method: accounts are erased in Sweep alone, and
    // that is not called again here.
    Account& account = Resident(uid, std::move(stored));
    // Counted before the commit. If that fails, Reread finds no row and takes the account off the
    // count again.
    if (made) {
        account.stored = true;
        ++count_;
    }
    const int32_t count = ++account.logins;
    std::vector<std::string> binding;
    // An id that has an owner stays with it, even when this login went to another account. Ids
    // beyond the account's device limit are left unbound, and the login goes through all the same.
    for (size_t i = 0; i < keys.size(); ++i)
        if (!owners[i] && account.devices < kMaxDevicesPerAccount) {
            devices_[keys[i]] = uid;
            account.bound.push_back(keys[i]);
            ++account.devices;
            binding.push_back(keys[i]);
        }
    std::optional<std::string> boundBefore;
    // A connection that logs in again to its own account goes from 1 session to 0, which marks the
    // account to leave, and back to 1 below. Sweep then sees the session and drops the mark.
    if (session != 0) {
        if (auto bound = sessions_.find(session); bound != sessions_.end()) {
            boundBefore = bound->second;
            if (auto before = accounts_.find(*boundBefore); before != accounts_.end())
                if (--before->second.sessions == 0) Leave(*boundBefore);
        }
        sessions_[session] = uid;
        ++account.sessions;
    }
    // A login without a connection leaves nobody using the account, so it is marked at once;
    // `last`, set below, holds it in memory until the commit was attempted.
    if (account.sessions == 0) Leave(uid);
    if (!store_) return {uid, count, true, 0, {}};
    // Queued under the lock, so that the writes of one account go in the order they were made.
    const Ticket ticket = store_->Enqueue(
        [uid, binding, count, counter](Database& db) {
            // Written in the transaction that adds the account, so a restart goes on after the
            // last committed number.
            if (counter)
                db.Prepare(
                      "INSERT INTO settings (key, value) VALUES ('next_uid', ?) ON CONFLICT (key) "
                      "DO UPDATE SET value = excluded.value")
                    .Bind(1, std::to_string(*counter))
                    .Run();
            // Writes the count reached, not an increment: two queued logins that made it 5 and 6
            // leave 6 in the row, in the order of their tickets.
            db.Prepare(
                  "INSERT INTO accounts (uid, login_count) VALUES (?, ?) ON CONFLICT (uid) DO "
                  "UPDATE SET login_count = excluded.login_count")
                .Bind(1, uid)
                .Bind(2, int64_t{count})
                .Run();
            for (const std::string& device : binding)
                db.Prepare("INSERT OR IGNORE INTO devices (device, uid) VALUES (?, ?)")
                    .Bind(1, device)
                    .Bind(2, uid)
                    .Run();
        },
        [this, uid, binding, session, boundBefore](Database& db) {
            // Carries what this login changed, its new ids and the connection's former account, so
            // that the undo touches nothing else.
            Reread(db, uid, binding, session, boundBefore);
        });
    // Tells Sweep which commit the account has to wait for; the larger ticket wins, so an earlier
    // change never shortens the wait.
    account.last = std::max(account.last, ticket);
    // The account the connection leaves stays in memory until this login's outcome, which may
    // bind the connection to it again.
    if (boundBefore)
        if (auto before = accounts_.find(*boundBefore); before != accounts_.end())
            before->second.last = std::max(before->second.last, ticket);
    return {uid, count, true, ticket, {}};
}

// Undoes a login whose commit failed. It sets memory to what the rows say instead of subtracting,
// so several failed logins of one account end right: with 4 in the database and logins 5 and 6
// lost, each undo sets 4. The rows are read before `mutex_` is taken.
void AccountBook::Reread(Database& db, const std::string& uid,
                         const std::vector<std::string>& devices, int session,
                         const std::optional<std::string>& boundBefore) {
    Statement& stored = db.Prepare("SELECT login_count FROM accounts WHERE uid = ?");
    stored.Bind(1, uid);
    std::optional<int32_t> count;
    if (stored.Step()) count = int32_t(stored.Int(0));
    stored.Reset();
    // Collects the ids that have no row; one that has a row was committed and keeps its binding.
    std::vector<std::string> unbound;
    for (const std::string& device : devices) {
        Statement& known = db.Prepare("SELECT uid FROM devices WHERE device = ?");
        known.Bind(1, device);
        if (!known.Step()) unbound.push_back(device);
        known.Reset();
    }
    std::lock_guard lock(mutex_);
    // In memory until its last change was attempted, which this one is not yet.
    auto found = accounts_.find(uid);
    if (found == accounts_.end()) return;
    Account& account = found->second;
    // `stored` turns false right after, so a second undo for the same lost account does not lower
    // the count again.
    if (account.stored && !count) --count_;
    account.stored = count.has_value();
    account.logins = count.value_or(0);
    for (const std::string& device : unbound) {
        // Both places are checked before anything is removed, and the device count drops only when
        // the id was still listed, so a repeated undo takes nothing away twice.
        if (auto bound = devices_.find(device); bound != devices_.end() && bound->second == uid)
            devices_.erase(bound);
        if (auto at = std::find(account.bound.begin(), account.bound.end(), device);
            at != account.bound.end()) {
            account.bound.erase(at);
            --account.devices;
        }
    }
    // The login did not happen: the connection is bound as it was before it.
    if (auto bound = sessions_.find(session);
        session != 0 && bound != sessions_.end() && bound->second == uid) {
        // Reached only while the connection is still bound to this uid; if a later login has moved
        // it elsewhere, that binding stands.
        if (--account.sessions == 0) Leave(uid);
        // The former account has to be in memory and in the database to take the connection back.
        // When it is the same account, its sessions go from 1 to 0 and return to 1.
        auto before = boundBefore ? accounts_.find(*boundBefore) : accounts_.end();
        if (before != accounts_.end() && before->second.stored) {
            bound->second = *boundBefore;
            ++before->second.sessions;
        } else {
            // With no account to return to, the connection is left logged out and UidOf gives an
            // empty string for it.
            sessions_.erase(bound);
        }
    }
}

// Includes new accounts whose commit is still pending, since BeginLogIn counts them at once.
size_t AccountBook::Count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

// Binds a connection without a login: no count is raised and nothing is queued. `loginMutex_`
// keeps a login from loading or changing the account while `mutex_` is released for the read.
void AccountBook::BindSession(int session, const std::string& uid) {
    std::lock_guard login(loginMutex_);
    Stored stored;
    std::unique_lock lock(mutex_);
    if (!accounts_.count(uid)) {
        lock.unlock();
        stored = StoredAccount(uid);
        lock.lock();
    }
    Account& account = Resident(uid, std::move(stored));
    if (auto bound = sessions_.find(session); bound != sessions_.end()) {
        // Already bound to this account; going on would count the same connection twice.
        if (bound->second == uid) return;
        if (auto before = accounts_.find(bound->second); before != accounts_.end())
            if (--before->second.sessions == 0) Leave(bound->second);
    }
    sessions_[session] = uid;
    ++account.sessions;
}

// A connection that never logged in has no entry, and for it this is just a Sweep. The account of
// one that did stays until its last change was attempted.
void AccountBook::EndSession(int session) {
    std::lock_guard lock(mutex_);
    if (auto bound = sessions_.find(session); bound != sessions_.end()) {
        if (auto account = accounts_.find(bound->second); account != accounts_.end())
            if (--account->second.sessions == 0) Leave(bound->second);
        sessions_.erase(bound);
    }
    Sweep();
}

size_t AccountBook::SessionCount() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

// An empty string means that the connection is not logged in.
std::string AccountBook::UidOf(int session) const {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(session);
    return it == sessions_.end() ? std::string() : it->second;
}

// Sweeps first, so that accounts already free to leave are not counted.
size_t AccountBook::AccountsInMemory() const {
    std::lock_guard lock(mutex_);
    Sweep();
    return accounts_.size();
}

// Adds up the stored JSON texts alone, not names, keys or container overhead.
size_t AccountBook::RecordBytesInMemory() const {
    std::lock_guard lock(mutex_);
    Sweep();
    size_t bytes = 0;
    for (const auto& [uid, account] : accounts_)
        for (const auto& [name, text] : account.records) bytes += text.size();
    return bytes;
}

// The id returned is the handle RemoveLeaveListener needs. Listeners are called under the same
// lock that guards this map.
int AccountBook::AddLeaveListener(LeaveListener listener) {
    std::lock_guard lock(mutex_);
    listeners_.emplace(++nextListener_, std::move(listener));
    return nextListener_;
}

// Takes the lock that Sweep's callers hold, so when this returns no other thread is inside the
// listener and none will call it again.
void AccountBook::RemoveLeaveListener(int id) {
    std::lock_guard lock(mutex_);
    listeners_.erase(id);
}

// Does not sweep: an account marked to leave counts as resident until a Sweep removes it.
bool AccountBook::IsResident(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    return accounts_.count(uid) > 0;
}

// True means that the merge was accepted, not that it was saved; the outcome of the commit is not
// passed on.
bool AccountBook::MergeRecord(int session, const std::string& name, const json::Json& fields) {
    std::optional<Ticket> ticket = BeginMergeRecord(session, name, fields);
    // A failed commit is logged by the writer, and the record is as it was.
    if (ticket) (void)WaitDurable(*ticket);
    return ticket.has_value();
}

// Merges `fields` into a record of the account the connection is bound to. No ticket and an
// untouched `err` means there was nothing to merge or nobody logged in; a broken limit also sets
// `err`. Ticket 0 means accepted without a store.
std::optional<AccountBook::Ticket> AccountBook::BeginMergeRecord(int session,
                                                                 const std::string& name,
                                                                 const json::Json& fields,
                                                                 std::string* err) {
    if (!fields.is_object()) return std::nullopt;
    // The merged record holds every uploaded field as it was uploaded, so an upload larger than a
    // whole record may be is refused before the book is locked: its text costs no other player.
    if (fields.dump().size() > LedgerStore::kMaxRecordBytes) {
        if (err) *err = LedgerStore::kTooLong;
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    // The uid comes from the connection's login and not from the upload, so a connection can
    // change no account but its own.
    auto found = sessions_.find(session);
    if (found == sessions_.end()) return std::nullopt;
    const std::string uid = found->second;
    auto account = accounts_.find(uid);
    if (account == accounts_.end()) return std::nullopt;
    auto& records = account->second.records;
    json::Json record;
    // A record that is absent, or whose text is not a JSON object, starts again as an empty
    // object.
    if (auto known = records.find(name); known != records.end()) record = ReadBack(known->second);
    if (!record.is_object()) record = json::Json::object();
    // Counts only names the record lacks. With 999 held, an upload of one known and one new name
    // makes 1000 and passes; two new names make 1001 and are refused.
    size_t added = 0;
    for (auto it = fields.begin(); it != fields.end(); ++it) added += !record.contains(it.key());
    auto refuse = [&](const char* why) -> std::optional<Ticket> {
        if (err) *err = why;
        return std::nullopt;
    };
    if (record.size() + added > LedgerStore::kMaxKeysPerAccount)
        return refuse(LedgerStore::kTooManyKeys);
    // Merges at the top level only: {"a":{"x":1}} with an upload of {"a":{"y":2}} becomes
    // {"a":{"y":2}}. This works on a parsed copy, so the size check below can still refuse without
    // a trace in memory.
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = *it;
    // The whole record is written again with each upload: it is bounded as stored.
    std::string data = record.dump();
    if (data.size() > LedgerStore::kMaxRecordBytes) return refuse(LedgerStore::kTooLong);
    // Copied into memory first, because the text is then moved into the queued write. From here
    // Record returns the merged text, before it is committed.
    records[name] = data;
    if (!store_) return Ticket{0};
    // Queued while `mutex_` is held, so that two uploads to one record reach the database in the
    // order memory took them.
    const Ticket ticket = store_->Enqueue(
        [uid, name, data = std::move(data)](Database& db) {
            db.Prepare(
                  "INSERT INTO records (uid, name, data) VALUES (?, ?, ?) ON CONFLICT (uid, "
                  "name) DO UPDATE SET data = excluded.data")
                .Bind(1, uid)
                .Bind(2, name)
                .Bind(3, data)
                .Run();
        },
        [this, uid, name](Database& db) { RereadRecord(db, uid, name); });
    account->second.last = std::max(account->second.last, ticket);
    return ticket;
}

// Undoes a merge whose commit failed by taking over the stored text. A record that never had a row
// is dropped, so that it does not survive in memory alone.
void AccountBook::RereadRecord(Database& db, const std::string& uid, const std::string& name) {
    Statement& stored = db.Prepare("SELECT data FROM records WHERE uid = ? AND name = ?");
    stored.Bind(1, uid).Bind(2, name);
    std::optional<std::string> text;
    if (stored.Step()) text = stored.Text(0);
    stored.Reset();
    std::lock_guard lock(mutex_);
    auto account = accounts_.find(uid);
    if (account == accounts_.end()) return;
    if (text)
        account->second.records[name] = std::move(*text);
    else
        account->second.records.erase(name);
}

// Null stands for a record that is absent or is no JSON object. For an account in memory the
// answer comes from memory alone, as all its records were loaded with it. Parsing happens outside
// the lock.
json::Json AccountBook::Record(const std::string& uid, const std::string& name) const {
    std::optional<std::string> text;
    {
        std::lock_guard lock(mutex_);
        if (auto account = accounts_.find(uid); account != accounts_.end()) {
            auto record = account->second.records.find(name);
            if (record == account->second.records.end()) return nullptr;
            text = record->second;
        }
    }
    // Not in memory: the database holds it as committed, with no change of it queued.
    if (!text) text = StoredRecord(uid, name);
    if (!text) return nullptr;
    json::Json record = ReadBack(*text);
    return record.is_object() ? record : json::Json();
}

// Hands each account's record over once, the stored ones first and those from memory after them.
// `each` runs without `mutex_`, but for stored rows it runs inside the store's Read, so it must
// not start another Read: the reader takes one caller at a time.
void AccountBook::ForEachRecord(
    const std::string& name,
    const std::function<void(const std::string& uid, const json::Json& record)>& each) const {
    // The accounts in memory as memory has them; every other as stored.
    std::map<std::string, std::string> resident;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [uid, account] : accounts_)
            if (auto record = account.records.find(name); record != account.records.end())
                resident[uid] = record->second;
    }
    auto hand = [&](const std::string& uid, const std::string& text) {
        json::Json record = ReadBack(text);
        if (record.is_object()) each(uid, record);
    };
    if (store_)
        store_->Read([&](LedgerStore::Reader& db) {
            Statement& records = db.Prepare("SELECT uid, data FROM records WHERE name = ?");
            records.Bind(1, name);
            while (records.Step()) {
                const std::string uid = records.Text(0);
                // The row of an account in memory may be older than its pending change, so it is
                // skipped here and handed over from the snapshot below.
                if (!resident.count(uid)) hand(uid, records.Text(1));
            }
        });
    for (const auto& [uid, text] : resident) hand(uid, text);
}

// Ticket 0 marks a change with nothing to commit, so `done` runs at once on the caller's thread.
// The methods below treat it the same way.
void AccountBook::WhenDurable(Ticket ticket, DurableCallback done) {
    if (!store_ || ticket == 0) return done(true);
    store_->WhenDurable(ticket, std::move(done));
}

bool AccountBook::WaitDurable(Ticket ticket) {
    if (!store_ || ticket == 0) return true;
    return store_->WaitDurable(ticket);
}

// No action means that the caller need not wait.
std::optional<ServerAction> AccountBook::AwaitDurable(Ticket ticket) {
    if (!store_ || ticket == 0) return std::nullopt;
    return store_->AwaitDurable(ticket);
}

// With nothing to commit, `then` is returned as it is and `orElse` is discarded.
std::vector<ServerAction> AccountBook::Acknowledge(Ticket ticket, std::vector<ServerAction> then,
                                                   std::vector<ServerAction> orElse) {
    if (!store_ || ticket == 0) return then;
    return store_->Acknowledge(ticket, std::move(then), std::move(orElse));
}

uint64_t AccountBook::FlushCount() const {
    return store_ ? store_->CommitCount() : 0;
}

namespace LoginScript {

// Whole seconds since the Unix epoch; the wall clock may be set back, so successive values need
// not rise.
int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Answers a login request. BeginLogIn does not wait for the disk, so neither does the connection's
// thread: the handler builds both possible replies and leaves the choice to the outcome of the
// commit.
Handler Accept(std::shared_ptr<AccountBook> book, json::Json extra, Clock now) {
    return [book = std::move(book), extra = std::move(extra), now](const ReceivedMessage& m) {
        const json::Json& request = Script::Request(m);
        AccountBook::Login login = book->BeginLogIn(
            request.is_object() ? request.value("data", json::Json()) : json::Json(), m.session);
        // Nothing was queued for a refused login, so the refusal goes out at once and needs no
        // ticket.
        if (!login.err.empty())
            return std::vector{ServerAction::Send(json::Json{
                {"type", "S2C_reg_login"},
                {"err", login.err},
                {"data", nullptr}}.dump())};
        json::Json data = {{"uid", login.uid},
                           {"login_cnt", login.loginCount},
                           {"login_days", 1},
                           {"now", now()},
                           {"reg_time", now()}};
        // A record the account does not have is left out of the reply rather than sent as null.
        for (const char* name : {"preferences", "game_data"})
            if (json::Json stored = book->Record(login.uid, name); !stored.is_null())
                data[name] = std::move(stored);
        // Applied last, so `extra` wins over the values above: {"login_days":5} replaces the 1.
        data.update(extra);
        // The reply acknowledges the login: it goes out once the login is committed; when the
        // commit fails, the login is refused instead.
        std::vector<ServerAction> failed{ServerAction::Send(json::Json{
            {"type", "S2C_reg_login"},
            {"err", LedgerStore::kNotSaved},
            {"data", nullptr}}.dump())};
        std::vector<ServerAction> accepted{ServerAction::Send(
            json::Json{{"type", "S2C_reg_login"}, {"err", ""}, {"data", data}}.dump())};
        return book->Acknowledge(login.ticket, std::move(accepted), std::move(failed));
    };
}

// Refuses without touching the account book: no login is counted and no account made. `seconds` is
// fixed when the handler is built.
Handler MustDelay(double seconds) {
    return Send([seconds](const ReceivedMessage&) {
        return json::Json{{"type", "S2C_reg_login"},
                          {"err", "RELOGIN MUST DELAY"},
                          {"data", {{"must_delay", seconds}}}};
    });
}

// Also a refusal that leaves the book alone; the same `update` object is sent for each request.
Handler MustUpdate(json::Json update) {
    return Send([update = std::move(update)](const ReceivedMessage&) {
        return json::Json{
            {"type", "S2C_reg_login"}, {"err", "MUST UPDATE"}, {"data", {{"update", update}}}};
    });
}

Handler Heartbeat(Clock now) {
    return Send([now](const ReceivedMessage&) {
        return json::Json{{"type", "S2C_heartbeat"}, {"err", ""}, {"data", {{"time", now()}}}};
    });
}

// Stores the request's "data" under `name`, which is set by the server's set-up and not by the
// client. A request that is not a JSON object gets no action at all.
Handler StoreRecord(std::shared_ptr<AccountBook> book, std::string name) {
    return [book = std::move(book), name = std::move(name)](const ReceivedMessage& m) {
        const json::Json& request = Script::Request(m);
        std::vector<ServerAction> actions;
        if (!request.is_object()) return actions;
        std::string err;
        // A ticket and an error never come together. An accepted upload yields at most an Await,
        // with which the connection waits for the commit; a refused one yields only the error
        // reply below.
        if (auto ticket =
                book->BeginMergeRecord(m.session, name, request.value("data", json::Json()), &err))
            if (auto wait = book->AwaitDurable(*ticket)) actions.push_back(std::move(*wait));
        // An upload has no reply but this refusal.
        if (!err.empty())
            actions.push_back(ServerAction::Send(json::Json{
                {"type", Script::ReplyType(m.type)},
                {"err", err},
                {"data", json::Json::object()}}.dump()));
        return actions;
    };
}

}  // namespace LoginScript

}  // namespace pelorim::server
