#include "framework/ui/base_loader_module.h"

namespace pelorim {

void BaseLoaderModule::Init() {
    loader_ = std::make_shared<DynamicAssetLoader>();
    FetchRefs();
    AddListener();
}

void BaseLoaderModule::Dispose() {
    if (!loader_) return;
    RemoveListener();
    loader_->Release();
    loader_->Dispose();
    loader_.reset();
    ReleaseRefs();
}

}  // namespace pelorim
