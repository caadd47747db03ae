/*
 * Accepts WebSocket connections on loopback, plain and over TLS, and gives each a numbered session
 * on its own strand. A handler is a function from a received message to a list of ServerAction
 * values; Script::Handle runs it and turns refused requests and exceptions into a reply. Start
 * opens the listeners before it starts the threads, and Stop drops the connections strand by
 * strand before it joins them. Handlers, hooks, the session map and the message record are shared
 * between threads under mutex_, and handlers and hooks are copied out so that they run without it.
 */
#include "server/game_server.h"

#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <future>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "server/game_server_session.h"
#include "server/server_log.h"

namespace pelorim::server {

namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

ServerAction ServerAction::Send(std::string json, FrameKind frame) {
    ServerAction a;
    a.kind = Kind::Send;
    a.json = std::move(json);
    a.frame = frame;
    return a;
}
// Shares Kind::Await with AwaitOutcome; which of the two functions is set tells them apart. This
// one resumes without a result.
ServerAction ServerAction::Await(std::function<void(std::function<void()> resume)> start) {
    ServerAction a;
    a.kind = Kind::Await;
    a.await = std::move(start);
    return a;
}
// The wait ends with a yes or no: orElse holds the actions for the case that it failed, such as
// the "not saved" reply of a credit change.
ServerAction ServerAction::AwaitOutcome(
    std::function<void(std::function<void(bool ok)> resume)> start,
    std::vector<ServerAction> orElse) {
    ServerAction a;
    a.kind = Kind::Await;
    a.awaitOutcome = std::move(start);
    a.orElse = std::move(orElse);
    return a;
}

ServerAction ServerAction::Delay(std::chrono::milliseconds delay) {
    ServerAction a;
    a.kind = Kind::Delay;
    a.delay = delay;
    return a;
}
ServerAction ServerAction::Close(uint16_t code, std::string reason) {
    ServerAction a;
    a.kind = Kind::Close;
    a.closeCode = code;
    a.closeReason = std::move(reason);
    return a;
}
ServerAction ServerAction::Stall() {
    ServerAction a;
    a.kind = Kind::Stall;
    return a;
}

namespace Script {
// "C2S_update_credit" becomes "S2C_update_credit"; a type without the prefix is returned as it
// came.
std::string ReplyType(const std::string& requestType) {
    return requestType.starts_with("C2S_") ? "S2C_" + requestType.substr(4) : requestType;
}
Handler Reply(json::Json data, FrameKind frame) {
    return [data = std::move(data), frame](const ReceivedMessage& m) {
        json::Json reply = {{"type", ReplyType(m.type)}, {"data", data}};
        return std::vector{ServerAction::Send(reply.dump(), frame)};
    };
}
// The reply carries "data" as null, unlike that of a handler which answers an error with an
// object.
Handler Refuse(std::string err, FrameKind frame) {
    return [err = std::move(err), frame](const ReceivedMessage& m) {
        json::Json reply = {{"type", ReplyType(m.type)}, {"err", err}, {"data", nullptr}};
        return std::vector{ServerAction::Send(reply.dump(), frame)};
    };
}
// The inner handler runs at once, when the message is handled; what comes after the delay is the
// actions it returned. Its side effects do not wait.
Handler Delayed(std::chrono::milliseconds delay, Handler then) {
    return [delay, then = std::move(then)](const ReceivedMessage& m) {
        std::vector<ServerAction> actions{ServerAction::Delay(delay)};
        for (auto& a : then(m)) actions.push_back(std::move(a));
        return actions;
    };
}
Handler CloseWith(uint16_t code, std::string reason) {
    return [code, reason = std::move(reason)](const ReceivedMessage&) {
        return std::vector{ServerAction::Close(code, reason)};
    };
}
Handler Stall() {
    return [](const ReceivedMessage&) { return std::vector{ServerAction::Stall()}; };
}
// Parses on the first call and keeps the result in the message, so later calls and copies of the
// message made afterwards share one parse. The field is set without a lock, so the first call must
// not run on two threads at once. The reference lives as long as the parse does.
const json::Json& Request(const ReceivedMessage& m) {
    if (!m.request)
        m.request = std::make_shared<const RequestText>(ParseRequest(m.json, kMaxNesting));
    return m.request->value;
}
// Returns a copy, an empty object when the request or its "data" is not an object, so callers can
// look up fields without testing first.
json::Json RequestData(const ReceivedMessage& m) {
    const json::Json& request = Request(m);
    if (!request.is_object()) return json::Json::object();
    auto data = request.find("data");
    return data != request.end() && data->is_object() ? *data : json::Json::object();
}
// A missing field and one of the wrong type give the same fallback; nothing throws for them.
std::string Text(const json::Json& data, const char* key, const std::string& fallback) {
    if (!data.is_object()) return fallback;
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : fallback;
}
// Whole numbers are taken too, but as a double: past 2^53 they may lose their last digits.
double Number(const json::Json& data, const char* key, double fallback) {
    if (!data.is_object()) return fallback;
    auto it = data.find(key);
    return it != data.end() && it->is_number() ? it->get<double>() : fallback;
}

namespace {

// The log gets the reason and the client the general error. Type and reason can contain text from
// the client, so both go through LogText, which keeps the entry on one line.
std::vector<ServerAction> Refused(const ReceivedMessage& m, const char* why) {
    LogLine(std::cerr, "game_server: [" + std::to_string(m.session) + "] " +
                           (m.type.empty() ? "(unreadable)" : LogText(m.type)) +
                           " refused: " + LogText(why));
    return Refuse(kBadRequest)(m);
}

}  // namespace

// Runs a handler so that no exception leaves it: whatever is thrown becomes a refusal. What the
// handler had changed before it threw stays changed. An empty handler gives no actions and so no
// reply.
std::vector<ServerAction> Handle(const Handler& handler, const ReceivedMessage& m) {
    if (!handler) return {};
    try {
        // Fills m.request, which the next line reads without a test for null.
        Request(m);
        if (m.request->refusal) return Refused(m, m.request->refusal);
        return handler(m);
    } catch (const std::exception& e) {
        return Refused(m, e.what());
    } catch (...) {
        return Refused(m, "unknown exception");
    }
}

namespace {

// A login and the amends of its reply, in the order they were added: a login amended again adds
// to the list, so that the reply is parsed and written out once whatever the number of scripts.
struct AmendedLogin {
    Handler login;
    std::vector<std::function<void(const ReceivedMessage& m, json::Json& data)>> amends;

    // Runs the login first and then looks through the actions it returned, so an amend can rely on
    // the login having been carried out.
    std::vector<ServerAction> operator()(const ReceivedMessage& m) const {
        std::vector<ServerAction> actions = login(m);
        for (ServerAction& action : actions) {
            if (action.kind != ServerAction::Kind::Send) continue;
            // The reply is this server's own text, of values it accepted: read back whole at any
            // depth, a record stored at the request's limit sits a level deeper in it.
            RequestText parsed = ParseRequest(action.json, std::numeric_limits<int>::max());
            if (parsed.refusal) continue;
            json::Json& reply = parsed.value;
            // Leaves alone what is not an accepted login reply: another type, one with an "err",
            // or one whose "data" is not an object.
            if (!reply.is_object() || reply.value("type", "") != "S2C_reg_login" ||
                !reply.value("err", "").empty() || !reply["data"].is_object())
                continue;
            // An amend sees what those before it wrote, and may overwrite it.
            for (const auto& amend : amends) amend(m, reply["data"]);
            action.json = reply.dump();
        }
        return actions;
    }
};

}  // namespace

Handler AmendLogin(Handler login,
                   std::function<void(const ReceivedMessage& m, json::Json& data)> amend) {
    // Finds a login that was amended before and adds to a copy of its list, leaving the handler
    // passed in as it was. Two wraps of one login thus give a single AmendedLogin with two amends,
    // not one inside the other.
    if (const AmendedLogin* inner = login.target<AmendedLogin>()) {
        AmendedLogin outer = *inner;
        outer.amends.push_back(std::move(amend));
        return outer;
    }
    return AmendedLogin{std::move(login), {std::move(amend)}};
}

// Makes text fit for one log line: line breaks and control bytes are written as escapes, and long
// text is cut.
std::string LogText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Tested before a character is added, so the result can pass the limit by up to three
        // bytes of an escape, and then by the three dots.
        if (out.size() >= GameServer::kLogTextMax) {
            out += "...";
            break;
        }
        // Unsigned, so that bytes from 0x80 up are not taken for control characters; they pass
        // unchanged and UTF-8 stays readable. The byte 0x1b becomes \x1b: its high half gives 1,
        // its low half 11, which is b.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7f)
            out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        else
            out += char(c);
    }
    return out;
}

// Replaces a child that is missing or not an object by an empty one, so the caller can set fields
// in it directly. The parent has to be an object or null, as the lookup throws on other values.
json::Json& ObjectAt(json::Json& parent, const std::string& key) {
    json::Json& child = parent[key];
    if (!child.is_object()) child = json::Json::object();
    return child;
}
}  // namespace Script

// The second value tells the WebSocket frame type: true for text, false for binary, which both
// encoded kinds use.
std::pair<std::string, bool> EncodeFrame(const std::string& json, FrameKind frame) {
    auto text = [](const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
    switch (frame) {
        case FrameKind::Text:
            return {json, true};
        case FrameKind::Plain:
            return {text(JsonEncryptUtil::EncodePlainFrame(json)), false};
        case FrameKind::LZ4:
            return {text(JsonEncryptUtil::EncodeLZ4Frame(json)), false};
    }
    // Reached for a value outside the enumeration, which is sent as text.
    return {json, true};
}

struct GameServer::Impl {
    net::io_context ioc;
    std::optional<tcp::acceptor> wsAcceptor, wssAcceptor;
    std::optional<ssl::context> tls;
    std::vector<std::thread> threads;
    // Keeps the threads running while Stop drops the connections one strand at a time.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    // Where the large request texts are parsed (GameServer::kParseAsideBytes).
    std::optional<net::thread_pool> parsePool;
    // The connections accepted and not yet ended; guarded by GameServer::mutex_.
    std::map<int, std::weak_ptr<Session>> sessions;
    // Raised before use, so the first connection is number 1.
    int nextSession = 0;
    bool stopped = false;
    // The pause before the next accept when the process has no file left; one per listener.
    std::optional<net::steady_timer> wsPause, wssPause;
    // Connections refused over the cap since the last log line, and when that was.
    int refusedSinceLog = 0;
    std::chrono::steady_clock::time_point lastRefusalLog{}, lastNoFileLog{};
};

GameServer::GameServer(GameServerOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

GameServer::~GameServer() {
    Stop();
}

void GameServer::Start() {
    maxConnections_ = options_.maxConnections;
    if (maxConnections_ <= 0) {
        rlimit files{};
        // Without a set maximum the number of open files bounds the connections, 1024 being
        // assumed when the limit cannot be read. kReservedFiles are left for other uses; where the
        // limit is at most twice that, half of it goes to connections. An unlimited value is
        // brought down by the clamp, and the result is at least 1.
        const rlim_t limit = getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
        maxConnections_ =
            int(std::clamp<rlim_t>(limit > kReservedFiles * 2 ? limit - kReservedFiles : limit / 2,
                                   1, kDefaultMaxConnections));
    }
    // Made before the first AcceptNext, whose callback uses them without a test.
    impl_->wsPause.emplace(impl_->ioc);
    impl_->wssPause.emplace(impl_->ioc);
    // Opens a listener on the loopback address; a failed step throws out of Start.
    auto listen = [&](uint16_t port) {
        tcp::acceptor acceptor(impl_->ioc);
        tcp::endpoint at(net::ip::make_address("127.0.0.1"), port);
        acceptor.open(at.protocol());
        // Lets a restarted server take its port again while old connections still linger in
        // TIME_WAIT.
        acceptor.set_option(net::socket_base::reuse_address(true));
        acceptor.bind(at);
        acceptor.listen();
        return acceptor;
    };
    if (options_.ws) {
        impl_->wsAcceptor.emplace(listen(options_.wsPort));
        // Read back from the socket because port 0 lets the system choose one; the URLs need the
        // real number.
        wsPort_ = impl_->wsAcceptor->local_endpoint().port();
        AcceptNext(false);
    }
    if (options_.tls) {
        // The certificate and key are loaded before the TLS port opens, so a bad file throws while
        // nobody can connect to it. AcceptNext needs the context for its sessions.
        impl_->tls.emplace(ssl::context::tls_server);
        impl_->tls->use_certificate_chain_file(options_.tls->certificateChainFile);
        impl_->tls->use_private_key_file(options_.tls->privateKeyFile, ssl::context::pem);
        impl_->wssAcceptor.emplace(listen(options_.wssPort));
        wssPort_ = impl_->wssAcceptor->local_endpoint().port();
        AcceptNext(true);
    }
    impl_->work.emplace(impl_->ioc.get_executor());
    // Has to exist before the threads run, as a session may hand it a parse from then on.
    impl_->parsePool.emplace(kParseThreads);
    for (int i = 0; i < std::max(1, options_.threads); ++i)
        impl_->threads.emplace_back([this] { impl_->ioc.run(); });
}

// Keeps one accept pending per listener: the callback calls this again after a connection, a
// refusal or an error, and the chain ends when the listener is closed.
void GameServer::AcceptNext(bool tls) {
    auto& acceptor = tls ? *impl_->wssAcceptor : *impl_->wsAcceptor;
    // Each connection gets a strand of its own: its handlers never run at the same time.
    acceptor.async_accept(net::make_strand(impl_->ioc), [this, tls](boost::system::error_code ec,
                                                                    tcp::socket socket) {
        auto& acceptor = tls ? *impl_->wssAcceptor : *impl_->wsAcceptor;
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;  // stopping
        if (ec) {
            // The next accept comes whatever the error; with no file left, after a pause in
            // which connections may end.
            if (ec == net::error::no_descriptors ||
                ec == boost::system::errc::too_many_files_open_in_system) {
                {
                    // The two listeners' callbacks can run on different threads, and they share
                    // the time of the last log line.
                    std::lock_guard lock(mutex_);
                    const auto now = std::chrono::steady_clock::now();
                    if (now - impl_->lastNoFileLog >= std::chrono::seconds(1)) {
                        std::cerr << "game_server: no file left to accept a connection; "
                                     "accepting again shortly"
                                  << std::endl;
                        impl_->lastNoFileLog = now;
                    }
                }
                auto& pause = tls ? *impl_->wssPause : *impl_->wsPause;
                pause.expires_after(std::chrono::milliseconds(100));
                pause.async_wait([this, tls](boost::system::error_code e) {
                    // Stop cancels the timer, which then reports an error here, and no further
                    // accept is started.
                    if (!e) AcceptNext(tls);
                });
            } else {
                AcceptNext(tls);
            }
            return;
        }
        std::shared_ptr<Session> session;
        {
            std::lock_guard lock(mutex_);
            // Counts the entries in the map, so a connection takes up its place until
            // SessionClosed removes it.
            if (int(impl_->sessions.size()) >= maxConnections_) {
                // Refused: the socket closes as it goes. One log line a second at most.
                ++impl_->refusedSinceLog;
                const auto now = std::chrono::steady_clock::now();
                if (now - impl_->lastRefusalLog >= std::chrono::seconds(1)) {
                    std::cerr << "game_server: " << impl_->refusedSinceLog
                              << " connection(s) refused: " << maxConnections_
                              << " connections open, the most allowed" << std::endl;
                    impl_->refusedSinceLog = 0;
                    impl_->lastRefusalLog = now;
                }
            } else {
                int id = ++impl_->nextSession;
                session = tls ? MakeTlsSession(*this, std::move(socket), *impl_->tls, id)
                              : MakePlainSession(*this, std::move(socket), id);
                // The map holds a weak pointer and does not keep the session alive; the function
                // dispatched below holds it until Run is called.
                impl_->sessions[id] = session;
            }
        }
        // Outside the lock above, since AcceptDelay locks mutex_ again and would deadlock. The
        // delay is read on this thread, and the session starts on its own strand.
        if (session)
            net::dispatch(session->Executor(),
                          [session, delay = AcceptDelay()] { session->Run(delay); });
        AcceptNext(tls);
    });
}

// The job runs on a pool thread, outside the connection's strand, and has to go back there before
// it touches the session.
void GameServer::Session::ParseAside(GameServer& s, std::function<void()> job) {
    net::post(*s.impl_->parsePool, std::move(job));
}

// Returns at once if the server was not started or has already stopped. It waits for the server's
// threads, so it must not be called from one of them, nor from a handler or a hook that runs
// there.
void GameServer::Stop() {
    if (impl_->threads.empty()) return;
    // On each connection's strand: drop it, then once more, by when the aborted operations that
    // the drop queued on that strand have run. Only then does the server stop.
    std::promise<std::vector<std::shared_ptr<Session>>> closing;
    // Done on a server thread, which closes the listeners, cancels their pauses and collects the
    // sessions that still live. The promise hands the list to the caller, who waits for it.
    net::post(impl_->ioc, [this, &closing] {
        boost::system::error_code ignored;
        if (impl_->wsAcceptor) impl_->wsAcceptor->close(ignored);
        if (impl_->wssAcceptor) impl_->wssAcceptor->close(ignored);
        impl_->wsPause->cancel();
        impl_->wssPause->cancel();
        std::vector<std::shared_ptr<Session>> open;
        std::lock_guard lock(mutex_);
        // A session that is already gone gives a null pointer and is left out.
        for (auto& [id, weak] : impl_->sessions)
            if (auto s = weak.lock()) open.push_back(std::move(s));
        closing.set_value(std::move(open));
    });
    std::vector<std::shared_ptr<Session>> sessions = closing.get_future().get();
    for (int round = 0; round < 2; ++round) {
        std::vector<std::future<void>> done;
        for (auto& s : sessions) {
            auto step = std::make_shared<std::promise<void>>();
            done.push_back(step->get_future());
            net::post(s->Executor(), [s, step, round] {
                if (round == 0) s->Kill();
                step->set_value();
            });
        }
        // Waits for the whole round: the second is posted after every Kill has run, and so lines
        // up behind what the kills queued on their strands.
        for (auto& d : done) d.wait();
    }
    // Drops the references held by this list while the threads still run, so that it does not keep
    // a session alive beyond them.
    sessions.clear();
    // A parse still running hands its request back to its connection's strand, which ends it.
    impl_->parsePool->join();
    impl_->parsePool.reset();
    impl_->work.reset();
    // Makes run return even if handlers are still queued, so this must come after the rounds
    // above.
    impl_->ioc.stop();
    for (std::thread& t : impl_->threads) t.join();
    // An empty list is what tells a second Stop, such as the one in the destructor, that there is
    // nothing to do.
    impl_->threads.clear();
}

std::string GameServer::WsUrl(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(wsPort_) + path;
}

// The host is the caller's choice because a TLS client checks it against the names in the
// certificate.
std::string GameServer::WssUrl(const std::string& host, const std::string& path) const {
    return "wss://" + host + ":" + std::to_string(wssPort_) + path;
}

// A second handler for the same type replaces the first. A call already under way goes on with its
// own copy.
void GameServer::On(const std::string& type, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[type] = std::move(handler);
}

void GameServer::OnClosed(std::function<void(int session)> hook) {
    std::lock_guard lock(mutex_);
    closedHooks_.push_back(std::move(hook));
}

// Takes the session out of the map first, so a hook that pushes to it gets false. The hooks run on
// a copy of the list without the lock, since they may call methods of the server that take it.
void GameServer::SessionClosed(int session) {
    std::vector<std::function<void(int)>> hooks;
    {
        std::lock_guard lock(mutex_);
        impl_->sessions.erase(session);
        hooks = closedHooks_;
    }
    for (auto& hook : hooks) hook(session);
}

void GameServer::SetLoginCheck(std::function<bool(int session)> loggedIn) {
    std::lock_guard lock(mutex_);
    loggedIn_ = std::move(loggedIn);
}

// Without a check every session counts as logged in. The check is called outside the lock, so it
// may use the server.
bool GameServer::LoggedIn(int session) const {
    std::function<bool(int)> check;
    {
        std::lock_guard lock(mutex_);
        check = loggedIn_;
    }
    return !check || check(session);
}

// Tells whether a check is set at all, which the true of LoggedIn leaves open.
bool GameServer::Session::HasLoginCheck(GameServer& s) {
    std::lock_guard lock(s.mutex_);
    return bool(s.loggedIn_);
}

GameServerStats GameServer::Stats() const {
    GameServerStats stats;
    std::lock_guard lock(mutex_);
    for (const auto& [id, weak] : impl_->sessions) {
        // Counts an entry even when its session is already gone; the other figures need the live
        // session.
        ++stats.connections;
        const std::shared_ptr<Session> s = weak.lock();
        if (!s) continue;
        stats.unsentBytes += s->unsentBytes;
        stats.readBufferBytes += s->readBufferBytes;
        // Adds 1 for an open session in that state; a closed one adds 0.
        stats.notReading += s->open && s->notReading;
        stats.heldForUnsent += s->open && s->heldForUnsent;
    }
    return stats;
}

void GameServer::SetDefaultHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    defaultHandler_ = std::move(handler);
}

// Read when a connection is accepted, so a new value does not affect those already running.
void GameServer::SetAcceptDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    acceptDelay_ = delay;
}

std::chrono::milliseconds GameServer::AcceptDelay() const {
    std::lock_guard lock(mutex_);
    return acceptDelay_;
}

// Returns a copy, so that the caller runs it without the lock and a later On cannot pull it away.
// A type without a handler gets the default, which may be empty; Script::Handle then gives no
// actions.
Handler GameServer::HandlerFor(const std::string& type) const {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(type);
    return it != handlers_.end() ? it->second : defaultHandler_;
}

// The shared pointer taken under the lock keeps the session alive once the lock is released. True
// means the text was handed to an open session, not that it arrived: the connection may still
// close afterwards.
bool GameServer::Push(int session, std::string json, FrameKind frame) {
    std::shared_ptr<Session> s;
    {
        std::lock_guard lock(mutex_);
        auto it = impl_->sessions.find(session);
        if (it != impl_->sessions.end()) s = it->second.lock();
    }
    if (!s || !s->open) return false;
    s->Push(std::move(json), frame);
    return true;
}

// Finds the session as Push does; false means an unknown or closed one, and nothing is sent.
bool GameServer::CloseSession(int session, uint16_t code, std::string reason) {
    std::shared_ptr<Session> s;
    {
        std::lock_guard lock(mutex_);
        auto it = impl_->sessions.find(session);
        if (it != impl_->sessions.end()) s = it->second.lock();
    }
    if (!s || !s->open) return false;
    s->CloseWith(code, std::move(reason));
    return true;
}

// Keeps the newest messages up to the limit but counts them all: with a limit of 2, after A, B and
// C the list holds B and C and the count is 3. A limit of 0 keeps the count alone.
void GameServer::Record(const ReceivedMessage& message) {
    std::lock_guard lock(mutex_);
    ++receivedCount_;
    if (options_.keepReceived == 0) return;
    if (received_.size() >= options_.keepReceived) received_.pop_front();
    received_.push_back(message);
}

// A running total, which does not shrink when connections end as the session map does.
void GameServer::SessionAccepted() {
    std::lock_guard lock(mutex_);
    ++accepted_;
}

// A copy made under the lock, oldest first; messages recorded later do not change it.
std::vector<ReceivedMessage> GameServer::Received() const {
    std::lock_guard lock(mutex_);
    return {received_.begin(), received_.end()};
}

size_t GameServer::ReceivedCount() const {
    std::lock_guard lock(mutex_);
    return receivedCount_;
}

int GameServer::AcceptedCount() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

}  // namespace pelorim::server
