// ResourcesLoader: the back-end that reads the built-in resources by path and type, either at
// once (`isSync`: the callback runs before the load call returns) or over frames (the callback
// comes from a routine on this object in a later frame). Every request gets exactly one callback,
// with null when nothing suitable is at the path; such a miss is logged as
// "[ResourcesLoader]Load Asset Is Null:" + path. Requests are never queued, merged or cancelled.
//
// Its object lives under "[Loader]". Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/resources.h"
#include "engine/routine.h"
#include "framework/core/frame_objects.h"
#include "framework/core/singleton_mono.h"
#include "framework/res/load_callback_record.h"

namespace pelorim {

class ResourcesLoader : public SingletonMono<ResourcesLoader> {
  public:
    const char* GroupName() const override { return FrameObjectsTable::LoaderName; }

    // A typed load: a new record of the type with the callback in its slot, submitted.
    template <AssetType T>
    void LoadAs(const std::string& path, typename AssetTraits<T>::Callback callback, bool isSync) {
        auto record = std::make_shared<SyncLoadCallbackRecord>();
        record->path = path;
        record->isSync = isSync;
        record->assetType = T;
        record->Slot<T>() = std::move(callback);
        Submit(std::move(record), AssetTraits<T>::Kind);
    }
    // A load of a class chosen by the caller (recorded as Generic).
    template <class T>
    void Load(const std::string& path, LoadCallback callback, bool isSync) {
        auto record = std::make_shared<SyncLoadCallbackRecord>();
        record->path = path;
        record->isSync = isSync;
        record->assetType = AssetType::Generic;
        record->onObject = std::move(callback);
        Submit(std::move(record), engine::AssetKindOf<T>::value);
    }
    void LoadObject(const std::string& p, LoadCallback cb, bool isSync) {
        LoadAs<AssetType::Object>(p, std::move(cb), isSync);
    }
    void LoadTemplate(const std::string& p, SceneObjectLoadCallback cb, bool isSync) {
        LoadAs<AssetType::Template>(p, std::move(cb), isSync);
    }
    void LoadSceneObject(const std::string& p, SceneObjectLoadCallback cb, bool isSync) {
        LoadAs<AssetType::SceneObject>(p, std::move(cb), isSync);
    }
    void LoadSprite(const std::string& p, SpriteLoadCallback cb, bool isSync) {
        LoadAs<AssetType::Sprite>(p, std::move(cb), isSync);
    }
    void LoadTexture(const std::string& p, TextureLoadCallback cb, bool isSync) {
        LoadAs<AssetType::Texture>(p, std::move(cb), isSync);
    }
    void LoadAudioClip(const std::string& p, AudioClipLoadCallback cb, bool isSync) {
        LoadAs<AssetType::AudioClip>(p, std::move(cb), isSync);
    }
    void LoadTextAsset(const std::string& p, TextAssetLoadCallback cb, bool isSync) {
        LoadAs<AssetType::TextAsset>(p, std::move(cb), isSync);
    }
    void LoadMaterial(const std::string& p, MaterialLoadCallback cb, bool isSync) {
        LoadAs<AssetType::Material>(p, std::move(cb), isSync);
    }
    void LoadShader(const std::string& p, ShaderLoadCallback cb, bool isSync) {
        LoadAs<AssetType::Shader>(p, std::move(cb), isSync);
    }
    void LoadFont(const std::string& p, FontLoadCallback cb, bool isSync) {
        LoadAs<AssetType::Font>(p, std::move(cb), isSync);
    }
    void LoadVideoClip(const std::string& p, VideoClipLoadCallback cb, bool isSync) {
        LoadAs<AssetType::VideoClip>(p, std::move(cb), isSync);
    }
    void LoadAnimatorController(const std::string& p, AnimatorControllerLoadCallback cb,
                                bool isSync) {
        LoadAs<AssetType::AnimatorController>(p, std::move(cb), isSync);
    }
    void LoadDataAsset(const std::string& p, DataAssetLoadCallback cb, bool isSync) {
        LoadAs<AssetType::DataAsset>(p, std::move(cb), isSync);
    }

    // Synchronous loads need no routine, so they work without the loader's object.
    template <AssetType T>
    static typename AssetTraits<T>::Value SyncLoadAs(const std::string& path) {
        return AssetTraits<T>::FromLoaded(SyncLoadKind(path, AssetTraits<T>::Kind));
    }
    template <class T>
    static std::shared_ptr<T> SyncLoad(const std::string& path) {
        return SyncLoadKind(path, engine::AssetKindOf<T>::value).template As<T>();
    }
    // What a synchronous request for that engine kind delivers (checked as every load is).
    static engine::Asset SyncLoadOfKind(const std::string& path, engine::AssetKind kind) {
        return SyncLoadKind(path, kind);
    }
    static engine::Asset SyncLoadObject(const std::string& p) {
        return SyncLoadAs<AssetType::Object>(p);
    }
    static engine::GameObject* SyncLoadTemplate(const std::string& p) {
        return SyncLoadAs<AssetType::Template>(p);
    }
    static engine::GameObject* SyncLoadSceneObject(const std::string& p) {
        return SyncLoadAs<AssetType::SceneObject>(p);
    }
    static std::shared_ptr<engine::Sprite> SyncLoadSprite(const std::string& p) {
        return SyncLoadAs<AssetType::Sprite>(p);
    }
    static std::shared_ptr<engine::Texture2D> SyncLoadTexture(const std::string& p) {
        return SyncLoadAs<AssetType::Texture>(p);
    }
    static std::shared_ptr<engine::AudioClip> SyncLoadAudioClip(const std::string& p) {
        return SyncLoadAs<AssetType::AudioClip>(p);
    }
    static std::shared_ptr<engine::TextAsset> SyncLoadTextAsset(const std::string& p) {
        return SyncLoadAs<AssetType::TextAsset>(p);
    }
    static std::shared_ptr<engine::Material> SyncLoadMaterial(const std::string& p) {
        return SyncLoadAs<AssetType::Material>(p);
    }
    static std::shared_ptr<engine::Shader> SyncLoadShader(const std::string& p) {
        return SyncLoadAs<AssetType::Shader>(p);
    }
    static std::shared_ptr<engine::Font> SyncLoadFont(const std::string& p) {
        return SyncLoadAs<AssetType::Font>(p);
    }
    static std::shared_ptr<engine::VideoClip> SyncLoadVideoClip(const std::string& p) {
        return SyncLoadAs<AssetType::VideoClip>(p);
    }
    static std::shared_ptr<engine::AnimatorController> SyncLoadAnimatorController(
        const std::string& p) {
        return SyncLoadAs<AssetType::AnimatorController>(p);
    }
    static std::shared_ptr<engine::DataAsset> SyncLoadDataAsset(const std::string& p) {
        return SyncLoadAs<AssetType::DataAsset>(p);
    }

    // The asset of the class that the texture map names for the path, from the facade's texture
    // bundle; logs "[ResourcesLoader]Load Asset Is Null:{0}" with the path and gives null when
    // there is no map, no bundle, no entry for the path or no such asset.
    template <class T>
    static std::shared_ptr<T> DecryptSyncLoad(const std::string& path) {
        return DecryptSyncLoadOfKind(path, engine::AssetKindOf<T>::value).template As<T>();
    }
    static engine::Asset DecryptSyncLoadOfKind(const std::string& path, engine::AssetKind kind);

    // With `isSync` the record gets its object before this returns; otherwise a routine on this
    // object asks the engine and delivers in a later frame.
    void Submit(std::shared_ptr<SyncLoadCallbackRecord> record, engine::AssetKind kind);
    // Logs "[ResourcesLoader]Load Asset Is Null:{0}" with the path when the asset is null (a
    // destroyed object counts as null).
    static void CheckAsset(const engine::Asset& asset, const std::string& path);

  private:
    // The engine's load of that kind at the path, checked.
    static engine::Asset SyncLoadKind(const std::string& path, engine::AssetKind kind);
    [[nodiscard]] static engine::Routine LoadRoutine(std::shared_ptr<SyncLoadCallbackRecord> record,
                                                     engine::AssetKind kind);
};

}  // namespace pelorim
