// What the local game server's account book costs in memory and at start, as the server program
// runs it (the plain mode on a database, four connection threads).
//
// BM_AccountsComeAndGo/accounts: that many players each log in with a new device id, upload one
// record of about 225 KB and leave; "rss_growth_MiB" is the server process's resident memory
// after they all left less before they came (freed memory given back first), "per_account_KiB"
// that divided among them.
// BM_CountersComeAndGo/accounts: the same with redeem counters: each player adds 1,000 counters
// (the most one account may have) of 128-byte names, and leaves.
// BM_StartUp/accounts/shape: the time to open the database and install the plain mode (what the
// program does before it listens) with that many accounts stored, each with one record of one
// field holding an object of 8,000 keys (shape 0) or one string of the same length (shape 1).
// BM_LoginWithStoredRecord/shape: one such account's login, from the request to the reply, also
// with keys chosen to collide in the standard library's string hash (shape 2).
// BM_ParsedFrame/shape: the heap a largest frame (1 MiB) takes once parsed, for the shapes that
// cost most per byte: an array of empty strings (0), of empty objects (1), of zeros (2), an
// object of short keys (3).
//
// Figures on a 15-core, 24 GiB machine shared with other builds (load about 10; one run each;
// before: every account's records kept in memory from the start, stored records read by the
// game's JSON parser, the index hashed with the standard library's string hash):
//   case                                                  before         after
//   100 accounts come and go: RSS growth                  50.1 MiB       4.8 MiB
//   300 accounts come and go: RSS growth                  143 MiB        4.9 MiB
//     per account (217 KB uploaded each)                  489 KiB        17 KiB
//   start, 10 accounts of 8,000 keys / of a string        567 / 4.7 ms   1.2 / 1.1 ms
//   start, 100 accounts                                   5,416 / 44 ms  6.0 / 6.8 ms
//   start, 300 accounts (23.7 MB stored)                  14,106 / 134   15 / 22 ms
//   login, stored 8,000 keys / string / colliding keys    32 / 35 / 142  31 / 36 / 39 ms
//   a parsed 1 MiB frame: empty strings / objects / zeros 24 / 18.7 / 8   24 / 18.7 / 8 MiB
//   a parsed 1 MiB frame: short keys                      6 MiB          0.4 MiB (a)
// (a) refused past 8,192 keys, with what was read so far. A login's time is mostly its commit.
//
// The counters (same machine; before: every account's counters, payouts and phone codes loaded at
// start and kept for good; after: only those of the accounts in use):
//   case                                                  before         after
//   100 accounts of 1,000 counters come and go            30.5 MiB       2.9 MiB
//   300 accounts                                          85.4 MiB       3.6 MiB
//     per account (300)                                   291 KiB        12 KiB
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

using Client = bench::LoopbackClient;

double ResidentMiB() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

fs::path FreshDir(const char* name) {
    fs::path dir = fs::temp_directory_path() /
                   (std::string("pelorim-memory-bench-") + name + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct Server {
    explicit Server(const fs::path& database) {
        server::GameServerOptions options;
        options.keepReceived = 0;
        options.threads = 4;
        options.maxConnections = 64;
        game = std::make_unique<server::GameServer>(options);
        book = std::make_shared<server::AccountBook>(database);
        server::InstallPlainMode(*game, book, json::Json());
        game->Start();
    }
    ~Server() {
        game->Stop();
        game.reset();
        book.reset();
    }
    std::unique_ptr<server::GameServer> game;
    std::shared_ptr<server::AccountBook> book;
};

// About 225 KB: 1,000 fields of a small object each, as a game's record of levels might be.
std::string LargeUpload() {
    json::Json data = json::Json::object();
    for (int i = 0; i < 1000; ++i)
        data["level_" + std::to_string(i)] = {
            {"stars", i % 4}, {"best", i * 37}, {"note", std::string(170, char('a' + i % 26))}};
    return json::Json{{"type", "C2S_preferences"}, {"data", data}}.dump();
}

const std::string kHeartbeat = R"({"type":"C2S_heartbeat","data":{}})";

// The server's RSS growth (MiB) while `accounts` players each log in with a new device id, send
// `requests` and leave, measured after a first visit, so that the server's own buffers and caches
// are in the figure before.
double ComeAndGoGrowth(benchmark::State& state, const fs::path& dir, int accounts,
                       const std::string& devicePrefix, const std::vector<std::string>& requests) {
    double growth = 0;
    for (auto _ : state) {
        Server s(dir / "pelorim.db");
        auto visit = [&](const std::string& device) {
            Client client(s.game->WsPort());
            client.LogIn(device);
            for (const std::string& request : requests) client.Send(request);
            client.Send(kHeartbeat);
            client.ReadUntil("S2C_heartbeat");
            client.Close();
        };
        visit("warm-up");
        auto settle = [&] {
            for (int i = 0; i < 500 && s.book->SessionCount() != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Whatever the server does once its connections closed (a change still committing).
            s.game->Stats();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        };
        settle();
        const double before = ResidentMiB();
        for (int i = 0; i < accounts; ++i) visit(devicePrefix + std::to_string(i));
        settle();
        growth = ResidentMiB() - before;
    }
    fs::remove_all(dir);
    state.counters["rss_growth_MiB"] = growth;
    state.counters["per_account_KiB"] = growth * 1024.0 / double(accounts);
    return growth;
}

void BM_AccountsComeAndGo(benchmark::State& state) {
    const std::string upload = LargeUpload();
    ComeAndGoGrowth(state, FreshDir("come-and-go"), int(state.range(0)), "player-", {upload});
    state.counters["upload_bytes"] = double(upload.size());
}
BENCHMARK(BM_AccountsComeAndGo)
    ->Arg(100)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each account counts under the most names one account may have, each name as long as a name may
// be, and leaves.
void BM_CountersComeAndGo(benchmark::State& state) {
    std::vector<std::string> adds;
    for (size_t n = 0; n < server::LedgerStore::kMaxKeysPerAccount; ++n) {
        std::string name = "counter-" + std::to_string(n) + "-";
        name.resize(server::LedgerStore::kMaxNameBytes, 'n');
        adds.push_back(
            json::Json{{"type", "C2S_add_counter"}, {"data", {{"name", name}, {"cnt", 1}}}}.dump());
    }
    ComeAndGoGrowth(state, FreshDir("counters"), int(state.range(0)), "counting-", adds);
}
BENCHMARK(BM_CountersComeAndGo)
    ->Arg(100)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One field of 8,000 keys "x000000000", "x000000001", ... (0), one string of the same length
// (1), or 8,000 keys of that form whose standard-library hash ends in the same 14 bits (2).
json::Json StoredRecord(int shape) {
    json::Json wide = json::Json::object();
    char key[16];
    for (unsigned long long n = 0; wide.size() < 8000; ++n) {
        std::snprintf(key, sizeof key, "x%09llu", n);
        if (shape != 2 || (std::hash<std::string_view>()(key) & 0x3fff) == 0) wide[key] = 0;
    }
    if (shape == 1) return {{"field", std::string(wide.dump().size(), 'a')}};
    return {{"field", wide}};
}

// `accounts` accounts in a database at `file`, each with the record of `shape`.
void StoreAccounts(const fs::path& file, int accounts, int shape) {
    server::AccountBook book(file);
    const json::Json record = StoredRecord(shape);
    for (int i = 0; i < accounts; ++i) {
        const auto login = book.LogIn({{"crypt_info", {{"aid", "stored-" + std::to_string(i)}}}});
        book.BindSession(1, login.uid);
        book.MergeRecord(1, "preferences", record);
        book.EndSession(1);
    }
}

void BM_StartUp(benchmark::State& state) {
    const fs::path dir = FreshDir("start-up");
    const int accounts = int(state.range(0)), shape = int(state.range(1));
    StoreAccounts(dir / "pelorim.db", accounts, shape);
    for (auto _ : state) {
        server::GameServerOptions options;
        options.keepReceived = 0;
        server::GameServer game(options);
        auto book = std::make_shared<server::AccountBook>(dir / "pelorim.db");
        server::InstallPlainMode(game, book, json::Json());
        benchmark::DoNotOptimize(book->Count());
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    state.counters["stored_MB"] =
        double(accounts) * double(StoredRecord(shape).dump().size()) / 1e6;
}
BENCHMARK(BM_StartUp)
    ->ArgsProduct({{10, 100, 300}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LoginWithStoredRecord(benchmark::State& state) {
    const fs::path dir = FreshDir("stored-login");
    StoreAccounts(dir / "pelorim.db", 1, int(state.range(0)));
    {
        Server s(dir / "pelorim.db");
        for (auto _ : state) {
            Client client(s.game->WsPort());
            const auto start = Clock::now();
            // The reply as text: the client's own parse is no part of the server's time.
            client.Send(json::Json{{"type", "C2S_reg_login"},
                                   {"data", {{"crypt_info", {{"aid", "stored-0"}}}}}}
                            .dump());
            std::string reply;
            while (reply.find("\"S2C_reg_login\"") == std::string::npos) reply = client.ReadText();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            if (reply.find("\"preferences\"") == std::string::npos)
                state.SkipWithError("no record");
            client.Close();
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_LoginWithStoredRecord)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

std::string ParseShape(int shape, size_t bytes) {
    static const char* const kItems[] = {"\"\"", "{}", "0"};
    std::string text = R"({"type":"C2S_preferences","data":{"v":)";
    text += shape == 3 ? "{" : "[";
    for (size_t i = 0; text.size() + 24 < bytes; ++i) {
        if (i) text += ",";
        text += shape == 3 ? "\"" + std::to_string(i) + "\":0" : kItems[shape];
    }
    return text + (shape == 3 ? "}}}" : "]}}");
}

void BM_ParsedFrame(benchmark::State& state) {
    const std::string text = ParseShape(int(state.range(0)), server::GameServer::kMaxFrameBytes);
    double bytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        server::RequestText parsed = server::ParseRequest(text, server::Script::kMaxNesting);
        bytes = double(mallinfo2().uordblks - before);
        benchmark::DoNotOptimize(parsed.value);
    }
    state.counters["parsed_MiB"] = bytes / (1024.0 * 1024.0);
    state.counters["per_text_byte"] = bytes / double(text.size());
}
BENCHMARK(BM_ParsedFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
