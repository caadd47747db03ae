/*
 * Keeps two path-keyed asset caches, lends out one shared loader and runs the asset steps of the
 * start-up. Init registers the low-memory listener and Dispose undoes it after the loader and
 * caches have gone. Permanent assets are loaded by LoadPipelineMgr, whose completion callback
 * registers shaders, runs the subscribed handlers and then sends the done message. The remaining
 * methods pass their work to the engine or to helpers.
 */
#include "framework/res/res_mgr.h"

#include "engine/application.h"
#include "engine/garbage_collector.h"
#include "engine/resources.h"
#include "engine/ui/ui_package.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/scene_object_util.h"
#include "framework/res/asset_loader.h"
#include "framework/res/asset_path_util.h"
#include "framework/res/load_pipeline_mgr.h"
#include "framework/res/shader_mgr.h"

namespace pelorim {

ResMgr::ResMgr() = default;
// The manager can be destroyed after the engine, so the listener is removed only while an engine
// still exists. A listener id of 0 means none is registered.
ResMgr::~ResMgr() {
    if (lowMemoryListener_ && engine::Engine::Current())
        engine::Application::RemoveLowMemoryListener(lowMemoryListener_);
}

void ResMgr::Init() {
    BaseMgr::Init();
    // A repeated Init first drops the earlier listener, otherwise one low-memory event would run
    // OnLowMemory twice.
    if (lowMemoryListener_) engine::Application::RemoveLowMemoryListener(lowMemoryListener_);
    lowMemoryListener_ = engine::Application::AddLowMemoryListener([this] { OnLowMemory(); });
}

void ResMgr::Dispose() {
    BaseMgr::Dispose();
    // The loader is disposed while the caches are still filled: a release that goes through
    // DelCacheAsset logs an error for an entry already gone.
    DisposeSharedLoader();
    cache_.clear();
    dynamic_.clear();
    // The manager is gone after this; the engine must not call it any more.
    if (lowMemoryListener_) engine::Application::RemoveLowMemoryListener(lowMemoryListener_);
    // Marks the listener as removed, so the destructor or a second Dispose does not remove it
    // again.
    lowMemoryListener_ = 0;
}

void ResMgr::InitAssets() {
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::AssetsInitDone, {});
}

// The table must be set before this call. The done message goes last, so its receivers find the
// shaders registered and the handlers already run.
void ResMgr::InitPermanentAssets() {
    LoadPipelineMgr::Instance()->LoadPermanentAssets(permanentAssets_, [] {
        ShaderMgr::Instance()->RegisterPermanentAssets();
        ResMgr::Instance()->RunPermanentHandlers();
        AppMsgDispatcher::Instance()->Dispatch(AppMsg::PermanentAssetsInitDone, {});
    });
}

Subscription ResMgr::SubscribePermanentAssetsLoaded(std::function<void()> handler) {
    // An empty function is never stored, because calling it in RunPermanentHandlers would throw.
    if (!handler) return {};
    // Ids only rise and the map iterates by ascending key, which is what keeps handlers in
    // subscription order.
    const int id = nextPermanentHandler_++;
    permanentHandlers_.emplace(id, std::move(handler));
    return Subscription(alive_, [this, id] { permanentHandlers_.erase(id); });
}

void ResMgr::RunPermanentHandlers() {
    // A handler may end its own or another subscription while the list runs.
    auto handlers = permanentHandlers_;
    // The copy is walked but the live map decides: with handlers 1, 2 and 3, if 1 ends 2, then
    // only 3 still runs. A handler added meanwhile is not in the copy and waits for the next run.
    for (auto& [id, handler] : handlers)
        if (permanentHandlers_.count(id)) handler();
}

engine::GameObject* ResMgr::SyncInstantiate(const std::string& path) {
    return SceneObjectUtil::Instantiate(SyncLoadTemplate(path));
}

void ResMgr::AddCacheAsset(const std::string& path, engine::Asset asset) {
    cache_.emplace(path, std::move(asset));
}

void ResMgr::DelCacheAsset(const std::string& path) {
    if (cache_.erase(path) == 0) LogUtil::LogError("[ResMgr]Del Cache Asset Is Null:" + path);
}

engine::Asset ResMgr::GetCacheAsset(const std::string& path) const {
    auto it = cache_.find(path);
    return it == cache_.end() ? engine::Asset() : it->second;
}

engine::GameObject* ResMgr::InstantiateCached(const std::string& path) {
    // The shared pointer holds the template while it is being copied. An absent path, a stored
    // null or an entry of another kind gives null.
    auto tmpl = GetCacheAsset<engine::GameObject>(path);
    return tmpl ? SceneObjectUtil::Instantiate(tmpl.get()) : nullptr;
}

// Returns copies of the keys in sorted order, so a caller may delete entries while walking the
// list.
std::vector<std::string> ResMgr::GetCacheKeys() const {
    std::vector<std::string> keys;
    for (const auto& [path, asset] : cache_) keys.push_back(path);
    return keys;
}

void ResMgr::AddDynamicAsset(const std::string& path, engine::Asset asset) {
    // As in the preload cache, emplace leaves an existing entry alone; to replace one, delete it
    // first.
    dynamic_.emplace(path, std::move(asset));
}

void ResMgr::DelDynamicAsset(const std::string& path) {
    if (dynamic_.erase(path) == 0)
        LogUtil::LogError("[ResMgr]Del Dynamic Asset Cache Is Null:" + path);
}

engine::Asset ResMgr::GetDynamicAsset(const std::string& path) const {
    auto it = dynamic_.find(path);
    return it == dynamic_.end() ? engine::Asset() : it->second;
}

std::vector<std::string> ResMgr::GetDynamicKeys() const {
    std::vector<std::string> keys;
    for (const auto& [path, asset] : dynamic_) keys.push_back(path);
    return keys;
}

// The manager owns the returned loader. After DisposeSharedLoader the next call makes a new one,
// so a pointer from before must not be kept.
AssetLoader* ResMgr::GetAssetLoader() {
    ResMgr* mgr = Instance();
    if (!mgr->sharedLoader_) mgr->sharedLoader_ = std::make_unique<AssetLoader>();
    return mgr->sharedLoader_.get();
}

void ResMgr::DisposeSharedLoader() {
    if (!sharedLoader_) return;
    sharedLoader_->Dispose();
    // A caller up the stack may still be inside the loader; it is freed at the end of the frame.
    Retired::Keep(std::move(sharedLoader_));
}

engine::ui::UiPackage* ResMgr::AddUIPackage(const std::string& path) {
    return engine::ui::UiPackage::AddPackageFromResource(path);
}

engine::ui::UiPackage* ResMgr::AddUIPackage(engine::AssetBundle& bundle) {
    return engine::ui::UiPackage::AddPackage(bundle);
}

std::shared_ptr<engine::AsyncOperation> ResMgr::UnloadUnusedAssets(bool collectFirst) {
    if (collectFirst) engine::GarbageCollector::Collect();
    return engine::Resources::UnloadUnusedAssets();
}

// Neither cache is emptied here, so assets they refer to stay referenced.
void ResMgr::OnLowMemory() {
    engine::Resources::UnloadUnusedAssets();
    engine::GarbageCollector::Collect();
}

void ResMgr::UnloadAsset(const engine::Asset& asset) {
    engine::Resources::UnloadAsset(asset);
}

std::vector<engine::Asset> ResMgr::FindAllObjects() const {
    return engine::Resources::FindObjectsOfTypeAll();
}

// For "ui/icons/gold" the asset name is "gold"; a path ending in "/" gives an empty one. The
// outputs must not be the same string as the path, since bundleName is written before the path is
// searched.
void ResMgr::SplitAssetPath(const std::string& path, std::string& bundleName,
                            std::string& assetName) {
    bundleName = GetBundleName(path);
    const size_t slash = path.rfind('/');
    assetName = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ResMgr::GetBundleName(const std::string& path) {
    return AssetPathUtil::GetBundleName(path);
}

}  // namespace pelorim
