// The local game server's plain (ws://) connection: its accept half, instantiated on its own.
#include "server/game_server_session_accept.h"

namespace pelorim::server {

namespace session_detail {
template void SessionImpl<false>::Run(std::chrono::milliseconds acceptDelay);
template void SessionImpl<false>::WaitThenAccept(std::chrono::milliseconds delay);
template void SessionImpl<false>::WatchLogin();
}  // namespace session_detail

std::shared_ptr<GameServer::Session> MakePlainSession(GameServer& server,
                                                      boost::asio::ip::tcp::socket socket, int id) {
    return std::make_shared<session_detail::SessionImpl<false>>(server, std::move(socket), nullptr,
                                                                id);
}

}  // namespace pelorim::server
