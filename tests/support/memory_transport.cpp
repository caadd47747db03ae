/*
 * Joins the client's socket layer to test servers through function calls and timers. MemoryNetwork
 * makes a MemoryConnection for each client socket and gives the client a MemoryTransport that
 * drives it. Client frames go straight to onFrame; server frames wait in inbox_ until the client
 * receives, then go to its event queue. The frame hook set by Install calls Tick, which moves
 * timers, time-outs and pings on. Once ended_ is set, the connection takes no more frames from
 * either side.
 */
#include "tests/support/memory_transport.h"

#include "engine/engine.h"
#include "framework/net/ws_socket.h"

namespace pelorim::test {

// The client's side of one in-memory connection.
class MemoryTransport final : public WsTransport {
  public:
    MemoryTransport(std::weak_ptr<MemoryNetwork> network,
                    std::shared_ptr<MemoryConnection> connection)
        : network_(std::move(network)), c_(std::move(connection)) {}

    void Start() override {
        if (auto network = network_.lock()) network->Connect(c_);
    }
    void StartReceive() override {
        // A repeated call changes nothing, so the ping schedule is not restarted.
        if (c_->ended_ || c_->receiving_) return;
        c_->receiving_ = true;
        if (auto network = network_.lock())
            c_->nextPing_ = network->Now() + double(c_->config_.pingEvery.count()) / 1000.0;
        // Hands over, in order, what the server sent before the client began to receive.
        c_->Drain();
    }
    void Send(std::string data, bool text) override {
        if (c_->ended_) return;
        // Frames sent before the server accepts wait here, and Accept passes them on.
        if (!c_->open_) {
            c_->outbox_.emplace_back(std::move(data), text);
            return;
        }
        c_->written_.emplace_back(data, text);
        // Calls a copy, so the callback may replace or clear onFrame while it runs.
        if (auto fn = c_->onFrame) fn(data, text);
    }
    void Close(uint16_t code, std::string reason) override {
        if (c_->ended_) return;
        // Set before the callback, so nothing done there can send or fail on this connection. The
        // client gets no event for its own close.
        c_->ended_ = true;
        c_->clientClose_ = code;
        c_->outbox_.clear();
        if (auto fn = c_->onClientClose) fn(code, reason);
    }

  private:
    std::weak_ptr<MemoryNetwork> network_;
    std::shared_ptr<MemoryConnection> c_;
};

MemoryConnection::MemoryConnection(WsTransportConfig config, std::shared_ptr<WsEventQueue> events,
                                   int id, double now)
    : config_(std::move(config)), events_(std::move(events)), id_(id), startedAt_(now) {}

void MemoryConnection::Accept() {
    if (ended_ || open_) return;
    open_ = true;
    // Queued before the waiting frames are handed over, so the client sees the open before any
    // error they cause.
    events_->PushOpen();
    // Moved out because a callback in the loop may lead to a close, which clears outbox_; the
    // check of ended_ then drops the remaining frames.
    auto waiting = std::exchange(outbox_, {});
    for (auto& [data, text] : waiting) {
        if (ended_) return;
        written_.emplace_back(data, text);
        if (auto fn = onFrame) fn(data, text);
    }
}

void MemoryConnection::DeliverText(std::string text) {
    Received({WsEvent::Kind::Text, std::move(text), {}, 0, {}});
}

void MemoryConnection::DeliverBinary(Bytes bytes) {
    Received({WsEvent::Kind::Binary, {}, std::move(bytes), 0, {}});
}

void MemoryConnection::DeliverClose(uint16_t code, std::string reason) {
    Received({WsEvent::Kind::Closed, std::move(reason), {}, code, {}});
}

// The first end wins. Unlike Received, this works before the connection is open and bypasses
// inbox_, so events still waiting there do not reach the client.
void MemoryConnection::Fail(WsError error) {
    if (ended_) return;
    ended_ = true;
    events_->PushError(std::move(error));
}

void MemoryConnection::Received(WsEvent event) {
    if (ended_ || !open_) return;
    inbox_.push_back(std::move(event));
    Drain();
}

void MemoryConnection::Drain() {
    if (!receiving_) return;
    // Moved out first, so events that arrive during the loop go into a new inbox_.
    auto ready = std::exchange(inbox_, {});
    for (auto& event : ready) {
        if (ended_) return;
        awaitingPong_ = false;  // any frame answers for the link
        // The connection ends when the client takes the close, not when the server sends it; until
        // then the client can still send.
        if (event.kind == WsEvent::Kind::Closed) ended_ = true;
        events_->Push(std::move(event));
    }
}

// The handshake time-out, and the ping / silence watch of the real transport: a ping every
// pingEvery while none is unanswered; silenceLimit after an unanswered one the link is dropped.
void MemoryConnection::Tick(double now) {
    if (ended_) return;
    if (!open_) {
        if (now - startedAt_ >= double(config_.requestTimeout.count()) / 1000.0)
            Fail({WsErrorKind::Handshake, "handshake: The socket was closed due to a timeout"});
        return;
    }
    if (!receiving_) return;
    // With pingEvery 1000 ms and silenceLimit 3000 ms, a client receiving from second 10 has its
    // ping unanswered at 11, and the link fails at the first tick from 14 on unless an event is
    // delivered before.
    if (awaitingPong_ && now >= pingSentAt_ + double(config_.silenceLimit.count()) / 1000.0) {
        Fail({WsErrorKind::Silence, "no message received for " +
                                        std::to_string(config_.silenceLimit.count()) +
                                        " ms after a ping"});
        return;
    }
    const double every = double(config_.pingEvery.count()) / 1000.0;
    // A zero interval would not move nextPing_ on and would loop forever, hence the first test.
    // After a long frame the loop catches up on the schedule, and several missed pings start one
    // silence watch.
    while (every > 0 && now >= nextPing_) {
        nextPing_ += every;
        if (!awaitingPong_ && !answersPings_) {
            awaitingPong_ = true;
            pingSentAt_ = now;
        }
    }
}

void MemoryNetwork::Install() {
    auto* eng = engine::Engine::Current();
    if (!eng) return;
    // The hook holds a weak pointer, so it does nothing once the network is gone. The network has
    // to be owned by a shared_ptr for this and for shared_from_this().
    std::weak_ptr<MemoryNetwork> weak = weak_from_this();
    eng->AddFrameHook(engine::FramePhase::EarlyUpdate, [weak] {
        if (auto self = weak.lock()) self->Tick();
    });
    WsPackage::SetTransportFactory(shared_from_this());
}

void MemoryNetwork::Listen(uint16_t port, Listener listener) {
    listeners_[port] = std::move(listener);
}

void MemoryNetwork::StopListening(uint16_t port) {
    listeners_.erase(port);
}

// Runs `fn` in the first Tick at or after the due time, not inside this call, even for 0 seconds.
void MemoryNetwork::After(double seconds, std::function<void()> fn) {
    timers_.emplace(Now() + seconds, std::move(fn));
}

double MemoryNetwork::Now() const {
    auto* eng = engine::Engine::Current();
    return eng ? eng->RealtimeNow() : 0.0;
}

std::shared_ptr<WsTransport> MemoryNetwork::Make(const WsTransportConfig& config,
                                                 std::shared_ptr<WsEventQueue> events) {
    std::shared_ptr<MemoryConnection> connection(
        new MemoryConnection(config, std::move(events), int(connections_.size()) + 1, Now()));
    connections_.push_back(connection);
    return std::make_shared<MemoryTransport>(weak_from_this(), std::move(connection));
}

void MemoryNetwork::Connect(const std::shared_ptr<MemoryConnection>& connection) {
    // Restarts the handshake clock, so time between Make and Start does not count towards
    // requestTimeout.
    connection->startedAt_ = Now();
    auto it = listeners_.find(connection->config_.url.port);
    if (it == listeners_.end()) {
        connection->Fail({WsErrorKind::Connect, "connect: Connection refused"});
        return;
    }
    auto listener = it->second;  // it may stop listening from inside
    listener(connection);
}

// Uses one time for the whole pass and runs timers before connections, so a delayed accept that
// falls due in the same frame as the handshake time-out still wins.
void MemoryNetwork::Tick() {
    const double now = Now();
    while (!timers_.empty() && timers_.begin()->first <= now) {
        // Taken out and erased before the call, because the callback may add timers itself.
        auto fn = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        fn();
    }
    // A copy, so connections_ may grow while the loop runs.
    auto connections = connections_;
    for (auto& c : connections) c->Tick(now);
}

}  // namespace pelorim::test
