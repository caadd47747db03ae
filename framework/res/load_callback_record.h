// The request records of the two back-ends: `SyncLoadCallbackRecord` of the built-in resources
// and `LoadCallbackRecord` of asset bundles. A record is made for one request, holds the one
// callback its type uses, and `OnLoaded` delivers the loaded object to it once.
#pragma once

#include <string>

#include "framework/res/load_callbacks.h"

namespace pelorim {

// One slot per callback type; a typed request sets only its own.
struct LoadCallbackSlots {
    LoadCallback onObject;
    SceneObjectLoadCallback onSceneObject;
    SpriteLoadCallback onSprite;
    TextureLoadCallback onTexture;
    AudioClipLoadCallback onAudioClip;
    TextAssetLoadCallback onTextAsset;
    MaterialLoadCallback onMaterial;
    ShaderLoadCallback onShader;
    FontLoadCallback onFont;
    VideoClipLoadCallback onVideoClip;
    AnimatorControllerLoadCallback onAnimatorController;
    DataAssetLoadCallback onDataAsset;

    // The slot of a type (Generic and Object share onObject, Template and SceneObject share
    // onSceneObject).
    template <AssetType T>
    typename AssetTraits<T == AssetType::Generic ? AssetType::Object : T>::Callback& Slot() {
        using enum AssetType;
        if constexpr (T == Generic || T == Object)
            return onObject;
        else if constexpr (T == Template || T == SceneObject)
            return onSceneObject;
        else if constexpr (T == Sprite)
            return onSprite;
        else if constexpr (T == Texture)
            return onTexture;
        else if constexpr (T == AudioClip)
            return onAudioClip;
        else if constexpr (T == TextAsset)
            return onTextAsset;
        else if constexpr (T == Material)
            return onMaterial;
        else if constexpr (T == Shader)
            return onShader;
        else if constexpr (T == Font)
            return onFont;
        else if constexpr (T == VideoClip)
            return onVideoClip;
        else if constexpr (T == AnimatorController)
            return onAnimatorController;
        else
            return onDataAsset;
    }

  protected:
    // Calls the slot that the type picks with the object converted for it; nothing for a value
    // outside Generic..DataAsset.
    void Deliver(AssetType type, const engine::Asset& asset);
};

struct SyncLoadCallbackRecord : LoadCallbackSlots {
    std::string path;
    bool isSync = false;
    AssetType assetType = AssetType::Generic;

    void OnLoaded(const engine::Asset& asset) { Deliver(assetType, asset); }
};

struct LoadCallbackRecord : LoadCallbackSlots {
    std::string path;       // never set by the bundle back-end
    std::string abName;     // lower case, as the bundle manager names bundles
    std::string assetName;  // inside the bundle
    bool isSync = false;
    AssetType assetType = AssetType::Generic;
    // The class that the bundle's asynchronous asset load asks for.
    engine::AssetKind assetClass = engine::AssetKind::Any;

    void OnLoaded(const engine::Asset& asset) { Deliver(assetType, asset); }
};

}  // namespace pelorim
