// The session against the local game server's scripts on the in-memory network, with the game's
// record managers made, initialised and started as the manager list does, and helpers to log in
// and to read what the server got.
#pragma once

#include <string>
#include <vector>

#include "framework/core/json_record.h"
#include "game/data/game_data_mgr.h"
#include "game/data/preferences_mgr.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {

class GameDataSessionTest : public SessionTest {
  protected:
    void SetUp() override;
    // The two managers, as at start-up (again after a simulated restart).
    void StartManagers();
    // Logs in (the first login of the run, or a later one) and waits for it.
    void LogIn();
    // The "data" of every message of one type the server received, in order.
    std::vector<json::Json> ReceivedData(const std::string& type) const;
    // A server message as the connection hands it to its listeners.
    static NetMessage ServerMessage(const json::Json& envelope);

    PreferencesMgr* prefs_ = nullptr;
    GameDataMgr* gameData_ = nullptr;
};

}  // namespace pelorim::test
