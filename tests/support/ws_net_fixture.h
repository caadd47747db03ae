// The connection manager against local endpoints: the local game server (ws:// and wss://), more
// servers that accept at once, late or never, ports that refuse, and the framework's process-wide
// state reset around each test. WSNetTest runs them over real sockets on loopback (the test
// authority trusted), MemoryWSNetTest on the in-memory network, frame by frame.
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
#include "tests/support/memory_server_fixture.h"

namespace pelorim::test {

// A loopback port on which nothing listens, so that a connect to it is refused (also on the
// in-memory network, whose ports are never real ones).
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

template <class Base>
class BasicWSNetTest : public Base {
  protected:
    using Server = typename Base::Server;

    void SetUp() override;
    void TearDown() override;

    // The manager, set up as start-up does: Init, the 105 message types, the quiet heartbeats.
    WSNetMgr& Net();
    // The base addresses the endpoints are formed from.
    void UseBases(std::vector<std::string> bases);

    // A ws:// base address of a fresh local server that waits `acceptDelay` before it answers the
    // WebSocket handshake (a stalled endpoint for a long delay); stopped at tear-down.
    std::string ExtraServerBase(std::chrono::milliseconds acceptDelay = {});
    Server& ExtraServer(size_t i) { return *extra_[i]; }

    NetEventLog events_;
    std::vector<std::unique_ptr<Server>> extra_;
};

extern template class BasicWSNetTest<LocalServerTest>;
extern template class BasicWSNetTest<MemoryServerTest>;
using WSNetTest = BasicWSNetTest<LocalServerTest>;
using MemoryWSNetTest = BasicWSNetTest<MemoryServerTest>;

}  // namespace pelorim::test
