// AssetBundleLoader: the asset-bundle back-end. It loads named assets out of the bundles of the
// bundle directory, opening every bundle after the bundles it depends on, queuing the
// asynchronous requests for one bundle and serving them one after another from one routine, and
// keeping the reference counts of the bundle manager's records.
//
// References: a bundle holds one from every bundle whose dependencies were loaded and that lists
// it, plus one for every asset loaded from it, found or not.
//
// Every request gets exactly one callback, with null when its bundle is not in the manifest, when
// the bundle or one of its dependencies could not be opened, or when the asset is missing. A
// bundle file that cannot be opened is not recorded as loaded, and the references it took on its
// dependencies are given back, so a later request tries again. A request for a bundle that is
// being opened as another bundle's dependency waits for that open instead of opening it twice.
//
// Its object lives under "[Loader]"; its routines run there. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/asset_bundle.h"
#include "engine/routine.h"
#include "framework/core/frame_objects.h"
#include "framework/core/singleton_mono.h"
#include "framework/res/asset_bundle_mgr.h"
#include "framework/res/load_callback_record.h"

namespace pelorim {

// The names of the two shared bundles, without extension.
struct SharedBundleNames {
    static constexpr const char* StaticShared = "shared/staticshared";
    static constexpr const char* EffectLibShared = "shared/effectlibshared";
};

class AssetBundleLoader : public SingletonMono<AssetBundleLoader> {
  public:
    const char* GroupName() const override { return FrameObjectsTable::LoaderName; }

    // A typed load: a new request of the type, with its class and the callback in its slot.
    template <AssetType T>
    void LoadAs(const std::string& abName, const std::string& assetName,
                typename AssetTraits<T>::Callback callback, bool isSync) {
        auto record = std::make_shared<LoadCallbackRecord>();
        record->isSync = isSync;
        record->assetType = T;
        record->assetClass = AssetClassTypes::Of(T);
        record->Slot<T>() = std::move(callback);
        Submit(abName, assetName, std::move(record));
    }
    // A load of a class chosen by the caller (recorded as Generic).
    template <class C>
    void Load(const std::string& abName, const std::string& assetName, LoadCallback callback,
              bool isSync) {
        auto record = std::make_shared<LoadCallbackRecord>();
        record->isSync = isSync;
        record->assetType = AssetType::Generic;
        record->assetClass = engine::AssetKindOf<C>::value;
        record->onObject = std::move(callback);
        Submit(abName, assetName, std::move(record));
    }
#define PELORIM_AB_LOAD(Fn, Type, Cb)                                              \
    void Fn(const std::string& ab, const std::string& asset, Cb cb, bool isSync) { \
        LoadAs<AssetType::Type>(ab, asset, std::move(cb), isSync);                 \
    }
    PELORIM_AB_LOAD(LoadObject, Object, LoadCallback)
    PELORIM_AB_LOAD(LoadTemplate, Template, SceneObjectLoadCallback)
    PELORIM_AB_LOAD(LoadSceneObject, SceneObject, SceneObjectLoadCallback)
    PELORIM_AB_LOAD(LoadSprite, Sprite, SpriteLoadCallback)
    PELORIM_AB_LOAD(LoadTexture, Texture, TextureLoadCallback)
    PELORIM_AB_LOAD(LoadAudioClip, AudioClip, AudioClipLoadCallback)
    PELORIM_AB_LOAD(LoadTextAsset, TextAsset, TextAssetLoadCallback)
    PELORIM_AB_LOAD(LoadMaterial, Material, MaterialLoadCallback)
    PELORIM_AB_LOAD(LoadShader, Shader, ShaderLoadCallback)
    PELORIM_AB_LOAD(LoadFont, Font, FontLoadCallback)
    PELORIM_AB_LOAD(LoadVideoClip, VideoClip, VideoClipLoadCallback)
    PELORIM_AB_LOAD(LoadAnimatorController, AnimatorController, AnimatorControllerLoadCallback)
    PELORIM_AB_LOAD(LoadDataAsset, DataAsset, DataAssetLoadCallback)
#undef PELORIM_AB_LOAD

    // Typed synchronous loads: the asset or null. Sprites are read from the template that holds
    // them, as the asynchronous delivery does. There is no synchronous instantiating load.
    template <AssetType T>
    static typename AssetTraits<T>::Value SyncLoadAs(const std::string& abName,
                                                     const std::string& assetName) {
        return AssetTraits<T>::FromLoaded(
            SyncLoadChecked(abName, assetName, AssetClassTypes::Of(T)));
    }
    template <class C>
    static std::shared_ptr<C> SyncLoad(const std::string& abName, const std::string& assetName) {
        return SyncLoadChecked(abName, assetName, engine::AssetKindOf<C>::value).template As<C>();
    }
    static engine::Asset SyncLoadObject(const std::string& ab, const std::string& a) {
        return SyncLoadAs<AssetType::Object>(ab, a);
    }
    static engine::GameObject* SyncLoadTemplate(const std::string& ab, const std::string& a) {
        return SyncLoadAs<AssetType::Template>(ab, a);
    }
    static std::shared_ptr<engine::Sprite> SyncLoadSprite(const std::string& ab,
                                                          const std::string& a) {
        return SyncLoadAs<AssetType::Sprite>(ab, a);
    }
    static std::shared_ptr<engine::Texture2D> SyncLoadTexture(const std::string& ab,
                                                              const std::string& a) {
        return SyncLoadAs<AssetType::Texture>(ab, a);
    }
    static std::shared_ptr<engine::AudioClip> SyncLoadAudioClip(const std::string& ab,
                                                                const std::string& a) {
        return SyncLoadAs<AssetType::AudioClip>(ab, a);
    }
    static std::shared_ptr<engine::TextAsset> SyncLoadTextAsset(const std::string& ab,
                                                                const std::string& a) {
        return SyncLoadAs<AssetType::TextAsset>(ab, a);
    }
    static std::shared_ptr<engine::Material> SyncLoadMaterial(const std::string& ab,
                                                              const std::string& a) {
        return SyncLoadAs<AssetType::Material>(ab, a);
    }
    static std::shared_ptr<engine::Shader> SyncLoadShader(const std::string& ab,
                                                          const std::string& a) {
        return SyncLoadAs<AssetType::Shader>(ab, a);
    }
    static std::shared_ptr<engine::Font> SyncLoadFont(const std::string& ab, const std::string& a) {
        return SyncLoadAs<AssetType::Font>(ab, a);
    }
    static std::shared_ptr<engine::VideoClip> SyncLoadVideoClip(const std::string& ab,
                                                                const std::string& a) {
        return SyncLoadAs<AssetType::VideoClip>(ab, a);
    }
    static std::shared_ptr<engine::AnimatorController> SyncLoadAnimatorController(
        const std::string& ab, const std::string& a) {
        return SyncLoadAs<AssetType::AnimatorController>(ab, a);
    }
    static std::shared_ptr<engine::DataAsset> SyncLoadDataAsset(const std::string& ab,
                                                                const std::string& a) {
        return SyncLoadAs<AssetType::DataAsset>(ab, a);
    }

    // Raw operations, without name test, dependencies or records.
    // The bundle at the bundle path, opened now (null when it cannot be opened).
    static std::shared_ptr<engine::AssetBundle> SyncLoadSingleAB(const std::string& abName);
    // Opens the bundle and loads one asset of the class from it; the bundle stays open and is
    // recorded nowhere.
    template <class C>
    static std::shared_ptr<C> SyncLoadAssetFormAB(const std::string& abName,
                                                  const std::string& assetName) {
        auto bundle = SyncLoadSingleAB(abName);
        return bundle ? SyncLoadAssetFormAB<C>(bundle, assetName) : nullptr;
    }
    template <class C>
    static std::shared_ptr<C> SyncLoadAssetFormAB(
        const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& assetName) {
        if (!bundle) return nullptr;
        engine::Asset asset = bundle->LoadAsset(assetName, engine::AssetKindOf<C>::value);
        CheckAsset(asset, bundle->path().string(), assetName);
        return asset.As<C>();
    }

    // Internal steps, public for the bundle manager and tests.
    void Submit(const std::string& abName, const std::string& assetName,
                std::shared_ptr<LoadCallbackRecord> request);
    static engine::Asset SyncLoadChecked(const std::string& abName, const std::string& assetName,
                                         engine::AssetKind assetClass);
    static engine::Asset SyncLoadFromBundle(const std::string& name, const std::string& assetName,
                                            engine::AssetKind assetClass);
    // Logs "[AssetBundleLoader]Loaded Asset Is Null:{0}->{1}" for a missing asset.
    static void CheckAsset(const engine::Asset& asset, const std::string& name,
                           const std::string& assetName);
    static void SyncLoadBundle(const std::string& name);
    // False when a dependency could not be opened.
    static bool SyncLoadDependencies(const std::string& name);

  private:
    engine::Routine ServeRequestsRoutine(std::string name);
    engine::Routine LoadBundleRoutine(std::string name);
    engine::Routine LoadDependencyBundleRoutine(std::string name);
    engine::Routine LoadDependenciesRoutine(std::string name);
    engine::RoutineHandle StartRoutine(engine::Routine routine);
    static bool IsRunning(engine::RoutineHandle handle);
    // Opens the bundle over frames, after its dependencies; records it only when it opened and
    // every dependency is loaded.
    engine::Routine OpenBundleSteps(std::string name, bool isDependency);
    // Every request queued for the bundle gets null and the entry goes.
    static void FailPending(const std::string& name);
};

}  // namespace pelorim
