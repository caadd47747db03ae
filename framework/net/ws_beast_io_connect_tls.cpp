// The TLS (wss://) connection's connect half, instantiated on its own.
#include "framework/net/ws_beast_io_connect.h"

namespace pelorim::beast_io {

template void IoImpl<true>::Resolve();
template void IoImpl<true>::OnResolve(beast::error_code ec,
                                      const tcp::resolver::results_type& results);
// Talks to the proxy on the TCP layer, so the CONNECT exchange is finished before TLS starts.
template void IoImpl<true>::Tunnel();
template void IoImpl<true>::Secure();
template void IoImpl<true>::Upgrade();

std::shared_ptr<BeastIo> MakeTlsIo(WsTransportConfig config, std::shared_ptr<WsEventQueue> events,
                                   std::shared_ptr<IoThread> thread,
                                   std::shared_ptr<TlsContext> tls) {
    // tls must not be null, since the constructor reads its ctx. The object has to be owned by a
    // shared_ptr because Post calls shared_from_this; nothing connects until Start.
    return std::make_shared<IoImpl<true>>(std::move(config), std::move(events), std::move(thread),
                                          std::move(tls));
}

}  // namespace pelorim::beast_io
