/*
 * Runs the start-up update step against real files and a local https server, then checks what
 * ended up on disk, in the log and in the messages sent to the loading screen. The update tests
 * begin with an extracted asset root at version 1.0.3, let the server answer from a map, and step
 * frames until the step finishes, fails or opens a message box. To get past the box a test calls
 * the callback stored in it and pumps again. The first-run tests leave the server out and work
 * from a shipped archive, and the last test calls the parsing helpers directly.
 */
#include "framework/update/version_update_mgr.h"

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "framework/app/app_facade.h"
#include "framework/core/app_const.h"
#include "framework/core/crypto_util.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/net_const.h"
#include "framework/core/prefs_util.h"
#include "framework/core/version_info_mgr.h"
#include "framework/core/zip_util.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/test_ca.h"

namespace pelorim::test {
namespace {

namespace fs = std::filesystem;

std::string Md5(const std::string& s) {
    return *Md5Util::GetTextMD5(s);
}

// Builds one file list entry as name, MD5 and byte count joined by "="; "old main" gives a size of
// 8. There is no line break at the end, so callers that join entries add it.
std::string Line(const std::string& name, const std::string& body) {
    return name + "=" + Md5(body) + "=" + std::to_string(body.size());
}

// Reads bytes unchanged. A file that cannot be opened gives an empty string, so a comparison with
// expected content fails instead of throwing.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read at once.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

// An update server over https on 127.0.0.1 with the test's own authority, and a local asset root
// that was extracted before (version file and file list in place).
class VersionUpdateTest : public FrameworkTest {
  protected:
    // The order matters: the server needs the certificate, the environment variable needs the
    // authority's file, and the engine must restart after the variable is set because it reads its
    // settings then. Constants and listeners are set after the restart.
    void SetUp() override {
        FrameworkTest::SetUp();
        ca_ = std::make_unique<TestCertificateAuthority>("update", dir_.path());
        auto cert = ca_->IssueServerCertificate("update", {"localhost"}, {"127.0.0.1"});
        server_ = std::make_unique<LoopbackHttpServer>(
            HttpTlsFiles{cert.chainFile.string(), cert.keyFile.string()});
        setenv("PELORIM_TRUST_STORE", ca_->CertificateFile().c_str(), 1);
        RestartEngine();  // settings are read again, with the test's trust store
        MakeSingletonRoot();
        // These two flags select the path that compares with the server; the first-run fixture
        // turns the second one off.
        AppConst().IsReadInPlace = false;
        AppConst().IsHotUpdateAsset = true;
        NetConst().UpdateServerUrl = server_->Url("/");
        // One listener is added per message, and the captured id decides which type to cast to,
        // since each message carries a different one.
        for (uint32_t id :
             {AppMsg::SetLoadingText, AppMsg::SetLoadingProgress, AppMsg::ShowMessageBox})
            AppMsgDispatcher::Instance()->AddListener(
                id, AppMsgDispatcher::ListenerType(this, [this, id](const std::any& a) {
                    if (id == AppMsg::SetLoadingText)
                        texts_.push_back(std::any_cast<std::string>(a));
                    if (id == AppMsg::SetLoadingProgress)
                        progress_.push_back(std::any_cast<int32_t>(a));
                    if (id == AppMsg::ShowMessageBox) box_ = std::any_cast<MessageBoxRequest>(a);
                }));
        root_ = config_.persistentDataPath;
        // The same www/Windows path appears in the request targets, so a bundle has the same
        // relative name on the server and on disk.
        bundles_ = root_ / "www" / "Windows";
        // The starting point that the failure tests later expect to find untouched: version 1.0.3
        // and one bundle whose list entry matches its content.
        WriteAll(root_ / "version.txt", "res=1.0.3");
        WriteAll(bundles_ / "abfiles.txt", Line("ui/main.bytes", "old main") + "\n");
        WriteAll(bundles_ / "ui/main.bytes", "old main");
    }
    void TearDown() override {
        server_.reset();
        // The variable belongs to the whole process and would otherwise reach tests that run
        // later.
        unsetenv("PELORIM_TRUST_STORE");
        FrameworkTest::TearDown();
    }

    // What the server answers, by request target; anything else is a 404.
    void Serve(std::map<std::string, HttpReply> files) {
        // The handler owns the map, so the caller's copy may go away. Serve may be called again
        // within a test, as the tests with several cases do.
        server_->SetHandler([files = std::move(files)](const HttpRecord& r) {
            auto it = files.find(r.target);
            return it == files.end() ? HttpReply{404, "missing"} : it->second;
        });
    }
    bool Requested(const std::string& target) const {
        for (const auto& r : server_->Received())
            if (r.target == target) return true;
        return false;
    }
    bool Failed() const {
        // Searches every text received so far, so it stays true after later texts until texts_ is
        // cleared.
        return std::find(texts_.begin(), texts_.end(), VersionUpdateMgr::kFailedText) !=
               texts_.end();
    }
    // Starts the step and steps frames (with short waits for the server's thread) until it ends,
    // fails or asks, within a bound.
    void Run() {
        VersionUpdateMgr::Instance()->StartUpProcess([this] { ++done_; });
        Pump();
    }
    // Returns at once if the step has already ended, failed or asked, so a test has to clear box_
    // before pumping on. Running out of the 1500 rounds is not reported here; the caller's own
    // checks then fail.
    void Pump() {
        for (int i = 0; i < 1500 && !done_ && !Failed() && !box_; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::unique_ptr<TestCertificateAuthority> ca_;
    std::unique_ptr<LoopbackHttpServer> server_;
    fs::path root_, bundles_;
    std::vector<std::string> texts_;
    std::vector<int32_t> progress_;
    std::optional<MessageBoxRequest> box_;
    // A count instead of a flag, so that a completion callback run twice shows up as 2.
    int done_ = 0;
};

TEST_F(VersionUpdateTest, OnlyTheThirdPartDecidesAndAMalformedVersionNeedsTheList) {
    struct Case {
        const char* local;
        const char* server;
        bool listAsked;
    };
    const std::string sameList = Line("ui/main.bytes", "old main");
    // In the first case the third parts are both 3, so the list is not fetched although 2 and 1
    // differ in front. In the second, 9 against 10 asks for it. The other three have a side that
    // does not parse into three parts, and then the list is fetched to be sure.
    for (const Case& c : {Case{"res=2.0.3", "res=1.0.3", false},
                          Case{"res=1.0.9", "res=1.1.10", true}, Case{"broken", "res=1.0.3", true},
                          Case{"res=1.0.9", "res=1.0", true}, Case{"res=1.0.9", "=", true}}) {
        SCOPED_TRACE(std::string(c.local) + " vs " + c.server);
        WriteAll(root_ / "version.txt", c.local);
        Serve({{"/version.txt", {200, c.server}}, {"/www/Windows/abfiles.txt", {200, sameList}}});
        // The server's record grows over all cases, so only requests from this index on belong to
        // the current one.
        const size_t before = server_->ReceivedCount();
        done_ = 0;
        Run();
        EXPECT_EQ(done_, 1);
        EXPECT_FALSE(box_);  // same hashes: nothing to ask
        EXPECT_FALSE(Failed());
        bool asked = false;
        auto received = server_->Received();
        for (size_t i = before; i < received.size(); ++i)
            asked |= received[i].target == "/www/Windows/abfiles.txt";
        EXPECT_EQ(asked, c.listAsked);
        EXPECT_TRUE(log_.Contains("[VersionUpdateMgr]Hot Update Complete"));
    }
    EXPECT_TRUE(log_.Contains("[VersionUpdateMgr]Curr AssetVersion:No Have LocalVersion File"));
    EXPECT_TRUE(log_.Contains(
        "[VersionUpdateMgr]AssetVersion Info:LocalVersion: res=1.0.9 | ServerVersion: res=1.1.10"));
    EXPECT_EQ(AppConst().ResVersionLocal, AppConst().ResVersionServer);
}

TEST_F(VersionUpdateTest, FourFilesAreAskedForFetchedCheckedAndInstalled) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"ui/main.bytes", "new main"},
        {"atlas/common.bytes", std::string(1500, 'a')},
        {"shared/staticshared.bytes", "shared"},
        {"Pak/deep/x.bytes", "deep"}};
    std::string list;
    std::map<std::string, HttpReply> served{{"/version.txt", {200, "res=1.0.4"}}};
    // The list and the replies are built from the same table, so hashes and sizes agree with the
    // bodies. The list string is kept because the installed copy must match it byte for byte.
    for (const auto& [name, body] : files) {
        list += Line(name, body) + "\n";
        served["/www/Windows/" + name] = {200, body};
    }
    served["/www/Windows/abfiles.txt"] = {200, list};
    Serve(served);
    Run();
    ASSERT_TRUE(box_);
    EXPECT_EQ(done_, 0);
    // 8 + 1500 + 6 + 4 bytes make 1518, and dividing by 1024 drops the remainder, hence 1K.
    EXPECT_EQ(box_->text, "检测到有1K资源更新，是否更新？");  // 1518 bytes
    EXPECT_EQ(box_->confirmText, "更新");
    EXPECT_EQ(box_->cancelText, "退出");
    EXPECT_EQ(VersionUpdateMgr::Instance()->UpdateList().size(), 4u);

    // The callback is copied out first because resetting box_ destroys the request that holds it.
    // The reset comes before the call, so that a new box opened by the callback would not be
    // wiped.
    auto confirm = box_->onConfirm;
    box_.reset();
    confirm();
    Pump();
    ASSERT_EQ(done_, 1);
    // Four files give four progress values, 20 apart.
    EXPECT_EQ(progress_, (std::vector<int32_t>{29, 49, 69, 89}));
    for (const auto& [name, body] : files) EXPECT_EQ(ReadAll(bundles_ / name), body) << name;
    EXPECT_EQ(ReadAll(root_ / "version.txt"), "res=1.0.4");
    EXPECT_EQ(ReadAll(bundles_ / "abfiles.txt"), list);
    // The temporary download name must be gone once the file is installed.
    EXPECT_FALSE(fs::exists(bundles_ / "ui/main.bytes.download"));
    EXPECT_EQ(AppConst().ResVersionLocal, (std::vector<std::string>{"1", "0", "4"}));
}

TEST_F(VersionUpdateTest, RefusingTheUpdateQuitsWithoutEndingTheStep) {
    Serve({{"/version.txt", {200, "res=1.0.4"}},
           {"/www/Windows/abfiles.txt", {200, Line("ui/main.bytes", "new")}}});
    Run();
    ASSERT_TRUE(box_);
    // Box_ stays set, so Pump would return without stepping; the frames are run by hand below to
    // give a late completion the chance to appear.
    box_->onCancel();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(log_.Contains("[GameMgr]Quit"));
    EXPECT_EQ(done_, 0);
    EXPECT_EQ(ReadAll(bundles_ / "ui/main.bytes"), "old main");
}

// All cases share one fixture. That works because each must leave the disk as it found it, which
// the checks at the end of the loop confirm before the next case starts.
TEST_F(VersionUpdateTest, FailuresShowTheFailureTextAndNeverMoveTheLocalVersion) {
    const std::string good = "new main";
    struct Case {
        const char* what;
        std::map<std::string, HttpReply> served;
        const char* logPart;
    };
    // The first case serves nothing, so even the version request gets a 404. From the bundle
    // folder, "../../version.txt" would land on the local version file. The two size cases list 9
    // and 7 for a body of 8 bytes with the correct hash, so the size alone causes the failure. The
    // last case lists a bundle that the server does not have.
    const std::vector<Case> cases = {
        {"version fetch", {}, "[VersionUpdateMgr]WebRequest Failed: "},
        {"name outside the folder",
         {{"/version.txt", {200, "res=1.0.4"}},
          {"/www/Windows/abfiles.txt", {200, Line("../../version.txt", good)}}},
         "[VersionUpdateMgr]File list refused, bad name: ../../version.txt"},
        {"absolute name",
         {{"/version.txt", {200, "res=1.0.4"}},
          {"/www/Windows/abfiles.txt", {200, Line("/etc/x", good)}}},
         "[VersionUpdateMgr]File list refused, bad name: /etc/x"},
        {"short of its listed size",
         {{"/version.txt", {200, "res=1.0.4"}},
          {"/www/Windows/abfiles.txt",
           {200, "ui/main.bytes=" + Md5(good) + "=" + std::to_string(good.size() + 1)}},
          {"/www/Windows/ui/main.bytes", {200, good}}},
         "the file does not have its listed size"},
        {"over its listed size",
         {{"/version.txt", {200, "res=1.0.4"}},
          {"/www/Windows/abfiles.txt",
           {200, "ui/main.bytes=" + Md5(good) + "=" + std::to_string(good.size() - 1)}},
          {"/www/Windows/ui/main.bytes", {200, good}}},
         "ui/main.bytes Error: response larger than"},
        {"bundle fetch",
         {{"/version.txt", {200, "res=1.0.4"}},
          {"/www/Windows/abfiles.txt", {200, Line("ui/main.bytes", good)}}},
         "ui/main.bytes Error:  Code: 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, Failed() would still see the text of the previous case and Run would stop
        // before its first frame.
        texts_.clear();
        box_.reset();
        done_ = 0;
        Serve(c.served);
        Run();
        // Cases that fail on the version or on a name never get as far as the question; the others
        // have to be confirmed before the download can go wrong.
        if (box_) {
            auto confirm = box_->onConfirm;
            box_.reset();
            confirm();
            Pump();
        }
        EXPECT_TRUE(Failed());
        EXPECT_EQ(done_, 0);
        EXPECT_TRUE(log_.ContainsSubstring(c.logPart));
        // The version must stay old on failure; otherwise the next start could take the assets for
        // up to date and not ask for the list.
        EXPECT_EQ(ReadAll(root_ / "version.txt"), "res=1.0.3");
        EXPECT_EQ(ReadAll(bundles_ / "ui/main.bytes"), "old main");
        EXPECT_EQ(ReadAll(bundles_ / "abfiles.txt"), Line("ui/main.bytes", "old main") + "\n");
        EXPECT_FALSE(fs::exists(bundles_ / "ui/main.bytes.download"));
        EXPECT_FALSE(fs::exists(dir_.path() / "version.txt"));
    }
}

TEST_F(VersionUpdateTest, AFileListThatCannotBeFetchedEndsTheStepWithTheLocalBundles) {
    Serve({{"/version.txt", {200, "res=1.0.4"}}});
    Run();  // stops at the failure text, which the step shows before it ends
    // Pump cannot be used here, because the failure text already shown makes it return at once.
    for (int i = 0; i < 10 && !done_; ++i) Frame();
    EXPECT_EQ(done_, 1) << "the step ends, so the start-up goes on";
    EXPECT_FALSE(box_);
    EXPECT_TRUE(Failed());
    EXPECT_TRUE(log_.ContainsSubstring("abfiles.txt Error:  Code: 404 Text: missing"));
    EXPECT_TRUE(log_.Contains("[VersionUpdateMgr]Hot Update Complete"));
    // Nothing on disk moved, so the next start asks again.
    EXPECT_EQ(ReadAll(root_ / "version.txt"), "res=1.0.3");
    EXPECT_EQ(ReadAll(bundles_ / "abfiles.txt"), Line("ui/main.bytes", "old main") + "\n");
    EXPECT_EQ(ReadAll(bundles_ / "ui/main.bytes"), "old main");
}

TEST_F(VersionUpdateTest, TheListedHashIsOnlyAChangeMarkAndASizeThatIsNoNumberSaysNothing) {
    // The build's tools may write any hash; a size that is no number reads as 0.
    const std::string body = "new main";
    // Neither hash is the MD5 of the body served, yet both files are installed: the hash is only
    // compared with the local list to find changes. The first size, 8, is correct.
    const std::string list =
        "ui/main.bytes=5d1c0ffee5d1c0ffee5d1c0ffee5d1c0=8\n"
        "atlas/a.bytes=build-42=unknown\n";
    Serve({{"/version.txt", {200, "res=1.0.4"}},
           {"/www/Windows/abfiles.txt", {200, list}},
           {"/www/Windows/ui/main.bytes", {200, body}},
           {"/www/Windows/atlas/a.bytes", {200, "atlas"}}});
    Run();
    ASSERT_TRUE(box_);
    // 8 bytes for the first file plus 0 for "unknown".
    EXPECT_EQ(box_->text, "检测到有8B资源更新，是否更新？");
    auto confirm = box_->onConfirm;
    box_.reset();
    confirm();
    Pump();
    ASSERT_EQ(done_, 1);
    EXPECT_FALSE(Failed());
    EXPECT_EQ(ReadAll(bundles_ / "ui/main.bytes"), body);
    // Five bytes arrive for an entry whose size reads as 0, so a size of 0 neither limits the
    // download nor fails the size check.
    EXPECT_EQ(ReadAll(bundles_ / "atlas/a.bytes"), "atlas");
    EXPECT_EQ(ReadAll(bundles_ / "abfiles.txt"), list);
}

TEST_F(VersionUpdateTest, APlainHttpServerIsNeverAsked) {
    NetConst().UpdateServerUrl = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/";
    Serve({{"/version.txt", {200, "res=1.0.4"}}});
    Run();
    EXPECT_TRUE(Failed());
    EXPECT_EQ(done_, 0);
    // The step stops on the scheme of the address, before any request is recorded, and shows the
    // failure text without ending.
    EXPECT_EQ(server_->ReceivedCount(), 0u);
    EXPECT_TRUE(log_.ContainsSubstring("[VersionUpdateMgr]The asset server address must be https"));
}

// ---- first run ----

class FirstRunTest : public FrameworkTest {
  protected:
    // Sets up an app that has never run: a shipped version file in the streaming folder, no
    // version file in the local root, and no hot update. Each test adds the archive it needs.
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        AppConst().IsReadInPlace = false;
        AppConst().IsHotUpdateAsset = false;
        streaming_ = config_.streamingAssetsPath;
        root_ = config_.persistentDataPath;
        fs::create_directories(streaming_);
        WriteAll(streaming_ / "version.txt", "res=1.0.7");
    }
    // An archive of the folder `top` under the staging folder.
    void ShipZipOf(const std::string& top) {
        // The name of the folder becomes the first part of each path in the archive. A failed
        // assertion leaves only this helper, and the test itself runs on.
        ASSERT_TRUE(ZipUtil::Zip(dir_.path() / "stage" / top, streaming_ / "www.zip"));
    }
    // Steps until the step ends or shows the failure text (the unzip runs on a worker thread).
    void Run() {
        // Added before the step starts, so that no text is missed.
        AppMsgDispatcher::Instance()->AddListener(
            AppMsg::SetLoadingText, AppMsgDispatcher::ListenerType(this, [this](const std::any& a) {
                texts_.push_back(std::any_cast<std::string>(a));
            }));
        VersionUpdateMgr::Instance()->StartUpProcess([this] { ++done_; });
        for (int i = 0; i < 500 && !done_ && !Failed(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool Failed() const {
        // Looks at the last text only, unlike the check in the update fixture.
        return !texts_.empty() && texts_.back() == VersionUpdateMgr::kFailedText;
    }
    fs::path streaming_, root_;
    std::vector<std::string> texts_;
    int done_ = 0;
};

TEST_F(FirstRunTest, TheShippedArchiveIsExtractedAndItsVersionCopied) {
    // The "x" stands where a hash would be; extraction goes through without comparing it with the
    // bundle.
    WriteAll(dir_.path() / "stage/www/Windows/abfiles.txt", "ui/main.bytes=x=4\n");
    WriteAll(dir_.path() / "stage/www/Windows/ui/main.bytes", "main");
    ShipZipOf("www");
    Run();
    EXPECT_EQ(done_, 1);
    EXPECT_EQ(ReadAll(root_ / "www/Windows/ui/main.bytes"), "main");
    EXPECT_EQ(ReadAll(root_ / "version.txt"), "res=1.0.7");
    EXPECT_TRUE(
        log_.Contains("[VersionUpdateMgr]Extract www.zip Inside Asset Complete Result : True"));
    EXPECT_TRUE(log_.Contains("[VersionUpdateMgr]All Extract Complete"));
}

TEST_F(FirstRunTest, AnArchiveReachingOutsideTheBundleFolderIsRefusedAndShowsTheFailure) {
    // The archive's top folder is Data instead of www, so its entry would be written beside the
    // bundle folder.
    WriteAll(dir_.path() / "stage/Data/Cache/CacheLoginMsg.bytes", "planted");
    ShipZipOf("Data");
    Run();
    // A few more frames after the failure text, so that a late completion or a late write would be
    // noticed by the checks below.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(done_, 0);
    EXPECT_TRUE(Failed());
    EXPECT_FALSE(fs::exists(root_ / "Data"));
    EXPECT_TRUE(
        log_.Contains("[VersionUpdateMgr]Extract www.zip Inside Asset Complete Result : False"));
}

TEST_F(FirstRunTest, AnArchiveThatCannotBeReadShowsTheFailureInsteadOfStalling) {
    // Begins with the signature of a zip entry, but what follows is not a readable archive.
    WriteAll(streaming_ / "www.zip", "PK\x03\x04 not really a zip");
    Run();
    EXPECT_EQ(done_, 0);
    EXPECT_TRUE(Failed());
    // The shipped version is not copied when extraction fails, so the local root does not claim
    // assets it lacks.
    EXPECT_FALSE(fs::exists(root_ / "version.txt"));
}

TEST_F(FirstRunTest, WithoutAShippedArchiveTheStepGoesOnWithoutExtraction) {
    Run();
    EXPECT_EQ(done_, 1);
    EXPECT_FALSE(AppConst().HasAssetPackage);
    EXPECT_TRUE(log_.Contains("[VersionUpdateMgr]App Has Asset Package : False"));
}

TEST_F(FirstRunTest, AReleaseWithAnotherInstallCodeClearsTheLocalAssets) {
    AppConst().IsRelease = true;
    VersionInfoMgr::Instance()->SetBundleVersionCode(5);
    WriteAll(root_ / "www/Windows/stale.bytes", "stale");
    WriteAll(root_ / "version.txt", "res=1.0.1");
    auto* mgr = VersionUpdateMgr::Instance();
    // The check is called directly, without running the whole start-up step.
    mgr->Init(nullptr);
    mgr->CheckInstallCode();
    // No code has been stored yet, which reads as 0; 0 against 5 counts as another install. The
    // old bundles and the version file go, while the bundle folder itself exists afterwards.
    EXPECT_FALSE(fs::exists(root_ / "www/Windows/stale.bytes"));
    EXPECT_TRUE(fs::exists(root_ / "www/Windows"));
    EXPECT_FALSE(fs::exists(root_ / "version.txt"));
    EXPECT_EQ(PrefsUtil::ReadString(VersionUpdateMgr::kInstallCodeKey), "5");
    EXPECT_TRUE(log_.Contains("[VersionUpdateMgr]覆盖安装不同包"));
    EXPECT_TRUE(log_.Contains("[VersionUpdateMgr]InstallApkInfo:BeforeCode:0 CurrCode:5"));

    WriteAll(root_ / "version.txt", "res=1.0.1");
    // Otherwise the message from the first call would still be in the log and the last check would
    // fail.
    log_.Clear();
    // The first call stored 5, which now equals the current code, so the version file written
    // again above survives.
    mgr->CheckInstallCode();  // the same code again changes nothing
    EXPECT_TRUE(fs::exists(root_ / "version.txt"));
    EXPECT_FALSE(log_.Contains("[VersionUpdateMgr]覆盖安装不同包"));
}

TEST(VersionUpdateHelpers, SizesAndVersionsAreReadAsTheFilesWriteThem) {
    EXPECT_EQ(VersionUpdateMgr::FormatSize(1023), "1023B");
    EXPECT_EQ(VersionUpdateMgr::FormatSize(1024), "1K");
    // Sizes are cut down, not rounded: 1536 is one and a half K and still reads as 1K.
    EXPECT_EQ(VersionUpdateMgr::FormatSize(1536), "1K");
    EXPECT_EQ(VersionUpdateMgr::FormatSize(1048576), "1M");
    EXPECT_EQ(VersionUpdateMgr::ParseVersion(" res=1.0.7\n"),
              (std::vector<std::string>{"1", "0", "7"}));
    // Whatever follows a second "=" is ignored, and in the case above the surrounding blanks and
    // line break are trimmed.
    EXPECT_EQ(VersionUpdateMgr::ParseVersion("res=1.0.7=x"),
              (std::vector<std::string>{"1", "0", "7"}));
    // Without a "=" or without three parts there is no version, and the result is nullopt instead
    // of a partial list.
    for (const char* bad : {"1.0.7", "res=1.0", "", "res="})
        EXPECT_EQ(VersionUpdateMgr::ParseVersion(bad), std::nullopt) << bad;
    // Compares server lines with local ones by name and hash. "a.bytes" has the same hash and is
    // left out, "b.bytes" is missing locally, and "short=line" has too few fields and is skipped.
    // "c.bytes" is taken because h3 differs from old, although both sizes are 5. The result keeps
    // the server's order.
    auto list = VersionUpdateMgr::BuildUpdateList(
        "S/", "L/", {"a.bytes=h1=10", "b.bytes=h2=x", "short=line", "c.bytes=h3=5"},
        {"a.bytes=h1=10", "c.bytes=old=5"});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].name, "b.bytes");
    EXPECT_EQ((*list)[0].size, 0);
    EXPECT_EQ((*list)[1].name, "c.bytes");
    EXPECT_EQ((*list)[1].serverDir, "S/");
    // Parent steps are refused at the start and in the middle of a name, as are absolute paths,
    // drive letters, backslashes and doubled slashes.
    for (const char* bad : {"../x", "a/../../x", "/abs", "C:/x", "a\\b", "a//b", ""})
        EXPECT_FALSE(VersionUpdateMgr::IsSafeRelativeName(bad)) << bad;
    EXPECT_TRUE(VersionUpdateMgr::IsSafeRelativeName("atlas/common.bytes"));
}

}  // namespace
}  // namespace pelorim::test
