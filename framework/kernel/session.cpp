/*
 * Combines the socket, network and login states into one answer.
 */
#include "framework/kernel/session.h"

#include "framework/kernel/net_const.h"
#include "framework/kernel/static_state.h"

namespace pelorim {

OnlineStateTable OnlineState;

namespace {
const bool g_registered = (StaticState::OnReset([] { OnlineState = OnlineStateTable{}; }), true);
}

bool OnlineStateTable::IsOnline() const {
    // With no socket function installed the program counts as offline.
    return IsSocketConnected && IsSocketConnected() && NetConst.IsNetAvailable() && IsLoggedIn;
}

}  // namespace pelorim
