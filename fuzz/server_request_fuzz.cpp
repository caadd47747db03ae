// Client messages of any content to the local game server's plain mode as the server program
// installs it (every script and the program's login chain, with the shipped client tables, on the
// account book and ledgers of a database in a scratch folder, fresh for each input), plus the
// purchase script's messages, on a logged-in connection and on one that never logged in (until
// it sends a login of its own): a request may be refused with an "err"
// reply, but no message may crash the server, throw past its dispatch or make it send a text that
// is not JSON. Some commits fail, as on a full disk, chosen by the input, so that the entries of
// requests, their undo and the recovery behind a failure run too.
//
// An input is one message per line; a line starting with '!' goes to the connection that is not
// logged in. A line "*N prefix|piece|suffix" stands for the prefix, N pieces and the suffix, so
// that frames up to the server's frame limit (wide objects, deep arrays, long strings) are tried.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/game_server.h"
#include "server/plain_mode.h"
#include "server/purchase_script.h"

namespace {

namespace srv = pelorim::server;
using pelorim::json::Json;

// The handlers by message type, as a server keeps them, without sockets.
struct Handlers {
    std::map<std::string, srv::Handler> byType;
    void On(const std::string& type, srv::Handler handler) { byType[type] = std::move(handler); }
    srv::Handler For(const std::string& type) const {
        auto it = byType.find(type);
        return it == byType.end() ? srv::Handler() : it->second;
    }
};

void Run(std::vector<srv::ServerAction> actions);

void RunOne(srv::ServerAction& action) {
    using Kind = srv::ServerAction::Kind;
    if (action.kind == Kind::Send) {
        if (Json::parse(action.json, nullptr, false).is_discarded()) std::abort();
    } else if (action.kind == Kind::Await) {
        // A wait for a commit ends on the store's writer; the replies of either outcome are
        // checked.
        std::promise<void> done;
        if (action.awaitOutcome)
            action.awaitOutcome([&done](bool) { done.set_value(); });
        else if (action.await)
            action.await([&done] { done.set_value(); });
        else
            done.set_value();
        done.get_future().wait();
        Run(std::move(action.orElse));
    }
}

// The scratch folder of this process (in memory where there is one: each commit syncs).
const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        std::filesystem::path dir = base / ("pelorim-server-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return folder;
}

// The client tables the server program reads at start (they set the first-invitation reward).
const Json& ShippedTables() {
    static const Json tables =
        srv::ReadClientTables(std::filesystem::path(PELORIM_SOURCE_DIR) / "assets" / "Config");
    return tables;
}

std::filesystem::path FreshDatabase() {
    const std::filesystem::path file = ScratchFolder() / "fuzz.db";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    return file;
}

// Which commits fail: the bits of a hash of the input, about one commit in four.
uint64_t FailureBits(const uint8_t* data, size_t size) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    return hash & (hash >> 17);
}

void Run(std::vector<srv::ServerAction> actions) {
    for (srv::ServerAction& action : actions) RunOne(action);
}

void Deliver(const Handlers& handlers, int session, std::string text) {
    srv::ReceivedMessage m;
    m.session = session;
    m.json = std::move(text);
    // Read as the server's connection reads it.
    const Json& parsed = srv::Script::Request(m);
    if (parsed.is_object() && parsed.contains("type") && parsed["type"].is_string())
        m.type = parsed["type"];
    Run(srv::Script::Handle(handlers.For(m.type), m));
}

// A line, its "*N prefix|piece|suffix" form expanded; nullopt for a frame over the server's
// limit, which never reaches a handler.
std::optional<std::string> Expand(std::string_view line) {
    if (line.empty() || line.front() != '*') return std::string(line);
    size_t count = 0, at = 1;
    while (at < line.size() && at < 9 && line[at] >= '0' && line[at] <= '9')
        count = count * 10 + size_t(line[at++] - '0');
    const std::string_view rest = line.substr(std::min(at + 1, line.size()));
    const size_t a = rest.find('|'), b = a == std::string_view::npos ? a : rest.find('|', a + 1);
    if (b == std::string_view::npos) return std::string(line);
    const std::string_view prefix = rest.substr(0, a), piece = rest.substr(a + 1, b - a - 1),
                           suffix = rest.substr(b + 1);
    const size_t limit = srv::GameServer::kMaxFrameBytes;
    if (prefix.size() + suffix.size() > limit ||
        (!piece.empty() && count > (limit - prefix.size() - suffix.size()) / piece.size()))
        return std::nullopt;
    std::string frame(prefix);
    for (size_t i = 0; i < count; ++i) frame += piece;
    frame += suffix;
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Fresh books on a fresh database for each input, so that one input's state never hides
    // another's fault.
    auto book = std::make_shared<srv::AccountBook>(FreshDatabase());
    auto commits = std::make_shared<uint64_t>(0);
    book->Store()->SetCommitGate([commits, failing = FailureBits(data, size)](auto, auto) {
        return ((failing >> ((*commits)++ % 64)) & 1) == 0;
    });
    Handlers handlers;
    // The purchase script's messages, which the program does not serve; its login is replaced
    // by the program's own chain below (its entry, invite code, balances and their undo).
    srv::PurchaseScript::Install(handlers, std::make_shared<srv::PurchaseLedger>(book),
                                 srv::LoginScript::Accept(book));
    srv::InstallPlainMode(handlers, book, ShippedTables());
    Deliver(handlers, 1,
            R"({"type":"C2S_reg_login","data":{"crypt_info":{"aid":"fuzz","uid":null}}})");

    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        const bool stranger = !line.empty() && line.front() == '!';
        if (stranger) line.remove_prefix(1);
        if (std::optional<std::string> frame = Expand(line))
            Deliver(handlers, stranger ? 2 : 1, std::move(*frame));
    }
    // Every undo ran before the books go.
    book->Store()->Drain();
    return 0;
}
