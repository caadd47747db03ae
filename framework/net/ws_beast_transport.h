// The real transport of WebSocket sockets: Boost.Beast on Asio over TCP, with TLS for wss://,
// an optional HTTP CONNECT proxy, the connect and handshake time-outs and the ping / silence
// watch. Every connection's work runs on one I/O thread, started with the first connection.
//
// TLS contexts (trust store loaded, peer verification on) are made once per trust-store setting
// and shared by the connections that use it; each connection checks the server's name against
// its own host. A trust store that fails to load is not kept, so a later connection tries again.
#pragma once

#include <memory>

#include "framework/net/ws_transport.h"

namespace pelorim {

class WsBeastNetwork final : public WsTransportFactory {
  public:
    WsBeastNetwork();
    // Drops every connection still running and joins the I/O thread.
    ~WsBeastNetwork() override;
    WsBeastNetwork(const WsBeastNetwork&) = delete;
    WsBeastNetwork& operator=(const WsBeastNetwork&) = delete;

    std::shared_ptr<WsTransport> Make(const WsTransportConfig& config,
                                      std::shared_ptr<WsEventQueue> events) override;
    // Trust stores loaded so far (successfully or not).
    int TrustStoreLoads() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pelorim
