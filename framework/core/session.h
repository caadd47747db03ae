// The logged-in user's session record and the session flags.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pelorim {

// Made by the login on every successful login and held by AppFacade.
struct UserSession {
    std::string Uid;
};

struct OnlineStateTable {
    bool IsLoggedIn = false;
    bool IsStartUpDone = false;
    // Set while the game is paused (GameMgr); nothing reads it yet.
    bool IsPause = false;
    // Answers whether the connection manager's socket is connected; not connected until the
    // connection manager installs its answer.
    std::function<bool()> IsSocketConnected;

    // Socket connected, network available and logged in, evaluated in that order.
    bool IsOnline() const;
};

OnlineStateTable& OnlineState();

// The logged-in user's session, held here so that every layer can read it (AppFacade hands it out).
std::shared_ptr<UserSession>& CurrentSession();

// Set once the engine has announced quit to the application object; the lower layers read it so as
// not to start work (loading saved badges, say) while the program ends.
bool& AppQuitAnnounced();

}  // namespace pelorim
