// The local game server's plain (ws://) connection: its traffic half, instantiated on its own.
#include "server/game_server_session_traffic.h"

namespace pelorim::server {

namespace session_detail {
template void SessionImpl<false>::End();
template void SessionImpl<false>::ReadOn();
template void SessionImpl<false>::Read();
template void SessionImpl<false>::OnFrame();
template void SessionImpl<false>::RunActions();
template void SessionImpl<false>::Queue(std::pair<std::string, bool> frame);
template void SessionImpl<false>::Flush();
template void SessionImpl<false>::StartClose(uint16_t code, const std::string& reason);
template void SessionImpl<false>::SendClose();
}  // namespace session_detail

}  // namespace pelorim::server
