// The project's named layers (0 to 31) and the name-to-number look-up of game code.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    // The layer's number, or -1 for a name that names no layer.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Project settings: names a layer (built in: 0 "Default", 1 "TransparentFX",
    // 2 "Ignore Raycast", 4 "Water", 5 "UI").
    static void SetLayerName(int layer, std::string name);
    // The mask of the named layers; names of no layer add nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    // Whether the layer is in the mask (-1: every layer).
    static bool Contains(int32_t mask, int layer) {
        return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
    }
};

// The engine's hash of an animator state name.
int AnimatorStringToHash(std::string_view name);

}  // namespace engine
