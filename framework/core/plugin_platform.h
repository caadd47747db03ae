// Platform names, and keeping objects across scene loads.
#pragma once

#include "engine/object.h"

namespace pelorim {

struct PluginPlatform {
    static constexpr const char* Windows = "Windows";
    static constexpr const char* Android = "Android";
    static constexpr const char* iOS = "iOS";
    static constexpr const char* OSX = "OSX";
    static constexpr const char* Webgl = "Webgl";

    // "OSX" on the macOS player, "Windows" on the Windows player and editor, "iOS", "Android",
    // "Webgl"; null on every other platform, the macOS editor included.
    static const char* CurrentName();
};

struct KeepAlive {
    // Marks the object (or the component's object) to survive scene loads.
    static void Keep(engine::GameObject* obj);
    static void Keep(engine::Component* component);
};

}  // namespace pelorim
