/*
 * Puts the client under test and a scripted server on one in-memory network, which moves on as the
 * test steps frames.
 */
#include "tests/support/memory_server_fixture.h"

#include "framework/net/websocket_client.h"
#include "tests/support/local_server.h"

namespace pelorim::test {

void MemoryServerTest::SetUp() {
    EngineTest::SetUp();
    network_ = std::make_shared<MemoryNetwork>();
    InstallTransport();
    server::GameServerOptions options;
    options.tls = server::TlsFiles{};  // a wss:// port; TLS itself is not modelled
    options.codec = TestCodecSettings();
    server_ = MakeServer(options);
    server_->Start();
}

void MemoryServerTest::TearDown() {
    // The servers stop first, while the engine whose clock the network reads is still up.
    server_->Stop();
    for (auto& s : extraServers_) s->Stop();
    EngineTest::TearDown();
}

bool MemoryServerTest::Pump(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // Turns engine time into whole frames, plus one for the rounded-down part: 5000 ms gives 5000
    // * 60 / 1000 + 1 = 301 frames.
    const int frames = int(limit.count() * 60 / 1000) + 1;
    return eng().StepUntil(done, frames, 1.0f / 60.0f);
}

std::unique_ptr<MemoryGameServer> MemoryServerTest::MakeServer(server::GameServerOptions options) {
    return std::make_unique<MemoryGameServer>(network_, std::move(options));
}

void MemoryServerTest::InstallTransport() {
    network_->Install();
}

}  // namespace pelorim::test
