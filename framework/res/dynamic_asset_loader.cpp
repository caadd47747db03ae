#include "framework/res/dynamic_asset_loader.h"

#include "framework/res/res_mgr.h"

namespace pelorim {

std::shared_ptr<engine::AudioClip> DynamicAssetLoader::SyncLoadAudioClip(const std::string& path) {
    if (disposed_) return nullptr;
    auto clip = ResMgr::Instance()->SyncLoadAudioClip(path);
    if (clip) AddLoadedPath(path);
    return clip;
}

void DynamicAssetLoader::Dispose() {
    loadedPaths_.clear();
    loadedPaths_.shrink_to_fit();
    disposed_ = true;
}

}  // namespace pelorim
