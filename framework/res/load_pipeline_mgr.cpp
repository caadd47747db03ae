/*
 * Walks asset tables in coroutines, a few loads per frame, and counts callbacks until the table is
 * done. PreLoad and LoadPermanentAssets both start WalkTable; serial 0 marks the permanent walk
 * and higher numbers a preload, which decides whose counter a callback raises. Callbacks look the
 * manager up again through Existing and do nothing when it finds none.
 */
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
    // Both refusals come before any member changes, so a running preload keeps its id and its done
    // callback.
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
    addedPaths_.clear();
    // A null loader gets an empty watch; WalkTable tells it from a loader that has died by the raw
    // pointer kept beside the watch.
    HeldLoader held{loader, loader ? loader->LifeWatch() : LifeToken::Watch{}};
    loaders_[id] = held;
    // The pre-increment makes the first serial 1, keeping 0 for the permanent walk.
    StartRoutine(WalkTable(held, currentTable_, loadsPerFrame_, ++serial_));
}

void LoadPipelineMgr::Release(int id) {
    auto it = loaders_.find(id);
    if (it == loaders_.end()) return;
    if (AssetLoader* loader = it->second.Live()) {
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
    StartRoutine(WalkTable(HeldLoader{}, table, loadsPerFrame_, 0));
}

void LoadPipelineMgr::StartRoutine(engine::Routine routine) {
    if (auto* routines = CoroutineMgr::Instance()) routines->StartRoutine(std::move(routine));
}

// Arguments are taken by value because the coroutine outlives the call that starts it; references
// could dangle after a wait.
engine::Routine LoadPipelineMgr::WalkTable(HeldLoader loader, AssetTable table, int loadsPerFrame,
                                           int serial) {
    // A limit of zero or less becomes 1, which keeps the modulo below from dividing by zero.
    const size_t perFrame = loadsPerFrame > 0 ? static_cast<size_t>(loadsPerFrame) : 1;
    co_await YieldCache::WaitForEndOfFrame();
    for (size_t i = 0; i < table.size(); ++i) {
        // With 6 per frame and 8 entries, 0 to 5 start after one wait, 6 and 7 after the next.
        if (i % perFrame == 0) co_await YieldCache::WaitForEndOfFrame();
        AssetLoader* own = loader.Live();
        // Checked for each entry, since the loader can go during a wait or within a callback.
        if (loader.loader && (!own || own->isDisposed())) {
            if (LoadPipelineMgr* mgr = Existing()) mgr->EndWithLoader(serial);
            co_return;
        }
        const std::string path = table[i].first;
        auto onLoaded = [path, serial](const engine::Asset& asset) {
            LoadPipelineMgr* mgr = Existing();
            if (!mgr) return;
            if (serial == 0) {
                mgr->OnPermanentAsset(path, asset);
            } else {
                mgr->OnPreLoadAsset(serial, path, asset);
            }
        };
        if (!IsLoadableAssetType(table[i].second)) {
            // Such an entry would never call back and the preload would never end: it is
            // counted as a failed load instead.
            LogUtil::LogError("[LoadPipelineMgr]Error:Not A Loadable Asset Type:" + path);
            onLoaded(nullptr);
            continue;
        }
        AssetLoader* target = own ? own : ResMgr::GetAssetLoader();
        target->LoadTypeAsset(path, table[i].second, onLoaded, false);
    }
}

void LoadPipelineMgr::OnPreLoadAsset(int serial, const std::string& path,
                                     const engine::Asset& asset) {
    // Drops late callbacks: if preload 1 has ended and 2 is running, a call with serial 1 must not
    // raise the new count.
    if (!preloading_ || serial != serial_) return;
    ++loaded_;
    ResMgr* res = ResMgr::Instance();
    // Must be asked before AddCacheAsset, or the path would already look present. Entries cached
    // beforehand stay out of addedPaths_, so EndWithLoader leaves them in place.
    if (!res->HasCacheAsset(path)) addedPaths_.push_back(path);
    res->AddCacheAsset(path, asset);
    if (progress_) progress_(loaded_, total_);
    if (loaded_ == total_) OnAllPreLoadComplete();
}

void LoadPipelineMgr::EndWithLoader(int serial) {
    if (!preloading_ || serial != serial_) return;
    LogUtil::LogError("[LoadPipelineMgr]Error:PreLoad Ended With Its Loader " +
                      std::to_string(currentPreLoadId_));
    preloading_ = false;
    loaded_ = 0;
    done_ = nullptr;
    progress_ = nullptr;
    ResMgr* res = ResMgr::Instance();
    for (const std::string& path : addedPaths_) res->DelCacheAsset(path);
    addedPaths_.clear();
    loaders_.erase(currentPreLoadId_);
}

void LoadPipelineMgr::OnAllPreLoadComplete() {
    LogUtil::Log("[LoadPipelineMgr]AllPreLoadComplete: " + std::to_string(currentPreLoadId_));
    preloading_ = false;
    loaded_ = 0;
    addedPaths_.clear();
    // The state is reset and the callback moved out before it runs, so done may call PreLoad again
    // without its new state being overwritten.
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
    // Moved out first, so the callback may itself start another permanent load.
    auto done = std::move(permanentDone_);
    permanentDone_ = nullptr;
    if (done) done();
}

}  // namespace pelorim
