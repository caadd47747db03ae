// The local game server's login: the replies to C2S_reg_login (accepted, "RELOGIN MUST DELAY",
// "MUST UPDATE", any other error) and to C2S_heartbeat (the server's time), and a small book of
// accounts kept in the server's database, so that a client that comes back (with its stored uid or
// the same device id) logs in again as the same player, also after the server restarted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/game_server.h"
#include "server/ledger_store.h"

namespace pelorim::server {

// The book lives in the server's database (LedgerStore): the accounts, the device ids that
// lead to them and the players' records in tables of their own. Memory holds only the accounts in
// use: those a connection is logged in as, and those with a change not yet committed. An
// account's login count, device count and records are read from the database (on the store's
// reader, never waiting for a commit) when it logs in, and dropped at the first login or close
// after its last connection closed and its changes were committed, so that what the book holds
// is bounded by the connected accounts: records at most kMaxRecordBytes each, as the text
// stored.
//
// A device is the set of ids a login carries (its "aid", "umid" and "idfa"); each id leads to the
// one account it was first bound to. A login is the account of its named uid only when one of its
// ids is already bound to that uid; otherwise it is the account its first bound id leads to, or a
// new one. The ids of the login that lead nowhere yet are bound to the account, up to
// kMaxDevicesPerAccount ids per account; past that they stay unbound.
//
// Every change (a login, a record upload) is made in memory under a short lock and queued to the
// store's writer with a ticket; a reply that acknowledges it waits for the commit holding it
// (`AwaitDurable`, `Store()->Acknowledge`), so nothing acknowledged is lost when the server is
// killed. A commit that fails (full disk) is logged, its changes are taken back out of memory
// (the database's rows reread) and their replies say so.
class AccountBook {
  public:
    using Ticket = LedgerStore::Ticket;
    struct Login {
        std::string uid;
        int32_t loginCount = 0;
        // False when the commit holding the login failed: the login did not happen, and the
        // book is as before it. (LogIn only; BeginLogIn leaves it true.)
        bool saved = true;
        // The change's ticket, for AwaitDurable; 0 for a book kept in memory only.
        Ticket ticket = 0;
        // Not empty: refused before anything changed (a device id over
        // LedgerStore::kMaxNameBytes gives LedgerStore::kTooLong); uid and ticket are empty.
        std::string err;
    };
    using DurableCallback = LedgerStore::Outcome;

    // The most device ids bound to one account.
    static constexpr size_t kMaxDevicesPerAccount = 8;

    // The file an earlier version kept the book in, imported once into the database beside it
    // and then renamed to this name + ".imported". One found after an import was made is left
    // in place (and read no more); an import never replaces rows the database has.
    static constexpr const char* kLegacyFile = "accounts.json";

    // An empty path keeps the accounts in memory only. Otherwise the book opens (or makes) the
    // database `database`, importing a legacy book `legacy` (by default the accounts.json beside
    // the database) when there is one. Throws DatabaseError naming the file when either cannot
    // be read.
    explicit AccountBook(std::filesystem::path database = {}, std::filesystem::path legacy = {});
    // Commits what is not committed yet, then stops the writer.
    ~AccountBook();
    AccountBook(const AccountBook&) = delete;
    AccountBook& operator=(const AccountBook&) = delete;

    // The account of the request's crypt_info (see above), made when new, with its login count
    // raised. LogIn waits until the commit holding the login was attempted; BeginLogIn returns at
    // once with the change's ticket. A `session` other than 0 is bound to the account as part of
    // the login: when its commit fails, the connection is bound as it was before (the connection
    // reads nothing more until that outcome).
    Login LogIn(const json::Json& request);
    Login BeginLogIn(const json::Json& request, int session = 0);
    // The accounts in the book.
    size_t Count() const;

    // The player's server-held records ("preferences", "game_data"), by the connection that
    // logged in: an upload's top-level fields replace those of the stored record. Kept in the
    // database with the accounts, so a player comes back to them after a restart of the server.
    void BindSession(int session, const std::string& uid);
    // Forgets a closed connection.
    void EndSession(int session);
    size_t SessionCount() const;
    // The account a connection logged in as; empty before its login.
    std::string UidOf(int session) const;
    // False when the connection has not logged in or `fields` is not an object. MergeRecord
    // waits for its commit like LogIn; BeginMergeRecord gives the ticket.
    bool MergeRecord(int session, const std::string& name, const json::Json& fields);
    // Also false when the record would hold more than kMaxKeysPerAccount fields or its text
    // would be longer than kMaxRecordBytes (`err`, when given, is then LedgerStore::kTooManyKeys
    // or LedgerStore::kTooLong); the record is then as it was.
    std::optional<Ticket> BeginMergeRecord(int session, const std::string& name,
                                           const json::Json& fields, std::string* err = nullptr);
    // The stored record, or null (read from the database when its account is not in memory).
    json::Json Record(const std::string& uid, const std::string& name) const;
    // Hands each account's record `name` to `each` (at start, for an owner's index).
    void ForEachRecord(
        const std::string& name,
        const std::function<void(const std::string& uid, const json::Json& record)>& each) const;

    // What the book holds in memory: the accounts, and the bytes of their records' texts.
    size_t AccountsInMemory() const;
    size_t RecordBytesInMemory() const;

    // The ledgers that keep rows per account hold them only while the book holds the account:
    // each listener is called, with the book's lock held, for every account the book drops from
    // memory, and must not call the book. Whether an account is in memory (a connection is
    // logged in as it, or a change of it is not yet committed).
    using LeaveListener = std::function<void(const std::string& uid)>;
    int AddLeaveListener(LeaveListener listener);
    void RemoveLeaveListener(int id);
    bool IsResident(const std::string& uid) const;

    // Calls `done` (on the writer's thread, or at once when the change was committed already or
    // the book has no database) once the commit holding `ticket` was attempted.
    void WhenDurable(Ticket ticket, DurableCallback done);
    // Blocks until then; whether the change reached the disk.
    bool WaitDurable(Ticket ticket);
    // The action a reply waits behind until `ticket` was committed; none when it is already.
    std::optional<ServerAction> AwaitDurable(Ticket ticket);
    // The actions of a reply acknowledging `ticket`: `then` once committed, `orElse` if not.
    std::vector<ServerAction> Acknowledge(Ticket ticket, std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse);
    // How many commits were made (each one sync to disk).
    uint64_t FlushCount() const;
    // The database every script's ledger keeps its tables in; null for a book in memory only.
    const std::shared_ptr<LedgerStore>& Store() const { return store_; }

  private:
    // An account in use, as memory holds it.
    struct Account {
        bool stored = true;  // false: made by a login whose commit failed
        int32_t logins = 0;
        size_t devices = 0;  // ids bound to it, in the database or queued
        // The ids bound to it while in memory, not known to be committed.
        std::vector<std::string> bound;
        // Record name -> its text, as stored.
        std::map<std::string, std::string> records;
        int sessions = 0;
        Ticket last = 0;  // its last change queued
    };
    struct Stored {
        std::optional<int32_t> logins;
        size_t devices = 0;
        std::map<std::string, std::string> records;
    };

    void Load(Database& db);
    void Import(Database& db, const std::filesystem::path& legacy);
    // On the store's reader; no lock of the book held.
    std::optional<std::string> StoredOwner(const std::string& device) const;
    Stored StoredAccount(const std::string& uid) const;
    std::optional<std::string> StoredRecord(const std::string& uid, const std::string& name) const;
    // mutex_ held: the account in memory, read from `stored` when it is not.
    Account& Resident(const std::string& uid, Stored stored);
    // mutex_ held: drops the accounts no connection uses whose changes were attempted.
    void Sweep() const;
    void Leave(const std::string& uid) const;
    void Reread(Database& db, const std::string& uid, const std::vector<std::string>& devices,
                int session, const std::optional<std::string>& boundBefore);
    void RereadRecord(Database& db, const std::string& uid, const std::string& name);

    std::shared_ptr<LedgerStore> store_;
    // Logins one at a time from their look-ups to their change queued, so that two logins of
    // one new device make one account.
    std::mutex loginMutex_;
    mutable std::mutex mutex_;
    // The accounts in memory; device id -> uid for the ids bound while their account was; the
    // accounts that may be dropped once their changes were attempted.
    mutable std::unordered_map<std::string, Account> accounts_;
    mutable std::unordered_map<std::string, std::string> devices_;
    mutable std::vector<std::string> leaving_;
    // The accounts in the book; the next number a new uid is made from (kept in the database
    // with the login that took a number, so no number goes out twice, also across restarts).
    size_t count_ = 0;
    uint64_t nextNumber_ = 0;
    // connection -> uid.
    std::unordered_map<int, std::string> sessions_;
    std::map<int, LeaveListener> listeners_;
    int nextListener_ = 0;
};

namespace LoginScript {
using Clock = std::function<int64_t()>;
// Unix seconds of the system clock.
int64_t SystemNow();

// An accepted login: uid, counts and "now" from the book and the clock, merged over `extra`.
Handler Accept(std::shared_ptr<AccountBook> book, json::Json extra = json::Json::object(),
               Clock now = SystemNow);
Handler MustDelay(double seconds);
Handler MustUpdate(json::Json update);
// {"time": now}.
Handler Heartbeat(Clock now = SystemNow);
// Stores the data of an upload (C2S_preferences, C2S_game_data) in the sender's record `name`;
// no reply, but the connection's next message is read only once the record was committed.
Handler StoreRecord(std::shared_ptr<AccountBook> book, std::string name);
// The plain mode: accepted logins from `book` (with the stored records), heartbeat replies and
// the record uploads.
// `server` is the local game server or a stand-in with the same On(type, handler).
template <class Server>
void InstallPlain(Server& server, std::shared_ptr<AccountBook> book) {
    server.On("C2S_preferences", StoreRecord(book, "preferences"));
    server.On("C2S_game_data", StoreRecord(book, "game_data"));
    server.On("C2S_reg_login", Accept(std::move(book)));
    server.On("C2S_heartbeat", Heartbeat());
}
}  // namespace LoginScript

}  // namespace pelorim::server
