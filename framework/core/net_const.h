// Network constants: byte order, the update server's base address and the network reachability.
#pragma once

#include <functional>
#include <string>

namespace pelorim {

struct NetConstTable {
    // The platform's byte order; byte helpers reverse arrays when it is little-endian.
    bool IsLittleEndian;
    std::string UpdateServerUrl;
    // The channel's reachability answer, installed by the channel; without one, the engine's.
    std::function<bool()> NetAvailableAnswer;

    NetConstTable();
    bool IsNetAvailable() const;
    // Empties UpdateServerUrl in the app modes Debug (0), DebugFormal (1) and Release (2).
    void Refresh(int appMode);
};

NetConstTable& NetConst();

}  // namespace pelorim
