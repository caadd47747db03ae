// What one hostile request costs the local game server, and what it costs everyone else. The
// server runs as the program does (the plain mode on a database, four connection threads).
//
// BM_WorstFrame/shape/bytes: a logged-in client sends one `C2S_preferences` of `bytes` whose data
// is the worst of its shape (0: an object of as many keys as fit, 1: arrays nested as deep as
// fit, 2: one long string), then a heartbeat; the time is until the heartbeat's reply, i.e. the
// server's whole work on the frame.
// BM_KeysFrame/keys/colliding: the same for one object of `keys` keys of ten characters each:
// "x000000000", "x000000001", ... (0), or keys picked so that the standard library's string hash
// of each ends in the same 14 bits (1), as a client that knows that hash would send them.
// BM_LoginWhileFlooded/frames/shape: a new player's login, from connect to the reply, while
// `kFlooders` other clients send `frames` frames of the largest size and that shape between them
// at once (0: an idle server). Each connection has one request in hand at a time, so several are
// needed for the parse threads to hold a job each with more queued behind them.
//
// Figures on a 15-core, 24 GiB machine shared with other builds (load about 12), 1 MiB frames
// (ms; one run each; before: the game's JSON parser, and the handlers parsing again):
//   case                                        before      after
//   worst frame, wide object (87,000 keys)      46,997      127
//   worst frame, deep array                     205         103
//   worst frame, long string                    71.7        37.4
//   new login, idle server                      1.38        2.89
//   new login, six wide frames arriving         (a)         131
//   new login, six deep frames arriving         -           127
//   new login, six long strings arriving        -           14.6
// (a) not finished within an hour: each iteration waits for the six frames, about 9 minutes of
// the server's time. The login while frames arrive is not yet within twice the idle figure.
// With texts over 64 KiB parsed on the server's parse threads (medians of five, load about 13;
// before, medians of three at load about 9): new login idle 1.46 -> 1.37, six wide frames
// 33.8 -> 10.8, six deep frames 6.4 -> 2.94, six long strings 6.7 -> 9.06. What is left for wide
// objects and long strings is the upload's handler (it copies and measures the record under the
// account book's lock, which the login also takes).
// One object of 8,000 keys (BM_KeysFrame, load about 10; before: the standard library's string
// hash): ordinary keys 15.1 -> 12.5 ms, colliding keys 92.9 -> 15.4 ms. With objects bounded to
// 8,192 keys, the worst frame of the wide shape is refused part-way.
// The flood over three connections, so that both parse threads hold a job and more wait (medians
// of three, load about 4; before, over one connection, load 1.5 to 6): new login idle 2.10 -> 0.90,
// six wide frames 4.78 -> 4.52, six deep frames 4.78 -> 3.03, six long strings 3.02 -> 7.35.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/loopback_client.h"
#include "server/game_server.h"
#include "server/plain_mode.h"

namespace {

using namespace pelorim;
namespace fs = std::filesystem;
namespace net = boost::asio;
namespace beast = boost::beast;
using Clock = std::chrono::steady_clock;

constexpr size_t kLargestFrame = size_t(1) << 20;

using Client = bench::LoopbackClient;

// The worst `C2S_preferences` of about `bytes` for each shape.
std::string Frame(int shape, size_t bytes) {
    const std::string head = R"({"type":"C2S_preferences","data":)", tail = "}";
    const size_t room = bytes - head.size() - tail.size() - 16;
    std::string data;
    if (shape == 0) {
        data = "{";
        for (size_t i = 0; data.size() + 16 < room; ++i)
            data += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
        data += "}";
    } else if (shape == 1) {
        const size_t depth = (room - 8) / 2;
        data = "{\"v\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    } else {
        data = "{\"v\":\"" + std::string(room - 8, 'a') + "\"}";
    }
    return head + data + tail;
}

// `count` keys of the form "x" and nine digits; colliding: only those whose std::hash ends in the
// same 14 bits (the mask of a table of 16,384 slots, and of every smaller one).
std::vector<std::string> Keys(size_t count, bool colliding) {
    std::vector<std::string> keys;
    char key[16];
    for (uint64_t n = 0; keys.size() < count; ++n) {
        std::snprintf(key, sizeof key, "x%09llu", static_cast<unsigned long long>(n));
        if (!colliding || (std::hash<std::string_view>()(key) & 0x3fff) == 0) keys.push_back(key);
    }
    return keys;
}

std::string KeysFrame(size_t count, bool colliding) {
    std::string data = "{";
    for (const std::string& key : Keys(count, colliding))
        data += (data.size() > 1 ? ",\"" : "\"") + key + "\":0";
    return R"({"type":"C2S_preferences","data":{"v":)" + data + "}}}";
}

struct Server {
    Server() {
        dir = fs::temp_directory_path() / ("pelorim-frame-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        server::GameServerOptions options;
        options.keepReceived = 0;
        options.threads = 4;
        game = std::make_unique<server::GameServer>(options);
        book = std::make_shared<server::AccountBook>(dir / "pelorim.db");
        server::InstallPlainMode(*game, book, json::Json());
        game->Start();
    }
    ~Server() {
        game->Stop();
        game.reset();
        book.reset();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<server::GameServer> game;
    std::shared_ptr<server::AccountBook> book;
};

const std::string kHeartbeat = R"({"type":"C2S_heartbeat","data":{}})";

void BM_WorstFrame(benchmark::State& state) {
    Server s;
    Client client(s.game->WsPort());
    client.LogIn("bench-flood");
    const std::string frame = Frame(int(state.range(0)), size_t(state.range(1)));
    for (auto _ : state) {
        client.Send(frame);
        client.Send(kHeartbeat);
        client.ReadUntil("S2C_heartbeat");
    }
    state.counters["frame_bytes"] = double(frame.size());
}
BENCHMARK(BM_WorstFrame)
    ->ArgsProduct({{0, 1, 2}, {int64_t(kLargestFrame)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_KeysFrame(benchmark::State& state) {
    Server s;
    Client client(s.game->WsPort());
    client.LogIn("bench-keys");
    const std::string frame = KeysFrame(size_t(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        client.Send(frame);
        client.Send(kHeartbeat);
        client.ReadUntil("S2C_heartbeat");
    }
    state.counters["frame_bytes"] = double(frame.size());
}
BENCHMARK(BM_KeysFrame)
    ->ArgsProduct({{8000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
constexpr int kFlooders = 3;

void BM_LoginWhileFlooded(benchmark::State& state) {
    Server s;
    std::vector<std::unique_ptr<Client>> flooders;
    for (int f = 0; f < kFlooders; ++f) {
        flooders.push_back(std::make_unique<Client>(s.game->WsPort()));
        flooders.back()->LogIn("bench-flood-" + std::to_string(f));
    }
    const std::string frame = Frame(int(state.range(1)), kLargestFrame);
    const int frames = int(state.range(0));
    int player = 0;
    for (auto _ : state) {
        std::vector<std::thread> flood;
        for (int f = 0; f < kFlooders; ++f)
            flood.emplace_back([&, f] {
                Client& flooder = *flooders[size_t(f)];
                for (int i = f; i < frames; i += kFlooders) flooder.Send(frame);
                flooder.Send(kHeartbeat);
                flooder.ReadUntil("S2C_heartbeat");
            });
        // The frames are on their way before the new player arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(frames ? 20 : 0));
        const auto start = Clock::now();
        {
            Client fresh(s.game->WsPort());
            fresh.LogIn("bench-player-" + std::to_string(++player));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        for (std::thread& t : flood) t.join();
    }
}
BENCHMARK(BM_LoginWhileFlooded)
    ->Args({0, 0})
    ->Args({6, 0})
    ->Args({6, 1})
    ->Args({6, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
