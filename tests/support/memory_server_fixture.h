// The local game server's scripts on the in-memory network, for tests of the client's logic: the
// server on a ws:// and a wss:// port of a MemoryNetwork installed on the test's engine. Nothing
// runs on another thread and nothing waits for real time: Pump steps frames of 1/60 s.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "tests/support/engine_fixture.h"
#include "tests/support/memory_game_server.h"
#include "tests/support/memory_transport.h"

namespace pelorim::test {

class MemoryServerTest : public EngineTest {
  protected:
    using Server = MemoryGameServer;

    void SetUp() override;
    void TearDown() override;
    // Steps frames of 1/60 s until `done` answers true or `limit` of engine time has passed.
    bool Pump(const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::seconds(5));
    void PumpFrames(int frames) { eng().StepFrames(frames, 1.0f / 60.0f); }
    // A server on this network with the options' ports and codec (not started).
    std::unique_ptr<Server> MakeServer(server::GameServerOptions options);
    // A port on which nothing listens: a connect to it is refused.
    uint16_t RefusingPort() { return network_->FreePort(); }
    // Puts the network under the current engine's sockets (again after an engine restart).
    void InstallTransport();

    std::shared_ptr<MemoryNetwork> network_;
    std::unique_ptr<Server> server_;
    std::vector<std::unique_ptr<Server>> extraServers_;
};

}  // namespace pelorim::test
