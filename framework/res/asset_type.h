// AssetType: what a load asks for. The values are fixed: preload tables store them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/asset.h"

namespace pelorim {

enum class AssetType : int32_t {
    Generic = 0,
    Object = 1,
    Template = 2,
    SceneObject = 3,
    Sprite = 4,
    Texture = 5,
    AudioClip = 6,
    TextAsset = 7,
    Material = 8,
    Shader = 9,
    Font = 10,
    VideoClip = 11,
    AnimatorController = 12,
    DataAsset = 13,
};

// A table of assets to load: resource path and type, in the order they are loaded.
using AssetTable = std::vector<std::pair<std::string, AssetType>>;

// The concrete types that a typed load or a preload table may name (Object to DataAsset).
inline bool IsLoadableAssetType(AssetType type) {
    auto v = static_cast<int32_t>(type);
    return v >= 1 && v <= 13;
}

// The engine kind that a load of the type asks the resources for: a template for Template,
// SceneObject and Sprite (sprites live on templates), anything for Generic and Object.
engine::AssetKind AssetClassOf(AssetType type);

}  // namespace pelorim
