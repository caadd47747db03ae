/*
 * Carries out load requests, each held in a record with its path, mode and callback. Submit either
 * loads and delivers at once or starts LoadRoutine, which polls the engine's request and then
 * delivers. Each load passes through CheckAsset, which only logs a null and lets it travel on to
 * the receiver.
 */
#include "framework/res/resources_loader.h"

#include "engine/engine.h"
#include "framework/core/log_util.h"
#include "framework/res/res_mgr.h"

namespace pelorim {

void ResourcesLoader::Submit(std::shared_ptr<SyncLoadCallbackRecord> record,
                             engine::AssetKind kind) {
    if (!record) return;
    if (record->isSync) {
        record->OnLoaded(SyncLoadKind(record->path, kind));
        return;
    }
    // The routine takes over a share of the record, which keeps path and callback alive until
    // delivery.
    engine::Engine::Get().routines().Start(this, LoadRoutine(std::move(record), kind));
}

void ResourcesLoader::CheckAsset(const engine::Asset& asset, const std::string& path) {
    if (!asset) LogUtil::LogErrorFormat("[ResourcesLoader]Load Asset Is Null:{0}", path);
}

engine::Asset ResourcesLoader::SyncLoadKind(const std::string& path, engine::AssetKind kind) {
    engine::Asset asset = engine::Resources::Load(path, kind);
    CheckAsset(asset, path);
    return asset;
}

engine::Asset ResourcesLoader::DecryptSyncLoadOfKind(const std::string& path,
                                                     engine::AssetKind kind) {
    // Starts as null and stays so when the map, bundle or entry is missing, so the single check
    // below covers every miss.
    engine::Asset asset;
    ResMgr* res = ResMgr::Instance();
    const auto& map = res->TextureMap();
    const auto& bundle = res->TextureBundle();
    if (map && bundle)
        if (auto it = map->PathToAsset.find(path); it != map->PathToAsset.end())
            asset = bundle->LoadAsset(it->second, kind);
    CheckAsset(asset, path);
    return asset;
}

engine::Routine ResourcesLoader::LoadRoutine(std::shared_ptr<SyncLoadCallbackRecord> record,
                                             engine::AssetKind kind) {
    auto request = engine::Resources::LoadAsync(record->path, kind);
    // Tested once a frame after the component updates, like a wait on a predicate; a plain wait
    // keeps capturing temporaries out of the co_await expression, which GCC 12 destroys twice.
    while (!request->isDone()) co_await engine::WaitForNextFrame();
    engine::Asset asset = request->asset();
    CheckAsset(asset, record->path);
    // Runs for a null asset too, so a failed load still reaches its callback.
    record->OnLoaded(asset);
}

}  // namespace pelorim
