// The local game server's TLS (wss://) connection: its accept half, instantiated on its own.
#include "server/game_server_session_accept.h"

namespace pelorim::server {

namespace session_detail {
template void SessionImpl<true>::Run(std::chrono::milliseconds acceptDelay);
template void SessionImpl<true>::WaitThenAccept(std::chrono::milliseconds delay);
template void SessionImpl<true>::WatchLogin();
}  // namespace session_detail

std::shared_ptr<GameServer::Session> MakeTlsSession(GameServer& server,
                                                    boost::asio::ip::tcp::socket socket,
                                                    boost::asio::ssl::context& tls, int id) {
    return std::make_shared<session_detail::SessionImpl<true>>(server, std::move(socket), &tls, id);
}

}  // namespace pelorim::server
