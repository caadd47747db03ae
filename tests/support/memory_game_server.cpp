/*
 * Plays a scripted game server over in-memory connections without threads of its own. Start
 * registers listeners on the network, and Connected wraps each new connection in a Session and
 * accepts it, at once or after a delay. A Session queues incoming frames, decodes and records one,
 * asks its handler for actions and runs these until one waits, closes or stalls. Callbacks handed
 * to the network check weak pointers first, because they can outlive the session or the server.
 */
#include "tests/support/memory_game_server.h"

#include <deque>
#include <future>

namespace pelorim::test {

using server::ReceivedMessage;
using server::ServerAction;

// One connection: frames are handled in order; while a handler's actions wait on a delay, later
// frames wait too (the real server does not read meanwhile).
class MemoryGameServer::Session : public std::enable_shared_from_this<Session> {
  public:
    Session(MemoryGameServer& server, std::shared_ptr<MemoryConnection> connection, int id,
            bool secure)
        : server_(server), c_(std::move(connection)), id_(id), secure_(secure) {}

    // closing_ counts as closed at once, because the connection itself ends later, when its client
    // takes the close event.
    bool IsOpen() const { return c_->IsOpen() && !closing_; }

    // Separate from the constructor because weak_from_this() is empty until a shared_ptr owns the
    // session. The weak pointer also avoids a cycle, since the session owns the connection that
    // stores this callback.
    void Hook() {
        std::weak_ptr<Session> weak = weak_from_this();
        c_->onFrame = [weak](const std::string& data, bool text) {
            if (auto self = weak.lock()) self->OnFrame(data, text);
        };
    }

    void Send(const std::string& json, server::FrameKind kind) {
        if (!IsOpen()) return;
        auto [payload, text] = server::EncodeFrame(json, kind);
        if (text)
            c_->DeliverText(std::move(payload));
        else
            c_->DeliverBinary(Bytes(payload.begin(), payload.end()));
    }
    void Close(uint16_t code, const std::string& reason) {
        if (!IsOpen()) return;
        closing_ = true;
        c_->DeliverClose(code, reason);
    }
    // A killed server: the connection breaks without a close frame.
    void Kill() {
        // Emptied first, so a delay timer that fires after the break finds nothing left to run.
        pending_.clear();
        backlog_.clear();
        c_->Fail({WsErrorKind::Read, secure_ ? "read: stream truncated" : "read: End of file"});
    }

  private:
    void OnFrame(const std::string& data, bool text) {
        if (stalled_) return;
        backlog_.emplace_back(data, text);
        if (!busy_) Next();
    }
    // Handles queued frames until one of them starts a delay or a stall. If frame A's script is
    // send, delay, send and frame B is waiting, A's first send goes out, busy_ stops the loop, and
    // B is taken after A's second send.
    void Next() {
        while (!busy_ && !stalled_ && !backlog_.empty()) {
            auto [data, text] = std::move(backlog_.front());
            backlog_.pop_front();
            ReceivedMessage m;
            m.session = id_;
            m.binary = !text;
            // A binary frame that cannot be decoded becomes an empty string and is still recorded.
            if (m.binary)
                m.json = JsonEncryptUtil::DecodeOtherFrame(
                             ByteSpan(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
                             server_.options_.codec)
                             .value_or("");
            else
                m.json = data;
            // The last argument turns exceptions off: bad JSON gives a value that is not an
            // object, the type stays empty, and the default handler is used unless one is
            // registered for the empty type.
            auto parsed = json::Json::parse(m.json, nullptr, false);
            if (parsed.is_object() && parsed.contains("type") && parsed["type"].is_string())
                m.type = parsed["type"];
            server_.received_.push_back(m);
            auto it = server_.handlers_.find(m.type);
            // A copy, so a handler that replaces itself through On does not destroy the function
            // being run.
            auto handler = it != server_.handlers_.end() ? it->second : server_.defaultHandler_;
            for (auto& action : server::Script::Handle(handler, m))
                pending_.push_back(std::move(action));
            RunActions();
        }
    }
    // Runs actions in order until none is left or one stops the run. Delay leaves the rest in
    // pending_ for its timer, while Close and Stall discard the rest.
    void RunActions() {
        while (!pending_.empty()) {
            ServerAction action = std::move(pending_.front());
            pending_.pop_front();
            switch (action.kind) {
                case ServerAction::Kind::Send:
                    Send(action.json, action.frame);
                    break;
                case ServerAction::Kind::Delay: {
                    busy_ = true;
                    std::weak_ptr<Session> weak = weak_from_this();
                    // The network takes seconds, so a delay of 250 ms is passed as 0.25.
                    server_.network_->After(double(action.delay.count()) / 1000.0, [weak] {
                        if (auto self = weak.lock()) {
                            // The order matters: busy_ has to drop before Next can take a frame,
                            // and the rest of the current script goes first. If that script delays
                            // again, busy_ is set anew and Next does nothing.
                            self->busy_ = false;
                            self->RunActions();
                            self->Next();
                        }
                    });
                    return;
                }
                case ServerAction::Kind::Close:
                    pending_.clear();
                    return Close(action.closeCode, action.closeReason);
                case ServerAction::Kind::Await: {
                    // The in-memory network has no threads of its own: the wait ends here.
                    std::promise<void> resumed;
                    // Blocks this thread until the callback is called, inside await or from
                    // another thread. It has to be called exactly once: the wait has no time
                    // limit, and a second set_value throws.
                    action.await([&resumed] { resumed.set_value(); });
                    resumed.get_future().wait();
                    break;
                }
                case ServerAction::Kind::Stall:
                    // The connection stays open but ignores frames and pings from here on, so the
                    // client's own silence watch has to end it.
                    pending_.clear();
                    backlog_.clear();
                    stalled_ = true;
                    c_->SetAnswersPings(false);
                    return;
            }
        }
    }

    MemoryGameServer& server_;
    std::shared_ptr<MemoryConnection> c_;
    int id_;
    bool secure_;
    // busy_ is true while a delay runs. stalled_ and closing_ are final: nothing resets them.
    bool busy_ = false, stalled_ = false, closing_ = false;
    std::deque<ServerAction> pending_;
    // Frames not handled yet, each with true for text or false for binary.
    std::deque<std::pair<std::string, bool>> backlog_;
};

MemoryGameServer::MemoryGameServer(std::shared_ptr<MemoryNetwork> network,
                                   server::GameServerOptions options)
    : network_(std::move(network)), options_(std::move(options)) {}

MemoryGameServer::~MemoryGameServer() {
    *alive_ = false;
    Stop();
}

void MemoryGameServer::Start() {
    if (listening_) return;
    listening_ = true;
    std::weak_ptr<bool> alive = alive_;
    auto listen = [&](uint16_t wanted, bool secure) {
        // A port of 0 in the options asks for a free one; the chosen number is stored for the
        // URLs.
        uint16_t port = wanted ? wanted : network_->FreePort();
        network_->Listen(port, [this, alive, secure](const auto& connection) {
            // The network may still hold this listener after the server is gone, so `this` is used
            // only while alive_ exists.
            if (!alive.expired()) Connected(connection, secure);
        });
        return port;
    };
    if (options_.ws) wsPort_ = listen(options_.wsPort, false);
    if (options_.tls) wssPort_ = listen(options_.wssPort, true);
}

void MemoryGameServer::Stop() {
    if (!listening_) return;
    listening_ = false;
    if (wsPort_) network_->StopListening(wsPort_);
    if (wssPort_) network_->StopListening(wssPort_);
    // Moved out first, so the loop does not depend on sessions_ while Kill runs. The port numbers
    // are kept, and the URLs still name them after a stop.
    auto sessions = std::exchange(sessions_, {});
    for (auto& [id, session] : sessions) session->Kill();
}

void MemoryGameServer::Connected(const std::shared_ptr<MemoryConnection>& connection, bool secure) {
    const int id = ++nextSession_;
    auto session = std::make_shared<Session>(*this, connection, id, secure);
    sessions_[id] = session;
    // Has to come before the accept: Accept hands over at once the frames that the client sent
    // early, and without a callback they would go unanswered.
    session->Hook();
    std::weak_ptr<MemoryConnection> weak = connection;
    auto accept = [this, weak, alive = std::weak_ptr<bool>(alive_)] {
        auto c = weak.lock();
        // A delayed accept may find the server destroyed, stopped or its client gone. `alive` is
        // tested first because listening_ is read through `this`.
        if (alive.expired() || !listening_ || !c || c->IsEnded()) return;
        ++accepted_;
        c->Accept();
    };
    if (acceptDelay_.count() == 0)
        accept();
    else
        network_->After(double(acceptDelay_.count()) / 1000.0, accept);
}

std::string MemoryGameServer::WsUrl(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(wsPort_) + path;
}

std::string MemoryGameServer::WssUrl(const std::string& host, const std::string& path) const {
    return "wss://" + host + ":" + std::to_string(wssPort_) + path;
}

void MemoryGameServer::On(const std::string& type, server::Handler handler) {
    handlers_[type] = std::move(handler);
}

void MemoryGameServer::SetDefaultHandler(server::Handler handler) {
    defaultHandler_ = std::move(handler);
}

// True means that the session was open when the frame was handed over, not that the client has
// read it. Closed sessions stay in the map and give false, as unknown ids do.
bool MemoryGameServer::Push(int session, std::string json, server::FrameKind frame) {
    auto it = sessions_.find(session);
    if (it == sessions_.end() || !it->second->IsOpen()) return false;
    it->second->Send(json, frame);
    return true;
}

bool MemoryGameServer::CloseSession(int session, uint16_t code, std::string reason) {
    auto it = sessions_.find(session);
    if (it == sessions_.end() || !it->second->IsOpen()) return false;
    it->second->Close(code, reason);
    return true;
}

}  // namespace pelorim::test
