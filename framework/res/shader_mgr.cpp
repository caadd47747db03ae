#include "framework/res/shader_mgr.h"

#include "framework/res/asset_loader.h"
#include "framework/res/res_mgr.h"

namespace pelorim {

namespace {
template <class Map>
typename Map::mapped_type Find(const Map& map, const std::string& path) {
    auto it = map.find(path);
    return it == map.end() ? nullptr : it->second;
}
}  // namespace

void ShaderMgr::Dispose() {
    BaseMgr::Dispose();
    shaders_.clear();
    materials_.clear();
    fonts_.clear();
}

void ShaderMgr::RegisterPermanentAssets() {
    AssetLoader* loader = ResMgr::GetAssetLoader();
    for (const auto& [path, type] : ResMgr::Instance()->PermanentAssets()) {
        switch (type) {
            case AssetType::Material:
                materials_[path] = loader->GetCacheAsset<engine::Material>(path);
                break;
            case AssetType::Shader:
                shaders_[path] = loader->GetCacheAsset<engine::Shader>(path);
                break;
            case AssetType::Font:
                fonts_[path] = loader->GetCacheAsset<engine::Font>(path);
                break;
            default:
                break;
        }
    }
    engine::Shader::WarmupAllShaders();
}

std::shared_ptr<engine::Shader> ShaderMgr::GetShader(const std::string& path) const {
    return Find(shaders_, path);
}
std::shared_ptr<engine::Material> ShaderMgr::GetMaterial(const std::string& path) const {
    return Find(materials_, path);
}
std::shared_ptr<engine::Font> ShaderMgr::GetFont(const std::string& path) const {
    return Find(fonts_, path);
}

}  // namespace pelorim
