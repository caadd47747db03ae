// Start-up registration of the server protocol with the connection manager: every message class
// of the catalogue under its own type name, and the types whose traffic is not logged.
#pragma once

namespace pelorim {

class ProtocolSetup {
  public:
    // The 54 client messages into the send table and the 51 server messages into the receive
    // table. Run before any connection is made; running it again changes nothing.
    static void Setup();
    // The heartbeats ("C2S_heartbeat" sent, "S2C_heartbeat" received) are never logged.
    static void SetupQuietTypes();
};

}  // namespace pelorim
