// The local game server: a WebSocket peer on 127.0.0.1 that speaks the game's envelope and frames
// over ws:// and wss://. What it answers is scripted per message type (reply, delay, refuse with
// an "err" text, close with a code, stall); the last messages it received are recorded (as many as
// its options keep). It runs on a thread of its own; scripting and reading the record are safe
// from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/json_record.h"
#include "framework/net/json_encrypt_util.h"
#include "server/game_server_request.h"

namespace pelorim::server {

// How a message goes to the client.
enum class FrameKind {
    Text,   // a text frame
    Plain,  // binary: kind byte 0, then the JSON
    LZ4,    // binary: kind byte 1, the plain length, then one LZ4 block
};

// The payload of a frame to the client and whether it is a text frame; the binary kinds are made
// by the client's own frame codec, so the two cannot drift apart.
std::pair<std::string, bool> EncodeFrame(const std::string& json, FrameKind frame);

struct ReceivedMessage {
    int session = 0;  // the connection, numbered from 1 in accept order
    bool binary = false;
    std::string json;  // the decoded text ("" when a binary frame did not decode)
    std::string type;  // the envelope's "type" ("" when there is none)
    // The text as parsed, once, on arrival: what the handlers read through Script::Request. A
    // message made without it (by a test) has it parsed on first use, on its own thread.
    mutable std::shared_ptr<const RequestText> request = nullptr;
};

// One step of the answer to a message, run in order.
struct ServerAction {
    enum class Kind { Send, Delay, Close, Stall, Await } kind = Kind::Send;
    std::string json;
    FrameKind frame = FrameKind::Text;
    std::chrono::milliseconds delay{0};
    uint16_t closeCode = 1000;
    std::string closeReason;
    // Await: started with the continuation that runs the remaining actions; it may be called
    // from any thread, once.
    std::function<void(std::function<void()> resume)> await;
    // Await with an outcome: when its continuation is called with false, `orElse` runs in place
    // of the remaining actions (e.g. an error reply in place of the acknowledgement).
    std::function<void(std::function<void(bool ok)> resume)> awaitOutcome;
    std::vector<ServerAction> orElse;

    static ServerAction Send(std::string json, FrameKind frame = FrameKind::Text);
    static ServerAction Delay(std::chrono::milliseconds delay);
    static ServerAction Close(uint16_t code, std::string reason = {});
    // Stops reading the connection: no further replies, and pings go unanswered.
    static ServerAction Stall();
    // Holds the remaining actions (and the reading of the connection) until `start`'s
    // continuation is called, e.g. until a change is on disk.
    static ServerAction Await(std::function<void(std::function<void()> resume)> start);
    static ServerAction AwaitOutcome(std::function<void(std::function<void(bool ok)> resume)> start,
                                     std::vector<ServerAction> orElse);
};

using Handler = std::function<std::vector<ServerAction>(const ReceivedMessage&)>;

// Ready-made handlers for the usual scripts. Replies go under "S2C_" + the request's name.
namespace Script {
std::string ReplyType(const std::string& requestType);
Handler Reply(json::Json data, FrameKind frame = FrameKind::Text);
Handler Refuse(std::string err, FrameKind frame = FrameKind::Text);
Handler Delayed(std::chrono::milliseconds delay, Handler then);
Handler CloseWith(uint16_t code, std::string reason = {});
Handler Stall();
// The request as parsed on arrival (discarded when its text is not JSON).
const json::Json& Request(const ReceivedMessage& m);
// The request's "data" object; an empty object when the text or its "data" is not one.
json::Json RequestData(const ReceivedMessage& m);
// `data[key]` when it is a string (`fallback` otherwise, also when `data` is not an object).
std::string Text(const json::Json& data, const char* key, const std::string& fallback = {});
// `data[key]` when it is a number (`fallback` otherwise).
double Number(const json::Json& data, const char* key, double fallback);
// What a request whose handler threw (or whose text nests deeper than `kMaxNesting`, or did not
// fit in memory) is answered with, under the request's reply type.
inline constexpr const char* kBadRequest = "bad request";
inline constexpr int kMaxNesting = 64;
// Runs `handler` for `m`: the one place where every handler is called, so that no message can stop
// the server. When the handler throws, the request is answered with `kBadRequest` (the log names
// the request and the reason) and the connection goes on.
std::vector<ServerAction> Handle(const Handler& handler, const ReceivedMessage& m);
// Runs `login`, then hands `amend` the "data" object of each accepted "S2C_reg_login" reply it
// sends, so that a script can add the account state it keeps.
Handler AmendLogin(Handler login,
                   std::function<void(const ReceivedMessage& m, json::Json& data)> amend);
// A client-chosen text (a message type, say) as a log line may carry it: cut to
// `GameServer::kLogTextMax` characters, line breaks and other control characters escaped.
std::string LogText(std::string_view text);
// `parent[key]`, made an empty object first when it is not one.
json::Json& ObjectAt(json::Json& parent, const std::string& key);
}  // namespace Script

struct TlsFiles {
    std::string certificateChainFile;  // PEM: the server's certificate, then its issuers
    std::string privateKeyFile;        // PEM
};

struct GameServerOptions {
    bool ws = true;               // a ws:// listener
    std::optional<TlsFiles> tls;  // a wss:// listener with this certificate
    FrameCodecSettings codec;     // key and IV of the clients' binary frames
    uint16_t wsPort = 0;          // 0: a free port
    uint16_t wssPort = 0;
    // How many received messages the record keeps, the newest ones: a long-running server keeps
    // none, tests as many as they read back.
    size_t keepReceived = 1024;
    // The threads that run the connections; each connection's work stays in order on one strand,
    // and the handlers may be called from several of them at once.
    int threads = 1;
    // The most connections open at once (0: `GameServer::kDefaultMaxConnections`, or the
    // process's open-file limit less `kReservedFiles` when that is lower); one more is closed as
    // soon as it is accepted, with a log line.
    int maxConnections = 0;
    // How long a connection may stay open without logging in, once SetLoginCheck says what
    // logged in means; then it is closed (keep-alive pings do not count).
    std::chrono::milliseconds loginTimeLimit{30000};
    // How long a connection may send nothing, not even the answer to the keep-alive ping that
    // goes out after half of it, before it is closed.
    std::chrono::milliseconds idleTimeout{300000};
};

// What the server holds for its connections, for its operator and its tests.
struct GameServerStats {
    int connections = 0;     // accepted and not yet ended
    size_t unsentBytes = 0;  // replies queued and not yet written
    size_t readBufferBytes = 0;
    // Open connections whose next request is not read for now: their replies wait for a commit
    // (or a delay), or their unsent replies are over `GameServer::kMaxUnsentBytes`.
    int notReading = 0;
    int heldForUnsent = 0;  // of those, the ones held for their unsent replies
};

class GameServer {
  public:
    // The largest frame a client may send: the largest real message, a record upload, fits with
    // room to spare. A larger one closes the connection with code 1009 (too big).
    static constexpr size_t kMaxFrameBytes = size_t(1) << 20;
    // While a connection's unsent replies are over this, its requests are not read; when they
    // have not drained within `kUnsentDrainLimit`, the connection is closed.
    static constexpr size_t kMaxUnsentBytes = size_t(4) << 20;
    static constexpr std::chrono::seconds kUnsentDrainLimit{60};
    // Open files kept for the database and the logs when the connection cap comes from the
    // open-file limit.
    static constexpr int kReservedFiles = 64;
    // The connection cap unless set: what keeps the server's worst case within kMemoryBudget.
    // One connection may hold a frame being read (kMaxFrameBytes, and its text once decoded),
    // unsent replies (kMaxUnsentBytes and the reply that went over), its request parsed (at most
    // kParsedBytesPerTextByte times its text), the records of the account it logged in as (three
    // of LedgerStore::kMaxRecordBytes) and that account's rows of the ledgers whose keys the
    // client chooses (counters, payouts, phone codes, each capped per account; about 0.7 MiB at
    // the caps, kLedgerRowBytesPerAccount allowed): about 33 MiB. A file limit (1,048,576 is
    // common in containers) bounds nothing of this, so it only lowers the cap.
    static constexpr int kDefaultMaxConnections = 60;
    static constexpr size_t kParsedBytesPerTextByte = 24;
    static constexpr size_t kLedgerRowBytesPerAccount = size_t(1) << 20;
    static constexpr size_t kMemoryBudget = size_t(2) << 30;
    // The longest client-chosen text a log line carries (LogText). The lines one connection makes
    // the server log are limited per interval (ConnectionLog, server/server_log.h).
    static constexpr size_t kLogTextMax = 80;
    // A request text longer than this is parsed on the server's parse threads (`kParseThreads`)
    // rather than on a connection thread, so that a few large frames do not hold up everyone
    // else's small ones. Its connection reads nothing more until that request is handled, so the
    // parse queue holds at most one text per connection.
    static constexpr size_t kParseAsideBytes = 64 * 1024;
    static constexpr int kParseThreads = 2;

    explicit GameServer(GameServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds the listeners on 127.0.0.1 and starts serving; throws when a port cannot be bound.
    void Start();
    // Closes the listeners and every connection and joins the server's thread.
    void Stop();

    uint16_t WsPort() const { return wsPort_; }
    uint16_t WssPort() const { return wssPort_; }
    std::string WsUrl(const std::string& path = "/8006/") const;
    std::string WssUrl(const std::string& host = "localhost",
                       const std::string& path = "/8006/") const;

    // The handler for a message type (replacing an earlier one) and for every other type.
    // Messages without a handler are recorded and left unanswered.
    void On(const std::string& type, Handler handler);
    void SetDefaultHandler(Handler handler);
    // Called with a connection's number once it closed (after its last handler), so that the
    // scripts forget what they keep per connection. Safe from any thread.
    void OnClosed(std::function<void(int session)> hook);
    // Says whether a connection has logged in: one that has not within the login time limit is
    // closed. Without it, no time limit applies. Set it before Start.
    void SetLoginCheck(std::function<bool(int session)> loggedIn);
    // Waits this long after the transport is up before answering the WebSocket handshake.
    void SetAcceptDelay(std::chrono::milliseconds delay);

    // Sends an unsolicited message to one connection; false when it is not open.
    bool Push(int session, std::string json, FrameKind frame = FrameKind::Text);
    bool CloseSession(int session, uint16_t code, std::string reason = {});

    // The recorded messages, oldest first: the last `keepReceived` ones.
    std::vector<ReceivedMessage> Received() const;
    // Every message received since the start, also those the record no longer keeps.
    size_t ReceivedCount() const;
    // Connections whose WebSocket handshake completed.
    int AcceptedCount() const;
    GameServerStats Stats() const;
    int MaxConnections() const { return maxConnections_; }

    class Session;
    struct Impl;

  private:
    void AcceptNext(bool tls);
    void SessionAccepted();
    void SessionClosed(int session);
    bool LoggedIn(int session) const;
    void Record(const ReceivedMessage& message);
    Handler HandlerFor(const std::string& type) const;
    std::chrono::milliseconds AcceptDelay() const;

    GameServerOptions options_;
    std::unique_ptr<Impl> impl_;
    uint16_t wsPort_ = 0, wssPort_ = 0;

    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    Handler defaultHandler_;
    std::vector<std::function<void(int)>> closedHooks_;
    std::function<bool(int)> loggedIn_;
    int maxConnections_ = 0;
    std::chrono::milliseconds acceptDelay_{0};
    std::deque<ReceivedMessage> received_;
    size_t receivedCount_ = 0;
    int accepted_ = 0;
};

}  // namespace pelorim::server
