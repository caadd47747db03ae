/*
 * Boots the whole game through the fixture in each GameBoot case and checks what the start-up
 * leaves behind: loading percents, launch messages, registries, channel calls and log lines. Boot
 * installs the entry and loads its scene; the frames pumped afterwards carry the launch chain on,
 * while the fixture's listeners fill percents_, ctrl_, game_, shown_ and hidden_. Server scripts,
 * stored preferences and switches that a case wants different go in before the boot, and listeners
 * or probes go in through its hook. The last case boots nothing and looks at the shipped list of
 * SDK objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/application.h"
#include "engine/delay_scheduler.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "framework/app/global_mgr.h"
#include "framework/core/app_const.h"
#include "framework/core/app_paths.h"
#include "framework/core/frame_objects.h"
#include "framework/core/prefs_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/info_model.h"
#include "framework/net/protocol_setup.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/scene_mgr.h"
#include "game/app/gp_mgr_entry.h"
#include "game/app/loading_ui.h"
#include "game/app/manager_setup.h"
#include "game/app/module_setup.h"
#include "game/app/project_application.h"
#include "game/app/scene_setup.h"
#include "game/board_ui/board_ui_common.h"
#include "game/board_world/gp_world.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/iap_exchange_ctrl.h"
#include "game/cashout/large_card_rules.h"
#include "game/data/config_mgr.h"
#include "game/data/config_tables.gen.h"
#include "game/data/preferences_mgr.h"
#include "game/devtools/console_mgr.h"
#include "game/devtools/demo_coins_ui.h"
#include "game/devtools/gm_mgr.h"
#include "game/devtools/test_mgrs.h"
#include "game/lobby/main_feature_queries.h"
#include "game/platform/interstitial_ctrl.h"
#include "game/platform/talvero_channel.h"
#include "game/platform/user_session_reports.h"
#include "tests/game/app/game_boot_fixture.h"

namespace pelorim {
namespace {

class GameBoot : public test::GameBootTest {};

TEST_F(GameBoot, RunsStageZeroToTheLobbyBehindTheLoadingScreen) {
    // On failure BootToLobby has already added the log lines to the test's output, so the assert
    // carries no message of its own.
    ASSERT_TRUE(BootToLobby());
    // Compared whole, so a repeated, missing or misplaced percent fails. The steps up to 30 come
    // before the login is answered, the rest after it.
    EXPECT_EQ(percents_, (std::vector<int32_t>{0, 20, 25, 30, 60, 70, 80, 100}));
    EXPECT_EQ(ctrl_,
              (std::vector<uint32_t>{CtrlMsg::LoginSucceeded, CtrlMsg::PreferencesReady,
                                     CtrlMsg::LaunchPreloadDone, CtrlMsg::LaunchShowScene,
                                     CtrlMsg::LaunchEnterLobby, CtrlMsg::LaunchCreateWorld}));
    // No running game is stored, so the board manager opens the lobby.
    EXPECT_EQ(game_, (std::vector<uint32_t>{GameMsg::WorldCreated, GameMsg::EnterLobby}));
    // One show and one hide over the whole launch: the screen is not closed and opened again
    // between the steps.
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(hidden_, 1);
    // The controller outlives its screen. The module manager still hands it out, while its view is
    // null once the screen is hidden.
    auto* loading = dynamic_cast<LoadingUICtrl*>(ModuleMgr::Instance()->GetUICtrl("LoadingUICtrl"));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->View(), nullptr);
    EXPECT_TRUE(OnlineState().IsStartUpDone);
    // Opening the lobby at launch does not switch stages: stage 0 is still the current one, not
    // the lobby stage with id 1.
    EXPECT_EQ(SceneMgr::Instance()->CurrentSceneId(), 0);
    // Logged in, with the save record and every table loaded.
    EXPECT_TRUE(PreferencesMgr::Instance()->HasRecord());
    // 27 client tables and 1 local table add up to the 28 configurations that the registry test
    // below counts.
    EXPECT_EQ(ConfigMgr::Instance()->ClientParsedCount(), 27);
    EXPECT_EQ(ConfigMgr::Instance()->LocalParsedCount(), 1);
    // Each line is looked for on its own, so this loop says nothing about their order.
    for (const char* line :
         {"[MainLauncher]SceneMain", "[MainLauncher]Main", "[MainLauncher]SceneLoadAfter",
          "[Application]Init pel", "[Application]Enable pel", "[Application]StartUpGameMain",
          "[MainScene]Start Up App Process", "[MainScene]Init Assets", "[MainScene]ShowScene"})
        EXPECT_TRUE(log_.Contains(line)) << line;
    engine::GameObject* frame = FrameObjects().FrameRoot.get();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FrameObjects().Launcher->parent(), frame);
    EXPECT_EQ(FrameObjects().Application->parent(), frame);
    EXPECT_EQ(FrameObjects().Application->name(), "[Application]");
}

TEST_F(GameBoot, TheSdksComeRightAfterTheApplicationsEnableBeforeTheTweensAndEngineSettings) {
    // Engine state copied at the moment the channel is initialised, to be compared once the boot
    // is over.
    struct Seen {
        bool engineGroup = false;
        bool delayedCalls = false;
        int sleepTimeout = 0;
        int targetFrameRate = 0;
    };
    // Stays empty if the channel is never initialised, so the assert on it tells "did not run"
    // apart from "ran at the wrong time".
    std::optional<Seen> seen;
    // Both values are read before the boot because the start-up changes engine settings; finding
    // them unchanged in the copy shows that the channel came first.
    const int sleepTimeout = eng().app().sleepTimeout;
    const int targetFrameRate = eng().app().targetFrameRate;
    // The lambda writes to locals of this test, and a second initialisation would overwrite the
    // copy with a later state.
    channel_->onInit = [&] {
        seen = Seen{FrameObjects().EngineSingleton.get() != nullptr, engine::DelayScheduler::IsOn(),
                    eng().app().sleepTimeout, eng().app().targetFrameRate};
    };
    ASSERT_TRUE(BootToLobby());
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->engineGroup) << "after the application's own enable step";
    EXPECT_FALSE(seen->delayedCalls) << "before the delayed-call scheduler";
    EXPECT_EQ(seen->sleepTimeout, sleepTimeout) << "before the engine settings";
    EXPECT_EQ(seen->targetFrameRate, targetFrameRate);
    // Without this check the sleep timeout comparison above would also pass if the start-up left
    // that setting alone.
    EXPECT_NE(eng().app().sleepTimeout, sleepTimeout) << "which the start-up applies later";
}

TEST_F(GameBoot, A32ManagerListAllInitialisedBeforeAnyStartsUp) {
    size_t listed = 0;
    // Joins the end of the manager list. If each manager were initialised and started in one go,
    // the probe's own Init would find earlier managers already started and note a fault.
    struct Probe final : IMgr {
        std::vector<std::string> faults;
        void Init() override {
            // Managers without MgrFlags, the probe among them, give a null cast and are passed
            // over.
            for (IMgr* m : GlobalMgr::Instance()->Managers())
                if (auto* f = dynamic_cast<MgrFlags*>(m); f && f->IsStartUp())
                    faults.push_back("a manager started up before every Init ran");
        }
        // The opposite check: by the time the probe starts up, each flagged manager must have been
        // through Init.
        void StartUp() override {
            for (IMgr* m : GlobalMgr::Instance()->Managers())
                if (auto* f = dynamic_cast<MgrFlags*>(m); f && !f->IsInit())
                    faults.push_back("a manager starts up uninitialised");
        }
        void DisposeBefore() override {}
        void Dispose() override {}
    };
    // The manager list stores plain pointers, so this shared pointer is what keeps the probe alive
    // while it is listed.
    auto probe = std::make_shared<Probe>();
    // The hook runs with the list already filled, so its size and order can be checked there. The
    // probe is added after those checks; added earlier, it would make the list 33 long against 32
    // entries.
    ASSERT_TRUE(BootToLobby([&] {
        const auto& managers = GlobalMgr::Instance()->Managers();
        listed = managers.size();
        ASSERT_EQ(managers.size(), ManagerList::Entries().size());
        EXPECT_EQ(managers.front(), ModuleMgr::Existing());
        EXPECT_EQ(managers.back(), GpMgrEntry::Existing());
        for (size_t i = 0; i < managers.size(); ++i) {
            const bool isComponent = dynamic_cast<engine::Component*>(managers[i]) != nullptr;
            // The entry's engineObject flag must agree with what the created manager really is, an
            // engine component or a plain object.
            EXPECT_EQ(isComponent, ManagerList::Entries()[i].engineObject)
                << ManagerList::Entries()[i].name;
            // The flag changes once along the list: false for indices 0 to 27, true for 28 to 31.
            // The names at 27 and 28 are pinned below, so an insertion before the boundary shows
            // up.
            EXPECT_EQ(ManagerList::Entries()[i].appSetup, i >= 28)
                << ManagerList::Entries()[i].name;
        }
        GlobalMgr::Instance()->AddMgr(probe.get());
    }));
    // Taken before the probe joined, so it counts the real managers. It would still be 0 if the
    // hook had not run.
    EXPECT_EQ(listed, 32u);
    EXPECT_TRUE(probe->faults.empty()) << probe->faults.front();
    EXPECT_STREQ(ManagerList::Entries()[27].name, "DelayCallMgr");
    EXPECT_STREQ(ManagerList::Entries()[28].name, "CameraMgr");
    // The developer tools: the empty test managers are on no list and have no object, and the
    // GM commands are collected.
    for (const auto& entry : ManagerList::Entries()) {
        EXPECT_EQ(std::string_view(entry.name).find("TestMgr"), std::string_view::npos);
    }
    EXPECT_EQ(TestMgr::Existing(), nullptr);
    EXPECT_EQ(TestMgr_Last::Existing(), nullptr);
    // A different type from the TestMgr checked above, with the same name in another namespace, so
    // it needs its own check.
    EXPECT_EQ(framework::TestMgr::Existing(), nullptr);
    EXPECT_EQ(GMMgr::Existing()->CommandAttrs().size(), 1u);
    EXPECT_TRUE(ConsoleMgr::Existing()->IsInit());
    EXPECT_EQ(GpMgrEntry::Existing()->gameObject()->name(), "GpMgr");
    // Asserted rather than expected, because the next line goes through the board to reach its
    // world.
    ASSERT_NE(GpMgrEntry::Existing()->Board(), nullptr);
    EXPECT_NE(GpMgrEntry::Existing()->Board()->world, nullptr);
    // Off the list before quit, so that the managers' disposal does not reach the probe.
    const_cast<std::vector<IMgr*>&>(GlobalMgr::Instance()->Managers()).pop_back();
}

TEST_F(GameBoot, RegistriesHoldTheirCountsAndASecondRegistrationKeepsTheFirst) {
    ASSERT_TRUE(BootToLobby());
    SceneMgr* scenes = SceneMgr::Instance();
    ConfigMgr* config = ConfigMgr::Instance();
    WSNetMgr* net = WSNetMgr::Instance();
    // These counts are the baseline; the same numbers are expected again after the second
    // registration.
    EXPECT_EQ(scenes->SceneCount(), 3);
    EXPECT_EQ(config->ConfigCount(), 28u);
    EXPECT_EQ(net->SendTypeCount(), 54u);
    EXPECT_EQ(net->ReceiveTypeCount(), 51u);
    ASSERT_NE(dynamic_cast<LobbyScene*>(scenes->GetScene(1).get()), nullptr);
    ASSERT_NE(dynamic_cast<GameScene*>(scenes->GetScene(2).get()), nullptr);
    // Kept so that the later comparison is by identity: a new MainScene put in its place would
    // have the right type but fail.
    const auto stage0 = scenes->GetScene(0);
    ASSERT_NE(dynamic_cast<MainScene*>(stage0.get()), nullptr);

    // The start-up has already run all three registrations. Running them again must neither add
    // entries nor replace the stage objects.
    SceneSetup::RegisterStages();
    ConfigTableSetup::RegisterTables();
    ProtocolSetup::Setup();
    EXPECT_EQ(scenes->SceneCount(), 3);
    EXPECT_EQ(scenes->GetScene(0), stage0);
    EXPECT_EQ(config->ConfigCount(), 28u);
    EXPECT_EQ(net->SendTypeCount(), 54u);
    EXPECT_EQ(net->ReceiveTypeCount(), 51u);

    // Every listed module is registered: the module manager answers all 221 names.
    size_t total = 0;
    // The sum runs over the four kinds, so a module moved from one kind to another leaves it at
    // 221. The loops below therefore ask for each name through the getter of its own kind.
    for (auto kind : {ModuleKind::Model, ModuleKind::View, ModuleKind::Ctrl, ModuleKind::UICtrl})
        total += ModuleSetup::Entries(kind).size();
    EXPECT_EQ(total, 221u);
    ModuleMgr* modules = ModuleMgr::Instance();
    for (const auto& e : ModuleSetup::Entries(ModuleKind::Model))
        EXPECT_NE(modules->GetModel(e.name), nullptr) << e.name;
    for (const auto& e : ModuleSetup::Entries(ModuleKind::View))
        EXPECT_NE(modules->GetUI(e.name), nullptr) << e.name;
    for (const auto& e : ModuleSetup::Entries(ModuleKind::Ctrl))
        EXPECT_NE(modules->GetCtrl(e.name), nullptr) << e.name;
    for (const auto& e : ModuleSetup::Entries(ModuleKind::UICtrl))
        EXPECT_NE(modules->GetUICtrl(e.name), nullptr) << e.name;
    // GetUI answers with the view's type, not with an instance. The type_info objects are compared
    // by value below, since one type need not have a single type_info address.
    const std::type_info* prop = modules->GetUI("PropUI");
    const std::type_info* demo = modules->GetUI("DemoCoinsUI");
    ASSERT_NE(prop, nullptr);
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(*prop, typeid(PropUI));
    EXPECT_EQ(*demo, typeid(DemoCoinsUI));
    EXPECT_FALSE(log_.ContainsSubstring("[ModuleSetup]Not yet present: "));
}

TEST_F(GameBoot, WithTheEarlyConfigSwitchTheClientPassRunsOnceAtInit) {
    // Switched on before the boot, because the pass it moves belongs to the managers' Init.
    AppConst().IsParseConfigOnInit = true;
    ASSERT_TRUE(BootToLobby());
    // The same percents as in a plain boot: parsing early neither drops a loading step nor adds
    // one.
    EXPECT_EQ(percents_, (std::vector<int32_t>{0, 20, 25, 30, 60, 70, 80, 100}));
    EXPECT_EQ(ConfigMgr::Instance()->ClientList().size(), 27u);
    EXPECT_EQ(ConfigMgr::Instance()->ClientParsedCount(), 27);
    // A second pass could leave both counts at 27, so the end line of the pass is counted as well.
    EXPECT_EQ(log_.Count("[ConfigMgr]Client Config Parse End"), 1u) << "the modules read once";
}

TEST_F(GameBoot, ALateSecondLoginDoesNotRestartTheChain) {
    ASSERT_TRUE(BootToLobby());
    // A copy, because the listener goes on appending to percents_; a reference would be compared
    // with itself and pass whatever happened.
    const auto percents = percents_;
    // These two messages head the launch chain, so they are the ones that could set it going
    // again.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LoginSucceeded);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::PreferencesReady);
    // Later steps of the chain run in later frames, so a restart would need some frames before it
    // showed in the percents.
    PumpFrames(120);
    EXPECT_EQ(percents_, percents);
    EXPECT_EQ(log_.Count("[MainScene]ShowScene"), 1u);
}

TEST_F(GameBoot, AnOfflineLoginLeadsOnLikeAnOnlineOne) {
    // An empty action list means that the login reaches the server and gets no answer. The script
    // must be in place before the boot, which sends the login.
    server_->On("C2S_reg_login",
                [](const server::ReceivedMessage&) { return std::vector<server::ServerAction>{}; });
    // Boot and not BootToLobby, which would wait for a LaunchCreateWorld that cannot come while
    // the login is unanswered.
    Boot();
    PumpFrames(120);
    ASSERT_EQ(percents_, (std::vector<int32_t>{0, 20, 25, 30}));
    // Without a login the chain waits at 30 percent.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::WeakNetworkLoginDone);
    ASSERT_TRUE(Pump([this] { return Saw(CtrlMsg::LaunchCreateWorld); }));
    // The first four percents are not sent again: the offline login picks the chain up at 30 and
    // goes on with 60, 70, 80 and 100.
    EXPECT_EQ(percents_, (std::vector<int32_t>{0, 20, 25, 30, 60, 70, 80, 100}));
}

TEST_F(GameBoot, WithTheWeakNetworkSwitchAStalledLoginAsksForTheReconnectWindowAfterSixSeconds) {
    server_->On("C2S_reg_login",
                [](const server::ReceivedMessage&) { return std::vector<server::ServerAction>{}; });
    AppConfig().UseWeakNetwork = true;
    int reconnects = 0;
    // The listener is added in the hook, so it is there before the launch chain can ask for the
    // window.
    Boot([&] {
        UICtrlMsgDispatcher::Instance()->AddListener(
            UICtrlMsg::OpenReconnectUIForLaunch,
            Listener<std::any>(this, [&](const std::any&) { ++reconnects; }));
    });
    // Four percents, 0, 20, 25 and 30, mean that the chain has reached its wait for the login, so
    // the time below is counted from there.
    ASSERT_TRUE(Pump([this] { return percents_.size() == 4; }));
    // Counting 60 frames to the second, 300 frames are 5 seconds, short of the limit. The 90
    // frames after them make 6.5 seconds, past it.
    PumpFrames(5 * 60);
    EXPECT_EQ(reconnects, 0);
    PumpFrames(90);
    // No offline cache yet, so no offline login: the reconnect window is asked for once.
    EXPECT_EQ(reconnects, 1);
    EXPECT_FALSE(log_.Contains("[MainScene]Can Offline Login"));
    // Eight more seconds are longer than another six-second wait, so a timer that repeats would be
    // caught here.
    PumpFrames(8 * 60);
    EXPECT_EQ(reconnects, 1);
}

TEST_F(GameBoot, TheEntryActsOnlyInTheEntrySceneAndLaunchesOnce) {
    ASSERT_TRUE(BootToLobby());
    // The boot logs one SceneMain line, the call with "Other" none and the call with the entry
    // scene a second one, which makes 2. Main stays at 1, so entering again does not launch again.
    MainLauncher::SceneMain("Other");
    MainLauncher::SceneMain(MainLauncher::EntryScene);
    EXPECT_EQ(log_.Count("[MainLauncher]SceneMain"), 2u);
    EXPECT_EQ(log_.Count("[MainLauncher]Main"), 1u);
    EXPECT_EQ(log_.Count("[Application]Init pel"), 1u);
}

TEST_F(GameBoot, AFirstRunReportsTheLaunchEventsWithTheirNewUserTwinsAndHidesTheSplash) {
    ASSERT_TRUE(BootToLobby());
    // Leaves room for reports that go out after the last launch message, where BootToLobby stops.
    PumpFrames(60);
    // The bootstrap picks the last SDK object, which is the fixture's recording channel. With
    // another channel current, the records read below would be empty.
    EXPECT_EQ(&Channel::Current(), channel_.get());
    for (const char* line : {"event(init_loading_page)", "event(init_main_page)",
                             "event(new_user_init_main_page)", "hideSplashPage"})
        EXPECT_TRUE(channel_->Called(line)) << line;
    // These events carry a value after the key, so only the start is matched. The comma ends the
    // key and keeps a longer key from matching.
    for (const char* prefix : {"event(login_succeed,", "event(new_user_login_succeed,",
                               "event(loading_time,", "event(new_user_loading_time,"})
        EXPECT_TRUE(channel_->CalledWithPrefix(prefix)) << prefix;
    // The loading times go out with the log flag.
    for (const char* key : {"loading_time", "new_user_loading_time"})
        EXPECT_EQ(std::count(channel_->logged.begin(), channel_->logged.end(), key), 1) << key;
}

// Both ways of sending a credit spend report it as the spent-credits app event, through the
// reporter the start-up installs; a gain reports nothing.
TEST_F(GameBoot, ACreditSpendIsReportedAsTheSpentCreditsAppEvent) {
    ASSERT_TRUE(BootToLobby());
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    ASSERT_TRUE(prefs->SendCreditChange(-5, MoneyConfRow{"Paid", 3}, "diamondsCost", 1));
    ASSERT_TRUE(prefs->SendCreditChange(8, MoneyConfRow{"Paid", 3}, "diamondsCost", 1));
    ASSERT_TRUE(prefs->SendCreditChange(-7, "shop", 1));
    ASSERT_TRUE(prefs->SendCreditChange(4, "shop", 1));
    std::vector<std::string> events;
    // The boot makes channel calls of its own, so the list is narrowed to the spent-credits event.
    // Searching backwards from position 0 can match only at the start of the string.
    for (const std::string& call : channel_->calls)
        if (call.rfind("fb(fb_mobile_spent_credits,", 0) == 0) events.push_back(call);
    // Only the form that names the configuration position reports; a gain reports nothing.
    EXPECT_EQ(
        events,
        (std::vector<std::string>{
            R"(fb(fb_mobile_spent_credits,-5,{"fb_content_type":"Credit","fb_content_id":"Paid_3_diamondsCost"}))"}));
    EXPECT_FALSE(log_.ContainsSubstring("[PreferencesMgr]Spent credits"));
}

TEST_F(GameBoot, BothDisplayModesAreOnByDefaultAndTheirSettersStoreThem) {
    ASSERT_TRUE(BootToLobby());
    auto* app = ProjectApplication::Instance();
    // The answer stays true for the whole first run although the stored mark is already 1; the
    // mark takes effect at the next start.
    EXPECT_TRUE(app->IsNewInstall());
    EXPECT_EQ(PrefsUtil::ReadInt(ProjectApplication::NewInstallKey, 0), 1);
    EXPECT_TRUE(app->IsHDMode());
    EXPECT_TRUE(app->IsHFRMode());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // The full size, read before the modes change, as the base for the scaled size expected below.
    const engine::Vector2 native = ScreenConst().ScreenSize;
    EXPECT_EQ(engine::Screen::width(), static_cast<int>(native.x));

    app->SetIsHDMode(false);
    app->SetIsHFRMode(false);
    // No frame has been pumped since the setters ran, so the frame rate follows the setter at
    // once.
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    // The fallback is true, so a key that was not written would read as true and fail. A false
    // proves that the setter stored it.
    EXPECT_FALSE(PrefsUtil::ReadBool(ProjectApplication::HDModeKey, true));
    EXPECT_FALSE(PrefsUtil::ReadBool(ProjectApplication::HFRModeKey, true));
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    PumpFrames(1);
    // Cameras are off for the frame in which the resolution changes.
    EXPECT_FALSE(camera->enabled());
    // The cast drops the fraction: a native width of 1005 would give 904, not 905.
    EXPECT_EQ(engine::Screen::width(), static_cast<int>(native.x * 0.9f));
    EXPECT_EQ(engine::Screen::height(), static_cast<int>(native.y * 0.9f));
    PumpFrames(2);
    EXPECT_TRUE(camera->enabled());
}

TEST_F(GameBoot, AStoredInstallMarkMeansALaterRun) {
    // Written before the boot, because the start-up reads the mark to decide whether this is a
    // first run.
    PrefsUtil::WriteInt(ProjectApplication::NewInstallKey, 1);
    ASSERT_TRUE(BootToLobby());
    EXPECT_FALSE(ProjectApplication::Instance()->IsNewInstall());
    EXPECT_TRUE(channel_->CalledWithPrefix("event(loading_time,"));
    // The prefix covers all the new-user twins at once, while the plain loading_time event above
    // still goes out.
    EXPECT_FALSE(channel_->CalledWithPrefix("event(new_user_"));
}

TEST_F(GameBoot, TheLobbyAndGameStagesPreloadAndShowThemselves) {
    ASSERT_TRUE(BootToLobby());
    // The third round enters the lobby stage again, which is what shows whether leaving it
    // released its preload.
    for (int32_t id : {LobbyScene::Id, GameScene::Id, LobbyScene::Id}) {
        percents_.clear();
        const std::string line =
            id == LobbyScene::Id ? "[LobbyScene]ShowScene" : "[GameScene]ShowScene";
        // The third round finds the lobby line in the log from the first, so the wait is for a
        // higher count and not for the line's presence.
        const size_t before = log_.Count(line);
        const int hiddenBefore = hidden_;
        SceneMgr::Instance()->SwitchScene(id);
        ASSERT_TRUE(Pump([&] { return log_.Count(line) > before; }));
        EXPECT_EQ(SceneMgr::Instance()->CurrentSceneId(), id);
        // Switching stages reports only the opening 0, not the launch's row of percents; the clear
        // at the top of the round keeps earlier ones out.
        EXPECT_EQ(percents_, (std::vector<int32_t>{0}));
        PumpFrames(2);
        EXPECT_GT(hidden_, hiddenBefore);
    }
    // Leaving a stage released its preload, so entering it again preloaded anew.
    EXPECT_FALSE(log_.ContainsSubstring("[LoadPipelineMgr]Error:Repeat PreLoad"));
}

TEST_F(GameBoot, TheFeaturesBesideAndAboveTheDialogsAndTheLobbyAreWiredIn) {
    struct Statuses : ReportSink {
        std::vector<std::pair<std::string, std::string>> got;
        void logUserStatus(const std::string& name, const std::string& value) override {
            got.emplace_back(name, value);
        }
    };
    auto sink = std::make_shared<Statuses>();
    // Installed through a static setter, so the sink is not tied to this test's lifetime; the null
    // at the end takes it out again.
    ReportSink::Set(sink);
    ASSERT_TRUE(BootToLobby());
    // A dialog's interstitial request reaches the interstitial policy.
    log_.Clear();
    DialogServices::ShowInterstitial();
    EXPECT_TRUE(log_.ContainsSubstring("[InterstitialCtrl] ShowInterstitial()"));
    // The lobby asks the purchases' own offer gate.
    EXPECT_TRUE(LobbyFeatureQueries::Current().isPurchaseOfferAllowed != nullptr);
    // The fast cards are registered and answer the lobby's badge question (off).
    ASSERT_NE(IAPExchangeCtrl::Instance(), nullptr);
    ASSERT_TRUE(LobbyFeatureQueries::Current().hasIAPExchangeRedSpot != nullptr);
    EXPECT_FALSE(LobbyFeatureQueries::Current().hasIAPExchangeRedSpot());
    // The large cards and the three-day track answer theirs with their own rules.
    ASSERT_TRUE(LobbyFeatureQueries::Current().isDayTrackClosed != nullptr);
    // Compares the wired query with the rule itself, so the test holds whichever answer the rule
    // gives.
    EXPECT_EQ(LobbyFeatureQueries::Current().isDayTrackClosed(),
              LargeCardRules::IsDayTrackClosed());
    ASSERT_TRUE(LobbyFeatureQueries::Current().hasLargeRedSpot != nullptr);
    EXPECT_EQ(LobbyFeatureQueries::Current().hasLargeRedSpot(), ExchangeLargeRedSpot::HasRedSpot());
    // The attribution channel reaches the user session reporter.
    sink->got.clear();
    // The key is stored directly, standing in for an attribution result; ReportSdkChannel then
    // reports the stored value under sdkChannel.
    PrefsUtil::WriteString(ChannelMgr::SdkChannelKey, "facebook");
    ChannelMgr::Instance()->ReportSdkChannel();
    const std::vector<std::pair<std::string, std::string>> expected{{"sdkChannel", "facebook"}};
    EXPECT_EQ(sink->got, expected);
    ReportSink::Set(nullptr);
}

// The server lists a subscription under its product id: the close-panel advert and the VIP
// offer are skipped for a subscriber, and the cards' VIP mission is met.
TEST_F(GameBoot, ASubscriberGetsNoAdvertNorOfferAndMeetsTheCardsVipMission) {
    ASSERT_TRUE(BootToLobby());
    const auto vipMission = static_cast<int32_t>(CardMissionType::VIP);
    EXPECT_FALSE(AdOnCloseHelper::IsVip());
    EXPECT_EQ(CardHelper::GetMissionProgress(vipMission), 0);
    auto* info = dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
    ASSERT_NE(info, nullptr);
    // basic is created only if the login left it empty. IAP_items is always replaced by a new
    // empty list, so the subscription added below is its only item.
    if (!info->infoData.basic) info->infoData.basic.emplace();
    auto& items = info->infoData.basic->IAP_items.emplace();
    data::IAPItem weekly;
    weekly.id = Channel::IsRelease() ? "pelorim.vip_weekly" : "pelorim.debug.vip_weekly";
    // Expiry is set against the synced server time: an hour ahead counts as running, an hour
    // behind, as set at the end, as expired.
    weekly.expire_time = TimeMgr::Instance()->GetSyncedServerSeconds() + 3600;
    items.push_back(weekly);
    EXPECT_TRUE(AdOnCloseHelper::IsVip());
    EXPECT_EQ(CardHelper::GetMissionProgress(vipMission), 1);

    int offers = 0;
    Subscription offer = UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::OpenVIPUI, Listener<std::any>(this, [&](const std::any&) { ++offers; }));
    std::vector<bool> heard;
    // For a subscriber the callback still runs, once and with true, although the advert is
    // skipped, so a caller waiting for it can go on.
    AdOnCloseHelper::ShowClosePanelInterstitialAd([&](bool shown) { heard.push_back(shown); });
    PumpFrames(10);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(offers, 0);

    // push_back copied weekly, so the entry in the model's own list has to be changed; editing the
    // local would have no effect.
    items.front()->expire_time = TimeMgr::Instance()->GetSyncedServerSeconds() - 3600;
    EXPECT_FALSE(AdOnCloseHelper::IsVip()) << "an expired subscription";
}

TEST(ShippedSdkObjects, AreOnePublisherChannel) {
    const auto objects = AppMain::ShippedSdkObjects();
    // Asserted first, because front() on an empty vector is undefined.
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<TalveroChannel>(objects.front()), nullptr);
}

}  // namespace
}  // namespace pelorim
