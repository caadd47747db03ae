/*
 * Keeps the tables of open bundles and takes bundles down again by reference count. A release
 * lowers a record's count; an unload closes the bundle and then releases its dependencies, so
 * ReleaseBundle, UnloadRecord and ReleaseDependencies call each other down the dependency graph.
 * The bundle loader fills the tables through the header's accessors. Name checks succeed only once
 * a manifest has been installed.
 */
#include "framework/res/asset_bundle_mgr.h"

#include <algorithm>
#include <cctype>

#include "framework/core/log_util.h"
#include "framework/core/path_util.h"
#include "framework/core/plugin_platform.h"
#include "framework/res/asset_bundle_loader.h"

namespace pelorim {

namespace {

std::string ToLower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for a negative char, which a
    // non-ASCII byte can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// ---- AssetBundleRecord ----

AssetBundleRecord::AssetBundleRecord(std::string abName,
                                     std::shared_ptr<engine::AssetBundle> assetBundle)
    : abName_(std::move(abName)), assetBundle_(std::move(assetBundle)) {
    // Residency is copied once, so adding the name to the resident list later does not protect
    // this record.
    resident_ = AssetBundleMgr::Instance()->IsResidentBundle(abName_);
}

void AssetBundleRecord::Unload(bool unloadAll) {
    if (assetBundle_) assetBundle_->Unload(unloadAll);
    assetBundle_.reset();
}

// ---- AssetBundleMgr ----

void AssetBundleMgr::InitAssetBundle(const std::function<void()>& done) {
    LogUtil::Log("[AssetBundleMgr]Init AssetBundle");
    // Set before LoadManifest, because the manifest's own bundle is opened from this directory.
    // The callback below runs even when no manifest could be read.
    bundleDir_ = PathUtil::GetBundleDir();
    LoadManifest();
    if (done) done();
}

void AssetBundleMgr::LoadManifest() {
    auto bundle = AssetBundleLoader::SyncLoadSingleAB(PluginPlatform::CurrentName());
    if (!bundle) return;
    SetManifest(AssetBundleLoader::SyncLoadAssetFormAB<engine::AssetBundleManifest>(
        bundle, "AssetBundleManifest"));
    // The bundle was opened without a record, so it is closed here; false keeps the manifest
    // object just loaded from it.
    bundle->Unload(false);
}

void AssetBundleMgr::SetManifest(std::shared_ptr<engine::AssetBundleManifest> manifest) {
    manifest_ = std::move(manifest);
    if (!manifest_) return;
    for (auto& name : manifest_->GetAllAssetBundles()) manifestList_.push_back(std::move(name));
}

void AssetBundleMgr::AddResidentBundle(const std::string& name) {
    resident_.push_back(name);
}

bool AssetBundleMgr::IsResidentBundle(const std::string& name) const {
    return Holds(resident_, name);
}

std::optional<std::string> AssetBundleMgr::GetCheckABPakName(const std::string& name) const {
    std::string lower = ToLower(name);
    if (Holds(manifestList_, lower)) return lower;
    LogUtil::LogError("[AssetBundleMgr]GetCheckABPakName Error:" + lower);
    return std::nullopt;
}

AssetBundleMgr::RecordPtr AssetBundleMgr::GetLoadedBundle(const std::string& name) const {
    auto it = loaded_.find(name);
    if (it == loaded_.end()) return nullptr;
    // A bundle without a dependency entry passes. If A was loaded with B and C and C has gone, A
    // gives null although its own record is still in the table.
    if (auto deps = dependencies_.find(name); deps != dependencies_.end())
        for (const auto& dep : deps->second)
            if (!loaded_.count(dep)) return nullptr;
    return it->second;
}

std::string AssetBundleMgr::GetBundlePath(const std::string& name) const {
    return bundleDir_ + name;
}

std::vector<std::string> AssetBundleMgr::GetDependencies(const std::string& name) const {
    return manifest_ ? manifest_->GetAllDependencies(name) : std::vector<std::string>{};
}

void AssetBundleMgr::UnloadBundle(const std::string& name, bool unloadAll) {
    if (auto checked = GetCheckABPakName(name)) ReleaseBundle(*checked, unloadAll);
}

void AssetBundleMgr::ReleaseBundle(const std::string& name, bool unloadAll) {
    RecordPtr record = GetLoadedBundle(name);
    if (!record) return;
    record->Release();
    // For a non-resident bundle, count 1 drops to 0 and it goes. With a pending entry it stays
    // open at 0, and a release after that entry is gone takes it to -1 and unloads it.
    if (record->CanUnload() && !pending_.count(name)) UnloadRecord(record, unloadAll);
}

void AssetBundleMgr::ReleaseDependencies(const std::string& name, bool unloadAll) {
    auto it = dependencies_.find(name);
    if (it == dependencies_.end()) return;
    // Taken out first: a release below may unload bundles and walk this table again.
    std::vector<std::string> deps = std::move(it->second);
    dependencies_.erase(it);
    for (const auto& dep : deps) ReleaseBundle(dep, unloadAll);
}

void AssetBundleMgr::UnloadRecord(const RecordPtr& record, bool unloadAll) {
    if (!record) return;
    // The copy keeps the record, and the name read from it, alive after the table entry is erased.
    RecordPtr keep = record;
    keep->Unload(unloadAll);
    // Erased before the dependencies are released, so a dependency chain that leads back here
    // finds no record and stops.
    loaded_.erase(keep->abName());
    ReleaseDependencies(keep->abName(), unloadAll);
}

void AssetBundleMgr::UnloadAllLoadedAB() {
    // Iterates over a snapshot, since each unload erases from the loaded table and may take
    // further bundles with it.
    scratch_ = GetLoadedRecords();
    for (const auto& record : scratch_) {
        auto it = loaded_.find(record->abName());
        // The identity test skips records that an earlier unload in this loop already removed.
        if (it != loaded_.end() && it->second == record) UnloadRecord(record, true);
    }
    scratch_.clear();
    LogUtil::Log("[AssetBundleMgr]UnloadAllLoadedAB");
}

std::vector<AssetBundleMgr::RecordPtr> AssetBundleMgr::GetLoadedRecords() const {
    std::vector<RecordPtr> out;
    out.reserve(loaded_.size());
    for (const auto& [name, record] : loaded_) out.push_back(record);
    return out;
}

void AssetBundleMgr::Dispose() {
    BaseMgr<AssetBundleMgr>::Dispose();
    // Must precede the clears: unloading walks the loaded and dependency tables, and merely
    // dropping a record does not unload its engine bundle.
    UnloadAllLoadedAB();
    manifestList_.clear();
    dependencies_.clear();
    loaded_.clear();
    pending_.clear();
    loading_.clear();
    resident_.clear();
    scratch_.clear();
    manifest_.reset();
}

}  // namespace pelorim
