// DemoCoinsUI: a demo component for developers that shows the coins of the demo save record
// (DemoPlayerData) in the immediate-mode GUI. It is not a game view: no view controller opens
// it, and it runs only in a scene that holds it.
#pragma once

#include "engine/object.h"

namespace pelorim {

class DemoCoinsUI : public engine::Component {
  public:
    // The coins shown: those of the stored demo record, read at start (0 without one).
    int coins = 0;

    void Start() override;
    void OnGUI() override;
    // Reads the stored record again.
    void Refresh();
};

}  // namespace pelorim
