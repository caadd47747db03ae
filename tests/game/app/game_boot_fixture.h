// The whole game booted as the desktop host boots it (entry scene, launcher, the game's entry,
// the application object's start-up, stage 0), against the local game server's scripts on the
// in-memory network. The test's own entry runs the game's entry steps and can put a probe in the
// set-up hook, which runs after the registries and before the managers' start-up.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/app/app_facade.h"
#include "framework/app/main_launcher.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/app/project_application.h"
#include "game/platform/sdk_bootstrap.h"
#include "game/shell/app_config.h"
#include "server/login_script.h"
#include "tests/support/local_server.h"
#include "tests/support/memory_server_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {

// The desktop channel, recording besides the analytics events the plain events, the splash and
// the vibrations; its language and reachability answers can be changed.
class BootChannel final : public RecordingChannel {
  public:
    std::optional<std::string> langAnswer;
    std::optional<bool> networkAnswer;
    // Runs when the SDK bootstrap initialises the channel.
    std::function<void()> onInit;

    void InitNative() override {
        if (onInit) onInit();
    }

    void onEvent(const std::string& key) override { calls.push_back("event(" + key + ")"); }
    void hideSplashPage() override { calls.push_back("hideSplashPage"); }
    // Timed events sent with the log flag, and the app events with their value and parameters.
    void onEventValue(const std::string& key, int32_t value, bool logFlag) override {
        RecordingChannel::onEventValue(key, value, logFlag);
        if (logFlag) logged.push_back(key);
    }
    using RecordingChannel::onFBEvent;
    void onFBEvent(const std::string& key, double valueToSum,
                   const std::string& parametersJson) override {
        calls.push_back("fb(" + key + "," + std::to_string(static_cast<int64_t>(valueToSum)) + "," +
                        parametersJson + ")");
    }
    std::vector<std::string> logged;
    std::string lang() override { return langAnswer ? *langAnswer : BaseChannel::lang(); }
    bool isNetworkAvailable() override {
        return networkAnswer ? *networkAnswer : BaseChannel::isNetworkAvailable();
    }
    void vibrate(int64_t milliseconds, int32_t amplitude) override {
        calls.push_back("vibrate(" + std::to_string(milliseconds) + "," +
                        std::to_string(amplitude) + ")");
    }
    bool CalledWithPrefix(const std::string& prefix) const {
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

class GameBootTest : public MemoryServerTest {
  protected:
    void SetUp() override {
        DetachedState::Clear();
        MemoryServerTest::SetUp();
        book_ = std::make_shared<server::AccountBook>();
        server::LoginScript::InstallPlain(*server_, book_);
    }
    void TearDown() override {
        MemoryServerTest::TearDown();
        DetachedState::Clear();
    }

    // The game's app configuration pointed at the test server (the development keys stay: the
    // shipped tables are sealed with them).
    void ConfigureForServer() {
        AppConfig().ServerUrls = {server_->WssUrl("localhost", "")};
        // The last channel of the list is the one the bootstrap picks.
        AppConfig().SdkObjects = SDKBootstrap::DesktopSdkObjects();
        AppConfig().SdkObjects.push_back(channel_);
    }

    // Loads the entry scene; the entry runs the game's entry with `beforeStartUp` in the set-up
    // hook. Records the loading percents and the launch messages as they come.
    void Boot(std::function<void()> beforeStartUp = nullptr) {
        ConfigureForServer();
        MainLauncher::RegisterPreLaunch(AppMain::PreLaunch);
        MainLauncher::RegisterAppMain([this, beforeStartUp] {
            AppConfigSetup::Run();
            BuildVersionStamp::Run();
            FrameworkAppConfig().SetupHook = [this, beforeStartUp] {
                Record();
                if (beforeStartUp) beforeStartUp();
            };
            AppFacade::SetApplication(ProjectApplication::Instance());
        });
        MainLauncher::Install();
        eng().LoadScene(MainLauncher::EntryScene);
    }

    // Steps frames until stage 0 has made the board world (the last launch message).
    bool BootToLobby(std::function<void()> beforeStartUp = nullptr) {
        Boot(std::move(beforeStartUp));
        const bool reached =
            Pump([this] { return Saw(CtrlMsg::LaunchCreateWorld); }, std::chrono::seconds(20));
        if (!reached)
            for (const std::string& line : log_.texts()) ADD_FAILURE() << line;
        return reached;
    }

    bool Saw(uint32_t ctrlId) const {
        for (uint32_t id : ctrl_)
            if (id == ctrlId) return true;
        return false;
    }

    std::shared_ptr<server::AccountBook> book_;
    std::shared_ptr<BootChannel> channel_ = std::make_shared<BootChannel>();
    std::vector<int32_t> percents_;
    std::vector<uint32_t> ctrl_;
    std::vector<uint32_t> game_;
    int shown_ = 0, hidden_ = 0;

  private:
    void Record() {
        AppMsgDispatcher* app = AppMsgDispatcher::Instance();
        app->AddListener(AppMsg::SetLoadingProgress,
                         Listener<std::any>(this, [this](const std::any& a) {
                             if (auto* p = std::any_cast<int32_t>(&a)) percents_.push_back(*p);
                         }));
        app->AddListener(AppMsg::ShowLoadingUI,
                         Listener<std::any>(this, [this](const std::any&) { ++shown_; }));
        app->AddListener(AppMsg::HideLoadingUI,
                         Listener<std::any>(this, [this](const std::any&) { ++hidden_; }));
        for (uint32_t id :
             {CtrlMsg::LoginSucceeded, CtrlMsg::PreferencesReady, CtrlMsg::LaunchPreloadDone,
              CtrlMsg::LaunchShowScene, CtrlMsg::LaunchEnterLobby, CtrlMsg::LaunchCreateWorld})
            CtrlMsgDispatcher::Instance()->AddListener(
                id, Listener<std::any>(this, [this, id](const std::any&) { ctrl_.push_back(id); }));
        for (uint32_t id : {GameMsg::WorldCreated, GameMsg::EnterGame, GameMsg::EnterLobby})
            GameMsgDispatcher::Instance()->AddListener(
                id, Listener<std::any>(this, [this, id](const std::any&) { game_.push_back(id); }));
    }
};

}  // namespace pelorim::test
