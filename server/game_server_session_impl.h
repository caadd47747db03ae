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
        : server_(server), id_(id), timer_(socket.get_executor()) {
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
        open = false;
        timer_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(*ws_).socket().close(ignored);
    }

  private:
    void WaitThenAccept(std::chrono::milliseconds delay);

    void Read();

    void OnFrame();

    // Runs the queued actions in order; reading goes on once they are all done.
    void RunActions();

    void Queue(std::pair<std::string, bool> frame);
    void Flush();
    void StartClose(uint16_t code, const std::string& reason);
    void SendClose();

    GameServer& server_;
    int id_;
    net::steady_timer timer_;
    std::optional<ServerStream<Tls>> ws_;
    beast::flat_buffer buffer_;
    std::deque<ServerAction> pending_;
    std::deque<std::pair<std::string, bool>> outbox_;
    std::optional<uint16_t> closeCode_;
    std::string closeReason_;
    bool writing_ = false, stalled_ = false;
    std::shared_ptr<SessionImpl> keepAlive_;
};

}  // namespace pelorim::server::session_detail
