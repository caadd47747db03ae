// Small reads the connection windows share: the connection state and whether the loading screen
// is open. Both answer safely before the managers exist.
#pragma once

#include "framework/core/app_info.h"
#include "framework/net/net_state.h"

namespace pelorim {

class WindowUtil {
  public:
    // The connection manager's current state; None before it exists.
    static NetState CurrentNetState();
    // Whether a view named "LoadingUI" is open.
    static bool IsLoadingUIOpen();
    // Whether a view of that name is open (false before the UI manager exists).
    static bool IsUIOpen(const char* uiName);
    // The channel holder's type (LocalDebug on a debug build).
    static ChannelType CurrentChannelType();
};

}  // namespace pelorim
