// The transport under a WebSocket socket: what carries its frames. The real one is Boost.Beast
// over TCP (and TLS for wss://) on the package's I/O thread; tests put an in-memory one in its
// place (WsPackage::SetTransportFactory) and deliver opens, frames, errors and closes themselves.
//
// A transport reports through its event queue, from any thread; the socket raises the events on
// the main thread once a frame. After a Closed or an Error event it reports nothing more.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "framework/core/encoding_util.h"

namespace pelorim {

// An HTTP proxy the connection is tunnelled through (HTTP CONNECT).
struct HttpProxy {
    std::string host;
    uint16_t port = 0;
    std::string user;
    std::string password;
    bool isTransparent = false;
};

// The parts of a ws:// or wss:// URL; no value for anything else.
struct WsUrl {
    bool secure = false;
    std::string host;  // without the brackets of an IPv6 literal
    uint16_t port = 0;
    std::string target;  // path and query, at least "/"
    [[nodiscard]] static std::optional<WsUrl> Parse(std::string_view url);
};

// Where a connection failed.
enum class WsErrorKind : uint8_t {
    InvalidUrl,  // the URL is not ws:// or wss://
    Resolve,     // the host name did not resolve
    Connect,     // the TCP connection was refused or timed out
    Proxy,       // the HTTP CONNECT tunnel failed
    TrustStore,  // the configured trust store could not be loaded
    Tls,         // the TLS handshake failed (among others: the server is not trusted)
    Handshake,   // the WebSocket upgrade failed or timed out
    Read,        // the connection broke while reading
    Write,       // the connection broke while writing
    Silence,     // a ping went unanswered, and nothing else came, for the silence limit
};

// A failure: its kind, and the text the logs print ("connect: Connection refused").
struct WsError {
    WsErrorKind kind = WsErrorKind::Read;
    std::string text;
    bool operator==(const WsError&) const = default;
};

struct WsEvent {
    enum class Kind { Open, Text, Binary, Closed, Error } kind;
    std::string text;  // the text frame, or the close reason
    Bytes bytes;
    uint16_t code = 0;  // the close code
    WsError error;
};

// What one transport has reported and the main thread has not raised yet (thread-safe).
class WsEventQueue {
  public:
    void Push(WsEvent e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
    }
    void PushOpen() { Push({WsEvent::Kind::Open, {}, {}, 0, {}}); }
    void PushText(std::string text) { Push({WsEvent::Kind::Text, std::move(text), {}, 0, {}}); }
    void PushBinary(Bytes bytes) { Push({WsEvent::Kind::Binary, {}, std::move(bytes), 0, {}}); }
    void PushClosed(uint16_t code, std::string reason) {
        Push({WsEvent::Kind::Closed, std::move(reason), {}, code, {}});
    }
    void PushError(WsError error) { Push({WsEvent::Kind::Error, {}, {}, 0, std::move(error)}); }
    std::deque<WsEvent> TakeAll() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

  private:
    std::mutex mutex_;
    std::deque<WsEvent> events_;
};

// The settings a transport opens with.
struct WsTransportConfig {
    WsUrl url;
    std::optional<HttpProxy> proxy;
    std::chrono::milliseconds connectTimeout{6000};  // for the TCP connection
    std::chrono::milliseconds requestTimeout{6000};  // for the TLS and WebSocket handshakes
    std::chrono::milliseconds pingEvery{15000};
    std::chrono::milliseconds silenceLimit{15000};
    std::string trustStore;  // PEM file; empty: the system's trust store
};

// The I/O side of one socket. Called on the main thread; never reopened.
class WsTransport {
  public:
    virtual ~WsTransport() = default;
    // Starts connecting; Open or Error follows.
    virtual void Start() = 0;
    // Starts the receive loop and the pings; until then received frames wait unread.
    virtual void StartReceive() = 0;
    // Frames given before the connection is open are written once it is.
    virtual void Send(std::string data, bool text) = 0;
    // Sends a close frame (or drops the attempt); reports nothing afterwards.
    virtual void Close(uint16_t code, std::string reason) = 0;
};

class WsTransportFactory {
  public:
    virtual ~WsTransportFactory() = default;
    virtual std::shared_ptr<WsTransport> Make(const WsTransportConfig& config,
                                              std::shared_ptr<WsEventQueue> events) = 0;
};

}  // namespace pelorim
