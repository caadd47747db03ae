// The game's WebSocket client: one package socket behind five plain callback lists, with the
// connection settings of the game (6 s connect and request time-out, a ping every 15 s, a close
// after 15 s without any received frame, the package's global proxy copied onto the socket).
// Callbacks run on the main thread, from the package's once-a-frame update.
//
// Create clients with std::make_shared (the forwarders keep a client alive while its callbacks
// run, so a handler may drop the last owner).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/net/ws_socket.h"

namespace pelorim {

// A list of handlers; Invoke calls a copy, so handlers may add or remove during the call.
template <class... Args>
class CallbackList {
  public:
    using Handler = std::function<void(Args...)>;
    int Add(Handler handler) {
        handlers_.emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& [id, handler] : copy) handler(args...);
    }

  private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastId_ = 0;
};

class WebSocketClient : public std::enable_shared_from_this<WebSocketClient> {
  public:
    // The current engine's settings (6 s and 15 s unless changed), read when a client is made.
    static float& TimeoutSeconds();  // connect and request time-out
    static int& PingSeconds();       // ping interval and silence limit

    // Sets the package's connect and request time-outs to TimeoutSeconds (package-wide).
    static void ApplyTimeouts();

    // `headers` are not applied (no caller needs any).
    explicit WebSocketClient(std::string url,
                             const std::map<std::string, std::string>& headers = {});
    virtual ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    const std::string& Url() const { return url_; }

    // One-shot: cleared after it has run once.
    CallbackList<WebSocketClient&> OnOpen;
    CallbackList<WebSocketClient&, const std::string&> OnMessage;
    CallbackList<WebSocketClient&, const Bytes&> OnBinary;
    CallbackList<WebSocketClient&, uint16_t, const std::string&> OnClosed;
    // The error has its kind and the text the logs print.
    CallbackList<WebSocketClient&, const WsError&> OnError;

    // Each does nothing once the package socket is gone.
    void Open();
    void StartReceive();
    void Send(const std::string& text);
    void Send(const Bytes& bytes);
    // Closes the package socket (the frames it received before are still raised to the callbacks),
    // then clears all callbacks and forgets the socket.
    virtual void Close();
    void CloseAndClear() { Close(); }
    void ClearCallbacks();
    // Unknown once the package socket is gone.
    WebSocketState State() const;

    // The package socket (null after Close).
    const WsSocket* PackageSocket() const { return socket_.get(); }

  protected:
    std::string url_;

  private:
    void Forward();
    std::shared_ptr<WsSocket> socket_;
};

// A client that knows its endpoint's place in the try order and runs actions when it is closed
// by its owner.
class IndexedWebSocketClient : public WebSocketClient {
  public:
    using CloseAction = std::function<void(IndexedWebSocketClient&)>;

    IndexedWebSocketClient(int index, std::string url,
                           const std::map<std::string, std::string>& headers = {});

    int Index() const { return index_; }
    void SetUrl(std::string url) { url_ = std::move(url); }

    // Lock-free, so it may be called from any thread.
    void AddCloseAction(CloseAction action);
    // Runs the on-close actions once (then drops them), then closes.
    void Close() override;

  private:
    using ActionList = std::vector<CloseAction>;
    int index_;
    std::atomic<std::shared_ptr<const ActionList>> closeActions_;
};

}  // namespace pelorim
