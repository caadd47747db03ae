// AssetBundleMgr: what the bundle loader works on for a build that ships its assets as bundles: the
// bundle directory, the bundle names that the manifest lists, the dependencies each loaded bundle
// was loaded with, the open bundles with their reference counts, the requests waiting for a
// bundle, the dependencies being opened, and the resident bundles that a count never unloads.
//
// Bundle names are lower case with the ".bytes" extension, relative to the bundle directory.
// A bundle goes at the release that brings its count to 0 or below, unless it is resident or a
// request still waits for it; unloading it releases each bundle it was loaded with once, which may
// unload those in turn. `UnloadAllLoadedAB` unloads everything, resident or not. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset_bundle.h"
#include "framework/core/mgr.h"
#include "framework/res/load_callback_record.h"

namespace pelorim {

// One open bundle and its reference count.
class AssetBundleRecord {
  public:
    // Count 0; resident when the manager's resident list holds the name now.
    AssetBundleRecord(std::string abName, std::shared_ptr<engine::AssetBundle> assetBundle);

    const std::string& abName() const { return abName_; }
    int RefCount() const { return refCount_; }
    void SetRefCount(int count) { refCount_ = count; }
    bool IsResident() const { return resident_; }

    void AddRef() { ++refCount_; }
    // May go below 0.
    void Release() { --refCount_; }
    bool CanUnload() const { return !resident_ && refCount_ <= 0; }
    // Unloads the engine bundle (with unloadAll also the objects loaded from it) and drops it.
    void Unload(bool unloadAll);
    // Null once unloaded.
    const std::shared_ptr<engine::AssetBundle>& Bundle() const { return assetBundle_; }

  private:
    std::string abName_;
    std::shared_ptr<engine::AssetBundle> assetBundle_;
    int refCount_ = 0;
    bool resident_ = false;
};

class AssetBundleMgr : public BaseMgr<AssetBundleMgr> {
  public:
    using RecordPtr = std::shared_ptr<AssetBundleRecord>;
    using RequestPtr = std::shared_ptr<LoadCallbackRecord>;

    // Logs "[AssetBundleMgr]Init AssetBundle", sets the bundle directory, loads the manifest, then
    // calls `done`.
    void InitAssetBundle(const std::function<void()>& done);
    // Reads the manifest out of the bundle named after the running platform and lists its bundles.
    void LoadManifest();

    void AddResidentBundle(const std::string& name);
    bool IsResidentBundle(const std::string& name) const;
    // The name in lower case when the manifest lists it; otherwise logs
    // "[AssetBundleMgr]GetCheckABPakName Error:" with the lower-cased name and gives nothing.
    std::optional<std::string> GetCheckABPakName(const std::string& name) const;
    // The record, only when every dependency recorded for it is loaded too; null otherwise.
    RecordPtr GetLoadedBundle(const std::string& name) const;
    std::string GetBundlePath(const std::string& name) const;
    // Every direct and indirect dependency, from the manifest (none without one).
    std::vector<std::string> GetDependencies(const std::string& name) const;

    void UnloadBundle(const std::string& name, bool unloadAll);
    void ReleaseBundle(const std::string& name, bool unloadAll);
    void ReleaseDependencies(const std::string& name, bool unloadAll);
    void UnloadRecord(const RecordPtr& record, bool unloadAll);
    void UnloadAllLoadedAB();
    std::vector<RecordPtr> GetLoadedRecords() const;

    // The base's, then every bundle unloaded and every table emptied.
    void Dispose() override;

    // The tables, written by the bundle loader.
    const std::string& BundleDir() const { return bundleDir_; }
    void SetBundleDir(std::string dir) { bundleDir_ = std::move(dir); }
    const std::shared_ptr<engine::AssetBundleManifest>& Manifest() const { return manifest_; }
    const std::vector<std::string>& ManifestList() const { return manifestList_; }
    std::map<std::string, std::vector<std::string>>& DependencyTable() { return dependencies_; }
    std::map<std::string, RecordPtr>& LoadedTable() { return loaded_; }
    std::map<std::string, std::vector<RequestPtr>>& PendingTable() { return pending_; }
    std::vector<std::string>& LoadingList() { return loading_; }
    const std::vector<std::string>& ResidentList() const { return resident_; }

    // Installs a manifest directly (what LoadManifest does with the one it reads).
    void SetManifest(std::shared_ptr<engine::AssetBundleManifest> manifest);

  private:
    std::string bundleDir_;
    std::shared_ptr<engine::AssetBundleManifest> manifest_;
    std::vector<std::string> manifestList_;
    std::map<std::string, std::vector<std::string>> dependencies_;
    std::map<std::string, RecordPtr> loaded_;
    std::map<std::string, std::vector<RequestPtr>> pending_;
    std::vector<std::string> loading_;
    std::vector<std::string> resident_;
    std::vector<RecordPtr> scratch_;
};

}  // namespace pelorim
