/*
 * Names the asset kinds and wraps an object that already has a shared owner in an Asset handle.
 */
#include "engine/asset.h"

namespace engine {

// Bundle indexes store these names: AssetBundleBuilder writes them and KindFromName matches them
// exactly, so renaming one makes existing bundles with that kind fail to open.
const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Any:
            return "Object";
        case AssetKind::Text:
            return "TextAsset";
        case AssetKind::Template:
            return "GameObject";
        case AssetKind::Texture:
            return "Texture2D";
        case AssetKind::AudioClip:
            return "AudioClip";
        case AssetKind::Material:
            return "Material";
        case AssetKind::Shader:
            return "Shader";
        case AssetKind::Font:
            return "Font";
        case AssetKind::VideoClip:
            return "VideoClip";
        case AssetKind::AnimatorController:
            return "AnimatorController";
        case AssetKind::DataAsset:
            return "DataAsset";
        case AssetKind::Sprite:
            return "Sprite";
        case AssetKind::Manifest:
            return "AssetBundleManifest";
    }
    return "Object";
}

Asset Asset::FromObject(GameObject* obj) {
    if (!obj) return nullptr;
    // Joins the object's existing reference count; a new shared_ptr from the raw pointer would
    // delete it a second time.
    return Asset(std::static_pointer_cast<GameObject>(obj->shared_from_this()));
}

}  // namespace engine
