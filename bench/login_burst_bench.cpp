// N clients log in to the local game server at once over ws:// on loopback, as a burst of players
// does: each opens a socket, completes the WebSocket handshake, sends its login and waits for the
// reply, on one client I/O thread. The server keeps its accounts in its database (the plain mode
// the run command uses), so every login is a change that must reach the disk before it is
// answered. Reports logins per second and the database's commits (flushes) per run.
//
// The second pattern (BM_LoginArrivals) is the one a live server sees: N clients arrive spread
// over a second or more onto a book that already holds many accounts, each logging in and then
// sending three heartbeats. It reports the login latency (p50, p99, from connect to the login
// reply), logins per second, the server's CPU per login (the process's CPU minus the clients'
// thread), the connections dropped and the process's resident memory after the run.
//
// Figures on a 15-core, 24 GiB machine, N clients over one second onto 10,000 accounts
// (BM_LoginArrivals/N/10000/1000), none dropped in any run; login p50 / p99 in ms:
//   N       one write per change (one run)    one entry per request, queue bound (median of 3)
//   100     2.12 / 2.68                       1.94 / 2.83
//   1000    0.99 / 2.03                       0.92 / 2.03
//   5000    0.96 / 4.44                       0.90 / 2.36
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
        // A crowd far over the default cap, on a machine with the memory for it.
        options.maxConnections = 1 << 20;
        server::GameServer server(options);
        auto book = std::make_shared<server::AccountBook>(dir / "pelorim.db");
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
// One arriving player: connects at its time, logs in, sends three heartbeats one after the other
// (each after the previous reply), then closes. Any error or time-out counts as a dropped one.
class ArrivingClient : public std::enable_shared_from_this<ArrivingClient> {
  public:
    using Clock = std::chrono::steady_clock;
    // `ended` runs once when the client finished or failed.
    ArrivingClient(net::io_context& ioc, uint16_t port, std::string device,
                   std::function<void()> ended)
        : ws_(ioc),
          timer_(ioc),
          port_(port),
          device_(std::move(device)),
          ended_(std::move(ended)) {}

    void StartAt(Clock::time_point at) {
        auto self = shared_from_this();
        timer_.expires_at(at);
        timer_.async_wait([self](beast::error_code ec) {
            if (ec) return self->Fail();
            self->started_ = Clock::now();
            // No single step may take longer than this; a client that waits longer is dropped.
            beast::get_lowest_layer(self->ws_).expires_after(std::chrono::seconds(20));
            beast::get_lowest_layer(self->ws_).async_connect(
                tcp::endpoint(net::ip::address_v4::loopback(), self->port_),
                [self](beast::error_code e) {
                    if (e) return self->Fail();
                    beast::get_lowest_layer(self->ws_).expires_never();
                    self->ws_.set_option(websocket::stream_base::timeout{
                        std::chrono::seconds(20), std::chrono::seconds(20), false});
                    self->ws_.async_handshake("127.0.0.1", "/8006/", [self](beast::error_code h) {
                        if (h) return self->Fail();
                        self->Send(json::Json{{"type", "C2S_reg_login"},
                                              {"data", {{"crypt_info", {{"aid", self->device_}}}}}}
                                       .dump());
                    });
                });
        });
    }
    // Milliseconds from connect to the login reply; negative when there was none.
    double loginMs = -1;
    bool failed = false;
    bool finished = false;
    Clock::time_point endedAt{};

  private:
    void Send(std::string text) {
        auto self = shared_from_this();
        out_ = std::move(text);
        ws_.text(true);
        ws_.async_write(net::buffer(out_), [self](beast::error_code ec, size_t) {
            if (ec) return self->Fail();
            self->ws_.async_read(self->buffer_, [self](beast::error_code e, size_t) {
                if (e) return self->Fail();
                self->buffer_.consume(self->buffer_.size());
                if (self->loginMs < 0)
                    self->loginMs =
                        std::chrono::duration<double, std::milli>(Clock::now() - self->started_)
                            .count();
                if (self->heartbeats_++ < 3)
                    return self->Send(
                        json::Json{{"type", "C2S_heartbeat"}, {"data", json::Json::object()}}
                            .dump());
                self->finished = true;
                self->endedAt = Clock::now();
                beast::error_code ignored;
                beast::get_lowest_layer(self->ws_).socket().close(ignored);
                self->End();
            });
        });
    }
    void Fail() {
        failed = true;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        End();
    }
    void End() {
        if (ended_) std::exchange(ended_, nullptr)();
    }

    websocket::stream<beast::tcp_stream> ws_;
    net::steady_timer timer_;
    uint16_t port_;
    std::string device_;
    std::function<void()> ended_;
    std::string out_;
    beast::flat_buffer buffer_;
    Clock::time_point started_;
    int heartbeats_ = 0;
};

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// 5,000 clients and the server's side of each need more descriptors than the usual soft limit.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

// The server's connection threads, as the server program runs them.
constexpr int kServerThreads = 4;

// Arguments: clients, accounts already in the book, milliseconds over which the clients arrive.
void BM_LoginArrivals(benchmark::State& state) {
    RaiseDescriptorLimit();
    const int clients = static_cast<int>(state.range(0));
    const int accounts = static_cast<int>(state.range(1));
    const auto spread = std::chrono::milliseconds(state.range(2));
    const fs::path dir =
        fs::temp_directory_path() / ("pelorim-arrivals-bench-" + std::to_string(::getpid()));
    std::vector<double> latencies;
    double logins = 0, dropped = 0, serverCpu = 0, seconds = 0, rss = 0, rssBefore = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            server::GameServerOptions options;
            options.keepReceived = 0;
            options.threads = kServerThreads;
            options.maxConnections = 1 << 20;
            server::GameServer server(options);
            auto book = std::make_shared<server::AccountBook>(dir / "pelorim.db");
            // The players of earlier days, each with a record as the game uploads one.
            {
                server::AccountBook::Ticket last = 0;
                for (int i = 0; i < accounts; ++i)
                    last = book->BeginLogIn({{"crypt_info", {{"aid", "old-" + std::to_string(i)}}}})
                               .ticket;
                if (last != 0) book->WaitDurable(last);
            }
            server::LoginScript::InstallPlain(server, book);
            server.Start();
            rssBefore += ResidentMiB();
            // The clients run on a few threads of their own, so that they keep their times.
            constexpr int kClientThreads = 4;
            std::vector<std::unique_ptr<net::io_context>> iocs;
            for (int t = 0; t < kClientThreads; ++t)
                iocs.push_back(std::make_unique<net::io_context>(1));
            auto stopAll = [&iocs] {
                for (auto& ioc : iocs) ioc->stop();
            };
            std::vector<std::shared_ptr<ArrivingClient>> all;
            std::atomic<int> ended{0};
            for (int i = 0; i < clients; ++i)
                all.push_back(std::make_shared<ArrivingClient>(*iocs[size_t(i % kClientThreads)],
                                                               server.WsPort(),
                                                               "new-" + std::to_string(i), [&] {
                                                                   if (++ended == clients)
                                                                       stopAll();
                                                               }));
            state.ResumeTiming();

            const auto begin = ArrivingClient::Clock::now();
            const double processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            for (int i = 0; i < clients; ++i) all[size_t(i)]->StartAt(begin + spread * i / clients);
            std::atomic<double> clientUsed{0};
            std::vector<std::thread> runners;
            for (auto& ioc : iocs)
                runners.emplace_back([&ioc, &clientUsed] {
                    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                    // The run ends when every client has ended, or after a minute at the most.
                    net::steady_timer limit(*ioc, std::chrono::seconds(60));
                    limit.async_wait([&ioc](beast::error_code ec) {
                        if (!ec) ioc->stop();
                    });
                    ioc->run();
                    double used = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
                    double seen = clientUsed.load();
                    while (!clientUsed.compare_exchange_weak(seen, seen + used)) {
                    }
                });
            for (auto& r : runners) r.join();
            serverCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpu - clientUsed.load();
            auto last = begin;
            for (auto& c : all) last = std::max(last, c->endedAt);
            seconds += std::chrono::duration<double>(last - begin).count();

            state.PauseTiming();
            for (auto& c : all) {
                if (c->loginMs >= 0) {
                    latencies.push_back(c->loginMs);
                    ++logins;
                }
                if (c->failed || !c->finished) ++dropped;
            }
            rss += ResidentMiB();
            server.Stop();
        }
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    const double runs = double(state.iterations());
    state.counters["login_p50_ms"] = Percentile(latencies, 0.50);
    state.counters["login_p99_ms"] = Percentile(latencies, 0.99);
    state.counters["logins"] = logins / runs;
    // Over the time from the first arrival to the last client done.
    state.counters["logins_per_s"] = seconds > 0 ? logins / seconds : 0;
    state.counters["cpu_ms_per_login"] = logins > 0 ? 1000.0 * serverCpu / logins : 0;
    state.counters["dropped"] = dropped / runs;
    state.counters["rss_mib_before"] = rssBefore / runs;
    state.counters["rss_mib_after"] = rss / runs;
}

BENCHMARK(BM_LoginBurst)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_LoginArrivals)
    ->Args({100, 10000, 1000})
    ->Args({1000, 10000, 1000})
    ->Args({5000, 10000, 1000})
    ->Args({5000, 20000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
