#include "engine/layer_mask.h"

#include <array>

namespace engine {

namespace {
constexpr std::array<std::string_view, 32> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
}

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (size_t i = 0; i < kLayerNames.size(); ++i)
        if (kLayerNames[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return "";
    return std::string(kLayerNames[static_cast<size_t>(layer)]);
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return static_cast<int32_t>(mask);
}

}  // namespace engine
