/*
 * Converts a loaded object to what its type delivers and passes it to the matching callback slot.
 */
#include "framework/res/load_callback_record.h"

#include "framework/core/scene_object_util.h"

namespace pelorim {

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
    // VisitAssetType skips Generic, so it is served here with the object unconverted.
    if (type == AssetType::Generic) {
        if (onObject) onObject(asset);
        return;
    }
    VisitAssetType(type, [&](auto t) {
        constexpr AssetType T = decltype(t)::value;
        auto& callback = Slot<T>();
        // The slot is tested before the conversion, so a SceneObject load without a callback
        // creates no stray instance.
        if (callback) callback(AssetTraits<T>::FromLoaded(asset));
    });
}

}  // namespace pelorim
