#include "server/game_server.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <thread>

namespace pelorim::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

ServerAction ServerAction::Send(std::string json, FrameKind frame) {
    ServerAction a;
    a.kind = Kind::Send;
    a.json = std::move(json);
    a.frame = frame;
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
std::string ReplyType(const std::string& requestType) {
    return requestType.starts_with("C2S_") ? "S2C_" + requestType.substr(4) : requestType;
}
Handler Reply(json::Json data, FrameKind frame) {
    return [data = std::move(data), frame](const ReceivedMessage& m) {
        json::Json reply = {{"type", ReplyType(m.type)}, {"data", data}};
        return std::vector{ServerAction::Send(reply.dump(), frame)};
    };
}
Handler Refuse(std::string err, FrameKind frame) {
    return [err = std::move(err), frame](const ReceivedMessage& m) {
        json::Json reply = {{"type", ReplyType(m.type)}, {"err", err}, {"data", nullptr}};
        return std::vector{ServerAction::Send(reply.dump(), frame)};
    };
}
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
json::Json RequestData(const ReceivedMessage& m) {
    json::Json request = json::Json::parse(m.json, nullptr, false);
    if (!request.is_object()) return json::Json::object();
    json::Json data = request.value("data", json::Json::object());
    return data.is_object() ? data : json::Json::object();
}
}  // namespace Script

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
    return {json, true};
}

// One client connection. Runs on the server's thread; Push and CloseWith may come from any thread.
class GameServer::Session {
  public:
    virtual ~Session() = default;
    virtual void Push(std::string json, FrameKind frame) = 0;
    virtual void CloseWith(uint16_t code, std::string reason) = 0;
    // Drops the connection at once (server thread only).
    virtual void Kill() = 0;
    std::atomic<bool> open{false};

  protected:
    // The server's side of a connection's work (a nested class may reach its private parts).
    static void Record(GameServer& s, const ReceivedMessage& m) { s.Record(m); }
    static Handler HandlerFor(GameServer& s, const std::string& type) { return s.HandlerFor(type); }
    static void Accepted(GameServer& s) { s.SessionAccepted(); }
    static const FrameCodecSettings& Codec(GameServer& s) { return s.options_.codec; }
};

struct GameServer::Impl {
    net::io_context ioc;
    std::optional<tcp::acceptor> wsAcceptor, wssAcceptor;
    std::optional<ssl::context> tls;
    std::thread thread;
    std::map<int, std::weak_ptr<Session>> sessions;  // guarded by GameServer::mutex_
    int nextSession = 0;
    bool stopped = false;
};

namespace {

template <bool Tls>
using ServerStream =
    std::conditional_t<Tls, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                       websocket::stream<beast::tcp_stream>>;

template <bool Tls>
class SessionImpl final : public GameServer::Session,
                          public std::enable_shared_from_this<SessionImpl<Tls>> {
  public:
    SessionImpl(GameServer& server, tcp::socket socket, ssl::context* tls, int id)
        : server_(server), id_(id), timer_(socket.get_executor()) {
        if constexpr (Tls)
            ws_.emplace(std::move(socket), *tls);
        else
            ws_.emplace(std::move(socket));
    }

    void Run(std::chrono::milliseconds acceptDelay) {
        auto self = this->shared_from_this();
        if constexpr (Tls) {
            beast::get_lowest_layer(*ws_).expires_after(std::chrono::seconds(10));
            ws_->next_layer().async_handshake(
                ssl::stream_base::server, [self, acceptDelay](beast::error_code ec) {
                    if (ec) return self->Kill();
                    beast::get_lowest_layer(*self->ws_).expires_never();
                    self->WaitThenAccept(acceptDelay);
                });
        } else {
            WaitThenAccept(acceptDelay);
        }
    }

    void Push(std::string json, FrameKind frame) override {
        net::post(ws_->get_executor(), [self = this->shared_from_this(), json = std::move(json),
                                        frame] { self->Queue(EncodeFrame(json, frame)); });
    }
    void CloseWith(uint16_t code, std::string reason) override {
        net::post(ws_->get_executor(),
                  [self = this->shared_from_this(), code, reason = std::move(reason)] {
                      self->StartClose(code, reason);
                  });
    }
    void Kill() override {
        keepAlive_.reset();
        open = false;
        timer_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(*ws_).socket().close(ignored);
    }

  private:
    void WaitThenAccept(std::chrono::milliseconds delay) {
        timer_.expires_after(delay);
        timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->ws_->set_option(
                websocket::stream_base::timeout::suggested(beast::role_type::server));
            self->ws_->async_accept([self](beast::error_code e) {
                if (e) return;
                self->open = true;
                Accepted(self->server_);
                self->Read();
            });
        });
    }

    void Read() {
        if (stalled_ || !open) return;
        ws_->async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->open = false;
                return;
            }
            self->OnFrame();
        });
    }

    void OnFrame() {
        ReceivedMessage m;
        m.session = id_;
        m.binary = !ws_->got_text();
        auto data = buffer_.cdata();
        auto* begin = static_cast<const uint8_t*>(data.data());
        if (m.binary)
            m.json = JsonEncryptUtil::DecodeOtherFrame(ByteSpan(begin, data.size()), Codec(server_))
                         .value_or("");
        else
            m.json.assign(begin, begin + data.size());
        buffer_.consume(buffer_.size());
        auto parsed = json::Json::parse(m.json, nullptr, false);
        if (parsed.is_object() && parsed.contains("type") && parsed["type"].is_string())
            m.type = parsed["type"];
        Record(server_, m);
        if (auto handler = HandlerFor(server_, m.type))
            for (auto& action : handler(m)) pending_.push_back(std::move(action));
        RunActions();
    }

    // Runs the queued actions in order; reading goes on once they are all done.
    void RunActions() {
        while (!pending_.empty()) {
            ServerAction action = std::move(pending_.front());
            pending_.pop_front();
            switch (action.kind) {
                case ServerAction::Kind::Send:
                    Queue(EncodeFrame(action.json, action.frame));
                    break;
                case ServerAction::Kind::Delay:
                    timer_.expires_after(action.delay);
                    timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
                        if (!ec) self->RunActions();
                    });
                    return;
                case ServerAction::Kind::Close:
                    pending_.clear();
                    return StartClose(action.closeCode, action.closeReason);
                case ServerAction::Kind::Stall:
                    pending_.clear();
                    stalled_ = true;
                    keepAlive_ =
                        this->shared_from_this();  // nothing else waits on a stalled connection
                    return;
            }
        }
        Read();
    }

    void Queue(std::pair<std::string, bool> frame) {
        if (!open) return;
        outbox_.push_back(std::move(frame));
        Flush();
    }
    void Flush() {
        if (writing_ || outbox_.empty() || !open) return;
        writing_ = true;
        ws_->text(outbox_.front().second);
        ws_->async_write(net::buffer(outbox_.front().first),
                         [self = this->shared_from_this()](beast::error_code ec, size_t) {
                             self->writing_ = false;
                             if (ec) {
                                 self->open = false;
                                 return;
                             }
                             self->outbox_.pop_front();
                             if (self->closeCode_) return self->SendClose();
                             self->Flush();
                         });
    }
    void StartClose(uint16_t code, const std::string& reason) {
        if (!open || closeCode_) return;
        closeCode_ = code;
        closeReason_ = reason;
        if (!writing_) SendClose();
    }
    void SendClose() {
        open = false;
        ws_->async_close(websocket::close_reason(websocket::close_code(*closeCode_), closeReason_),
                         [self = this->shared_from_this()](beast::error_code) {});
    }

    GameServer& server_;
    int id_;
    net::steady_timer timer_;
    std::optional<ServerStream<Tls>> ws_;
    beast::flat_buffer buffer_;
    std::deque<ServerAction> pending_;
    std::deque<std::pair<std::string, bool>> outbox_;
    std::optional<uint16_t> closeCode_;
    std::string closeReason_;
    bool writing_ = false, stalled_ = false;
    std::shared_ptr<SessionImpl> keepAlive_;
};

}  // namespace

GameServer::GameServer(GameServerOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

GameServer::~GameServer() {
    Stop();
}

void GameServer::Start() {
    auto listen = [&](uint16_t port) {
        tcp::acceptor acceptor(impl_->ioc);
        tcp::endpoint at(net::ip::make_address("127.0.0.1"), port);
        acceptor.open(at.protocol());
        acceptor.set_option(net::socket_base::reuse_address(true));
        acceptor.bind(at);
        acceptor.listen();
        return acceptor;
    };
    if (options_.ws) {
        impl_->wsAcceptor.emplace(listen(options_.wsPort));
        wsPort_ = impl_->wsAcceptor->local_endpoint().port();
        AcceptNext(false);
    }
    if (options_.tls) {
        impl_->tls.emplace(ssl::context::tls_server);
        impl_->tls->use_certificate_chain_file(options_.tls->certificateChainFile);
        impl_->tls->use_private_key_file(options_.tls->privateKeyFile, ssl::context::pem);
        impl_->wssAcceptor.emplace(listen(options_.wssPort));
        wssPort_ = impl_->wssAcceptor->local_endpoint().port();
        AcceptNext(true);
    }
    impl_->thread = std::thread([this] { impl_->ioc.run(); });
}

void GameServer::AcceptNext(bool tls) {
    auto& acceptor = tls ? *impl_->wssAcceptor : *impl_->wsAcceptor;
    acceptor.async_accept([this, tls](beast::error_code ec, tcp::socket socket) {
        if (ec) return;
        std::shared_ptr<Session> session;
        {
            std::lock_guard lock(mutex_);
            int id = ++impl_->nextSession;
            if (tls)
                session =
                    std::make_shared<SessionImpl<true>>(*this, std::move(socket), &*impl_->tls, id);
            else
                session =
                    std::make_shared<SessionImpl<false>>(*this, std::move(socket), nullptr, id);
            impl_->sessions[id] = session;
        }
        if (tls)
            std::static_pointer_cast<SessionImpl<true>>(session)->Run(AcceptDelay());
        else
            std::static_pointer_cast<SessionImpl<false>>(session)->Run(AcceptDelay());
        AcceptNext(tls);
    });
}

void GameServer::Stop() {
    if (!impl_->thread.joinable()) return;
    net::post(impl_->ioc, [this] {
        beast::error_code ignored;
        if (impl_->wsAcceptor) impl_->wsAcceptor->close(ignored);
        if (impl_->wssAcceptor) impl_->wssAcceptor->close(ignored);
        std::lock_guard lock(mutex_);
        for (auto& [id, weak] : impl_->sessions)
            if (auto s = weak.lock()) s->Kill();
        // The closed sockets' aborted operations are queued by now and run before the stop.
        net::post(impl_->ioc, [this] { impl_->ioc.stop(); });
    });
    impl_->thread.join();
}

std::string GameServer::WsUrl(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(wsPort_) + path;
}

std::string GameServer::WssUrl(const std::string& host, const std::string& path) const {
    return "wss://" + host + ":" + std::to_string(wssPort_) + path;
}

void GameServer::On(const std::string& type, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[type] = std::move(handler);
}

void GameServer::SetDefaultHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    defaultHandler_ = std::move(handler);
}

void GameServer::SetAcceptDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    acceptDelay_ = delay;
}

std::chrono::milliseconds GameServer::AcceptDelay() const {
    std::lock_guard lock(mutex_);
    return acceptDelay_;
}

Handler GameServer::HandlerFor(const std::string& type) const {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(type);
    return it != handlers_.end() ? it->second : defaultHandler_;
}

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

void GameServer::Record(const ReceivedMessage& message) {
    std::lock_guard lock(mutex_);
    ++receivedCount_;
    if (options_.keepReceived == 0) return;
    if (received_.size() >= options_.keepReceived) received_.pop_front();
    received_.push_back(message);
}

void GameServer::SessionAccepted() {
    std::lock_guard lock(mutex_);
    ++accepted_;
}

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
