// A loaded asset of any kind, as the resource loaders hand it around: a shared reference that
// remembers its kind, and gives the asset back only as that kind.
//
//   engine::Asset a = engine::Resources::Load("Audio/coin", engine::AssetKind::Any);
//   std::shared_ptr<engine::AudioClip> clip = a.As<engine::AudioClip>();  // null for a text
//
// A template object held by an Asset reads as null once it has been destroyed, like the engine's
// other objects.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/object.h"

namespace engine {

struct TextAsset;
struct Font;
struct VideoClip;
struct DataAsset;
struct AudioClip;
struct Material;
struct Sprite;
class Shader;
class Texture2D;
class AnimatorController;
class AssetBundleManifest;

// What a built-in resource holds. `Any` asks for whatever is at a path.
enum class AssetKind {
    Any,
    Text,
    Template,
    Texture,
    AudioClip,
    Material,
    Shader,
    Font,
    VideoClip,
    AnimatorController,
    DataAsset,
    // Sprites are read from templates; a handle can still hold one that was taken out of one.
    Sprite,
    // The list of bundles and their dependencies that a manifest bundle holds.
    Manifest,
};

const char* AssetKindName(AssetKind kind);

// The kind of each asset class; `Any` for classes that are not assets.
template <class T>
struct AssetKindOf {
    static constexpr AssetKind value = AssetKind::Any;
};
#define ENGINE_ASSET_KIND(Type, Kind)                       \
    template <>                                             \
    struct AssetKindOf<Type> {                              \
        static constexpr AssetKind value = AssetKind::Kind; \
    }
ENGINE_ASSET_KIND(TextAsset, Text);
ENGINE_ASSET_KIND(GameObject, Template);
ENGINE_ASSET_KIND(Texture2D, Texture);
ENGINE_ASSET_KIND(AudioClip, AudioClip);
ENGINE_ASSET_KIND(Material, Material);
ENGINE_ASSET_KIND(Shader, Shader);
ENGINE_ASSET_KIND(Font, Font);
ENGINE_ASSET_KIND(VideoClip, VideoClip);
ENGINE_ASSET_KIND(AnimatorController, AnimatorController);
ENGINE_ASSET_KIND(DataAsset, DataAsset);
ENGINE_ASSET_KIND(Sprite, Sprite);
ENGINE_ASSET_KIND(AssetBundleManifest, Manifest);
#undef ENGINE_ASSET_KIND

class Asset {
  public:
    Asset() = default;
    Asset(std::nullptr_t) {}
    template <class T>
    requires(AssetKindOf<T>::value != AssetKind::Any) Asset(std::shared_ptr<T> ptr) {
        if (!ptr) return;
        kind_ = AssetKindOf<T>::value;
        if constexpr (std::is_base_of_v<Object, T>) object_ = ptr.get();
        ptr_ = std::move(ptr);
    }
    // An object of the tree (an instance) or a template, shared with its owner.
    static Asset FromObject(GameObject* obj);

    // Null when empty, of another kind, or a destroyed object.
    template <class T>
    std::shared_ptr<T> As() const {
        if (kind_ != AssetKindOf<T>::value || !*this) return nullptr;
        return std::static_pointer_cast<T>(ptr_);
    }
    AssetKind kind() const { return *this ? kind_ : AssetKind::Any; }
    explicit operator bool() const { return ptr_ && !(object_ && object_->IsDestroyed()); }
    bool operator==(const Asset& o) const { return ptr_ == o.ptr_; }
    bool operator==(std::nullptr_t) const { return !*this; }
    // Holders of the asset, this one included (the resource store counts as one).
    long use_count() const { return ptr_.use_count(); }
    const void* get() const { return ptr_.get(); }

  private:
    std::shared_ptr<void> ptr_;
    AssetKind kind_ = AssetKind::Any;
    const Object* object_ = nullptr;
};

}  // namespace engine
