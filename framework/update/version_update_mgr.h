// VersionUpdateMgr: the update step of the start-up for a build that does not read its assets in
// place. On the first run it puts the shipped bundles ("www.zip") into the writable asset root;
// with the hot update on it then brings them up to the update server's version by comparing
// "version.txt" and "abfiles.txt", asking the player before it downloads. The done action runs
// once, when the step ends well; a failure leaves the failure text on the loading screen and a
// refusal quits.
//
// What comes from outside is checked before it touches a file: the update server's address must
// be https (its certificate is verified); every name in "abfiles.txt" and every entry of the
// archive must be a relative path inside the bundle folder, or the whole list or archive is
// refused (the step stops); a download must have the size its line lists when that is a number
// (the hash is only the build's change mark, compared with the local list), is written to a
// temporary file and renamed into place, and a mismatch is a failed download. A failed fetch of
// the file list lists nothing: the question is skipped and the step ends, with the local version
// file and list as they were, so the next start asks again. A "version.txt" without "=" or
// without three parts counts as a server version that needs an update, or as no local version.
//
// Its routines run on its object under "[MonoManager]"; the unzip runs on one worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "framework/core/mgr.h"

namespace pelorim {

struct UpdateFileRecord {
    std::string name;  // relative to the bundle directory
    std::string hash;  // the build's mark of the file's content, compared as text
    int64_t size = 0;
    std::string serverDir;
    std::string localDir;
};

class VersionUpdateMgr final : public BaseMonoMgr<VersionUpdateMgr> {
  public:
    static constexpr const char* kZipName = "www.zip";
    static constexpr const char* kFileListName = "abfiles.txt";
    static constexpr const char* kVersionName = "version.txt";
    static constexpr const char* kInstallCodeKey = "VersionUpdateMgr_beforeInstallCode";
    static constexpr int64_t kFirstInstallCode = 1;
    static constexpr const char* kFailedText = "下载失败，请检查网络状态。";
    // Every fetch of the step ends within this time.
    static constexpr int kFetchTimeoutSeconds = 30;

    struct Paths {
        std::string streamingRoot, assetRoot, serverRoot, serverBundleDir, localBundleDir;
        std::string shippedZip, localZip, shippedVersion, localVersion, serverVersion;
        std::string localFileList, serverFileList;
    };

    using BaseMonoMgr<VersionUpdateMgr>::Init;
    // Init (the paths and the done action), the install check, then the update routine.
    void StartUpProcess(std::function<void()> done);
    void Init(std::function<void()> done);
    void CheckInstallCode();
    void ClearLocalAssets();
    void MarkNoAssetPackage();
    // The three parts after the first "=" (up to any further "="); nothing for a text without
    // "=" or with fewer than three parts.
    [[nodiscard]] static std::optional<std::vector<std::string>> ParseVersion(
        const std::string& text);
    // The server lines whose name the local lines lack or list with another hash. Nothing when a
    // server name is not a relative path inside the bundle folder (the list is refused).
    static std::optional<std::vector<UpdateFileRecord>> BuildUpdateList(
        const std::string& serverDir, const std::string& localDir,
        const std::vector<std::string>& serverLines, const std::vector<std::string>& localLines);
    // A relative path without "..", drive, backslash or empty part.
    static bool IsSafeRelativeName(const std::string& name);
    void AskForUpdate();
    static std::string FormatSize(int64_t bytes);
    void StartDownload();
    void FinishUpdate();
    // Shows the failure text and logs the failed request.
    void OnDownloadFailed(const std::string& url, const std::string& error, long code,
                          const std::string& text);

    const Paths& paths() const { return paths_; }
    const std::vector<UpdateFileRecord>& UpdateList() const { return updateList_; }
    void OnDestroy() override;

  private:
    struct Fetch;
    engine::RoutineHandle StartRoutine(engine::Routine routine);
    static bool IsRunning(engine::RoutineHandle handle);
    // Starts a GET; the result is filled in on the main thread.
    std::shared_ptr<Fetch> Get(const std::string& url, size_t maxBytes);
    void Fail(const Fetch& fetch);

    engine::Routine UpdateProcess();
    engine::Routine CopyAssetPackage();
    engine::Routine ExtractAll();
    engine::Routine CheckHotUpdate();
    engine::Routine CheckAssetVersion();
    // Sets `refused` when the server's list names a file outside the bundle folder.
    engine::Routine CompareAbFiles(std::shared_ptr<bool> refused);
    engine::Routine DownloadAll();

    Paths paths_;
    std::vector<UpdateFileRecord> updateList_;
    std::function<void()> done_;
    std::string serverVersionBytes_;
    std::string serverFileListBytes_;
};

}  // namespace pelorim
