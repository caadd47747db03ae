// An in-memory network for WebSocket sockets: no threads, no sockets, no real time. Installed on
// the current engine (Install), it carries every socket opened afterwards. A socket's URL port
// picks the listener; without one the connect is refused. The peer (a test, or the in-memory game
// server) gets each connection and decides what happens on it: the open, frames, a close frame, a
// broken transport. Time is the engine's real-time clock, which in test mode moves with the
// frames: handshake time-outs, pings, the silence limit and peer timers follow it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/net/ws_transport.h"

namespace pelorim::test {

class MemoryNetwork;

// One connection as its peer sees it. What the peer delivers is raised on the client's main
// thread at the next package update; frames and close frames wait until the client reads.
class MemoryConnection {
  public:
    const WsTransportConfig& Config() const { return config_; }
    int Id() const { return id_; }  // from 1, in connect order
    bool IsOpen() const { return open_ && !ended_; }
    bool IsEnded() const { return ended_; }
    bool IsReceiving() const { return receiving_; }

    // The handshake completes: the client sees the open, and frames it gave before are written.
    void Accept();
    void DeliverText(std::string text);
    void DeliverBinary(Bytes bytes);
    void DeliverClose(uint16_t code, std::string reason = {});
    // The transport breaks (refused, reset, timed out ...), with the error the client reports.
    void Fail(WsError error);
    // A peer that stops reading also stops answering pings.
    void SetAnswersPings(bool answers) { answersPings_ = answers; }
    // An event as the transport itself reports it, past every rule above (a second open, a frame
    // after the end): for checks that the socket copes with a faulty transport.
    void Raise(WsEvent event) { events_->Push(std::move(event)); }

    // What the client writes once the connection is open, and its close.
    std::function<void(const std::string& data, bool text)> onFrame;
    std::function<void(uint16_t code, const std::string& reason)> onClientClose;
    // Every frame the client has written, in order.
    const std::vector<std::pair<std::string, bool>>& Written() const { return written_; }
    std::optional<uint16_t> ClientCloseCode() const { return clientClose_; }

  private:
    friend class MemoryNetwork;
    friend class MemoryTransport;
    MemoryConnection(WsTransportConfig config, std::shared_ptr<WsEventQueue> events, int id,
                     double now);
    void Received(WsEvent event);  // a frame or close frame from the peer
    void Drain();
    void Tick(double now);

    WsTransportConfig config_;
    std::shared_ptr<WsEventQueue> events_;
    int id_;
    double startedAt_;
    bool open_ = false, ended_ = false, receiving_ = false, answersPings_ = true;
    std::vector<WsEvent> inbox_;                        // read once the client receives
    std::vector<std::pair<std::string, bool>> outbox_;  // written once open
    std::vector<std::pair<std::string, bool>> written_;
    std::optional<uint16_t> clientClose_;
    double nextPing_ = 0, pingSentAt_ = 0;
    bool awaitingPong_ = false;
};

class MemoryNetwork final : public WsTransportFactory,
                            public std::enable_shared_from_this<MemoryNetwork> {
  public:
    using Listener = std::function<void(const std::shared_ptr<MemoryConnection>&)>;

    // Carries the current engine's sockets from now on and ticks with its frames (again after an
    // engine restart).
    void Install();

    // A free port (never a real one) and what answers on it.
    uint16_t FreePort() { return nextPort_++; }
    void Listen(uint16_t port, Listener listener);
    void StopListening(uint16_t port);

    // Runs `fn` once `seconds` of engine real time have passed (checked every frame).
    void After(double seconds, std::function<void()> fn);
    double Now() const;

    const std::vector<std::shared_ptr<MemoryConnection>>& Connections() const {
        return connections_;
    }

    std::shared_ptr<WsTransport> Make(const WsTransportConfig& config,
                                      std::shared_ptr<WsEventQueue> events) override;

  private:
    friend class MemoryTransport;
    void Connect(const std::shared_ptr<MemoryConnection>& connection);
    void Tick();

    std::map<uint16_t, Listener> listeners_;
    std::vector<std::shared_ptr<MemoryConnection>> connections_;
    std::multimap<double, std::function<void()>> timers_;
    uint16_t nextPort_ = 40000;
};

}  // namespace pelorim::test
