// N clients log in to the local game server at once over ws:// on loopback, as a burst of players
// does: each opens a socket, completes the WebSocket handshake, sends its login and waits for the
// reply, on one client I/O thread. The server keeps its accounts in a file (the plain mode the run
// command uses), so every login is a change that must reach the disk before it is answered.
// Reports logins per second and the account file's writes (flushes) per run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "server/game_server.h"
#include "server/login_script.h"

namespace {

using namespace pelorim;
namespace fs = std::filesystem;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// One client: connect, handshake, login, read the reply.
class Client : public std::enable_shared_from_this<Client> {
  public:
    Client(net::io_context& ioc, uint16_t port, int id, std::atomic<int>& done)
        : ws_(ioc), port_(port), id_(id), done_(done) {}

    void Start() {
        auto self = shared_from_this();
        beast::get_lowest_layer(ws_).async_connect(
            tcp::endpoint(net::ip::address_v4::loopback(), port_), [self](beast::error_code ec) {
                if (ec) return self->Fail();
                self->ws_.async_handshake("127.0.0.1", "/8006/", [self](beast::error_code e) {
                    if (e) return self->Fail();
                    self->SendLogin();
                });
            });
    }

  private:
    void SendLogin() {
        auto self = shared_from_this();
        login_ = json::Json{{"type", "C2S_reg_login"},
                            {"data", {{"crypt_info", {{"aid", "bench-" + std::to_string(id_)}}}}}}
                     .dump();
        ws_.text(true);
        ws_.async_write(net::buffer(login_), [self](beast::error_code ec, size_t) {
            if (ec) return self->Fail();
            self->ws_.async_read(self->buffer_, [self](beast::error_code e, size_t) {
                if (e) return self->Fail();
                ++self->done_;
                beast::error_code ignored;
                beast::get_lowest_layer(self->ws_).socket().close(ignored);
            });
        });
    }
    void Fail() {
        ++done_;
        failed = true;
    }

    websocket::stream<beast::tcp_stream> ws_;
    uint16_t port_;
    int id_;
    std::atomic<int>& done_;
    std::string login_;
    beast::flat_buffer buffer_;

  public:
    bool failed = false;
};

void BM_LoginBurst(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const fs::path dir =
        fs::temp_directory_path() / ("pelorim-login-bench-" + std::to_string(::getpid()));
    double logins = 0, failures = 0, flushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        server::GameServerOptions options;
        options.keepReceived = 0;
        server::GameServer server(options);
        auto book = std::make_shared<server::AccountBook>(dir / "accounts.json");
        server::LoginScript::InstallPlain(server, book);
        server.Start();
        net::io_context ioc;
        std::atomic<int> done{0};
        std::vector<std::shared_ptr<Client>> all;
        for (int i = 0; i < clients; ++i)
            all.push_back(std::make_shared<Client>(ioc, server.WsPort(), i, done));
        state.ResumeTiming();

        for (auto& c : all) c->Start();
        ioc.run();

        state.PauseTiming();
        for (auto& c : all) failures += c->failed ? 1 : 0;
        logins += clients;
        flushes += static_cast<double>(book->FlushCount());
        server.Stop();
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    state.counters["logins_per_s"] = benchmark::Counter(logins, benchmark::Counter::kIsRate);
    state.counters["flushes"] = benchmark::Counter(flushes, benchmark::Counter::kAvgIterations);
    state.counters["failed"] = benchmark::Counter(failures, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoginBurst)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
