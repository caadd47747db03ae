// The state of the connection to the game server. Every change is announced as the application
// message NetStateChanged with the value boxed in the argument (std::any(NetState::...)).
// The connection manager sets None to Exception and PreferencesParseError, the login sets
// Logining to SendLoginError, the configuration tables set ConfigParseError.
#pragma once

#include <cstdint>
#include <iterator>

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

// The member's name as written above; the connection windows show it to the player as it is.
inline const char* NetStateName(NetState state) {
    static constexpr const char* names[] = {"None",
                                            "NoNetwork",
                                            "Connecting",
                                            "Connected",
                                            "Closed",
                                            "Exception",
                                            "Logining",
                                            "LoginSuccess",
                                            "LoginFailed_MustDelay",
                                            "SendLoginError",
                                            "PreferencesParseError",
                                            "ConfigParseError"};
    const auto i = static_cast<int32_t>(state);
    return i >= 0 && i < static_cast<int32_t>(std::size(names)) ? names[i] : "";
}

}  // namespace pelorim
