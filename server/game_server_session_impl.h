// One connection of the local game server over Beast, plain or TLS: the class, with the member
// functions that do the heavy Beast work declared here and defined in game_server_session_accept.h
// and game_server_session_traffic.h.
#pragma once

#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <optional>

#include "server/game_server_session.h"
#include "server/server_log.h"

namespace pelorim::server::session_detail {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

template <bool Tls>
using ServerStream =
    std::conditional_t<Tls, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                       websocket::stream<beast::tcp_stream>>;

template <bool Tls>
class SessionImpl final : public GameServer::Session,
                          public std::enable_shared_from_this<SessionImpl<Tls>> {
  public:
    SessionImpl(GameServer& server, tcp::socket socket, ssl::context* tls, int id)
        : server_(server),
          id_(id),
          log_(id),
          timer_(socket.get_executor()),
          loginTimer_(socket.get_executor()) {
        if constexpr (Tls)
            ws_.emplace(std::move(socket), *tls);
        else
            ws_.emplace(std::move(socket));
    }

    void Run(std::chrono::milliseconds acceptDelay) override;

    void Push(std::string json, FrameKind frame) override {
        net::post(ws_->get_executor(), [self = this->shared_from_this(), json = std::move(json),
                                        frame] { self->Queue(EncodeFrame(json, frame)); });
    }
    void CloseWith(uint16_t code, std::string reason) override {
        net::post(ws_->get_executor(),
                  [self = this->shared_from_this(), code, reason = std::move(reason)] {
                      self->StartClose(code, reason);
                  });
    }
    net::any_io_executor Executor() override { return timer_.get_executor(); }
    void Kill() override {
        keepAlive_.reset();
        Drop();
        End();
    }

  private:
    void WaitThenAccept(std::chrono::milliseconds delay);
    // Starts the login time limit: a connection not logged in by then is closed.
    void WatchLogin();

    // Closes the socket: every pending operation ends with an error.
    void Drop() {
        open = false;
        timer_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(*ws_).socket().close(ignored);
    }
    // The one place every end of the connection passes: once its actions are done (so after its
    // last handler), the server forgets it and the closed hooks run, once.
    void End();

    // Once the actions are done: the next read, unless the unsent replies are over the bound.
    void ReadOn();
    void Read();

    void OnFrame();
    // Hands a parsed request to its handler, on the strand.
    void Handle(ReceivedMessage m);

    // Runs the queued actions in order; reading goes on once they are all done.
    void RunActions();

    void Queue(std::pair<std::string, bool> frame);
    void Flush();
    void StartClose(uint16_t code, const std::string& reason);
    void SendClose();

    // The read buffer's room kept between frames.
    static constexpr size_t kKeptReadBuffer = 64 * 1024;

    GameServer& server_;
    int id_;
    // The lines this connection makes the server write, limited per interval.
    ConnectionLog log_;
    net::steady_timer timer_, loginTimer_;
    std::optional<ServerStream<Tls>> ws_;
    beast::flat_buffer buffer_;
    std::deque<ServerAction> pending_;
    std::deque<std::pair<std::string, bool>> outbox_;
    std::optional<uint16_t> closeCode_;
    std::string closeReason_;
    size_t outboxBytes_ = 0;
    bool writing_ = false, stalled_ = false;
    // busy_: actions of a request are running (or waiting); heldForUnsent_: the next read waits
    // for the outbox to drain.
    bool busy_ = false, heldForUnsent_ = false, ended_ = false;
    std::shared_ptr<SessionImpl> keepAlive_;
};

}  // namespace pelorim::server::session_detail
