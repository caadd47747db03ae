// The local game server's login: the replies to C2S_reg_login (accepted, "RELOGIN MUST DELAY",
// "MUST UPDATE", any other error) and to C2S_heartbeat (the server's time), and a small book of
// accounts kept in a file, so that a client that comes back (with its stored uid or the same
// device id) logs in again as the same player, also after the server restarted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/atomic_file.h"
#include "server/game_server.h"

namespace pelorim::server {

class AccountBook {
  public:
    struct Login {
        std::string uid;
        int32_t loginCount = 0;
        // False when the file could not be rewritten: the login stands for this run and the
        // file keeps the accounts it had.
        bool saved = true;
    };

    // Reads the file when it exists; an empty path keeps the accounts in memory only.
    explicit AccountBook(std::filesystem::path file = {});
    AccountBook(const AccountBook&) = delete;
    AccountBook& operator=(const AccountBook&) = delete;

    // The account of the request's crypt_info (its uid when known, else its device id), made when
    // new, with its login count raised; the file is replaced whole, or kept as it was when the
    // new one cannot be written.
    Login LogIn(const json::Json& request);
    size_t Count() const;

    // The player's server-held records ("preferences", "game_data"), by the connection that
    // logged in: an upload's top-level fields replace those of the stored record. Kept in the
    // file with the accounts, so a player comes back to them after a restart of the server.
    void BindSession(int session, const std::string& uid);
    // The account a connection logged in as; empty before its login.
    std::string UidOf(int session) const;
    // False when the connection has not logged in or `fields` is not an object.
    bool MergeRecord(int session, const std::string& name, const json::Json& fields);
    // The stored record, or null.
    json::Json Record(const std::string& uid, const std::string& name) const;

  private:
    engine::FileWriteResult Save() const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    // uid -> login count; device id -> uid.
    std::map<std::string, int32_t> logins_;
    std::map<std::string, std::string> devices_;
    // connection -> uid; uid -> record name -> record.
    std::map<int, std::string> sessions_;
    std::map<std::string, std::map<std::string, json::Json>> records_;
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
// no reply.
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
