// The plain (ws://) connection's traffic half, instantiated on its own.
#include "framework/net/ws_beast_io_traffic.h"

namespace pelorim::beast_io {

template void IoImpl<false>::CloseNow(uint16_t code, const std::string& reason);
template void IoImpl<false>::BeginReceive();
template void IoImpl<false>::Read();
template void IoImpl<false>::OnRead(beast::error_code ec);
template void IoImpl<false>::SchedulePing();
template void IoImpl<false>::ArmSilence();
template void IoImpl<false>::Flush();

}  // namespace pelorim::beast_io
