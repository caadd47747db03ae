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

// The engine class that a load of each type asks a back-end for, one per AssetType value: any
// engine object for Generic and Object, a template for Template and SceneObject, then the asset
// classes. Sprites live on templates (in the built-in resources and in bundles alike), so a Sprite
// load asks for the template and the delivery takes its sprite renderer's sprite.
struct AssetClassTypes {
    static constexpr engine::AssetKind Generic = engine::AssetKind::Any;
    static constexpr engine::AssetKind Object = engine::AssetKind::Any;
    static constexpr engine::AssetKind Template = engine::AssetKind::Template;
    static constexpr engine::AssetKind SceneObject = engine::AssetKind::Template;
    static constexpr engine::AssetKind Sprite = engine::AssetKind::Template;
    static constexpr engine::AssetKind Texture = engine::AssetKind::Texture;
    static constexpr engine::AssetKind AudioClip = engine::AssetKind::AudioClip;
    static constexpr engine::AssetKind TextAsset = engine::AssetKind::Text;
    static constexpr engine::AssetKind Material = engine::AssetKind::Material;
    static constexpr engine::AssetKind Shader = engine::AssetKind::Shader;
    static constexpr engine::AssetKind Font = engine::AssetKind::Font;
    static constexpr engine::AssetKind VideoClip = engine::AssetKind::VideoClip;
    static constexpr engine::AssetKind AnimatorController = engine::AssetKind::AnimatorController;
    static constexpr engine::AssetKind DataAsset = engine::AssetKind::DataAsset;

    // Indexed by AssetType value (Generic 0 .. DataAsset 13).
    static constexpr engine::AssetKind kByType[] = {
        Generic, Object,    Template,           SceneObject, Sprite,
        Texture, AudioClip, TextAsset,          Material,    Shader,
        Font,    VideoClip, AnimatorController, DataAsset,
    };
    // The class of a type; any engine object for a value outside Generic..DataAsset.
    static constexpr engine::AssetKind Of(AssetType type) {
        const auto v = static_cast<int32_t>(type);
        return v >= 0 && v < 14 ? kByType[v] : engine::AssetKind::Any;
    }
};

// The engine kind that a load of the type asks the resources for (AssetClassTypes::Of).
inline engine::AssetKind AssetClassOf(AssetType type) {
    return AssetClassTypes::Of(type);
}

}  // namespace pelorim
