#include "framework/net/ws_socket.h"

#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <charconv>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "engine/engine.h"

namespace pelorim {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// URL

std::optional<WsUrl> WsUrl::Parse(std::string_view url) {
    WsUrl out;
    if (url.starts_with("wss://")) {
        out.secure = true;
        url.remove_prefix(6);
    } else if (url.starts_with("ws://")) {
        url.remove_prefix(5);
    } else {
        return std::nullopt;
    }
    size_t slash = url.find_first_of("/?");
    std::string_view authority = url.substr(0, slash);
    out.target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
    if (out.target.front() == '?') out.target.insert(0, "/");
    std::string_view port;
    if (authority.starts_with("[")) {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        out.host = std::string(authority.substr(1, close - 1));
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
        }
    } else {
        size_t colon = authority.rfind(':');
        out.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    }
    if (out.host.empty() || out.host.find_first_of("@ ") != std::string::npos) return std::nullopt;
    out.port = out.secure ? 443 : 80;
    if (!port.empty()) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
            return std::nullopt;
        out.port = uint16_t(value);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Package-wide state

namespace {

struct PackageSettings {
    std::mutex mutex;
    std::chrono::milliseconds connectTimeout{6000};
    std::chrono::milliseconds requestTimeout{6000};
    std::optional<HttpProxy> proxy;
    std::string trustStore;
};
PackageSettings& Settings() {
    static PackageSettings s;
    return s;
}

// The package's I/O thread: every socket's connect, reads, writes, pings and timers run here.
class IoService {
  public:
    static IoService& Get() {
        static IoService service;
        return service;
    }
    net::io_context& ioc() { return ioc_; }
    ~IoService() {
        guard_.reset();
        ioc_.stop();
        if (thread_.joinable()) thread_.join();
    }

  private:
    IoService() : guard_(net::make_work_guard(ioc_)), thread_([this] { ioc_.run(); }) {}
    net::io_context ioc_;
    net::executor_work_guard<net::io_context::executor_type> guard_;
    std::thread thread_;
};

// Live sockets for Update (main thread only).
std::vector<std::weak_ptr<WsSocket>>& Registry() {
    static std::vector<std::weak_ptr<WsSocket>> sockets;
    return sockets;
}

// The frame hook lives as long as the engine that holds it; the token tells when it is gone.
std::weak_ptr<void>& HookToken() {
    static std::weak_ptr<void> token;
    return token;
}
void EnsureFrameHook() {
    auto* eng = engine::Engine::Current();
    if (!eng || !HookToken().expired()) return;
    auto token = std::make_shared<int>(0);
    eng->AddFrameHook(engine::FramePhase::EarlyUpdate, [token] { WsPackage::Update(); });
    HookToken() = token;
}

}  // namespace

void WsPackage::SetConnectTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(Settings().mutex);
    Settings().connectTimeout = timeout;
}
std::chrono::milliseconds WsPackage::ConnectTimeout() {
    std::lock_guard lock(Settings().mutex);
    return Settings().connectTimeout;
}
void WsPackage::SetRequestTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(Settings().mutex);
    Settings().requestTimeout = timeout;
}
std::chrono::milliseconds WsPackage::RequestTimeout() {
    std::lock_guard lock(Settings().mutex);
    return Settings().requestTimeout;
}
void WsPackage::SetGlobalProxy(std::optional<HttpProxy> proxy) {
    std::lock_guard lock(Settings().mutex);
    Settings().proxy = std::move(proxy);
}
std::optional<HttpProxy> WsPackage::GlobalProxy() {
    std::lock_guard lock(Settings().mutex);
    return Settings().proxy;
}
void WsPackage::SetTrustStore(std::string caFile) {
    std::lock_guard lock(Settings().mutex);
    Settings().trustStore = std::move(caFile);
}
std::string WsPackage::TrustStore() {
    std::lock_guard lock(Settings().mutex);
    return Settings().trustStore;
}

void WsPackage::Update() {
    std::vector<std::shared_ptr<WsSocket>> live;
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        if (auto socket = it->lock()) {
            live.push_back(std::move(socket));
            ++it;
        } else {
            it = registry.erase(it);
        }
    }
    // Handlers may create or drop sockets; the copy keeps this pass stable.
    for (auto& socket : live) socket->Poll();
}

// ---------------------------------------------------------------------------------------------
// Events

struct WsSocket::Event {
    enum class Kind { Open, Text, Binary, Closed, Error } kind;
    std::string text;
    Bytes bytes;
    uint16_t code = 0;
};

struct WsSocket::EventQueue {
    std::mutex mutex;
    std::deque<Event> events;
    void Push(Event e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }
    std::deque<Event> TakeAll() {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
};

// ---------------------------------------------------------------------------------------------
// The I/O side of one socket; every member runs on the package's I/O thread.

class WsSocket::Io {
  public:
    virtual ~Io() = default;
    virtual void Start() = 0;
    virtual void StartReceive() = 0;
    virtual void Send(std::string data, bool text) = 0;
    virtual void Close(uint16_t code, std::string reason) = 0;
};

namespace {

struct IoConfig {
    WsUrl url;
    std::optional<HttpProxy> proxy;
    std::chrono::milliseconds connectTimeout, requestTimeout, pingEvery, silenceLimit;
    std::string trustStore;
};

template <bool Tls>
using WsStream = std::conditional_t<Tls, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                    websocket::stream<beast::tcp_stream>>;

bool IsIpLiteral(const std::string& host) {
    boost::system::error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

std::string HostHeader(const WsUrl& url) {
    std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    return host + ":" + std::to_string(url.port);
}

template <bool Tls>
class IoImpl final : public WsSocket::Io, public std::enable_shared_from_this<IoImpl<Tls>> {
  public:
    IoImpl(IoConfig config, std::shared_ptr<WsSocket::EventQueue> events)
        : cfg_(std::move(config)),
          events_(std::move(events)),
          ioc_(IoService::Get().ioc()),
          resolver_(ioc_),
          pingTimer_(ioc_),
          silenceTimer_(ioc_),
          ctx_(ssl::context::tls_client) {
        if constexpr (Tls) {
            // The context must be complete before the stream copies it.
            ctx_.set_verify_mode(ssl::verify_peer);
            if (cfg_.trustStore.empty())
                ctx_.set_default_verify_paths(trustError_);
            else
                ctx_.load_verify_file(cfg_.trustStore, trustError_);
            ws_.emplace(ioc_, ctx_);
        } else {
            ws_.emplace(ioc_);
        }
    }

    void Start() override {
        Post([](IoImpl& io) { io.Resolve(); });
    }
    void StartReceive() override {
        Post([](IoImpl& io) {
            io.receiving_ = true;
            if (io.open_) io.BeginReceive();
        });
    }
    void Send(std::string data, bool text) override {
        Post([data = std::move(data), text](IoImpl& io) mutable {
            if (io.done_ || io.closing_) return;
            io.outbox_.emplace_back(std::move(data), text);
            if (io.open_) io.Flush();
        });
    }
    void Close(uint16_t code, std::string reason) override {
        Post([code, reason = std::move(reason)](IoImpl& io) {
            if (io.closing_ || io.done_) return;
            io.closing_ = true;
            io.outbox_.clear();
            if (!io.open_) return io.Shutdown();
            io.ws_->async_close(
                websocket::close_reason(websocket::close_code(code), reason),
                [self = io.shared_from_this()](beast::error_code) { self->Shutdown(); });
        });
    }

  private:
    template <class Fn>
    void Post(Fn fn) {
        net::post(ioc_,
                  [self = this->shared_from_this(), fn = std::move(fn)]() mutable { fn(*self); });
    }
    auto& Lowest() { return beast::get_lowest_layer(*ws_); }

    void Push(WsSocket::Event::Kind kind, std::string text = {}, Bytes bytes = {},
              uint16_t code = 0) {
        events_->Push({kind, std::move(text), std::move(bytes), code});
    }
    void Fail(const char* stage, const beast::error_code& ec) {
        if (done_ || closing_) return;
        Push(WsSocket::Event::Kind::Error, std::string(stage) + ": " + ec.message());
        Shutdown();
    }
    void Shutdown() {
        if (done_) return;
        done_ = true;
        open_ = false;
        resolver_.cancel();
        pingTimer_.cancel();
        silenceTimer_.cancel();
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Lowest().socket().close(ignored);
    }

    void Resolve() {
        if (done_ || closing_) return;
        const std::string& host = cfg_.proxy ? cfg_.proxy->host : cfg_.url.host;
        uint16_t port = cfg_.proxy ? cfg_.proxy->port : cfg_.url.port;
        resolver_.async_resolve(
            host, std::to_string(port),
            [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                self->OnResolve(ec, r);
            });
    }
    void OnResolve(beast::error_code ec, const tcp::resolver::results_type& results) {
        if (ec) return Fail("resolve", ec);
        Lowest().expires_after(cfg_.connectTimeout);
        Lowest().async_connect(
            results, [self = this->shared_from_this()](beast::error_code e, const tcp::endpoint&) {
                if (e) return self->Fail("connect", e);
                if (self->cfg_.proxy)
                    self->Tunnel();
                else
                    self->Secure();
            });
    }

    // HTTP CONNECT through the proxy, with basic credentials when it has some.
    void Tunnel() {
        auto request = std::make_shared<http::request<http::empty_body>>(http::verb::connect,
                                                                         HostHeader(cfg_.url), 11);
        request->set(http::field::host, HostHeader(cfg_.url));
        if (!cfg_.proxy->user.empty()) {
            std::string credentials = cfg_.proxy->user + ":" + cfg_.proxy->password;
            request->set(http::field::proxy_authorization,
                         "Basic " + Base64Util::Encode(ByteUtil::ToBytes(credentials)));
        }
        Lowest().expires_after(cfg_.requestTimeout);
        http::async_write(Lowest(), *request,
                          [self = this->shared_from_this(), request](beast::error_code ec, size_t) {
                              if (ec) return self->Fail("proxy", ec);
                              self->proxyReply_.emplace();
                              self->proxyReply_->skip(true);  // a CONNECT reply has no body
                              http::async_read(
                                  self->Lowest(), self->buffer_, *self->proxyReply_,
                                  [self](beast::error_code e, size_t) {
                                      if (e) return self->Fail("proxy", e);
                                      if (self->proxyReply_->get().result() != http::status::ok)
                                          return self->Fail(
                                              "proxy",
                                              beast::error_code(net::error::connection_refused));
                                      self->buffer_.consume(self->buffer_.size());
                                      self->Secure();
                                  });
                          });
    }

    void Secure() {
        if (done_ || closing_) return;
        Lowest().expires_after(cfg_.requestTimeout);
        if constexpr (Tls) {
            if (trustError_) return Fail("tls: trust store", trustError_);
            auto& tls = ws_->next_layer();
            tls.set_verify_mode(ssl::verify_peer);
            tls.set_verify_callback(ssl::host_name_verification(cfg_.url.host));
            if (!IsIpLiteral(cfg_.url.host))
                SSL_set_tlsext_host_name(tls.native_handle(), cfg_.url.host.c_str());
            tls.async_handshake(ssl::stream_base::client,
                                [self = this->shared_from_this()](beast::error_code e) {
                                    if (e) return self->Fail("tls", e);
                                    self->Upgrade();
                                });
        } else {
            Upgrade();
        }
    }

    void Upgrade() {
        Lowest().expires_never();
        websocket::stream_base::timeout timeouts{cfg_.requestTimeout,
                                                 websocket::stream_base::none(), false};
        ws_->set_option(timeouts);
        ws_->set_option(websocket::stream_base::decorator(
            [](websocket::request_type& req) { req.set(http::field::user_agent, "Pelorim"); }));
        ws_->control_callback(
            [this](websocket::frame_type, beast::string_view) { awaitingPong_ = false; });
        ws_->async_handshake(HostHeader(cfg_.url), cfg_.url.target,
                             [self = this->shared_from_this()](beast::error_code ec) {
                                 if (ec) return self->Fail("handshake", ec);
                                 if (self->closing_ || self->done_) return;
                                 self->open_ = true;
                                 self->Push(WsSocket::Event::Kind::Open);
                                 self->Flush();
                                 if (self->receiving_) self->BeginReceive();
                             });
    }

    void BeginReceive() {
        if (reading_ || done_) return;
        reading_ = true;
        Read();
        SchedulePing();
    }
    void Read() {
        ws_->async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            self->OnRead(ec);
        });
    }
    void OnRead(beast::error_code ec) {
        if (ec) {
            if (done_ || closing_) return;
            if (ec == websocket::error::closed) {
                const auto& reason = ws_->reason();
                Push(WsSocket::Event::Kind::Closed, std::string(reason.reason.c_str()), {},
                     uint16_t(reason.code));
                return Shutdown();
            }
            return Fail("read", ec);
        }
        awaitingPong_ = false;
        auto data = buffer_.cdata();
        auto* begin = static_cast<const uint8_t*>(data.data());
        if (ws_->got_text())
            Push(WsSocket::Event::Kind::Text, std::string(begin, begin + data.size()));
        else
            Push(WsSocket::Event::Kind::Binary, {}, Bytes(begin, begin + data.size()));
        buffer_.consume(buffer_.size());
        Read();
    }

    // A ping goes out every pingEvery while none is waiting for its answer; when neither the
    // answer nor any other frame arrives within silenceLimit of it, the connection is dropped.
    // (Counting silence from the last frame alone would drop every quiet connection whose pong
    // comes back a moment after the deadline.)
    void SchedulePing() {
        pingTimer_.expires_after(cfg_.pingEvery);
        pingTimer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->done_ || self->closing_) return;
            if (!self->awaitingPong_) {
                self->awaitingPong_ = true;
                self->pingSentAt_ = Clock::now();
                self->ArmSilence();
                if (!self->pinging_) {
                    self->pinging_ = true;
                    self->ws_->async_ping({},
                                          [self](beast::error_code) { self->pinging_ = false; });
                }
            }
            self->SchedulePing();
        });
    }
    void ArmSilence() {
        silenceTimer_.expires_at(pingSentAt_ + cfg_.silenceLimit);
        silenceTimer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->done_ || self->closing_ || !self->awaitingPong_) return;
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(self->cfg_.silenceLimit)
                          .count();
            self->Push(WsSocket::Event::Kind::Error,
                       "no message received for " + std::to_string(ms) + " ms after a ping");
            self->Shutdown();
        });
    }

    void Flush() {
        if (writing_ || outbox_.empty() || done_) return;
        writing_ = true;
        ws_->text(outbox_.front().second);
        ws_->async_write(net::buffer(outbox_.front().first),
                         [self = this->shared_from_this()](beast::error_code ec, size_t) {
                             self->writing_ = false;
                             if (ec) return self->Fail("write", ec);
                             if (!self->outbox_.empty()) self->outbox_.pop_front();
                             self->Flush();
                         });
    }

    IoConfig cfg_;
    std::shared_ptr<WsSocket::EventQueue> events_;
    net::io_context& ioc_;
    tcp::resolver resolver_;
    net::steady_timer pingTimer_, silenceTimer_;
    ssl::context ctx_;
    beast::error_code trustError_;
    std::optional<WsStream<Tls>> ws_;
    beast::flat_buffer buffer_;
    std::optional<http::response_parser<http::empty_body>> proxyReply_;
    std::deque<std::pair<std::string, bool>> outbox_;
    Clock::time_point pingSentAt_{};
    bool awaitingPong_ = false;
    bool open_ = false, receiving_ = false, reading_ = false, writing_ = false, pinging_ = false;
    bool closing_ = false, done_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Main-thread side

WsSocket::WsSocket(std::string url)
    : url_(std::move(url)), events_(std::make_shared<EventQueue>()) {}

std::shared_ptr<WsSocket> WsSocket::Create(std::string url) {
    std::shared_ptr<WsSocket> socket(new WsSocket(std::move(url)));
    Registry().push_back(socket);
    EnsureFrameHook();
    return socket;
}

WsSocket::~WsSocket() {
    if (io_ && !sealed_) io_->Close(1000, {});
}

void WsSocket::Open() {
    if (opened_ || sealed_) return;
    opened_ = true;
    state_ = WebSocketState::Connecting;
    auto url = WsUrl::Parse(url_);
    if (!url) {
        events_->Push({Event::Kind::Error, "invalid WebSocket URL", {}, 0});
        return;
    }
    IoConfig config{
        *url,       proxy_,        WsPackage::ConnectTimeout(), WsPackage::RequestTimeout(),
        pingEvery_, silenceLimit_, WsPackage::TrustStore()};
    if (url->secure)
        io_ = std::make_shared<IoImpl<true>>(std::move(config), events_);
    else
        io_ = std::make_shared<IoImpl<false>>(std::move(config), events_);
    io_->Start();
}

void WsSocket::StartReceive() {
    if (io_ && !sealed_) io_->StartReceive();
}

void WsSocket::Send(std::string text) {
    if (io_ && !sealed_) io_->Send(std::move(text), true);
}

void WsSocket::Send(Bytes bytes) {
    if (io_ && !sealed_) io_->Send(std::string(bytes.begin(), bytes.end()), false);
}

void WsSocket::Close(uint16_t code, std::string reason) {
    if (sealed_) return;
    sealed_ = true;
    state_ = WebSocketState::Closed;
    if (io_) io_->Close(code, std::move(reason));
    events_->TakeAll();
}

void WsSocket::Poll() {
    if (sealed_) return;
    auto self = shared_from_this();  // a handler may drop the last owner
    for (auto& e : events_->TakeAll()) {
        if (sealed_) return;
        switch (e.kind) {
            case Event::Kind::Open:
                state_ = WebSocketState::Open;
                if (auto fn = handlers_.onOpen) fn();
                break;
            case Event::Kind::Text:
                if (auto fn = handlers_.onText) fn(e.text);
                break;
            case Event::Kind::Binary:
                if (auto fn = handlers_.onBinary) fn(e.bytes);
                break;
            case Event::Kind::Closed:
                state_ = WebSocketState::Closed;
                sealed_ = true;
                if (auto fn = handlers_.onClosed) fn(e.code, e.text);
                return;
            case Event::Kind::Error:
                state_ = WebSocketState::Closed;
                sealed_ = true;
                if (auto fn = handlers_.onError) fn(e.text);
                return;
        }
    }
}

}  // namespace pelorim
