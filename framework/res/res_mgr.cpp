#include "framework/res/res_mgr.h"

#include "framework/core/engine_state.h"
#include "framework/res/dynamic_asset_loader.h"

namespace pelorim {

namespace {
std::unique_ptr<DynamicAssetLoader>& SharedLoader() {
    struct Holder {
        std::unique_ptr<DynamicAssetLoader> value{};
    };
    return PerEngine<Holder>().value;
}
}  // namespace

DynamicAssetLoader* ResMgr::GetAssetLoader() {
    auto& loader = SharedLoader();
    if (!loader) loader = std::make_unique<DynamicAssetLoader>();
    return loader.get();
}

void ResMgr::DisposeSharedLoader() {
    auto& loader = SharedLoader();
    if (!loader) return;
    loader->Release();
    loader->Dispose();
    Retired::Keep(std::move(loader));
}

std::shared_ptr<engine::AudioClip> ResMgr::SyncLoadAudioClip(const std::string& path) const {
    return engine::AudioLibrary::Load(path);
}

void ResMgr::Dispose() {
    BaseMgr<ResMgr>::Dispose();
    DisposeSharedLoader();
}

}  // namespace pelorim
