/*
 * Consults the dynamic cache before the base lookup, and releases a component's loader on
 * destruction.
 */
#include "framework/res/dynamic_asset_loader.h"

namespace pelorim {

bool DynamicAssetLoader::FindCached(const std::string& path, engine::Asset& out) const {
    ResMgr* mgr = ResMgr::Instance();
    // Presence decides, so a stored null counts as a hit.
    if (mgr->HasDynamicAsset(path)) {
        out = mgr->GetDynamicAsset(path);
        return true;
    }
    return AssetLoader::FindCached(path, out);
}

void DynamicAssetLoaderComponent::OnDestroy() {
    if (auto loader = loader_.lock()) loader->Release();
}

}  // namespace pelorim
