/*
 * Gives access by reference to the session state kept through PerEngine, so callers can assign to
 * it directly.
 */
#include "framework/core/session.h"

#include "framework/core/engine_state.h"
#include "framework/core/net_const.h"

namespace pelorim {

OnlineStateTable& OnlineState() {
    return PerEngine<OnlineStateTable>();
}

namespace {}

std::shared_ptr<UserSession>& CurrentSession() {
    struct Holder {
        std::shared_ptr<UserSession> value;
    };
    return PerEngine<Holder>().value;
}

bool& AppQuitAnnounced() {
    struct Holder {
        bool value = false;
    };
    return PerEngine<Holder>().value;
}

bool OnlineStateTable::IsOnline() const {
    // The function is tested before it is called, because calling an empty std::function throws.
    return IsSocketConnected && IsSocketConnected() && NetConst().IsNetAvailable() && IsLoggedIn;
}

}  // namespace pelorim
