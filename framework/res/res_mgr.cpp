#include "framework/res/res_mgr.h"

#include "framework/kernel/static_state.h"
#include "framework/res/dynamic_asset_loader.h"

namespace pelorim {

namespace {
std::unique_ptr<DynamicAssetLoader>& SharedLoader() {
    static std::unique_ptr<DynamicAssetLoader> loader;
    static const bool registered = (StaticState::OnReset([] { loader.reset(); }), true);
    (void)registered;
    return loader;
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
    StaticState::Retire(std::move(loader));
}

std::shared_ptr<engine::AudioClip> ResMgr::SyncLoadAudioClip(const std::string& path) const {
    return engine::AudioLibrary::Load(path);
}

void ResMgr::Dispose() {
    BaseMgr<ResMgr>::Dispose();
    DisposeSharedLoader();
}

}  // namespace pelorim
