// Cost of a reconnect over wss:// on loopback: one socket opened to the local game server, its
// TLS and WebSocket handshakes completed, then closed, again and again, with a trust store the
// size of a system bundle (the system's certificate authorities plus the test authority). Most of
// a reconnect's CPU time used to go to loading that trust store for every socket.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/engine.h"
#include "framework/net/ws_socket.h"
#include "server/certificate_authority.h"
#include "server/game_server.h"

namespace {

using namespace pelorim;
namespace fs = std::filesystem;

struct Loopback {
    fs::path dir = fs::temp_directory_path() / ("pelorim-ws-bench-" + std::to_string(::getpid()));
    std::unique_ptr<server::CertificateAuthority> ca;
    std::unique_ptr<server::GameServer> server;
    fs::path bundle;

    Loopback() {
        fs::create_directories(dir);
        ca = std::make_unique<server::CertificateAuthority>("bench", dir);
        auto cert = ca->IssueServerCertificate("server", {"localhost"}, {"127.0.0.1"});
        server::GameServerOptions options;
        options.ws = false;
        options.tls = server::TlsFiles{cert.chainFile.string(), cert.keyFile.string()};
        options.codec = {"0123456789abcdef", "fedcba9876543210", "com.pelorim.game.dev"};
        server = std::make_unique<server::GameServer>(options);
        server->Start();
        // A deployment-sized trust store: the system's bundle with the test authority appended.
        bundle = dir / "bundle.pem";
        std::ofstream out(bundle);
        std::ifstream system("/etc/ssl/certs/ca-certificates.crt");
        out << system.rdbuf();
        std::ifstream own(ca->CertificateFile());
        out << own.rdbuf();
    }
    ~Loopback() {
        server->Stop();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

void WssReconnect(benchmark::State& state) {
    Loopback loopback;
    engine::EngineConfig config;
    config.persistentDataPath = loopback.dir / "data";
    config.realTime = true;
    config.consoleEcho = false;
    engine::Engine eng(config);
    WsPackage::SetTrustStore(loopback.bundle.string());
    const std::string url = loopback.server->WssUrl("localhost", "/8006/");
    int64_t failed = 0;
    for (auto _ : state) {
        auto socket = WsSocket::Create(url);
        bool done = false, opened = false;
        WsSocket::Handlers handlers;
        handlers.onOpen = [&] { done = opened = true; };
        handlers.onError = [&](const auto&) { done = true; };
        socket->SetHandlers(std::move(handlers));
        socket->Open();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < until) {
            eng.Step(0.001f);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (!opened) ++failed;
        socket->ClearHandlers();
        socket->Close();
    }
    state.counters["failed"] = double(failed);
}
BENCHMARK(WssReconnect)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
