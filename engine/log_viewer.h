// Stand-in for the on-device log viewer: a component that opens its window when the player draws
// `numOfCircleToShow` circles on the screen. Gestures are not modelled; tests read the settings.
#pragma once

#include "engine/object.h"

namespace engine {

class LogViewer : public Cloneable<LogViewer> {
  public:
    int numOfCircleToShow = 1;
    bool isShowing = false;
    // Opens the viewer's window, as the gesture would.
    void Show() { isShowing = true; }
};

}  // namespace engine
