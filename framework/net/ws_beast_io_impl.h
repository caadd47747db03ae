// One WebSocket connection over Beast, plain or TLS (see ws_beast_io.h): the class, with the
// member functions that do the heavy Beast work declared here and defined in
// ws_beast_io_connect.h and ws_beast_io_traffic.h.
#pragma once

#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <optional>

#include "framework/net/ws_beast_io.h"

namespace pelorim::beast_io {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

template <bool Tls>
using WsStream = std::conditional_t<Tls, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                    websocket::stream<beast::tcp_stream>>;

inline bool IsIpLiteral(const std::string& host) {
    boost::system::error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

inline std::string HostHeader(const WsUrl& url) {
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
        Post([code, reason = std::move(reason)](IoImpl& io) { io.CloseNow(code, reason); });
    }

  private:
    void CloseNow(uint16_t code, const std::string& reason);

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

    void Resolve();
    void OnResolve(beast::error_code ec, const tcp::resolver::results_type& results);

    // HTTP CONNECT through the proxy, with basic credentials when it has some.
    void Tunnel();

    void Secure();

    void Upgrade();

    void BeginReceive();
    void Read();
    void OnRead(beast::error_code ec);

    // A ping goes out every pingEvery while none is waiting for its answer; when neither the
    // answer nor any other frame arrives within silenceLimit of it, the connection is dropped.
    // (Counting silence from the last frame alone would drop every quiet connection whose pong
    // comes back a moment after the deadline.)
    void SchedulePing();
    void ArmSilence();

    void Flush();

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

}  // namespace pelorim::beast_io
