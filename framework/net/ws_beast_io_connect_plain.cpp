// The plain (ws://) connection's connect half, instantiated on its own.
#include "framework/net/ws_beast_io_connect.h"

namespace pelorim::beast_io {

// The set-up members have their bodies in the included header, so one left out of this list would
// be missing at link time.
template void IoImpl<false>::Resolve();
template void IoImpl<false>::OnResolve(beast::error_code ec,
                                       const tcp::resolver::results_type& results);
template void IoImpl<false>::Tunnel();
template void IoImpl<false>::Secure();
template void IoImpl<false>::Upgrade();

std::shared_ptr<BeastIo> MakePlainIo(WsTransportConfig config, std::shared_ptr<WsEventQueue> events,
                                     std::shared_ptr<IoThread> thread) {
    // No TLS context is needed: the constructor and Secure touch tls_ only when Tls is true.
    return std::make_shared<IoImpl<false>>(std::move(config), std::move(events), std::move(thread),
                                           nullptr);
}

}  // namespace pelorim::beast_io
