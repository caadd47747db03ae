/*
 * Runs network tests against a game server on real loopback ports. SetUp makes the test authority
 * first, because both the server's certificate and the client's trust store come from it. The pump
 * functions step the engine on the test's thread and sleep between frames, which gives the network
 * threads time to make progress.
 */
#include "tests/support/local_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <thread>

#include "framework/net/websocket_client.h"

namespace pelorim::test {

FrameCodecSettings TestCodecSettings() {
    return {"0123456789abcdef", "fedcba9876543210", "com.pelorim.game.dev"};
}

bool PumpUntil(engine::Engine& eng, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // A second bound besides the clock. Each pass sleeps for at least 1 ms, so 100000 frames take
    // 100 s or more and the default limit of 5 s ends the loop first.
    for (int frame = 0; frame < 100000; ++frame) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        eng.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void PumpFrames(engine::Engine& eng, int frames) {
    for (int i = 0; i < frames; ++i) {
        eng.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void LocalServerTest::SetUp() {
    EngineTest::SetUp();
    ca_ = std::make_unique<TestCertificateAuthority>("trusted", dir_.path());
    auto cert = ca_->IssueServerCertificate("server", {"localhost"}, {"127.0.0.1"});
    server::GameServerOptions options;
    options.tls = server::TlsFiles{cert.chainFile.string(), cert.keyFile.string()};
    options.codec = TestCodecSettings();
    server_ = std::make_unique<server::GameServer>(options);
    server_->Start();
    InstallTransport();
}

void LocalServerTest::InstallTransport() {
    WsPackage::SetTrustStore(ca_->CertificateFile().string());
}

void LocalServerTest::TearDown() {
    // The package's settings (trust store, proxy, time-outs) go with the engine.
    server_->Stop();
    for (auto& s : extraServers_) s->Stop();
    EngineTest::TearDown();
}

// Listens on port 0 to learn a free port, then releases it when `probe` is destroyed on return.
// Nothing reserves the number afterwards.
uint16_t LocalServerTest::RefusingPort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor probe(
        io, {boost::asio::ip::address_v4::loopback(), static_cast<uint16_t>(0)});
    return probe.local_endpoint().port();
}

server::GameServer& LocalServerTest::StartTlsServer(const TestCertificateAuthority::Issued& cert) {
    server::GameServerOptions options;
    options.ws = false;
    options.tls = server::TlsFiles{cert.chainFile.string(), cert.keyFile.string()};
    options.codec = TestCodecSettings();
    // The vector holds pointers, so references returned earlier stay valid when it grows.
    extraServers_.push_back(std::make_unique<server::GameServer>(options));
    extraServers_.back()->Start();
    return *extraServers_.back();
}

}  // namespace pelorim::test
