#include "framework/res/load_pipeline_mgr.h"

#include "framework/core/coroutine_mgr.h"
#include "framework/core/frame_info.h"
#include "framework/core/log_util.h"
#include "framework/core/yield_cache.h"
#include "framework/res/asset_loader.h"
#include "framework/res/res_mgr.h"

namespace pelorim {

void LoadPipelineMgr::Init() {
    BaseMgr::Init();
    loadsPerFrame_ = FrameInfo::LoadsPerFrame;
}

void LoadPipelineMgr::Dispose() {
    BaseMgr::Dispose();
    loaders_.clear();
}

void LoadPipelineMgr::PreLoad(int id, AssetLoader* loader, const AssetTable* table,
                              PreloadProgressHandler progress, std::function<void()> done) {
    if (preloading_) {
        LogUtil::LogError("[LoadPipelineMgr]Error:PreLoading Now");
        return;
    }
    if (loaders_.count(id)) {
        LogUtil::LogError("[LoadPipelineMgr]Error:Repeat PreLoad " + std::to_string(id));
        return;
    }
    currentPreLoadId_ = id;
    LogUtil::Log("[LoadPipelineMgr]PreLoad: " + std::to_string(id));
    done_ = std::move(done);
    if (!table || table->empty()) {
        OnAllPreLoadComplete();
        return;
    }
    preloading_ = true;
    currentTable_ = *table;
    total_ = static_cast<int>(table->size());
    progress_ = std::move(progress);
    loaders_[id] = loader;
    StartRoutine(WalkTable(loader, currentTable_, loadsPerFrame_, false));
}

void LoadPipelineMgr::Release(int id) {
    auto it = loaders_.find(id);
    if (it == loaders_.end()) return;
    if (AssetLoader* loader = it->second) {
        loader->ReleaseCache();
        loader->Release();
    }
    loaders_.erase(it);
}

void LoadPipelineMgr::LoadPermanentAssets(const AssetTable& table, std::function<void()> done) {
    LogUtil::Log("[LoadPipelineMgr]LoadPermanentAssets");
    permanentDone_ = std::move(done);
    permanentTotal_ = static_cast<int>(table.size());
    if (table.empty()) {
        OnAllLoadPermanentComplete();
        return;
    }
    StartRoutine(WalkTable(nullptr, table, loadsPerFrame_, true));
}

void LoadPipelineMgr::StartRoutine(engine::Routine routine) {
    if (auto* routines = CoroutineMgr::Instance()) routines->StartRoutine(std::move(routine));
}

engine::Routine LoadPipelineMgr::WalkTable(AssetLoader* loader, AssetTable table, int loadsPerFrame,
                                           bool permanent) {
    const size_t perFrame = loadsPerFrame > 0 ? static_cast<size_t>(loadsPerFrame) : 1;
    co_await YieldCache::WaitForEndOfFrame();
    for (size_t i = 0; i < table.size(); ++i) {
        if (i % perFrame == 0) co_await YieldCache::WaitForEndOfFrame();
        const std::string path = table[i].first;
        auto onLoaded = [path, permanent](const engine::Asset& asset) {
            LoadPipelineMgr* mgr = Existing();
            if (!mgr) return;
            if (permanent) {
                mgr->OnPermanentAsset(path, asset);
            } else {
                mgr->OnPreLoadAsset(path, asset);
            }
        };
        if (!IsLoadableAssetType(table[i].second)) {
            // Such an entry would never call back and the preload would never end: it is
            // counted as a failed load instead.
            LogUtil::LogError("[LoadPipelineMgr]Error:Not A Loadable Asset Type:" + path);
            onLoaded(nullptr);
            continue;
        }
        AssetLoader* target = loader ? loader : ResMgr::GetAssetLoader();
        target->LoadTypeAsset(path, table[i].second, onLoaded, false);
    }
}

void LoadPipelineMgr::OnPreLoadAsset(const std::string& path, const engine::Asset& asset) {
    ++loaded_;
    ResMgr::Instance()->AddCacheAsset(path, asset);
    if (progress_) progress_(loaded_, total_);
    if (loaded_ == total_) OnAllPreLoadComplete();
}

void LoadPipelineMgr::OnAllPreLoadComplete() {
    LogUtil::Log("[LoadPipelineMgr]AllPreLoadComplete: " + std::to_string(currentPreLoadId_));
    preloading_ = false;
    loaded_ = 0;
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

void LoadPipelineMgr::OnPermanentAsset(const std::string& path, const engine::Asset& asset) {
    ++permanentLoaded_;
    ResMgr::Instance()->AddCacheAsset(path, asset);
    if (permanentLoaded_ == permanentTotal_) OnAllLoadPermanentComplete();
}

void LoadPipelineMgr::OnAllLoadPermanentComplete() {
    LogUtil::Log("[LoadPipelineMgr]AllLoadPermanentComplete");
    permanentLoaded_ = 0;
    auto done = std::move(permanentDone_);
    permanentDone_ = nullptr;
    if (done) done();
}

}  // namespace pelorim
