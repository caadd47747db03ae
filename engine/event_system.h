// Stand-ins for the engine's pointer event system and its standalone input module. They only mark
// the object that routes pointer events; input routing itself is not modelled here.
#pragma once

#include "engine/object.h"

namespace engine {

class EventSystem : public Cloneable<EventSystem> {
  public:
    bool sendNavigationEvents = true;
    int pixelDragThreshold = 10;
};

class StandaloneInputModule : public Cloneable<StandaloneInputModule> {
  public:
    bool forceModuleActive = false;
};

}  // namespace engine
