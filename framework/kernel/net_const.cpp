/*
 * Answers whether the network can be reached, from an installed function or else from the engine,
 * and returns its one global table to its starting values on each state reset.
 */
#include "framework/kernel/net_const.h"

#include <bit>

#include "engine/application.h"
#include "framework/kernel/static_state.h"

namespace pelorim {

NetConstTable NetConst;

namespace {
const bool g_registered = (StaticState::OnReset([] { NetConst = NetConstTable{}; }), true);
}

NetConstTable::NetConstTable() : IsLittleEndian(std::endian::native == std::endian::little) {}

bool NetConstTable::IsNetAvailable() const {
    // An installed answer wins outright; the engine is then not asked.
    if (NetAvailableAnswer) return NetAvailableAnswer();
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// A mode outside 0 to 2 leaves the address as it is.
void NetConstTable::Refresh(int appMode) {
    if (appMode >= 0 && appMode <= 2) UpdateServerUrl.clear();
}

}  // namespace pelorim
