// The local game server's TLS (wss://) connection: its traffic half, instantiated on its own.
#include "server/game_server_session_traffic.h"

namespace pelorim::server {

namespace session_detail {
template void SessionImpl<true>::End();
template void SessionImpl<true>::ReadOn();
template void SessionImpl<true>::Read();
template void SessionImpl<true>::OnFrame();
template void SessionImpl<true>::RunActions();
template void SessionImpl<true>::Queue(std::pair<std::string, bool> frame);
template void SessionImpl<true>::Flush();
template void SessionImpl<true>::StartClose(uint16_t code, const std::string& reason);
template void SessionImpl<true>::SendClose();
}  // namespace session_detail

}  // namespace pelorim::server
