/*
 * Puts one package socket behind callback lists and turns its events into calls on them. Open
 * installs the forwarders before it opens the socket, so that no event can come ahead of them.
 * Close takes the socket out for good: the other calls then find null and return, and a new
 * connection needs a new client. The indexed client runs its own close actions first and then goes
 * through the same Close.
 */
#include "framework/net/websocket_client.h"

#include <utility>

#include "framework/core/engine_state.h"

namespace pelorim {

namespace {
struct ClientSettings {
    float timeoutSeconds = 6.0f;
    int pingSeconds = 15;
};
}  // namespace

float& WebSocketClient::TimeoutSeconds() {
    return PerEngine<ClientSettings>().timeoutSeconds;
}

int& WebSocketClient::PingSeconds() {
    return PerEngine<ClientSettings>().pingSeconds;
}

void WebSocketClient::ApplyTimeouts() {
    // 6.0 s becomes 6000 ms; a fraction of a millisecond is cut off.
    auto timeout = std::chrono::milliseconds(int64_t(TimeoutSeconds() * 1000.0f));
    WsPackage::SetConnectTimeout(timeout);
    WsPackage::SetRequestTimeout(timeout);
}

// url_ is declared before socket_, so it is already filled when Create reads it; the parameter has
// been moved from by then.
WebSocketClient::WebSocketClient(std::string url, const std::map<std::string, std::string>&)
    : url_(std::move(url)), socket_(WsSocket::Create(url_)) {
    socket_->SetPingFrequency(std::chrono::milliseconds(PingSeconds() * 1000));
    socket_->SetCloseAfterNoMessage(std::chrono::seconds(PingSeconds()));
    if (auto proxy = WsPackage::GlobalProxy())
        socket_->SetProxy(HttpProxy{proxy->host, proxy->port, proxy->user, proxy->password, false});
}

WebSocketClient::~WebSocketClient() {
    if (socket_) {
        // Handlers go first, so that closing raises nothing into an object under destruction.
        socket_->ClearHandlers();
        socket_->Close();
    }
}

// The package socket's events reach the callback lists through a weak handle: a client that is
// gone receives nothing, and one that is alive stays alive while its callbacks run.
void WebSocketClient::Forward() {
    std::weak_ptr<WebSocketClient> weak = weak_from_this();
    WsSocket::Handlers h;
    h.onOpen = [weak] {
        if (auto self = weak.lock()) {
            // Taking the list out before the call lets a handler add a new OnOpen entry without it
            // being wiped afterwards.
            auto once = std::exchange(self->OnOpen, {});
            once.Invoke(*self);
        }
    };
    h.onText = [weak](const std::string& text) {
        if (auto self = weak.lock()) self->OnMessage.Invoke(*self, text);
    };
    h.onBinary = [weak](const Bytes& bytes) {
        if (auto self = weak.lock()) self->OnBinary.Invoke(*self, bytes);
    };
    h.onClosed = [weak](uint16_t code, const std::string& reason) {
        if (auto self = weak.lock()) self->OnClosed.Invoke(*self, code, reason);
    };
    h.onError = [weak](const WsError& error) {
        if (auto self = weak.lock()) self->OnError.Invoke(*self, error);
    };
    socket_->SetHandlers(std::move(h));
}

void WebSocketClient::Open() {
    if (!socket_) return;
    Forward();
    socket_->Open();
}

void WebSocketClient::StartReceive() {
    if (socket_) socket_->StartReceive();
}

void WebSocketClient::Send(const std::string& text) {
    if (socket_) socket_->Send(text);
}

void WebSocketClient::Send(const Bytes& bytes) {
    if (socket_) socket_->Send(bytes);
}

void WebSocketClient::Close() {
    // With the member already null, a callback that calls Close again returns at the check below,
    // and a Send from it is ignored.
    std::shared_ptr<WsSocket> socket = std::move(socket_);
    if (!socket) return;
    auto keep = weak_from_this().lock();  // a callback may drop the last owner
    // The frames received before the close still reach the callbacks.
    socket->Close();
    socket->ClearHandlers();
    ClearCallbacks();
}

void WebSocketClient::ClearCallbacks() {
    OnOpen.Clear();
    OnMessage.Clear();
    OnBinary.Clear();
    OnClosed.Clear();
    OnError.Clear();
}

WebSocketState WebSocketClient::State() const {
    return socket_ ? socket_->State() : WebSocketState::Unknown;
}

IndexedWebSocketClient::IndexedWebSocketClient(int index, std::string url,
                                               const std::map<std::string, std::string>& headers)
    : WebSocketClient(std::move(url), headers), index_(index) {}

void IndexedWebSocketClient::AddCloseAction(CloseAction action) {
    auto current = closeActions_.load();
    std::shared_ptr<const ActionList> next;
    // Each try copies the published list, which is never changed in place. When another thread got
    // in first, the failed exchange reloads current and the copy is built again from that.
    do {
        auto list =
            current ? std::make_shared<ActionList>(*current) : std::make_shared<ActionList>();
        list->push_back(action);
        next = std::move(list);
    } while (!closeActions_.compare_exchange_weak(current, next));
}

void IndexedWebSocketClient::Close() {
    // Swapping in null hands the list to one caller, so a repeated Close does not run the same
    // actions twice.
    if (auto actions = closeActions_.exchange(nullptr)) {
        // The actions run while the socket is still held, and one of them may drop the last
        // outside owner.
        auto keep = std::static_pointer_cast<IndexedWebSocketClient>(shared_from_this());
        for (const auto& action : *actions) action(*this);
    }
    WebSocketClient::Close();
}

}  // namespace pelorim
