// The hot update on the game's own start-up: with files to fetch, stage 0 asks the player through
// the start-up's message box, above the loading screen, and goes on or quits by the button.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/ui/ui_stage.h"
#include "engine/ui/ui_widgets.h"
#include "framework/core/app_const.h"
#include "framework/core/crypto_util.h"
#include "framework/core/net_const.h"
#include "framework/ui/module_mgr.h"
#include "game/app/loading_ui.h"
#include "game/app/message_box_ui.h"
#include "tests/game/app/game_boot_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/test_ca.h"

namespace pelorim::test {
namespace {

namespace fs = std::filesystem;

void WriteAll(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Bundles extracted by an earlier run (version 1.0.3) and an update server over https on
// 127.0.0.1 that offers version 1.0.4 with one changed bundle of 1500 bytes.
class UpdateBoot : public GameBootTest {
  protected:
    void SetUp() override {
        ca_ = std::make_unique<TestCertificateAuthority>("update", dir_.path());
        auto cert = ca_->IssueServerCertificate("update", {"localhost"}, {"127.0.0.1"});
        http_ = std::make_unique<LoopbackHttpServer>(
            HttpTlsFiles{cert.chainFile.string(), cert.keyFile.string()});
        // Read with the engine's settings, which the base set-up makes.
        setenv("PELORIM_TRUST_STORE", ca_->CertificateFile().c_str(), 1);
        GameBootTest::SetUp();
        const fs::path root = config_.persistentDataPath;
        bundles_ = root / "www" / "Windows";
        WriteAll(root / "version.txt", "res=1.0.3");
        WriteAll(bundles_ / "abfiles.txt", "ui/main.bytes=old=8\n");
        WriteAll(bundles_ / "ui/main.bytes", "old main");
        const std::string list = "ui/main.bytes=" + *Md5Util::GetTextMD5(body_) + "=1500\n";
        std::map<std::string, HttpReply> files{{"/version.txt", {200, "res=1.0.4"}},
                                               {"/www/Windows/abfiles.txt", {200, list}},
                                               {"/www/Windows/ui/main.bytes", {200, body_}}};
        http_->SetHandler([files](const HttpRecord& r) {
            auto it = files.find(r.target);
            return it == files.end() ? HttpReply{404, "missing"} : it->second;
        });
    }
    void TearDown() override {
        GameBootTest::TearDown();
        http_.reset();
        unsetenv("PELORIM_TRUST_STORE");
    }

    // Boots with the update step in the start-up: assets not read in place, the hot update on
    // and the update server set (a setting of a build that enables the hot update; the
    // application's constants are filled before stage 0 starts it).
    void BootWithUpdate() {
        Boot([this] {
            AppConst().IsReadInPlace = false;
            AppConst().IsHotUpdateAsset = true;
            AppMsgDispatcher::Instance()->AddListener(
                AppMsg::StartUpAppProcess, Listener<std::any>(this, [this](const std::any&) {
                    NetConst().UpdateServerUrl = http_->Url("/");
                }));
        });
    }
    LoadingUICtrl* Loading() const {
        return dynamic_cast<LoadingUICtrl*>(ModuleMgr::Instance()->GetUICtrl("LoadingUICtrl"));
    }
    // Steps frames, with short waits for the server's thread, until `done` holds (bounded).
    bool Wait(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            PumpFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    MessageBoxUI* Box() const { return Loading() ? Loading()->MessageBox() : nullptr; }

    std::unique_ptr<TestCertificateAuthority> ca_;
    std::unique_ptr<LoopbackHttpServer> http_;
    fs::path bundles_;
    const std::string body_ = std::string(1500, 'n');
};

TEST_F(UpdateBoot, TheQuestionWaitsAtZeroAndConfirmFetchesTheFilesAndGoesOnToTheLobby) {
    BootWithUpdate();
    ASSERT_TRUE(Wait([this] { return Box() != nullptr; }));
    MessageBoxUI* box = Box();
    ASSERT_NE(box->Text(), nullptr);
    ASSERT_NE(box->ConfirmButton(), nullptr);
    ASSERT_NE(box->CancelButton(), nullptr);
    EXPECT_EQ(box->Text()->text, "检测到有1K资源更新，是否更新？");
    EXPECT_EQ(box->ConfirmButton()->title, "更新");
    EXPECT_EQ(box->CancelButton()->title, "退出");
    EXPECT_EQ(box->Config().Layer, UILayer::System) << "above the loading screen";
    ASSERT_NE(Loading()->View(), nullptr);
    PumpFrames(30);
    EXPECT_EQ(percents_, (std::vector<int32_t>{0})) << "the start-up waits for the answer";
    EXPECT_FALSE(log_.Contains("[MainScene]Init Assets"));

    engine::ui::UiStage::inst().Tap(box->ConfirmButton(), 0);
    ASSERT_TRUE(Wait([this] { return Saw(CtrlMsg::LaunchCreateWorld); }));
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(ReadAll(bundles_ / "ui/main.bytes"), body_);
    EXPECT_EQ(ReadAll(fs::path(config_.persistentDataPath) / "version.txt"), "res=1.0.4");
    EXPECT_EQ(AppConst().ResVersionLocal, (std::vector<std::string>{"1", "0", "4"}));
    EXPECT_TRUE(log_.Contains("[VersionUpdateMgr]Hot Update Complete"));
    EXPECT_EQ(percents_, (std::vector<int32_t>{0, 89, 20, 25, 30, 60, 70, 80, 100}));
}

TEST_F(UpdateBoot, CancelQuitsWithoutGoingOn) {
    BootWithUpdate();
    ASSERT_TRUE(Wait([this] { return Box() != nullptr; }));
    engine::ui::UiStage::inst().Tap(Box()->CancelButton(), 0);
    PumpFrames(30);
    EXPECT_TRUE(log_.Contains("[GameMgr]Quit"));
    EXPECT_EQ(Box(), nullptr);
    EXPECT_FALSE(log_.Contains("[MainScene]Init Assets"));
    EXPECT_EQ(ReadAll(bundles_ / "ui/main.bytes"), "old main");
}

}  // namespace
}  // namespace pelorim::test
