// DynamicAssetLoader: the per-owner loader of views, view parts, the board and the object pools.
// It behaves as AssetLoader, and besides the preload cache it reads the facade's dynamic cache
// first, and its synchronous loads that go through the facade fill that cache (a null result
// too). The dynamic cache is shared by every dynamic loader and emptied at each stage switch, so
// repeated instantiation of one template loads it once per stage. Asynchronous loads put nothing
// into the dynamic cache. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"
#include "framework/res/asset_loader.h"

namespace pelorim {

class DynamicAssetLoader : public AssetLoader {
  public:
    DynamicAssetLoader() = default;

    // The dynamic-cache entry as T; null when it is of another kind (or absent).
    template <class T>
    std::shared_ptr<T> GetDynamicAsset(const std::string& path) const {
        return ResMgr::Instance()->GetDynamicAsset<T>(path);
    }
    // Stores the asset in the dynamic cache unless the path is there already.
    void AddDynamicAsset(const std::string& path, engine::Asset asset) {
        ResMgr::Instance()->AddDynamicAsset(path, std::move(asset));
    }

  protected:
    bool FindCached(const std::string& path, engine::Asset& out) const override;
    void OnLoadedThrough(const std::string& path, const engine::Asset& asset) override {
        AddDynamicAsset(path, asset);
    }
};

// Ties a dynamic loader to a scene object: when the object is destroyed the loader forgets its
// paths (it is not disposed). After the quit notice it lets go of the loader, so the destruction
// at quit releases nothing.
class DynamicAssetLoaderComponent : public engine::Component {
  public:
    void Set(std::shared_ptr<DynamicAssetLoader> loader) { loader_ = std::move(loader); }
    std::shared_ptr<DynamicAssetLoader> loader() const { return loader_.lock(); }

    void OnDestroy() override;
    void OnApplicationQuit() override { loader_.reset(); }

  private:
    std::weak_ptr<DynamicAssetLoader> loader_;
};

}  // namespace pelorim
