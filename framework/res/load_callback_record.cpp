#include "framework/res/load_callback_record.h"

#include "framework/core/scene_object_util.h"

namespace pelorim {

engine::AssetKind AssetClassOf(AssetType type) {
    switch (type) {
        case AssetType::Template:
        case AssetType::SceneObject:
        case AssetType::Sprite:
            return engine::AssetKind::Template;
        case AssetType::Texture:
            return engine::AssetKind::Texture;
        case AssetType::AudioClip:
            return engine::AssetKind::AudioClip;
        case AssetType::TextAsset:
            return engine::AssetKind::Text;
        case AssetType::Material:
            return engine::AssetKind::Material;
        case AssetType::Shader:
            return engine::AssetKind::Shader;
        case AssetType::Font:
            return engine::AssetKind::Font;
        case AssetType::VideoClip:
            return engine::AssetKind::VideoClip;
        case AssetType::AnimatorController:
            return engine::AssetKind::AnimatorController;
        case AssetType::DataAsset:
            return engine::AssetKind::DataAsset;
        case AssetType::Generic:
        case AssetType::Object:
            break;
    }
    return engine::AssetKind::Any;
}

namespace detail {

engine::GameObject* InstantiateTemplate(const engine::Asset& asset) {
    auto tmpl = asset.As<engine::GameObject>();
    return tmpl ? SceneObjectUtil::Instantiate(tmpl.get()) : nullptr;
}

std::shared_ptr<engine::Sprite> SpriteOfTemplate(const engine::Asset& asset) {
    auto tmpl = asset.As<engine::GameObject>();
    auto* renderer = tmpl ? tmpl->GetComponent<engine::SpriteRenderer>() : nullptr;
    return renderer ? renderer->sprite : nullptr;
}

}  // namespace detail

void LoadCallbackSlots::Deliver(AssetType type, const engine::Asset& asset) {
    if (type == AssetType::Generic) {
        if (onObject) onObject(asset);
        return;
    }
    VisitAssetType(type, [&](auto t) {
        constexpr AssetType T = decltype(t)::value;
        auto& callback = Slot<T>();
        if (callback) callback(AssetTraits<T>::FromLoaded(asset));
    });
}

}  // namespace pelorim
