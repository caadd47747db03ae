// The WebSocket package under the game's client wrapper: one socket over ws:// or wss://. What
// carries the frames is a transport (framework/net/ws_transport.h): by default Boost.Beast on
// Asio, whose connecting, reading, writing and pinging happen on the package's I/O thread; tests
// install an in-memory one. What a transport reports (open, text, binary, closed, error) is
// queued and raised on the main thread by WsPackage::Update, which runs once a frame from an
// engine frame hook. A socket is never reopened.
//
// The package's state (settings, the live sockets, the I/O thread, the shared TLS contexts) is
// the current engine's: made with its first use and gone with the engine, whose destruction
// drops every connection and joins the I/O thread.
//
// TLS always verifies the server: its certificate chain against the configured trust store and
// its name against the URL's host. The trust store is loaded once per setting and engine, and the
// TLS context is shared by the sockets that use it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/encoding_util.h"
#include "framework/net/ws_transport.h"

namespace pelorim {

enum class WebSocketState : uint8_t {
    Connecting = 0,
    Open = 1,
    Closing = 2,
    Closed = 3,
    Unknown = 4
};

// Package-wide settings of the current engine (read when a socket opens) and the main-thread pump.
class WsPackage {
  public:
    static void SetConnectTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds ConnectTimeout();
    // Limit for the TLS and WebSocket handshakes once the TCP connection stands.
    static void SetRequestTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds RequestTimeout();
    static void SetGlobalProxy(std::optional<HttpProxy> proxy);
    static std::optional<HttpProxy> GlobalProxy();
    // PEM file of the certificate authorities wss:// servers are checked against; empty means
    // the system's trust store.
    static void SetTrustStore(std::string caFile);
    static std::string TrustStore();
    // How often this engine has loaded a trust store (once per setting while it loads).
    static int TrustStoreLoads();

    // What sockets opened from now on are carried by; null: Boost.Beast.
    static void SetTransportFactory(std::shared_ptr<WsTransportFactory> factory);

    // Raises the queued events of every live socket, in order. Main thread only; called once a
    // frame by the engine hook of the package.
    static void Update();
};

class WsSocket : public std::enable_shared_from_this<WsSocket> {
  public:
    struct Handlers {
        std::function<void()> onOpen;
        std::function<void(const std::string&)> onText;
        std::function<void(const Bytes&)> onBinary;
        std::function<void(uint16_t code, const std::string& reason)> onClosed;
        std::function<void(const WsError& error)> onError;
    };

    static std::shared_ptr<WsSocket> Create(std::string url);
    ~WsSocket();
    WsSocket(const WsSocket&) = delete;
    WsSocket& operator=(const WsSocket&) = delete;

    const std::string& Url() const { return url_; }
    void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    void ClearHandlers() { handlers_ = {}; }

    // Settings taken when the socket opens.
    void SetPingFrequency(std::chrono::milliseconds every) { pingEvery_ = every; }
    void SetCloseAfterNoMessage(std::chrono::milliseconds silence) { silenceLimit_ = silence; }
    void SetProxy(std::optional<HttpProxy> proxy) { proxy_ = std::move(proxy); }
    const std::optional<HttpProxy>& Proxy() const { return proxy_; }

    void Open();
    // Starts the receive loop and the pings; until then received frames wait unread.
    void StartReceive();
    // Frames given before the socket is open are written once it is.
    void Send(std::string text);
    void Send(Bytes bytes);
    // Closes with a close frame (or drops the attempt). The text and binary frames the transport
    // received before, and not raised yet, are raised first, in order, to the handlers installed
    // (those after a close or an error it reported are not); no event is raised afterwards.
    void Close(uint16_t code = 1000, std::string reason = {});
    // As seen from the main thread: changes when the events are raised.
    WebSocketState State() const { return state_; }

    // Raises this socket's queued events (main thread).
    void Poll();

  private:
    explicit WsSocket(std::string url);

    std::string url_;
    Handlers handlers_;
    std::chrono::milliseconds pingEvery_{15000};
    std::chrono::milliseconds silenceLimit_{15000};
    std::optional<HttpProxy> proxy_;
    WebSocketState state_ = WebSocketState::Connecting;
    bool opened_ = false;
    bool sealed_ = false;
    std::shared_ptr<WsEventQueue> events_;
    // Taken from `events_` by a poll and not raised yet: a handler that closes the socket leaves
    // the rest of the poll's events to Close.
    std::deque<WsEvent> unraised_;
    std::shared_ptr<WsTransport> io_;
};

}  // namespace pelorim
