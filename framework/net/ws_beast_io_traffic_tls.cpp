// The TLS (wss://) connection's traffic half, instantiated on its own.
#include "framework/net/ws_beast_io_traffic.h"

namespace pelorim::beast_io {

template void IoImpl<true>::CloseNow(uint16_t code, const std::string& reason);
template void IoImpl<true>::BeginReceive();
template void IoImpl<true>::Read();
template void IoImpl<true>::OnRead(beast::error_code ec);
template void IoImpl<true>::SchedulePing();
template void IoImpl<true>::ArmSilence();
template void IoImpl<true>::Flush();

}  // namespace pelorim::beast_io
