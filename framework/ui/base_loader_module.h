// The base of a module that loads its own assets: it owns a DynamicAssetLoader for the span
// between Init and Dispose, so that everything it loaded is let go of together. It takes the
// same shared references as the controller base. The game has no module of this kind; it is
// offered for features that bring their own assets.
#pragma once

#include <memory>

#include "framework/res/dynamic_asset_loader.h"
#include "framework/ui/module_refs.h"

namespace pelorim {

class BaseLoaderModule {
  public:
    BaseLoaderModule() = default;
    BaseLoaderModule(const BaseLoaderModule&) = delete;
    BaseLoaderModule& operator=(const BaseLoaderModule&) = delete;
    virtual ~BaseLoaderModule() = default;

    // Makes a new loader, then FetchRefs and AddListener.
    virtual void Init();
    // RemoveListener; the loader's paths released and the loader disposed and dropped; then
    // ReleaseRefs. Nothing to do before Init.
    virtual void Dispose();

    // The module's loader; null outside Init..Dispose.
    const std::shared_ptr<DynamicAssetLoader>& Loader() const { return loader_; }

  protected:
    virtual void FetchRefs() { refs_.Fetch(); }
    virtual void ReleaseRefs() { refs_.Release(); }
    virtual void AddListener() = 0;
    virtual void RemoveListener() = 0;

    const ModuleRefs& Refs() const { return refs_; }

  private:
    std::shared_ptr<DynamicAssetLoader> loader_;
    ModuleRefs refs_;
};

}  // namespace pelorim
