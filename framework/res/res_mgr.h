// ResMgr: the one facade over the engine's built-in resources. Typed loads go to
// ResourcesLoader and look at no cache; the per-owner loaders (AssetLoader, DynamicAssetLoader)
// consult the facade's two caches first:
//   preload cache  filled by the preload pipeline and by cached loads, emptied entry by entry
//                  when the owning loader releases its cache;
//   dynamic cache  filled by dynamic loaders, emptied whole at every stage switch.
// Keys are resource paths exactly as the caller passes them. An entry is never replaced: the first
// object stored under a path stays until it is removed, and a null (a failed load) counts as
// present. The caches hold references only; engine memory is given back by UnloadUnusedAssets,
// UnloadAsset or the low-memory handler.
//
// It also keeps the permanent-asset table, the shared AssetLoader of framework code and the two
// asset steps of the start-up. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async_operation.h"
#include "framework/core/mgr.h"
#include "framework/core/subscription.h"
#include "framework/res/asset_type.h"
#include "framework/res/named_loads.h"
#include "framework/res/pak_loader.h"
#include "framework/res/resources_loader.h"

namespace engine::ui {
class UiPackage;
}

namespace pelorim {

class AssetLoader;

class ResMgr : public BaseMgr<ResMgr> {
  public:
    using PermanentTable = AssetTable;

    ResMgr();
    ~ResMgr() override;

    // The base step, then the low-memory handler (registered once however often Init runs).
    void Init() override;
    // The base step, then the shared loader, the caches and the low-memory handler go.
    void Dispose() override;

    // Assets loaded once at start-up and kept for the run: resource path to type.
    const PermanentTable& PermanentAssets() const { return permanentAssets_; }
    void SetPermanentAssets(PermanentTable table) { permanentAssets_ = std::move(table); }

    // Dispatches AppMsg AssetsInitDone at once.
    void InitAssets();
    // Loads the permanent assets through the shared loader over frames; then ShaderMgr registers
    // its part, the permanent-asset handlers run (the audio manager takes its clips) and AppMsg
    // PermanentAssetsInitDone follows.
    void InitPermanentAssets();
    // A handler of the loaded permanent assets, run by InitPermanentAssets before its done
    // message, in the order of subscription. Managers above this layer (the audio manager) take
    // their part of the table this way; the subscription ends the handler.
    [[nodiscard]] Subscription SubscribePermanentAssetsLoaded(std::function<void()> handler);

    // Typed loads, forwarded to ResourcesLoader. An asynchronous load asked for while the
    // application quits (no loader object any more) is dropped; a synchronous one needs no
    // object and still calls back inside the call.
    template <AssetType T>
    void LoadAs(const std::string& path, typename AssetTraits<T>::Callback callback, bool isSync) {
        if (auto* loader = ResourcesLoader::Instance())
            loader->LoadAs<T>(path, std::move(callback), isSync);
        else if (isSync && callback)
            callback(ResourcesLoader::SyncLoadAs<T>(path));
    }
    template <class T>
    void Load(const std::string& path, LoadCallback callback, bool isSync) {
        if (auto* loader = ResourcesLoader::Instance())
            loader->Load<T>(path, std::move(callback), isSync);
        else if (isSync && callback)
            callback(ResourcesLoader::SyncLoadOfKind(path, engine::AssetKindOf<T>::value));
    }
    template <AssetType T>
    typename AssetTraits<T>::Value SyncLoadAs(const std::string& path) {
        return ResourcesLoader::SyncLoadAs<T>(path);
    }
    template <class T>
    std::shared_ptr<T> SyncLoad(const std::string& path) {
        return ResourcesLoader::SyncLoad<T>(path);
    }
    PELORIM_NAMED_LOADS
    // A new instance of the template at the path (null without one).
    engine::GameObject* SyncInstantiate(const std::string& path);

    // Preload cache.
    void AddCacheAsset(const std::string& path, engine::Asset asset);
    bool HasCacheAsset(const std::string& path) const { return cache_.count(path) != 0; }
    // Logs "[ResMgr]Del Cache Asset Is Null:" + path when absent.
    void DelCacheAsset(const std::string& path);
    // The entry (null for an absent path as well as for a stored null).
    engine::Asset GetCacheAsset(const std::string& path) const;
    // The entry as T; null when it is of another kind.
    template <class T>
    std::shared_ptr<T> GetCacheAsset(const std::string& path) const {
        return GetCacheAsset(path).template As<T>();
    }
    engine::GameObject* InstantiateCached(const std::string& path);
    std::vector<std::string> GetCacheKeys() const;

    // Dynamic cache.
    void AddDynamicAsset(const std::string& path, engine::Asset asset);
    bool HasDynamicAsset(const std::string& path) const { return dynamic_.count(path) != 0; }
    // Logs "[ResMgr]Del Dynamic Asset Cache Is Null:" + path when absent.
    void DelDynamicAsset(const std::string& path);
    engine::Asset GetDynamicAsset(const std::string& path) const;
    template <class T>
    std::shared_ptr<T> GetDynamicAsset(const std::string& path) const {
        return GetDynamicAsset(path).template As<T>();
    }
    std::vector<std::string> GetDynamicKeys() const;
    void ClearDynamicAssets() { dynamic_.clear(); }

    // Both do nothing: the stage switch and the table models call them at fixed points.
    void BeforeSceneSwitch() {}
    void Unload(const std::string&) {}

    // The loader shared by framework code, made on first use; it goes with the manager.
    static AssetLoader* GetAssetLoader();
    void DisposeSharedLoader();

    // The UI package kept in the built-in resources at that path, as the toolkit adds it.
    engine::ui::UiPackage* AddUIPackage(const std::string& path);
    // The UI package held by an already loaded bundle, as the toolkit adds it.
    engine::ui::UiPackage* AddUIPackage(engine::AssetBundle& bundle);
    // The engine's unload of unused assets; with collectFirst a full collection runs first.
    std::shared_ptr<engine::AsyncOperation> UnloadUnusedAssets(bool collectFirst);
    // Starts the unload of unused assets (not awaited), then collects.
    void OnLowMemory();
    void UnloadAsset(const engine::Asset& asset);
    std::vector<engine::Asset> FindAllObjects() const;

    // The bundle that would hold the path (AssetPathUtil::GetBundleName) and the asset's name,
    // the text after the last "/" (the whole path without one).
    static void SplitAssetPath(const std::string& path, std::string& bundleName,
                               std::string& assetName);
    static std::string GetBundleName(const std::string& path);

    // The texture map and the texture bundle that ResourcesLoader::DecryptSyncLoad reads by; a
    // build that ships packed bundles installs both (nothing does as shipped).
    const std::shared_ptr<TextureMapInfo>& TextureMap() const { return textureMap_; }
    void SetTextureMap(std::shared_ptr<TextureMapInfo> map) { textureMap_ = std::move(map); }
    const std::shared_ptr<engine::AssetBundle>& TextureBundle() const { return textureBundle_; }
    void SetTextureBundle(std::shared_ptr<engine::AssetBundle> b) { textureBundle_ = std::move(b); }

  private:
    void RunPermanentHandlers();

    PermanentTable permanentAssets_;
    std::map<std::string, engine::Asset> cache_;
    std::map<std::string, engine::Asset> dynamic_;
    std::unique_ptr<AssetLoader> sharedLoader_;
    std::shared_ptr<TextureMapInfo> textureMap_;
    std::shared_ptr<engine::AssetBundle> textureBundle_;
    int lowMemoryListener_ = 0;
    std::map<int, std::function<void()>> permanentHandlers_;
    int nextPermanentHandler_ = 1;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace pelorim
