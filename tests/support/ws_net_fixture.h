// The connection manager against local endpoints: the local game server (ws:// and wss://, the
// test authority trusted), more servers that accept at once, late or never, ports that refuse,
// and the framework's process-wide state reset around each test.
#pragma once

#include <any>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/net/net_state.h"
#include "framework/net/ws_net_mgr.h"
#include "tests/support/local_server.h"

namespace pelorim::test {

// A loopback port on which nothing listens, so that a connect to it is refused.
uint16_t RefusingPort();
// A ws:// base address on such a port.
std::string RefusingBase();
// The stored score history of an endpoint URL, or no value.
std::optional<std::vector<int>> StoredScores(const std::string& url);

// The application messages of the connection, in order, and the states announced with them.
struct NetEventLog {
    std::vector<uint32_t> ids;
    std::vector<NetState> states;
    // Listens on AppMsgDispatcher (after the framework's reset, which empties it).
    void Attach();
    bool Saw(uint32_t id) const;
};

class WSNetTest : public LocalServerTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The manager, set up as start-up does: Init, the 105 message types, the quiet heartbeats.
    WSNetMgr& Net();
    // The base addresses the endpoints are formed from.
    void UseBases(std::vector<std::string> bases);

    // A ws:// base address of a fresh local server that waits `acceptDelay` before it answers the
    // WebSocket handshake (a stalled endpoint for a long delay); stopped at tear-down.
    std::string ExtraServerBase(std::chrono::milliseconds acceptDelay = {});
    server::GameServer& ExtraServer(size_t i) { return *extra_[i]; }

    NetEventLog events_;
    std::vector<std::unique_ptr<server::GameServer>> extra_;
};

}  // namespace pelorim::test
