// The connection manager against local endpoints: the local game server (ws:// and wss://), more
// servers that accept at once, late or never, and ports that refuse, on a fresh engine per test.
// MemoryWSNetTest runs them on the in-memory network, frame by frame (the tests of client logic);
// WSNetTest over real sockets on loopback with the test authority trusted (the end-to-end ones).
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
    // A ws:// base address on a port where nothing listens, so that a connect to it is refused.
    std::string RefusingBase() { return "ws://127.0.0.1:" + std::to_string(this->RefusingPort()); }

    NetEventLog events_;
    std::vector<std::unique_ptr<Server>> extra_;
};

extern template class BasicWSNetTest<LocalServerTest>;
extern template class BasicWSNetTest<MemoryServerTest>;
using WSNetTest = BasicWSNetTest<LocalServerTest>;
using MemoryWSNetTest = BasicWSNetTest<MemoryServerTest>;

}  // namespace pelorim::test
