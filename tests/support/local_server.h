// The local game server for network tests: a test certificate authority made at set-up, the
// server on free ports over ws:// and wss:// with a certificate for localhost and 127.0.0.1, and
// the client package set to trust only that authority.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "server/game_server.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_ca.h"

namespace pelorim::test {

// Development values of the frame codec for tests.
FrameCodecSettings TestCodecSettings();

// Steps engine frames until `done` answers true, waiting a little between frames for the network
// threads; gives up after `limit` of wall-clock time (and a bounded number of frames).
bool PumpUntil(engine::Engine& eng, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5));
// Steps `frames` frames with the same short waits (for checks that something does not happen).
void PumpFrames(engine::Engine& eng, int frames);

class LocalServerTest : public EngineTest {
  protected:
    using Server = server::GameServer;

    void SetUp() override;
    void TearDown() override;
    bool Pump(const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        return PumpUntil(eng(), done, limit);
    }
    // A server with the given options (not started).
    std::unique_ptr<Server> MakeServer(server::GameServerOptions options) {
        return std::make_unique<Server>(std::move(options));
    }
    // Trusts the test authority (again after an engine restart: the package is the engine's).
    void InstallTransport();
    // A loopback port on which nothing listens (it was free a moment ago).
    uint16_t RefusingPort();
    // Another server with the given certificate (for TLS refusals); stopped at tear-down.
    server::GameServer& StartTlsServer(const TestCertificateAuthority::Issued& cert);

    std::unique_ptr<TestCertificateAuthority> ca_;
    std::unique_ptr<server::GameServer> server_;
    std::vector<std::unique_ptr<server::GameServer>> extraServers_;
};

}  // namespace pelorim::test
