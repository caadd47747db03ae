// Layers of engine objects (0..31) and masks of them. The engine's built-in layers carry fixed
// numbers; cameras and raycasters see only the objects whose layer is in their mask.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;
    static constexpr int32_t kEverything = -1;

    // The layer's number, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for an unnamed layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    static bool Contains(int32_t mask, int layer) {
        return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
    }
};

}  // namespace engine
