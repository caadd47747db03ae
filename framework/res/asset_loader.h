// AssetLoader: the loader an owner holds so that it can later drop exactly what it loaded. A load
// is served from the facade's preload cache when the cache holds the path (at once, even when
// asynchronous, and not remembered); otherwise it goes through the facade and the path is
// remembered, duplicates included. Only SyncLoadCached (and the preload pipeline) put anything
// into the preload cache.
//
//   ReleaseCache  removes every remembered path from the preload cache (the list stays);
//   Release       forgets the paths (no cache changes, nothing unloaded);
//   Dispose       forgets the paths for good; a disposed loader loads nothing.
//
// DynamicAssetLoader derives from it and also reads and fills the dynamic cache. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "framework/core/life_token.h"
#include "framework/res/named_loads.h"
#include "framework/res/res_mgr.h"

namespace pelorim {

class AssetLoader {
  public:
    // Every load goes through the facade, whose back-end reads the built-in resources.
    static constexpr bool IsResourcesMode = true;
    static constexpr bool IsSyncMode = false;

    AssetLoader() = default;
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;
    virtual ~AssetLoader() = default;

    // Loads by type and hands the typed asset to the callback as an engine asset. Generic and
    // values outside Object..DataAsset load nothing and never call back.
    void LoadTypeAsset(const std::string& path, AssetType type, LoadCallback callback, bool isSync);
    // The typed load of the type; null for Generic and values outside Object..DataAsset.
    engine::Asset SyncLoadTypeAsset(const std::string& path, AssetType type, bool unused = false);

    template <AssetType T>
    void LoadAs(const std::string& path, typename AssetTraits<T>::Callback callback, bool isSync) {
        if (disposed_) return;
        engine::Asset cached;
        if (FindCached(path, cached)) {
            if (callback) callback(AssetTraits<T>::FromCached(cached));
            return;
        }
        ResMgr::Instance()->LoadAs<T>(path, std::move(callback), isSync);
        AddLoadedPath(path);
    }
    // A load of a class chosen by the caller.
    template <class T>
    void Load(const std::string& path, LoadCallback callback, bool isSync) {
        if (disposed_) return;
        engine::Asset cached;
        if (FindCached(path, cached)) {
            if (callback) callback(engine::Asset(cached.As<T>()));
            return;
        }
        ResMgr::Instance()->Load<T>(path, std::move(callback), isSync);
        AddLoadedPath(path);
    }
    template <AssetType T>
    typename AssetTraits<T>::Value SyncLoadAs(const std::string& path) {
        if (disposed_) return {};
        engine::Asset cached;
        if (FindCached(path, cached)) return AssetTraits<T>::FromCached(cached);
        auto value = ResMgr::Instance()->SyncLoadAs<T>(path);
        AddLoadedPath(path);
        OnLoadedThrough(path, AssetTraits<T>::ToAsset(value));
        return value;
    }
    template <class T>
    std::shared_ptr<T> SyncLoad(const std::string& path) {
        if (disposed_) return nullptr;
        engine::Asset cached;
        if (FindCached(path, cached)) return cached.As<T>();
        auto value = ResMgr::Instance()->SyncLoad<T>(path);
        AddLoadedPath(path);
        OnLoadedThrough(path, engine::Asset(value));
        return value;
    }
    PELORIM_NAMED_LOADS
    // A new instance of the template that SyncLoadTemplate gives (null without one).
    engine::GameObject* SyncInstantiate(const std::string& path);

    // The preload-cache entry as T; null when it is of another kind (or absent).
    template <class T>
    std::shared_ptr<T> GetCacheAsset(const std::string& path) const {
        return ResMgr::Instance()->GetCacheAsset<T>(path);
    }
    // Loads the path with SyncLoadTypeAsset when the preload cache lacks it and stores the result
    // there (a null too), then gives the entry as T.
    template <class T>
    std::shared_ptr<T> SyncLoadCached(const std::string& path, AssetType type) {
        ResMgr* mgr = ResMgr::Instance();
        if (!mgr->HasCacheAsset(path)) mgr->AddCacheAsset(path, SyncLoadTypeAsset(path, type));
        return mgr->GetCacheAsset<T>(path);
    }
    engine::GameObject* SyncInstantiateCached(const std::string& path);

    void AddLoadedPath(const std::string& path) {
        if (!disposed_) loadedPaths_.push_back(path);
    }
    const std::vector<std::string>& loadedPaths() const { return loadedPaths_; }
    void ReleaseCache();
    void Release() { loadedPaths_.clear(); }
    void Dispose();
    bool isDisposed() const { return disposed_; }
    // Reads alive while this loader object exists (disposed or not).
    LifeToken::Watch LifeWatch() const { return life_.watch(); }

  protected:
    // The cached entry that serves a load of the path, when a cache holds one.
    virtual bool FindCached(const std::string& path, engine::Asset& out) const;
    // A synchronous load went through the facade.
    virtual void OnLoadedThrough(const std::string&, const engine::Asset&) {}

  private:
    std::vector<std::string> loadedPaths_;
    bool disposed_ = false;
    LifeToken life_;
};

}  // namespace pelorim
