#include "engine/layers.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace engine {

namespace {
struct LayerNames {
    std::mutex mutex;
    std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast",
                                      "",        "Water",         "UI"};
};
LayerNames& Layers() {
    static LayerNames layers;
    return layers;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    auto& l = Layers();
    std::lock_guard lock(l.mutex);
    if (name.empty()) return -1;
    for (size_t i = 0; i < l.names.size(); ++i)
        if (l.names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return "";
    auto& l = Layers();
    std::lock_guard lock(l.mutex);
    return l.names[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return;
    auto& l = Layers();
    std::lock_guard lock(l.mutex);
    l.names[static_cast<size_t>(layer)] = std::move(name);
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return static_cast<int32_t>(mask);
}

int AnimatorStringToHash(std::string_view name) {
    // CRC-32 (IEEE) of the name's bytes, as a signed 32-bit value.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : name) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return static_cast<int>(~crc);
}

}  // namespace engine
