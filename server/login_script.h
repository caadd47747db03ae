// The local game server's login: the replies to C2S_reg_login (accepted, "RELOGIN MUST DELAY",
// "MUST UPDATE", any other error) and to C2S_heartbeat (the server's time), and a small book of
// accounts kept in a file, so that a client that comes back (with its stored uid or the same
// device id) logs in again as the same player, also after the server restarted.
#pragma once

#include <condition_variable>
#include <cstdint>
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

#include "engine/atomic_file.h"
#include "server/game_server.h"

namespace pelorim::server {

// Durability: every change (a login, a record upload) takes a ticket; one writer thread rewrites
// the file whole (one temporary file, one flush to disk, one rename) for all the changes made
// since its last write, so changes made while a write is in flight go to disk together in the
// next one (group commit). A reply that acknowledges a change waits for the write holding it
// (`AwaitDurable`), so nothing acknowledged is lost when the server is killed. A write that fails
// (full disk) is logged and leaves the last good file; its changes stand for this run in memory
// and go to disk with the next write that succeeds.
class AccountBook {
  public:
    using Ticket = uint64_t;
    struct Login {
        std::string uid;
        int32_t loginCount = 0;
        // False when the file could not be rewritten: the login stands for this run and the
        // file keeps the accounts it had. (LogIn only; BeginLogIn leaves it true.)
        bool saved = true;
        // The change's ticket, for AwaitDurable; 0 for a book kept in memory only.
        Ticket ticket = 0;
    };
    // Called once the write holding a change was attempted: whether it reached the disk.
    using DurableCallback = std::function<void(bool saved)>;

    // Reads the file when it exists; an empty path keeps the accounts in memory only.
    explicit AccountBook(std::filesystem::path file = {});
    // Writes what is not written yet, then stops the writer.
    ~AccountBook();
    AccountBook(const AccountBook&) = delete;
    AccountBook& operator=(const AccountBook&) = delete;

    // The account of the request's crypt_info (its uid when known, else its device id), made when
    // new, with its login count raised. LogIn waits until the file holding the login was
    // written (or failed to be); BeginLogIn returns at once with the change's ticket.
    Login LogIn(const json::Json& request);
    Login BeginLogIn(const json::Json& request);
    size_t Count() const;

    // The player's server-held records ("preferences", "game_data"), by the connection that
    // logged in: an upload's top-level fields replace those of the stored record. Kept in the
    // file with the accounts, so a player comes back to them after a restart of the server.
    void BindSession(int session, const std::string& uid);
    // The account a connection logged in as; empty before its login.
    std::string UidOf(int session) const;
    // False when the connection has not logged in or `fields` is not an object. MergeRecord
    // waits for its write like LogIn; BeginMergeRecord gives the ticket (0: nothing changed).
    bool MergeRecord(int session, const std::string& name, const json::Json& fields);
    std::optional<Ticket> BeginMergeRecord(int session, const std::string& name,
                                           const json::Json& fields);
    // The stored record, or null.
    json::Json Record(const std::string& uid, const std::string& name) const;

    // Calls `done` (on the writer's thread, or at once when the change is written already or
    // the book has no file) once the write holding `ticket` was attempted.
    void WhenDurable(Ticket ticket, DurableCallback done);
    // Blocks until then; whether the change reached the disk.
    bool WaitDurable(Ticket ticket);
    // The action a reply waits behind until `ticket` is written; none when it is already.
    std::optional<ServerAction> AwaitDurable(Ticket ticket);
    // How many times the file was written (each one flush to disk).
    uint64_t FlushCount() const;

  private:
    // The next ticket for a change just made (mutex_ held); 0 without a file.
    Ticket Changed();
    void WriterLoop();
    json::Json Snapshot() const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    // uid -> login count; device id -> uid.
    std::map<std::string, int32_t> logins_;
    std::map<std::string, std::string> devices_;
    // connection -> uid; uid -> record name -> record.
    std::map<int, std::string> sessions_;
    std::map<std::string, std::map<std::string, json::Json>> records_;

    // Group commit: the last change's ticket, the last ticket a write covered, the callbacks
    // waiting for a write, the writer and its wake-up.
    Ticket changed_ = 0;
    Ticket written_ = 0;  // attempted
    Ticket durable_ = 0;  // on disk
    uint64_t flushes_ = 0;
    std::vector<std::pair<Ticket, DurableCallback>> waiting_;
    bool stopping_ = false;
    std::condition_variable wake_;
    std::thread writer_;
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
// no reply, but the connection's next message is read only once the record is on disk.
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
