/*
 * Holds the network settings and answers reachability questions: an installed NetAvailableAnswer
 * takes precedence, and the engine's own reachability is consulted only without one. Refresh
 * leaves the server address alone for modes outside 0 to 2.
 */
#include "framework/core/net_const.h"

#include <bit>

#include "engine/application.h"
#include "framework/core/engine_state.h"

namespace pelorim {

NetConstTable& NetConst() {
    return PerEngine<NetConstTable>();
}

namespace {}

NetConstTable::NetConstTable() : IsLittleEndian(std::endian::native == std::endian::little) {}

bool NetConstTable::IsNetAvailable() const {
    if (NetAvailableAnswer) return NetAvailableAnswer();
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void NetConstTable::Refresh(int appMode) {
    if (appMode >= 0 && appMode <= 2) UpdateServerUrl.clear();
}

}  // namespace pelorim
