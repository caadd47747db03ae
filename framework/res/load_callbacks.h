// The load-complete callbacks, one per asset type, and what each type delivers. Every callback is
// called once per request, with null when the asset is missing or not of the asked-for kind.
//
// `AssetTraits<T>` ties an AssetType to its callback and to two conversions:
//   FromLoaded  what the back-end's loaded object becomes for the callback (the template
//               instantiated for SceneObject, its sprite renderer's sprite for Sprite);
//   FromCached  a cache entry taken as the type (a new instance for SceneObject);
//   ToAsset     the delivered value as a cache entry.
#pragma once

#include <functional>
#include <memory>

#include "engine/animator.h"
#include "engine/asset.h"
#include "engine/asset_types.h"
#include "engine/audio.h"
#include "engine/renderer.h"
#include "engine/shader.h"
#include "engine/texture.h"
#include "framework/res/asset_type.h"

namespace pelorim {

using LoadCallback = std::function<void(const engine::Asset&)>;
// Template and SceneObject deliveries: the template itself, or a new instance of it.
using SceneObjectLoadCallback = std::function<void(engine::GameObject*)>;
using SpriteLoadCallback = std::function<void(std::shared_ptr<engine::Sprite>)>;
using TextureLoadCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;
using AudioClipLoadCallback = std::function<void(std::shared_ptr<engine::AudioClip>)>;
using TextAssetLoadCallback = std::function<void(std::shared_ptr<engine::TextAsset>)>;
using MaterialLoadCallback = std::function<void(std::shared_ptr<engine::Material>)>;
using ShaderLoadCallback = std::function<void(std::shared_ptr<engine::Shader>)>;
using FontLoadCallback = std::function<void(std::shared_ptr<engine::Font>)>;
using VideoClipLoadCallback = std::function<void(std::shared_ptr<engine::VideoClip>)>;
using AnimatorControllerLoadCallback =
    std::function<void(std::shared_ptr<engine::AnimatorController>)>;
using DataAssetLoadCallback = std::function<void(std::shared_ptr<engine::DataAsset>)>;

namespace detail {
// A new instance of the template held by the asset; null without one.
engine::GameObject* InstantiateTemplate(const engine::Asset& asset);
// The sprite of the template's sprite renderer; null without a template, renderer or sprite.
std::shared_ptr<engine::Sprite> SpriteOfTemplate(const engine::Asset& asset);

// The types that are delivered as a shared asset of one engine class.
template <class T, AssetType Type>
struct SharedAssetTraits {
    using Value = std::shared_ptr<T>;
    using Callback = std::function<void(Value)>;
    static constexpr engine::AssetKind Kind = engine::AssetKindOf<T>::value;
    static Value FromLoaded(const engine::Asset& a) { return a.As<T>(); }
    static Value FromCached(const engine::Asset& a) { return a.As<T>(); }
    static engine::Asset ToAsset(const Value& v) { return engine::Asset(v); }
};
}  // namespace detail

template <AssetType Type>
struct AssetTraits;

template <>
struct AssetTraits<AssetType::Object> {
    using Value = engine::Asset;
    using Callback = LoadCallback;
    static constexpr engine::AssetKind Kind = engine::AssetKind::Any;
    static Value FromLoaded(const engine::Asset& a) { return a; }
    static Value FromCached(const engine::Asset& a) { return a; }
    static engine::Asset ToAsset(const Value& v) { return v; }
};
template <>
struct AssetTraits<AssetType::Template> {
    using Value = engine::GameObject*;
    using Callback = SceneObjectLoadCallback;
    static constexpr engine::AssetKind Kind = engine::AssetKind::Template;
    static Value FromLoaded(const engine::Asset& a) { return a.As<engine::GameObject>().get(); }
    static Value FromCached(const engine::Asset& a) { return FromLoaded(a); }
    static engine::Asset ToAsset(Value v) { return engine::Asset::FromObject(v); }
};
template <>
struct AssetTraits<AssetType::SceneObject> {
    using Value = engine::GameObject*;
    using Callback = SceneObjectLoadCallback;
    static constexpr engine::AssetKind Kind = engine::AssetKind::Template;
    static Value FromLoaded(const engine::Asset& a) { return detail::InstantiateTemplate(a); }
    static Value FromCached(const engine::Asset& a) { return detail::InstantiateTemplate(a); }
    static engine::Asset ToAsset(Value v) { return engine::Asset::FromObject(v); }
};
template <>
struct AssetTraits<AssetType::Sprite> {
    using Value = std::shared_ptr<engine::Sprite>;
    using Callback = SpriteLoadCallback;
    static constexpr engine::AssetKind Kind = engine::AssetKind::Template;
    static Value FromLoaded(const engine::Asset& a) { return detail::SpriteOfTemplate(a); }
    static Value FromCached(const engine::Asset& a) { return a.As<engine::Sprite>(); }
    static engine::Asset ToAsset(const Value& v) { return engine::Asset(v); }
};
template <>
struct AssetTraits<AssetType::Texture>
    : detail::SharedAssetTraits<engine::Texture2D, AssetType::Texture> {};
template <>
struct AssetTraits<AssetType::AudioClip>
    : detail::SharedAssetTraits<engine::AudioClip, AssetType::AudioClip> {};
template <>
struct AssetTraits<AssetType::TextAsset>
    : detail::SharedAssetTraits<engine::TextAsset, AssetType::TextAsset> {};
template <>
struct AssetTraits<AssetType::Material>
    : detail::SharedAssetTraits<engine::Material, AssetType::Material> {};
template <>
struct AssetTraits<AssetType::Shader>
    : detail::SharedAssetTraits<engine::Shader, AssetType::Shader> {};
template <>
struct AssetTraits<AssetType::Font> : detail::SharedAssetTraits<engine::Font, AssetType::Font> {};
template <>
struct AssetTraits<AssetType::VideoClip>
    : detail::SharedAssetTraits<engine::VideoClip, AssetType::VideoClip> {};
template <>
struct AssetTraits<AssetType::AnimatorController>
    : detail::SharedAssetTraits<engine::AnimatorController, AssetType::AnimatorController> {};
template <>
struct AssetTraits<AssetType::DataAsset>
    : detail::SharedAssetTraits<engine::DataAsset, AssetType::DataAsset> {};

// Calls fn(std::integral_constant<AssetType, T>{}) for a loadable type; false for Generic and
// values outside Object..DataAsset.
template <class Fn>
bool VisitAssetType(AssetType type, Fn&& fn) {
    using enum AssetType;
    switch (type) {
        case Object:
            fn(std::integral_constant<AssetType, Object>{});
            return true;
        case Template:
            fn(std::integral_constant<AssetType, Template>{});
            return true;
        case SceneObject:
            fn(std::integral_constant<AssetType, SceneObject>{});
            return true;
        case Sprite:
            fn(std::integral_constant<AssetType, Sprite>{});
            return true;
        case Texture:
            fn(std::integral_constant<AssetType, Texture>{});
            return true;
        case AudioClip:
            fn(std::integral_constant<AssetType, AudioClip>{});
            return true;
        case TextAsset:
            fn(std::integral_constant<AssetType, TextAsset>{});
            return true;
        case Material:
            fn(std::integral_constant<AssetType, Material>{});
            return true;
        case Shader:
            fn(std::integral_constant<AssetType, Shader>{});
            return true;
        case Font:
            fn(std::integral_constant<AssetType, Font>{});
            return true;
        case VideoClip:
            fn(std::integral_constant<AssetType, VideoClip>{});
            return true;
        case AnimatorController:
            fn(std::integral_constant<AssetType, AnimatorController>{});
            return true;
        case DataAsset:
            fn(std::integral_constant<AssetType, DataAsset>{});
            return true;
        case Generic:
            return false;
    }
    return false;
}

}  // namespace pelorim
