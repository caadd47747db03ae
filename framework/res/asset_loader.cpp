/*
 * Bridges asset types known only at run time to the header's typed load templates, and adds
 * instantiation and the handling of remembered paths. Typed loads consult FindCached first and go
 * to ResMgr on a miss.
 */
#include "framework/res/asset_loader.h"

#include "framework/core/scene_object_util.h"

namespace pelorim {

void AssetLoader::LoadTypeAsset(const std::string& path, AssetType type, LoadCallback callback,
                                bool isSync) {
    VisitAssetType(type, [&](auto t) {
        constexpr AssetType T = decltype(t)::value;
        if constexpr (T == AssetType::Object) {
            LoadAs<T>(path, std::move(callback), isSync);
        } else {
            // The wrapper is never empty itself, so an empty caller's callback has to be tested
            // inside it.
            LoadAs<T>(
                path,
                [callback = std::move(callback)](typename AssetTraits<T>::Value value) {
                    if (callback) callback(AssetTraits<T>::ToAsset(value));
                },
                isSync);
        }
    });
}

engine::Asset AssetLoader::SyncLoadTypeAsset(const std::string& path, AssetType type, bool) {
    engine::Asset result;
    VisitAssetType(type, [&](auto t) {
        constexpr AssetType T = decltype(t)::value;
        // A scene object is a fresh instance of the loaded template, so it takes the instantiating
        // path. For a type that is not visited, the result stays empty.
        if constexpr (T == AssetType::SceneObject)
            result = engine::Asset::FromObject(SyncInstantiate(path));
        else
            result = AssetTraits<T>::ToAsset(SyncLoadAs<T>(path));
    });
    return result;
}

engine::GameObject* AssetLoader::SyncInstantiate(const std::string& path) {
    engine::GameObject* tmpl = SyncLoadTemplate(path);
    return tmpl ? SceneObjectUtil::Instantiate(tmpl) : nullptr;
}

engine::GameObject* AssetLoader::SyncInstantiateCached(const std::string& path) {
    auto tmpl = SyncLoadCached<engine::GameObject>(path, AssetType::Template);
    return tmpl ? SceneObjectUtil::Instantiate(tmpl.get()) : nullptr;
}

void AssetLoader::ReleaseCache() {
    ResMgr* mgr = ResMgr::Instance();
    // Needs the list intact, so call it before Release or Dispose.
    for (const std::string& path : loadedPaths_) mgr->DelCacheAsset(path);
}

void AssetLoader::Dispose() {
    loadedPaths_.clear();
    loadedPaths_.shrink_to_fit();
    // From here on AddLoadedPath ignores new paths too, so the list stays empty.
    disposed_ = true;
}

bool AssetLoader::FindCached(const std::string& path, engine::Asset& out) const {
    ResMgr* mgr = ResMgr::Instance();
    // Presence decides, not the value: whatever the cache then gives, null included, counts as a
    // hit. On a miss the output is untouched.
    if (!mgr->HasCacheAsset(path)) return false;
    out = mgr->GetCacheAsset(path);
    return true;
}

}  // namespace pelorim
