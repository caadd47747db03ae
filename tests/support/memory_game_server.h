// The local game server's scripts on the in-memory network: the same handlers, actions and record
// as server::GameServer (server/game_server.h), the same frames (server::EncodeFrame), but on
// MemoryNetwork ports, with delays on the engine's clock. Tests of client logic use it so that
// they step frames and never wait for threads; TLS is not modelled (a wss:// port only says the
// URL is secure), so certificate checks stay with the real server.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/game_server.h"
#include "tests/support/memory_transport.h"

namespace pelorim::test {

class MemoryGameServer {
  public:
    MemoryGameServer(std::shared_ptr<MemoryNetwork> network, server::GameServerOptions options);
    ~MemoryGameServer();
    MemoryGameServer(const MemoryGameServer&) = delete;
    MemoryGameServer& operator=(const MemoryGameServer&) = delete;

    // Listens on its ports (free ones unless the options name them).
    void Start();
    // Stops listening and drops every connection as a killed server would.
    void Stop();

    uint16_t WsPort() const { return wsPort_; }
    uint16_t WssPort() const { return wssPort_; }
    std::string WsUrl(const std::string& path = "/8006/") const;
    std::string WssUrl(const std::string& host = "localhost",
                       const std::string& path = "/8006/") const;

    void On(const std::string& type, server::Handler handler);
    void SetDefaultHandler(server::Handler handler);
    void SetAcceptDelay(std::chrono::milliseconds delay) { acceptDelay_ = delay; }

    bool Push(int session, std::string json, server::FrameKind frame = server::FrameKind::Text);
    bool CloseSession(int session, uint16_t code, std::string reason = {});

    std::vector<server::ReceivedMessage> Received() const { return received_; }
    size_t ReceivedCount() const { return received_.size(); }
    int AcceptedCount() const { return accepted_; }

    class Session;

  private:
    void Connected(const std::shared_ptr<MemoryConnection>& connection, bool secure);

    std::shared_ptr<MemoryNetwork> network_;
    server::GameServerOptions options_;
    uint16_t wsPort_ = 0, wssPort_ = 0;
    bool listening_ = false;
    std::map<std::string, server::Handler> handlers_;
    server::Handler defaultHandler_;
    std::chrono::milliseconds acceptDelay_{0};
    std::vector<server::ReceivedMessage> received_;
    int accepted_ = 0, nextSession_ = 0;
    std::map<int, std::shared_ptr<Session>> sessions_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pelorim::test
