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

  private:
    engine::FileWriteResult Save() const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    // uid -> login count; device id -> uid.
    std::map<std::string, int32_t> logins_;
    std::map<std::string, std::string> devices_;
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
// The plain mode: accepted logins from `book` and heartbeat replies.
void InstallPlain(GameServer& server, std::shared_ptr<AccountBook> book);
}  // namespace LoginScript

}  // namespace pelorim::server
