// The state of the connection to the game server. Every change is announced as the application
// message NetStateChanged with the value boxed in the argument (std::any(NetState::...)).
// The connection manager sets None to Exception and PreferencesParseError, the login sets
// Logining to SendLoginError, the configuration tables set ConfigParseError.
#pragma once

#include <cstdint>

namespace pelorim {

enum class NetState : int32_t {
    None = 0,
    NoNetwork = 1,
    Connecting = 2,
    Connected = 3,
    Closed = 4,
    Exception = 5,
    Logining = 6,
    LoginSuccess = 7,
    LoginFailed_MustDelay = 8,
    SendLoginError = 9,
    PreferencesParseError = 10,
    ConfigParseError = 11,
};

}  // namespace pelorim
