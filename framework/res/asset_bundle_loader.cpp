/*
 * Loads assets out of asset bundles, either at once or through routines, and opens a bundle's
 * dependencies before the bundle itself. `Submit` answers a synchronous request before it returns;
 * it queues others per bundle, and one `ServeRequestsRoutine` opens the bundle and answers them in
 * turn. Both paths share the manager's tables: loaded records, pending requests, dependency lists
 * and the names being opened as dependencies. A record gains a reference for each request served
 * from it and for each bundle that loads it as a dependency. A bundle that cannot be opened yields
 * a null asset.
 */
#include "framework/res/asset_bundle_loader.h"

#include <algorithm>

#include "engine/engine.h"
#include "framework/core/log_util.h"
#include "framework/core/yield_cache.h"

namespace pelorim {

namespace {

AssetBundleMgr& Mgr() {
    return *AssetBundleMgr::Instance();
}

bool InList(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Assigning would replace an existing record and lose its reference count, so callers check the
// loaded table first.
void Record(const std::string& name, std::shared_ptr<engine::AssetBundle> bundle) {
    Mgr().LoadedTable()[name] = std::make_shared<AssetBundleRecord>(name, std::move(bundle));
}

}  // namespace

// Opens just this file: no dependencies are loaded, nothing is recorded and no reference is
// counted.
std::shared_ptr<engine::AssetBundle> AssetBundleLoader::SyncLoadSingleAB(
    const std::string& abName) {
    return engine::AssetBundle::LoadFromFile(Mgr().GetBundlePath(abName));
}

void AssetBundleLoader::Submit(const std::string& abName, const std::string& assetName,
                               std::shared_ptr<LoadCallbackRecord> request) {
    if (!request) return;
    auto checked = Mgr().GetCheckABPakName(abName);
    request->abName = checked.value_or("");
    request->assetName = assetName;
    if (!checked) {
        request->OnLoaded(nullptr);
        return;
    }
    if (!request->isSync) {
        // An entry in the pending table means that a routine is already serving this bundle, so
        // later requests only join it. The first request must be entered before the routine
        // starts, because the routine gives up when it finds no entry.
        auto& pending = Mgr().PendingTable();
        if (auto it = pending.find(*checked); it != pending.end()) {
            it->second.push_back(std::move(request));
            return;
        }
        pending[*checked].push_back(std::move(request));
        StartRoutine(ServeRequestsRoutine(*checked));
        return;
    }
    request->OnLoaded(SyncLoadChecked(*checked, assetName, request->assetClass));
}

engine::Asset AssetBundleLoader::SyncLoadChecked(const std::string& abName,
                                                 const std::string& assetName,
                                                 engine::AssetKind assetClass) {
    auto checked = Mgr().GetCheckABPakName(abName);
    if (!checked) return nullptr;
    return SyncLoadFromBundle(*checked, assetName, assetClass);
}

engine::Asset AssetBundleLoader::SyncLoadFromBundle(const std::string& name,
                                                    const std::string& assetName,
                                                    engine::AssetKind assetClass) {
    auto record = Mgr().GetLoadedBundle(name);
    if (!record) {
        SyncLoadBundle(name);
        record = Mgr().GetLoadedBundle(name);
        if (!record) {
            LogUtil::LogError("[AssetBundleLoader]SyncGetAssetBundle Error: " + name);
            return nullptr;
        }
    }
    engine::Asset asset =
        record->Bundle() ? record->Bundle()->LoadAsset(assetName, assetClass) : nullptr;
    CheckAsset(asset, name, assetName);
    // Counted per request served, even when the asset came back null.
    record->AddRef();
    return asset;
}

void AssetBundleLoader::CheckAsset(const engine::Asset& asset, const std::string& name,
                                   const std::string& assetName) {
    if (!asset)
        LogUtil::LogErrorFormat("[AssetBundleLoader]Loaded Asset Is Null:{0}->{1}", name,
                                assetName);
}

// Recurses through `SyncLoadDependencies`, so the deepest dependencies are recorded first. It adds
// no reference to the bundle itself; that is left to the caller, which must look in the loaded
// table to learn whether the load worked.
void AssetBundleLoader::SyncLoadBundle(const std::string& name) {
    AssetBundleMgr& mgr = Mgr();
    if (mgr.LoadedTable().count(name)) return;
    const std::string path = mgr.GetBundlePath(name);
    // A bundle whose dependency or own file failed stays unrecorded and gives its references
    // back, so that nothing counts a bundle that is not there.
    if (!SyncLoadDependencies(name)) {
        mgr.ReleaseDependencies(name, false);
        return;
    }
    auto bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) {
        mgr.ReleaseDependencies(name, false);
        return;
    }
    Record(name, std::move(bundle));
}

bool AssetBundleLoader::SyncLoadDependencies(const std::string& name) {
    AssetBundleMgr& mgr = Mgr();
    std::vector<std::string> deps = mgr.GetDependencies(name);
    if (deps.empty()) return true;
    mgr.DependencyTable()[name] = deps;
    bool complete = true;
    // A missing dependency does not end the loop. With a, b and c where b fails, a and c still
    // gain a reference each and the result is false, upon which the caller gives the references
    // back.
    for (const auto& dep : deps) {
        if (!mgr.LoadedTable().count(dep)) SyncLoadBundle(dep);
        auto it = mgr.LoadedTable().find(dep);
        if (it != mgr.LoadedTable().end())
            it->second->AddRef();
        else
            complete = false;
    }
    return complete;
}

engine::RoutineHandle AssetBundleLoader::StartRoutine(engine::Routine routine) {
    return engine::Engine::Get().routines().Start(this, std::move(routine));
}

bool AssetBundleLoader::IsRunning(engine::RoutineHandle handle) {
    // An empty handle counts as finished, so the loops that wait on it end.
    return handle && engine::Engine::Get().routines().IsRunning(handle);
}

void AssetBundleLoader::FailPending(const std::string& name) {
    auto& pending = Mgr().PendingTable();
    auto it = pending.find(name);
    if (it == pending.end()) return;
    // The entry is removed before the callbacks run, so a callback that submits the same bundle
    // again starts a new entry and a new routine.
    std::vector<AssetBundleMgr::RequestPtr> dropped = std::move(it->second);
    pending.erase(it);
    for (const auto& request : dropped) request->OnLoaded(nullptr);
}

// The name is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the first wait.
engine::Routine AssetBundleLoader::ServeRequestsRoutine(std::string name) {
    // A bundle that another routine is opening as a dependency is not opened a second time.
    while (InList(Mgr().LoadingList(), name)) co_await YieldCache::WaitForEndOfFrame();
    auto record = Mgr().GetLoadedBundle(name);
    if (!record) {
        engine::RoutineHandle open = StartRoutine(LoadBundleRoutine(name));
        while (IsRunning(open)) co_await engine::WaitForNextFrame();
        record = Mgr().GetLoadedBundle(name);
        if (!record) {
            LogUtil::LogError("[AssetBundleLoader]OnGetAssetBundle Error: Dependency Incomplete " +
                              name);
            FailPending(name);
            co_return;
        }
    }
    if (!Mgr().PendingTable().count(name)) {
        LogUtil::LogError("[AssetBundleLoader]OnGetAssetBundle Error: LoadReqs Is Null " + name);
        co_return;
    }
    // The entry stays in the table while its requests are served, so that `Submit` appends to it.
    // With A and B queued and C arriving during B's load, `i` = 2 serves C and `i` = 3 erases the
    // entry; no wait lies between that size check and the erase, so no request is lost.
    for (size_t i = 0;; ++i) {
        // Looked up anew each time: requests appended meanwhile are served here, in order.
        auto& pending = Mgr().PendingTable();
        auto it = pending.find(name);
        if (it == pending.end()) co_return;
        if (i >= it->second.size()) {
            pending.erase(it);
            co_return;
        }
        // The pointer is copied because a request appended during the wait below may reallocate
        // the vector.
        AssetBundleMgr::RequestPtr request = it->second[i];
        engine::Asset asset;
        if (auto bundle = record->Bundle()) {
            auto load = bundle->LoadAssetAsync(request->assetName, request->assetClass);
            while (!load->isDone()) co_await engine::WaitForNextFrame();
            asset = load->asset();
        }
        CheckAsset(asset, name, request->assetName);
        record->AddRef();
        request->OnLoaded(asset);
    }
}

engine::Routine AssetBundleLoader::LoadBundleRoutine(std::string name) {
    return OpenBundleSteps(std::move(name), false);
}

engine::Routine AssetBundleLoader::LoadDependencyBundleRoutine(std::string name) {
    return OpenBundleSteps(std::move(name), true);
}

// Opens one bundle for either wrapper above. A failure shows only in the missing record, so
// whoever waits for this routine checks the loaded table afterwards.
engine::Routine AssetBundleLoader::OpenBundleSteps(std::string name, bool isDependency) {
    const std::string path = Mgr().GetBundlePath(name);
    engine::RoutineHandle deps = StartRoutine(LoadDependenciesRoutine(name));
    while (IsRunning(deps)) co_await engine::WaitForNextFrame();
    AssetBundleMgr& mgr = Mgr();
    // Checked again after the wait, since a synchronous load may have recorded the bundle in the
    // meantime.
    if (!mgr.LoadedTable().count(name)) {
        bool complete = true;
        if (auto it = mgr.DependencyTable().find(name); it != mgr.DependencyTable().end())
            for (const auto& dep : it->second)
                if (!mgr.LoadedTable().count(dep)) complete = false;
        std::shared_ptr<engine::AssetBundle> bundle;
        if (complete) {
            auto open = engine::AssetBundle::LoadFromFileAsync(path);
            while (!open->isDone()) co_await engine::WaitForNextFrame();
            bundle = open->assetBundle();
        }
        AssetBundleMgr& now = Mgr();
        // The file open waits as well, so a record may have appeared by now; it is then kept with
        // its count, and the bundle opened here is not recorded.
        if (bundle && !now.LoadedTable().count(name))
            Record(name, std::move(bundle));
        else if (!bundle)
            now.ReleaseDependencies(name, false);
    }
    // Reached on success and on failure alike: routines waiting for this name watch the list and
    // would wait on if it stayed there.
    if (isDependency) std::erase(Mgr().LoadingList(), name);
}

engine::Routine AssetBundleLoader::LoadDependenciesRoutine(std::string name) {
    std::vector<std::string> deps = Mgr().GetDependencies(name);
    if (deps.empty()) co_return;
    // `OpenBundleSteps` reads this list afterwards to check that every dependency was recorded.
    Mgr().DependencyTable()[name] = deps;
    for (const std::string& dep : deps) {
        AssetBundleMgr& mgr = Mgr();
        if (!mgr.LoadedTable().count(dep)) {
            // Only a dependency that nobody is opening is opened here, and it is listed before its
            // routine starts. If x and y both need c, x lists and opens c, y finds it listed and
            // waits, and each then adds its own reference, two in all.
            if (!mgr.PendingTable().count(dep) && !InList(mgr.LoadingList(), dep)) {
                mgr.LoadingList().push_back(dep);
                engine::RoutineHandle open = StartRoutine(LoadDependencyBundleRoutine(dep));
                while (IsRunning(open)) co_await engine::WaitForNextFrame();
            } else {
                // Another routine opens it; the wait also ends when that open failed.
                for (;;) {
                    AssetBundleMgr& m = Mgr();
                    if (m.LoadedTable().count(dep)) break;
                    if (!m.PendingTable().count(dep) && !InList(m.LoadingList(), dep)) break;
                    co_await YieldCache::WaitForEndOfFrame();
                }
            }
        }
        auto& loaded = Mgr().LoadedTable();
        // A dependency that failed has no record and gets no reference; the loop still goes on to
        // the next one.
        if (auto it = loaded.find(dep); it != loaded.end()) it->second->AddRef();
    }
}

}  // namespace pelorim
