/*
 * Splits WebSocket URLs, holds the engine-wide settings and the list of live sockets, and
 * implements the main-thread half of a socket. `Open` turns the parsed URL and the current
 * settings into a transport; calls then go down to it, and its reports come back through the
 * socket's event queue, which `Poll` empties. Sockets are listed weakly, so a caller must keep the
 * pointer it gets from `Create`. `sealed_` marks the end: once `Close` or a closed or error event
 * sets it, sends and further closes do nothing.
 */
#include "framework/net/ws_socket.h"

#include <charconv>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "framework/net/ws_beast_transport.h"

namespace pelorim {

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
    if (slash == std::string_view::npos)
        out.target = "/";
    else
        out.target = (url[slash] == '?' ? "/" : "") + std::string(url.substr(slash));
    std::string_view port;
    // An IPv6 literal has colons of its own, so the bracketed form is split at `]` and not at the
    // last colon.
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
    // This refuses user info too: in user:pw@host:80 the last colon cuts off the port and the @
    // stays in the host.
    if (out.host.empty() || out.host.find_first_of("@ ") != std::string::npos) return std::nullopt;
    out.port = out.secure ? 443 : 80;
    if (!port.empty()) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The end check refuses trailing characters, as in 80a; 0 and 65536 parse but are out of
        // range, and a number too big for `unsigned` sets `ec`.
        if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
            return std::nullopt;
        out.port = uint16_t(value);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Package-wide state, one per engine

namespace {

class PackageState {
  public:
    explicit PackageState(engine::Engine& eng) {
        eng.AddFrameHook(engine::FramePhase::EarlyUpdate, [this] { Update(); });
    }
    // Sockets still alive are dropped with their connections, then the I/O thread is joined.
    // Nothing is raised any more: the engine is going.
    ~PackageState() {
        for (auto& weak : sockets)
            if (auto socket = weak.lock()) {
                // Cleared before the close because `Close` raises the frames already received, and
                // no handler may run during the engine's teardown.
                socket->ClearHandlers();
                socket->Close();
            }
        beast.reset();
    }

    std::shared_ptr<WsTransport> Make(const WsTransportConfig& config,
                                      std::shared_ptr<WsEventQueue> events) {
        if (factory) return factory->Make(config, std::move(events));
        if (!beast) beast = std::make_unique<WsBeastNetwork>();
        return beast->Make(config, std::move(events));
    }

    void Update() {
        // Strong pointers keep these sockets alive until the pass ends; a socket created by a
        // handler is first polled in the next pass.
        std::vector<std::shared_ptr<WsSocket>> live;
        for (auto it = sockets.begin(); it != sockets.end();) {
            if (auto socket = it->lock()) {
                live.push_back(std::move(socket));
                ++it;
            } else {
                it = sockets.erase(it);
            }
        }
        // Handlers may create or drop sockets; the copy keeps this pass stable.
        for (auto& socket : live) socket->Poll();
    }

    std::mutex mutex;  // guards the settings
    std::chrono::milliseconds connectTimeout{6000};
    std::chrono::milliseconds requestTimeout{6000};
    std::optional<HttpProxy> proxy;
    std::string trustStore;

    std::vector<std::weak_ptr<WsSocket>> sockets;  // main thread only
    std::shared_ptr<WsTransportFactory> factory;
    std::unique_ptr<WsBeastNetwork> beast;  // made with the first real connection
};

PackageState& Package() {
    return engine::Engine::Get().Service<PackageState>();
}

}  // namespace

void WsPackage::SetConnectTimeout(std::chrono::milliseconds timeout) {
    auto& p = Package();
    std::lock_guard lock(p.mutex);
    p.connectTimeout = timeout;
}
std::chrono::milliseconds WsPackage::ConnectTimeout() {
    auto& p = Package();
    std::lock_guard lock(p.mutex);
    return p.connectTimeout;
}
void WsPackage::SetRequestTimeout(std::chrono::milliseconds timeout) {
    auto& p = Package();
    std::lock_guard lock(p.mutex);
    p.requestTimeout = timeout;
}
std::chrono::milliseconds WsPackage::RequestTimeout() {
    auto& p = Package();
    std::lock_guard lock(p.mutex);
    return p.requestTimeout;
}
void WsPackage::SetGlobalProxy(std::optional<HttpProxy> proxy) {
    auto& p = Package();
    std::lock_guard lock(p.mutex);
    p.proxy = std::move(proxy);
}
// Returned by value so that the copy is made under the lock; a reference would be read after the
// lock is released.
std::optional<HttpProxy> WsPackage::GlobalProxy() {
    auto& p = Package();
    std::lock_guard lock(p.mutex);
    return p.proxy;
}
void WsPackage::SetTrustStore(std::string caFile) {
    auto& p = Package();
    std::lock_guard lock(p.mutex);
    p.trustStore = std::move(caFile);
}
std::string WsPackage::TrustStore() {
    auto& p = Package();
    std::lock_guard lock(p.mutex);
    return p.trustStore;
}
int WsPackage::TrustStoreLoads() {
    auto& p = Package();
    return p.beast ? p.beast->TrustStoreLoads() : 0;
}
void WsPackage::SetTransportFactory(std::shared_ptr<WsTransportFactory> factory) {
    Package().factory = std::move(factory);
}

void WsPackage::Update() {
    Package().Update();
}

// ---------------------------------------------------------------------------------------------
// Main-thread side

WsSocket::WsSocket(std::string url)
    : url_(std::move(url)), events_(std::make_shared<WsEventQueue>()) {}

std::shared_ptr<WsSocket> WsSocket::Create(std::string url) {
    std::shared_ptr<WsSocket> socket(new WsSocket(std::move(url)));
    Package().sockets.push_back(socket);
    return socket;
}

// An unsealed socket may still have a connection or an attempt to end; a sealed one has already
// passed on its close or seen the transport's last event.
WsSocket::~WsSocket() {
    if (io_ && !sealed_) io_->Close(1000, {});
}

void WsSocket::Open() {
    if (opened_ || sealed_) return;
    // Set before the URL is checked, so a socket with an invalid URL cannot be opened again
    // either.
    opened_ = true;
    state_ = WebSocketState::Connecting;
    auto url = WsUrl::Parse(url_);
    if (!url) {
        // Queued, not raised here: the caller hears of it from a later poll, as with a transport's
        // own errors, and not inside `Open`.
        events_->PushError({WsErrorKind::InvalidUrl, "invalid WebSocket URL"});
        return;
    }
    // The values are matched to the fields by position, and four of them are milliseconds, so two
    // swapped durations would still compile. Later changes to the settings do not reach this
    // socket.
    WsTransportConfig config{
        *url,       proxy_,        WsPackage::ConnectTimeout(), WsPackage::RequestTimeout(),
        pingEvery_, silenceLimit_, WsPackage::TrustStore()};
    io_ = Package().Make(config, events_);
    io_->Start();
}

void WsSocket::StartReceive() {
    if (io_ && !sealed_) io_->StartReceive();
}

// A frame given before `Open` is dropped: holding frames until the connection stands is left to
// the transport, which does not exist yet.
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
    // What was received before the close still belongs to this link: the caller's requests may be
    // answered by it. A handler may drop the last owner, or close again (which does nothing now).
    auto self = weak_from_this().lock();
    // Events left over from an interrupted poll are older than those still queued, so the new ones
    // go behind them. Say a poll took text a, text b and a closed event, and a's handler calls
    // `Close`: b is raised from here, the closed event is dropped, and the poll then finds
    // `unraised_` empty and ends.
    for (auto& e : events_->TakeAll()) unraised_.push_back(std::move(e));
    std::deque<WsEvent> received = std::exchange(unraised_, {});
    for (auto& e : received) {
        if (e.kind == WsEvent::Kind::Closed || e.kind == WsEvent::Kind::Error) break;
        if (e.kind == WsEvent::Kind::Text) {
            // Calls a copy, since a handler that clears or replaces the handlers would otherwise
            // destroy the function it is running in.
            if (auto fn = handlers_.onText) fn(e.text);
        } else if (e.kind == WsEvent::Kind::Binary) {
            if (auto fn = handlers_.onBinary) fn(e.bytes);
        }
    }
}

void WsSocket::Poll() {
    if (sealed_) return;
    auto self = shared_from_this();  // a handler may drop the last owner
    for (auto& e : events_->TakeAll()) unraised_.push_back(std::move(e));
    while (!unraised_.empty()) {
        if (sealed_) return;
        // Taken out of the queue before its handler runs, because a `Close` in the handler empties
        // `unraised_` and would leave a reference to the front dangling.
        WsEvent e = std::move(unraised_.front());
        unraised_.pop_front();
        switch (e.kind) {
            case WsEvent::Kind::Open:
                if (state_ == WebSocketState::Open) break;  // a connection opens once
                state_ = WebSocketState::Open;
                if (auto fn = handlers_.onOpen) fn();
                break;
            case WsEvent::Kind::Text:
                if (auto fn = handlers_.onText) fn(e.text);
                break;
            case WsEvent::Kind::Binary:
                if (auto fn = handlers_.onBinary) fn(e.bytes);
                break;
            case WsEvent::Kind::Closed:
                state_ = WebSocketState::Closed;
                // Sealed before the handler runs, so a send or close made from it does nothing.
                // The transport is not told to close, as this was its last event.
                sealed_ = true;
                unraised_.clear();
                if (auto fn = handlers_.onClosed) fn(e.code, e.text);
                return;
            case WsEvent::Kind::Error:
                state_ = WebSocketState::Closed;
                sealed_ = true;
                unraised_.clear();
                if (auto fn = handlers_.onError) fn(e.error);
                return;
        }
    }
}

}  // namespace pelorim
