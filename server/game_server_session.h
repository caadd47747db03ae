// The local game server's connections, shared by its plain and TLS halves: the session interface
// the server keeps, and one factory per kind. The connection template (game_server_session_impl.h)
// has its set-up and its traffic instantiated for each kind in files of their own
// (game_server_{accept,traffic}_{plain,tls}.cpp), so that the four compile side by side.
#pragma once

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/game_server.h"

namespace pelorim::server {

// One client connection. Runs on its own strand of the server's threads; Push and CloseWith may
// come from any thread.
class GameServer::Session {
  public:
    virtual ~Session() = default;
    // Starts the connection's work: the TLS handshake where there is one, the accept delay, then
    // the WebSocket accept and the reads.
    virtual void Run(std::chrono::milliseconds acceptDelay) = 0;
    virtual void Push(std::string json, FrameKind frame) = 0;
    virtual void CloseWith(uint16_t code, std::string reason) = 0;
    // Drops the connection at once (on its strand only).
    virtual void Kill() = 0;
    // The connection's strand.
    virtual boost::asio::any_io_executor Executor() = 0;
    std::atomic<bool> open{false};
    // What the connection holds, kept on its strand and read from any thread (GameServer::Stats).
    std::atomic<size_t> unsentBytes{0}, readBufferBytes{0};
    std::atomic<bool> notReading{false}, heldForUnsent{false};

  protected:
    // The server's side of a connection's work (a nested class may reach its private parts).
    static void Record(GameServer& s, const ReceivedMessage& m) { s.Record(m); }
    static Handler HandlerFor(GameServer& s, const std::string& type) { return s.HandlerFor(type); }
    static void Accepted(GameServer& s) { s.SessionAccepted(); }
    static void Closed(GameServer& s, int id) { s.SessionClosed(id); }
    static bool HasLoginCheck(GameServer& s);
    static bool LoggedIn(GameServer& s, int id) { return s.LoggedIn(id); }
    static std::chrono::milliseconds LoginTimeLimit(GameServer& s) {
        return s.options_.loginTimeLimit;
    }
    static std::chrono::milliseconds IdleTimeout(GameServer& s) { return s.options_.idleTimeout; }
    static const FrameCodecSettings& Codec(GameServer& s) { return s.options_.codec; }
    // Runs `job` on the server's parse threads.
    static void ParseAside(GameServer& s, std::function<void()> job);
};

std::shared_ptr<GameServer::Session> MakePlainSession(GameServer& server,
                                                      boost::asio::ip::tcp::socket socket, int id);
std::shared_ptr<GameServer::Session> MakeTlsSession(GameServer& server,
                                                    boost::asio::ip::tcp::socket socket,
                                                    boost::asio::ssl::context& tls, int id);

}  // namespace pelorim::server
