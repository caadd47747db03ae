#include "framework/net/ws_beast_transport.h"

#include <openssl/ssl.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace pelorim {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// The I/O context with the one step of its teardown that Asio keeps protected: destroying the
// handlers still queued. They hold their connections, and the connections hold the context's
// thread, so only this breaks the cycle once the thread has stopped.
class IoContext : public net::io_context {
  public:
    void DropPendingWork() { shutdown(); }
};

// The I/O thread of one network: every connection's connect, reads, writes, pings and timers run
// here. Connections hold it, so that the io_context outlives their Asio objects. Finish (main
// thread) runs `last` on the thread, lets the completions it causes run, stops and joins the
// thread, and drops whatever work was still queued; work given afterwards is dropped too.
// (Waiting for every operation to end could take the WebSocket close time-out of a connection
// that was closing.)
class IoThread {
  public:
    IoThread() : guard_(net::make_work_guard(ioc_)), thread_([this] { ioc_.run(); }) {}
    ~IoThread() {
        Finish([] {});
    }
    net::io_context& ioc() { return ioc_; }
    bool Finished() const { return finished_; }
    void Finish(std::function<void()> last) {
        if (finished_.exchange(true)) return;
        net::post(ioc_, [this, last = std::move(last)] {
            last();
            net::post(ioc_, [this] { ioc_.stop(); });
        });
        guard_.reset();
        if (thread_.joinable()) thread_.join();
        ioc_.DropPendingWork();
    }

  private:
    IoContext ioc_;
    net::executor_work_guard<net::io_context::executor_type> guard_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// A client TLS context: the trust store loaded, peers verified.
struct TlsContext {
    ssl::context ctx{ssl::context::tls_client};
    beast::error_code trustError;
    explicit TlsContext(const std::string& trustStore) {
        ctx.set_verify_mode(ssl::verify_peer);
        if (trustStore.empty())
            ctx.set_default_verify_paths(trustError);
        else
            ctx.load_verify_file(trustStore, trustError);
    }
};

class BeastIo : public WsTransport {
  public:
    // Drops the connection at once, without a close frame (on the I/O thread).
    virtual void AbortNow() = 0;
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
class IoImpl final : public BeastIo, public std::enable_shared_from_this<IoImpl<Tls>> {
  public:
    IoImpl(WsTransportConfig config, std::shared_ptr<WsEventQueue> events,
           std::shared_ptr<IoThread> thread, std::shared_ptr<TlsContext> tls)
        : cfg_(std::move(config)),
          events_(std::move(events)),
          thread_(std::move(thread)),
          ioc_(thread_->ioc()),
          resolver_(ioc_),
          pingTimer_(ioc_),
          silenceTimer_(ioc_),
          tls_(std::move(tls)) {
        if constexpr (Tls)
            ws_.emplace(ioc_, tls_->ctx);
        else
            ws_.emplace(ioc_);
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
    void AbortNow() override { Shutdown(); }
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
    // Work given after the I/O thread has finished is dropped.
    template <class Fn>
    void Post(Fn fn) {
        if (thread_->Finished()) return;
        net::post(ioc_,
                  [self = this->shared_from_this(), fn = std::move(fn)]() mutable { fn(*self); });
    }
    auto& Lowest() { return beast::get_lowest_layer(*ws_); }

    void Fail(WsErrorKind kind, const char* stage, const beast::error_code& ec) {
        if (done_ || closing_) return;
        events_->PushError({kind, std::string(stage) + ": " + ec.message()});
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
        if (ec) return Fail(WsErrorKind::Resolve, "resolve", ec);
        Lowest().expires_after(cfg_.connectTimeout);
        Lowest().async_connect(
            results, [self = this->shared_from_this()](beast::error_code e, const tcp::endpoint&) {
                if (e) return self->Fail(WsErrorKind::Connect, "connect", e);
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
                              if (ec) return self->Fail(WsErrorKind::Proxy, "proxy", ec);
                              self->proxyReply_.emplace();
                              self->proxyReply_->skip(true);  // a CONNECT reply has no body
                              http::async_read(
                                  self->Lowest(), self->buffer_, *self->proxyReply_,
                                  [self](beast::error_code e, size_t) {
                                      if (e) return self->Fail(WsErrorKind::Proxy, "proxy", e);
                                      if (self->proxyReply_->get().result() != http::status::ok)
                                          return self->Fail(
                                              WsErrorKind::Proxy, "proxy",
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
            if (tls_->trustError)
                return Fail(WsErrorKind::TrustStore, "tls: trust store", tls_->trustError);
            auto& tls = ws_->next_layer();
            tls.set_verify_mode(ssl::verify_peer);
            tls.set_verify_callback(ssl::host_name_verification(cfg_.url.host));
            if (!IsIpLiteral(cfg_.url.host))
                SSL_set_tlsext_host_name(tls.native_handle(), cfg_.url.host.c_str());
            tls.async_handshake(ssl::stream_base::client,
                                [self = this->shared_from_this()](beast::error_code e) {
                                    if (e) return self->Fail(WsErrorKind::Tls, "tls", e);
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
                                 if (ec) return self->Fail(WsErrorKind::Handshake, "handshake", ec);
                                 if (self->closing_ || self->done_) return;
                                 self->open_ = true;
                                 self->events_->PushOpen();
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
                events_->PushClosed(uint16_t(reason.code), std::string(reason.reason.c_str()));
                return Shutdown();
            }
            return Fail(WsErrorKind::Read, "read", ec);
        }
        awaitingPong_ = false;
        auto data = buffer_.cdata();
        auto* begin = static_cast<const uint8_t*>(data.data());
        if (ws_->got_text())
            events_->PushText(std::string(begin, begin + data.size()));
        else
            events_->PushBinary(Bytes(begin, begin + data.size()));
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
            self->events_->PushError(
                {WsErrorKind::Silence,
                 "no message received for " + std::to_string(ms) + " ms after a ping"});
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
                             if (ec) return self->Fail(WsErrorKind::Write, "write", ec);
                             if (!self->outbox_.empty()) self->outbox_.pop_front();
                             self->Flush();
                         });
    }

    WsTransportConfig cfg_;
    std::shared_ptr<WsEventQueue> events_;
    std::shared_ptr<IoThread> thread_;  // outlives the Asio objects below
    net::io_context& ioc_;
    tcp::resolver resolver_;
    net::steady_timer pingTimer_, silenceTimer_;
    std::shared_ptr<TlsContext> tls_;  // shared; the stream refers to its context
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

struct WsBeastNetwork::Impl {
    std::shared_ptr<IoThread> thread;
    std::map<std::string, std::shared_ptr<TlsContext>> contexts;  // by trust-store setting
    std::vector<std::weak_ptr<BeastIo>> live;
    int trustStoreLoads = 0;

    std::shared_ptr<TlsContext> Context(const std::string& trustStore) {
        auto it = contexts.find(trustStore);
        if (it != contexts.end()) return it->second;
        ++trustStoreLoads;
        auto made = std::make_shared<TlsContext>(trustStore);
        if (!made->trustError) contexts.emplace(trustStore, made);
        return made;
    }
};

WsBeastNetwork::WsBeastNetwork() : impl_(std::make_unique<Impl>()) {}

WsBeastNetwork::~WsBeastNetwork() {
    if (!impl_->thread) return;
    std::vector<std::shared_ptr<BeastIo>> live;
    for (auto& weak : impl_->live)
        if (auto io = weak.lock()) live.push_back(std::move(io));
    impl_->thread->Finish([live = std::move(live)] {
        for (auto& io : live) io->AbortNow();
    });
}

std::shared_ptr<WsTransport> WsBeastNetwork::Make(const WsTransportConfig& config,
                                                  std::shared_ptr<WsEventQueue> events) {
    if (!impl_->thread) impl_->thread = std::make_shared<IoThread>();
    std::erase_if(impl_->live, [](const auto& weak) { return weak.expired(); });
    std::shared_ptr<BeastIo> io;
    if (config.url.secure)
        io = std::make_shared<IoImpl<true>>(config, std::move(events), impl_->thread,
                                            impl_->Context(config.trustStore));
    else
        io = std::make_shared<IoImpl<false>>(config, std::move(events), impl_->thread, nullptr);
    impl_->live.push_back(io);
    return io;
}

int WsBeastNetwork::TrustStoreLoads() const {
    return impl_->trustStoreLoads;
}

}  // namespace pelorim
