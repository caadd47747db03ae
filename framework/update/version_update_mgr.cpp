/*
 * Runs the asset step of the start-up as a chain of routines, each of which starts the next. Local
 * files decide whether the shipped archive is unpacked first; then the server's version and file
 * list decide what is downloaded. Routines share the paths, the update list and the raw server
 * texts kept as members, so Init has to run before the others. The local version file and file
 * list are replaced only after the bundles, which lets a broken run be noticed and repeated at the
 * next start. The chain ends in FinishUpdate, or stops with the failure text on screen.
 */
#include "framework/update/version_update_mgr.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "framework/app/app_facade.h"
#include "framework/app/game_mgr.h"
#include "framework/components/wait_for_thread_task.h"
#include "framework/core/app_const.h"
#include "framework/core/log_util.h"
#include "framework/core/net_const.h"
#include "framework/core/path_util.h"
#include "framework/core/plugin_platform.h"
#include "framework/core/prefs_util.h"
#include "framework/core/string_convert.h"
#include "framework/core/version_info_mgr.h"
#include "framework/core/yield_cache.h"
#include "framework/core/zip_util.h"
#include "framework/net/http_mgr.h"

namespace pelorim {

namespace fs = std::filesystem;

namespace {

// A version file is one short line; a file list is one line per bundle.
constexpr size_t kMaxVersionBytes = 64u << 10;
// The shift gives 16 * 1048576 = 16777216 bytes. These limits are handed to Get as the largest
// body a request may bring, since the size of a reply is not known beforehand.
constexpr size_t kMaxFileListBytes = 16u << 20;
// A bundle listed without a size.
constexpr size_t kMaxBundleBytes = 256u << 20;

// The error_code overload keeps a file system error from throwing; such an error reads as "not
// there". An empty path is also absent, which covers an asset root that could not be determined.
bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// Binary mode keeps the bytes exactly as stored, which the archive copy needs. An empty file gives
// an empty string, while nothing is returned only when the file cannot be opened.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Written beside the target and renamed over it, so a broken write never leaves half a file.
bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".download";
    {
        // The inner scope closes the stream before the rename, because Windows may refuse to
        // rename a file that is still open. The explicit flush brings out buffered write errors
        // while they can still be returned.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    fs::rename(temp, target, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// Besides blanks this drops the "\r" that stays on a line when a text with Windows line ends is
// split at "\n". The casts to unsigned char are required: std::isspace is undefined for negative
// char values.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// Empty parts are kept, so the result has at least one element even for an empty text: "a==c"
// split at "=" gives "a", "" and "c". Callers rely on this when they read the first field or look
// for empty path parts.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// An archive entry may be the bundle folder's parents ("www/", "www/Windows/") or lie inside it.
bool InsideBundleFolder(const std::string& entry, const std::string& subDir) {
    // With the sub-folder "www/Windows/", the entry "www/" passes as a parent and
    // "www/Windows/maps/a" passes because its rest "maps/a" is a proper relative name.
    // "www/Other/a" fails the prefix test, and "www/Windows/../a" fails on its ".." part.
    if (entry.empty()) return true;
    if (entry.back() == '/' && subDir.starts_with(entry)) return true;
    if (!entry.starts_with(subDir)) return false;
    std::string rest = entry.substr(subDir.size());
    // A folder entry ends in "/", which Split would turn into an empty last part and the name
    // check would refuse. One trailing slash is therefore taken off first.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    return rest.empty() || VersionUpdateMgr::IsSafeRelativeName(rest);
}

}  // namespace

// The state of one request, shared by the HTTP callback that fills it and the routine that polls
// `done`. The other fields have meaning only once `done` is true.
struct VersionUpdateMgr::Fetch {
    bool done = false;
    bool failed = false;
    std::string url;
    std::string error;
    long code = 0;
    std::string body;
};

// The order matters: the install check deletes files through the paths that Init sets, and the
// update routine then judges by what is left on disk.
void VersionUpdateMgr::StartUpProcess(std::function<void()> done) {
    Init(std::move(done));
    CheckInstallCode();
    StartRoutine(UpdateProcess());
}

void VersionUpdateMgr::Init(std::function<void()> done) {
    // The paths are joined as plain text with no separator added, so each root and folder has to
    // end in one for the joined names to be right.
    Paths& p = paths_;
    p.streamingRoot = PathUtil::GetStreamingAssetsPath();
    p.assetRoot = PathUtil::GetAssetRoot().value_or("");
    p.serverRoot = NetConst().UpdateServerUrl;
    p.serverBundleDir = p.serverRoot + PathUtil::GetBundleSubDir();
    p.localBundleDir = PathUtil::GetBundleDir();
    p.shippedZip = p.streamingRoot + kZipName;
    p.localZip = p.assetRoot + kZipName;
    p.shippedVersion = p.streamingRoot + kVersionName;
    p.localVersion = p.assetRoot + kVersionName;
    p.serverVersion = p.serverRoot + kVersionName;
    p.localFileList = p.localBundleDir + kFileListName;
    p.serverFileList = p.serverBundleDir + kFileListName;
    done_ = std::move(done);
    updateList_.clear();  // one run per start-up
}

void VersionUpdateMgr::CheckInstallCode() {
    if (!AppConst().IsRelease) return;
    const int64_t before = StringConvert::ToLong(PrefsUtil::ReadString(kInstallCodeKey));
    const int64_t current = VersionInfoMgr::Instance()->BundleVersionCode();
    // A stored code equal to kFirstInstallCode only records the current code and leaves the local
    // files alone. Any other difference, such as 5 stored and 7 running, clears them and stores 7,
    // so the next start finds equal codes and does nothing.
    if (before == kFirstInstallCode) {
        PrefsUtil::WriteString(kInstallCodeKey, std::to_string(current));
        LogUtil::Log("[VersionUpdateMgr]首次安装包");
    } else if (before != current) {
        // Clearing comes before the new code is stored. If the app dies in between, the old code
        // is still there and the next start clears again.
        ClearLocalAssets();
        PrefsUtil::WriteString(kInstallCodeKey, std::to_string(current));
        LogUtil::Log("[VersionUpdateMgr]覆盖安装不同包");
    }
    LogUtil::LogFormat("[VersionUpdateMgr]InstallApkInfo:BeforeCode:{0} CurrCode:{1}", before,
                       current);
}

// Emptying the bundle folder also removes the local file list, which lies in it. With that list
// and the version file gone, UpdateProcess takes the copy path instead of trusting leftovers of an
// earlier package.
void VersionUpdateMgr::ClearLocalAssets() {
    std::error_code ec;
    if (!paths_.assetRoot.empty() && !Exists(paths_.assetRoot))
        fs::create_directories(paths_.assetRoot, ec);
    if (Exists(paths_.localBundleDir)) FileUtil::DeleteDirectoryContents(paths_.localBundleDir);
    if (Exists(paths_.localVersion)) fs::remove(paths_.localVersion, ec);
}

// UpdateProcess reads this flag after the copy routine has ended, and then goes to the hot update
// check without unpacking.
void VersionUpdateMgr::MarkNoAssetPackage() {
    AppConst().HasAssetPackage = false;
    LogUtil::Log("[VersionUpdateMgr]App Has Asset Package : False");
}

std::optional<std::vector<std::string>> VersionUpdateMgr::ParseVersion(const std::string& text) {
    const std::string trimmed = Trim(text);
    const size_t eq = trimmed.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const size_t end = trimmed.find('=', eq + 1);
    // The value lies between the first and second "=": "res=1.4.12=x" gives "1.4.12" and the parts
    // "1", "4" and "12". More than three parts are all returned, and the parts are not checked to
    // be numbers.
    std::string value =
        trimmed.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
    std::vector<std::string> parts = Split(value, '.');
    if (parts.size() < 3) return std::nullopt;
    return parts;
}

// Listed names are appended to a local folder to form the path that is written, so this check
// keeps a download inside that folder. "maps/a" passes; "../a", "/a", "maps//a" and "maps/" do
// not.
bool VersionUpdateMgr::IsSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    for (const std::string& part : Split(name, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

std::optional<std::vector<UpdateFileRecord>> VersionUpdateMgr::BuildUpdateList(
    const std::string& serverDir, const std::string& localDir,
    const std::vector<std::string>& serverLines, const std::vector<std::string>& localLines) {
    // Maps each local name to its hash. When a name is listed twice, the later line wins.
    std::map<std::string, std::string> local;
    for (const std::string& line : localLines) {
        auto fields = Split(Trim(line), '=');
        if (fields.size() >= 3) local[fields[0]] = fields[1];
    }
    std::vector<UpdateFileRecord> out;
    for (const std::string& line : serverLines) {
        auto fields = Split(Trim(line), '=');
        if (fields.size() < 3) continue;
        // The name is checked before the hash comparison, so a bad name refuses the whole list
        // even when its hash matches the local one. Lines with fewer than three fields have
        // already been skipped.
        if (!IsSafeRelativeName(fields[0])) {
            LogUtil::LogError("[VersionUpdateMgr]File list refused, bad name: " + fields[0]);
            return std::nullopt;
        }
        auto it = local.find(fields[0]);
        // With the local line "a=h1=10" and the server lines "a=h1=10" and "b=h2=20", only "b" is
        // listed. The sizes are not compared, and names found only in the local list are ignored.
        if (it != local.end() && it->second == fields[1]) continue;
        out.push_back({fields[0], fields[1], StringConvert::ToInt(fields[2]), serverDir, localDir});
    }
    return out;
}

void VersionUpdateMgr::AskForUpdate() {
    int64_t total = 0;
    for (const auto& r : updateList_) total += r.size;
    // An empty list sums to 0, so the player is not asked and the step ends here.
    if (total <= 0) {
        FinishUpdate();
        return;
    }
    // The box stays open until the player answers, so the action looks the manager up through this
    // reference when tapped and does nothing if it yields null.
    engine::Ref<VersionUpdateMgr> self(this);
    AppFacade::ShowMessageBox(
        engine::Format("检测到有{0}资源更新，是否更新？", FormatSize(total)), "更新", "退出",
        [self] {
            if (VersionUpdateMgr* mgr = self.get()) mgr->StartDownload();
        },
        [] { GameMgr::Instance()->Quit(); });
}

// Integer division drops the remainder: 1536 bytes show as "1K" and 1048575 bytes as "1023K".
std::string VersionUpdateMgr::FormatSize(int64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + "B";
    if (bytes < 1048576) return std::to_string(bytes / 1024) + "K";
    return std::to_string(bytes / 1048576) + "M";
}

void VersionUpdateMgr::StartDownload() {
    StartRoutine(DownloadAll());
}

void VersionUpdateMgr::FinishUpdate() {
    LogUtil::Log("[VersionUpdateMgr]Hot Update Complete");
    AppConst().ResVersionLocal = AppConst().ResVersionServer;
    // The action is moved out and the member emptied before the call, so another FinishUpdate,
    // even one from within the action, does not run it twice. The explicit nullptr is needed
    // because a moved-from std::function may still hold something.
    if (auto done = std::move(done_)) {
        done_ = nullptr;
        done();
    }
}

// Only reports: it neither stops a routine nor runs the done action. Callers have to end their own
// routine after it.
void VersionUpdateMgr::OnDownloadFailed(const std::string& url, const std::string& error, long code,
                                        const std::string& text) {
    AppFacade::SetLoadingText(kFailedText);
    LogUtil::LogError("[VersionUpdateMgr]WebRequest Failed: " + url + " Error: " + error +
                      " Code: " + std::to_string(code) + " Text: " + text);
}

void VersionUpdateMgr::OnDestroy() {
    updateList_.clear();
    updateList_.shrink_to_fit();
}

engine::RoutineHandle VersionUpdateMgr::StartRoutine(engine::Routine routine) {
    return engine::Engine::Get().routines().Start(this, std::move(routine));
}

// An empty handle counts as not running, so a waiting loop ends at once instead of waiting for a
// routine that was not started.
bool VersionUpdateMgr::IsRunning(engine::RoutineHandle handle) {
    return handle && engine::Engine::Get().routines().IsRunning(handle);
}

std::shared_ptr<VersionUpdateMgr::Fetch> VersionUpdateMgr::Get(const std::string& url,
                                                               size_t maxBytes) {
    // The callback and the routine both hold the record through a shared_ptr, so a reply that
    // arrives after the routine has ended still writes into live memory.
    auto fetch = std::make_shared<Fetch>();
    fetch->url = url;
    HttpMgr::Instance()->Send(
        url,
        [fetch](bool isError, const DownloadHandler& h) {
            fetch->done = true;
            fetch->failed = isError;
            fetch->error = h.error;
            fetch->code = h.responseCode;
            fetch->body.assign(h.data.begin(), h.data.end());
        },
        kFetchTimeoutSeconds, false, std::nullopt, maxBytes);
    return fetch;
}

void VersionUpdateMgr::Fail(const Fetch& fetch) {
    OnDownloadFailed(fetch.url, fetch.error, fetch.code, fetch.body);
}

// A macro rather than a function, because co_await has to stand in the body of the waiting routine
// itself. When the HTTP manager is gone no callback will come, so the record is marked failed and
// the caller's normal failure branch runs instead of an endless wait.
#define PELORIM_AWAIT_FETCH(fetch)                                       \
    while (!(fetch)->done) {                                             \
        if (!HttpMgr::Existing()) { /* requests went with the manager */ \
            (fetch)->done = (fetch)->failed = true;                      \
            (fetch)->error = "cancelled";                                \
            break;                                                       \
        }                                                                \
        co_await engine::WaitForNextFrame();                             \
    }

engine::Routine VersionUpdateMgr::UpdateProcess() {
    bool extracted = false;
    bool copy = false;
    if (!Exists(paths_.assetRoot) || !Exists(paths_.localVersion) ||
        !Exists(paths_.localBundleDir)) {
        // `extracted` stays false on this path, so a missing root, version file or bundle folder
        // leads to unpacking as well, provided that a package exists.
        copy = true;
    } else {
        extracted = Exists(paths_.localFileList);
        copy = !extracted;
    }
    if (copy) {
        ClearLocalAssets();
        // The copy has to end before the next test, because it may clear HasAssetPackage and, on
        // Android, it writes the archive that ExtractAll reads.
        engine::RoutineHandle h = StartRoutine(CopyAssetPackage());
        while (IsRunning(h)) co_await engine::WaitForNextFrame();
    }
    if (AppConst().HasAssetPackage && !extracted)
        StartRoutine(ExtractAll());
    else
        StartRoutine(CheckHotUpdate());
}

engine::Routine VersionUpdateMgr::CopyAssetPackage() {
    LogUtil::Log("[VersionUpdateMgr]Start Copy Asset Package");
    AppFacade::SetLaunchStageByName("载入资源包...", 5, false);
    if (PluginPlatform::CurrentName() == std::string(PluginPlatform::Android)) {
        // The package's files are read out of the package and copied to the asset root.
        auto bytes = ReadFile(paths_.shippedZip);
        if (!bytes) {
            LogUtil::LogError("[VersionUpdateMgr]Android Check Asset Package Error: cannot read " +
                              paths_.shippedZip);
            MarkNoAssetPackage();
        } else {
            WriteFileAtomic(paths_.localZip, *bytes);
        }
    } else if (!Exists(paths_.shippedZip)) {
        MarkNoAssetPackage();
    }
    // The body has no other coroutine keyword; without this line it would be an ordinary function
    // that lacks its return value.
    co_return;
}

engine::Routine VersionUpdateMgr::ExtractAll() {
    LogUtil::Log("[VersionUpdateMgr]Start Extract Asset");
    AppFacade::SetLaunchStageByName("解压资源包...", 10, false);
    const bool android = PluginPlatform::CurrentName() == std::string(PluginPlatform::Android);
    // On Android the archive is the copy made by CopyAssetPackage; elsewhere the shipped one is
    // read where it lies.
    const std::string zip = android ? paths_.localZip : paths_.shippedZip;
    const std::string root = paths_.assetRoot;
    // Starts as false, so an archive that cannot be listed or is refused below ends in the same
    // failure branch as a failed unzip.
    auto result = std::make_shared<std::atomic<bool>>(false);

    const std::string subDir = PathUtil::GetBundleSubDir();
    // All entry names are checked before anything is unpacked, so a refused archive leaves no
    // files behind.
    auto names = ZipUtil::EntryNames(zip);
    bool inside = names.has_value();
    if (names)
        for (const auto& n : *names)
            if (!InsideBundleFolder(n, subDir)) {
                LogUtil::LogError("[VersionUpdateMgr]Archive refused, entry outside " + subDir +
                                  ": " + n);
                inside = false;
                break;
            }
    if (inside) {
        // The worker captures copies of the strings and a shared atomic, not `this`, so it touches
        // no member while the main thread goes on with its frames.
        WaitForThreadTask task([zip, root, result] { result->store(ZipUtil::Unzip(zip, root)); },
                               ThreadPriority::AboveNormal);
        while (task.keepWaiting()) co_await engine::WaitForNextFrame();
    }
    const bool ok = result->load();
    LogUtil::Log(std::string("[VersionUpdateMgr]Extract ") + kZipName +
                 " Inside Asset Complete Result : " + (ok ? "True" : "False"));
    co_await YieldCache::WaitForEndOfFrame();
    if (!ok) {
        AppFacade::SetLoadingText(kFailedText);
        co_return;
    }
    std::error_code ec;
    if (android) {
        fs::remove(paths_.localZip, ec);
        LogUtil::Log("[VersionUpdateMgr]Clear Android External AssetZip");
        co_await YieldCache::WaitForEndOfFrame();
    }
    if (Exists(paths_.localVersion)) fs::remove(paths_.localVersion, ec);
    // The version file is put in place only after the unzip. If the app stops during unpacking,
    // the file is missing at the next start and UpdateProcess begins again with cleared folders.
    auto version = ReadFile(paths_.shippedVersion);
    if (!version || !WriteFileAtomic(paths_.localVersion, *version)) {
        OnDownloadFailed(paths_.shippedVersion, "cannot read the shipped version file", 0, "");
        co_return;
    }
    LogUtil::Log(std::string("[VersionUpdateMgr]Extract Local ") + kVersionName + " Complete");
    co_await YieldCache::WaitForEndOfFrame();
    LogUtil::Log("[VersionUpdateMgr]All Extract Complete");
    StartRoutine(CheckHotUpdate());
}

engine::Routine VersionUpdateMgr::CheckHotUpdate() {
    if (!AppConst().IsHotUpdateAsset) {
        FinishUpdate();
        co_return;
    }
    AppFacade::SetLoadingText("检测资源...");
    LogUtil::Log("[VersionUpdateMgr]HotUpdateAsset");
    std::error_code ec;
    if (!Exists(paths_.localBundleDir)) fs::create_directories(paths_.localBundleDir, ec);
    if (!paths_.serverRoot.starts_with("https://")) {
        LogUtil::LogError("[VersionUpdateMgr]The asset server address must be https: " +
                          paths_.serverRoot);
        AppFacade::SetLoadingText(kFailedText);
        co_return;
    }
    StartRoutine(CheckAssetVersion());
}

engine::Routine VersionUpdateMgr::CheckAssetVersion() {
    LogUtil::Log("[VersionUpdateMgr]Check AssetVersion");
    LogUtil::Log("[VersionUpdateMgr]Downing " + paths_.serverVersion);
    auto fetch = Get(paths_.serverVersion, kMaxVersionBytes);
    PELORIM_AWAIT_FETCH(fetch)
    if (fetch->failed) {
        Fail(*fetch);
        co_return;
    }
    // The raw text is kept because DownloadAll writes it as the local version file once the
    // bundles are in place.
    serverVersionBytes_ = fetch->body;
    auto server = ParseVersion(fetch->body);
    if (server) AppConst().ResVersionServer = *server;
    // An update is assumed until both versions parse and the local patch is at least the server's.
    // Only the values from GetPatch are compared, so 7 against 7 needs nothing and 6 against 7
    // goes on to the file lists.
    bool needed = true;
    auto localText = Exists(paths_.localVersion) ? ReadFile(paths_.localVersion) : std::nullopt;
    auto local = localText ? ParseVersion(*localText) : std::nullopt;
    if (local) {
        AppConst().ResVersionLocal = *local;
        if (server && VersionInfoMgr::GetPatch(*local) >= VersionInfoMgr::GetPatch(*server))
            needed = false;
        LogUtil::Log("[VersionUpdateMgr]AssetVersion Info:LocalVersion: " + *localText +
                     " | ServerVersion: " + fetch->body);
    } else {
        LogUtil::Log("[VersionUpdateMgr]Curr AssetVersion:No Have LocalVersion File");
    }
    co_await YieldCache::WaitForEndOfFrame();
    if (!needed) {
        FinishUpdate();
        co_return;
    }
    // The compare routine cannot return a value to the routine that waits for it, so the two share
    // this flag. Sharing the ownership keeps it valid whichever of them ends first.
    auto refused = std::make_shared<bool>(false);
    engine::RoutineHandle h = StartRoutine(CompareAbFiles(refused));
    while (IsRunning(h)) co_await engine::WaitForNextFrame();
    // A list that could not be fetched lists nothing, so the question is skipped and the player
    // goes on with the local bundles (the local version file and list stay as they were). A list
    // refused for its names stops the step.
    if (!*refused) AskForUpdate();
}

engine::Routine VersionUpdateMgr::CompareAbFiles(std::shared_ptr<bool> refused) {
    LogUtil::Log("[VersionUpdateMgr]Downing:" + paths_.serverFileList);
    auto fetch = Get(paths_.serverFileList, kMaxFileListBytes);
    PELORIM_AWAIT_FETCH(fetch)
    if (fetch->failed) {
        Fail(*fetch);
        co_return;
    }
    serverFileListBytes_ = fetch->body;
    std::vector<std::string> serverLines = Split(Trim(fetch->body), '\n');
    std::vector<std::string> localLines;
    // Without a local list there are no local lines, so every well-formed server line becomes a
    // download.
    if (auto text = Exists(paths_.localFileList) ? ReadFile(paths_.localFileList) : std::nullopt)
        localLines = Split(*text, '\n');
    auto list =
        BuildUpdateList(paths_.serverBundleDir, paths_.localBundleDir, serverLines, localLines);
    if (!list) {
        *refused = true;
        AppFacade::SetLoadingText(kFailedText);
        co_return;
    }
    updateList_.insert(updateList_.end(), list->begin(), list->end());
    co_await YieldCache::WaitForEndOfFrame();
}

engine::Routine VersionUpdateMgr::DownloadAll() {
    LogUtil::Log("[VersionUpdateMgr]Start Hot Update Down");
    AppFacade::SetLoadingText("资源更新中...");
    const size_t count = updateList_.size();
    // OnDestroy can empty the list while this routine is suspended, so the index is checked
    // against the current size as well as the first count. The record is copied for the same
    // reason: a reference could dangle after a wait.
    for (size_t i = 0; i < count && i < updateList_.size(); ++i) {
        const UpdateFileRecord record = updateList_[i];
        AppFacade::SetLoadingText(
            engine::Format("更新资源{0} {1}", record.name, FormatSize(record.size)));
        const std::string localPath = record.localDir + record.name;
        const std::string url = record.serverDir + record.name;
        LogUtil::Log("[VersionUpdateMgr]Hot Downing " + url);
        // A listed size caps the download and must be met; a size that was no number (0) says
        // nothing. The hash is the build's change mark, compared only with the local list.
        const bool sized = record.size > 0;
        auto fetch = Get(url, sized ? static_cast<size_t>(record.size) : kMaxBundleBytes);
        PELORIM_AWAIT_FETCH(fetch)
        if (fetch->failed) {
            Fail(*fetch);
            co_return;
        }
        const std::string& body = fetch->body;
        if (sized && static_cast<int64_t>(body.size()) != record.size) {
            OnDownloadFailed(url, "the file does not have its listed size", fetch->code, "");
            co_return;
        }
        if (!WriteFileAtomic(localPath, body)) {
            OnDownloadFailed(url, "cannot write " + localPath, fetch->code, "");
            co_return;
        }
        // Maps the finished files onto 10 to 89. With four files the first gives 1 * 79 / 4 + 10 =
        // 29 and the last 4 * 79 / 4 + 10 = 89.
        const auto progress = static_cast<int32_t>((i + 1) * 79 / count) + 10;
        AppFacade::SetLoadingUIProgress(progress, false);
    }
    // Reached only after the loop ends without a failed download. After a failure the old list
    // stays, so the next start compares with the old hashes and fetches the changed files again,
    // including those already replaced.
    WriteFileAtomic(paths_.localVersion, serverVersionBytes_);
    WriteFileAtomic(paths_.localFileList, serverFileListBytes_);
    serverVersionBytes_.clear();
    serverFileListBytes_.clear();
    co_await YieldCache::WaitForEndOfFrame();
    FinishUpdate();
}

#undef PELORIM_AWAIT_FETCH

}  // namespace pelorim
