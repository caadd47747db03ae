/*
 * Boots a test application through the real entry path and checks the log, the object tree and the
 * messages it leaves behind. A scene load triggers MainLauncher, which leads through
 * EngineLauncher and the application main to GlobalMgr's start-up. The later tests then drive
 * focus, pause, keys, quit and restart through the engine and watch two dispatchers, one
 * delivering at once and one at the next drain. Further fixtures cover the app info asset,
 * platform names, crash reporter set-up and the online state. Engine configuration is read from
 * config_, so a test that changes it restarts the engine before booting.
 */
#include "engine/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/tween.h"
#include "framework/app/app_facade.h"
#include "framework/app/engine_launcher.h"
#include "framework/app/global_mgr.h"
#include "framework/app/main_launcher.h"
#include "framework/core/app_info.h"
#include "framework/core/crash_reporter_setup.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_tables.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/plugin_platform.h"
#include "framework/core/session.h"
#include "framework/core/time_mgr.h"
#include "framework/ui/module_mgr.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/test_application.h"

using namespace pelorim;
using pelorim::test::BootTestApplication;
using pelorim::test::FrameworkTest;
using pelorim::test::TestApplication;

namespace {

class Boot : public FrameworkTest {
  protected:
    // Records what reaches a dispatcher listener, as "<label>(<bool argument or ->)".
    std::vector<std::string> heard;
    // Only the address matters: it is the owner under which the listeners are registered.
    int owner = 0;

    // Messages on this dispatcher are heard inside the call that sends them, so a test can check
    // heard without stepping a frame.
    void HearApp(uint32_t id, const std::string& label) {
        AppMsgDispatcher::Instance()->AddListener(
            id, AppMsgDispatcher::ListenerType(
                    &owner, [this, label](const std::any& a) { heard.push_back(label + Arg(a)); }));
    }
    // Same record, but for the queued dispatcher: its lines show up in heard only after a Frame.
    // Distinct labels tell the two routes apart in one list.
    void HearMainThread(uint32_t id, const std::string& label) {
        MainThreadDispatcher::Instance()->AddListener(
            id, MainThreadDispatcher::ListenerType(
                    &owner, [this, label](const std::any& a) { heard.push_back(label + Arg(a)); }));
    }
    static std::string Arg(const std::any& a) {
        if (!a.has_value()) return "(-)";
        // A message with an argument that is not a bool makes any_cast throw, so these helpers fit
        // only ids that carry a bool or nothing.
        return std::any_cast<bool>(a) ? "(true)" : "(false)";
    }
    // Index of the first line starting with `prefix`, or -1.
    int IndexOfPrefix(const std::string& prefix) {
        // The earliest match wins, so a line logged twice counts at its first place. Matching by
        // prefix leaves room for endings that vary, such as measured times.
        auto texts = log_.texts();
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(Boot, RunsEntryLauncherApplicationAndStartUpInOrder) {
    BootTestApplication();
    const char* order[] = {"[MainLauncher]Main",
                           "[EngineLauncher]Init LogViewer",
                           "[EngineLauncher]Awake Time:",
                           "[EngineEventSystem]Init",
                           "[EngineLauncher]Launcher EngineEventSystem",
                           "[AppInfo]AppInfo:\n{",
                           "[EngineLauncher]ParseAppInfo Time:",
                           "[AppMain]Main Time: ",
                           "[Application]Init pel",
                           "[Application]Enable pel",
                           "[GlobalMgr]StartUp Start",
                           "[ModuleMgr]InitModule",
                           "[ModuleMgr]StartUpAllModule",
                           "[GlobalMgr]StartUp End",
                           "[Application]StartUpGameMain",
                           "[TestApplication]InitialMain"};
    // Indexes must rise strictly. A missing line gives -1, which is never greater than last, so
    // absence fails as well as wrong order.
    int last = -1;
    for (const char* line : order) {
        int at = IndexOfPrefix(line);
        EXPECT_GT(at, last) << line;
        last = at;
    }
    // Both counts are non-negative, so a zero sum means that neither an error nor a warning was
    // logged during the boot.
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error) + log_.CountOfType(engine::LogType::Warning),
              0u);
}

TEST_F(Boot, BuildsTheFrameworkObjectTree) {
    BootTestApplication();
    Frame();
    // Indentation shows depth and the brackets after the name list the components.
    // [EngineSingleton] has none, so its line ends with the name.
    EXPECT_EQ(eng().DumpTree(),
              "[ZephrinFrame] [ZephrinFrame]\n"
              "  [Launcher] [EngineLauncher]\n"
              "    LogViewer [LogViewer]\n"
              "  [EngineEventSystem] [EngineEventSystem]\n"
              "    EngineEventSystem [EventSystem, StandaloneInputModule]\n"
              "  [Application] [TestApplication]\n"
              "  [EngineSingleton]\n");
    EXPECT_EQ(FrameObjects().FrameRoot->scene(), "DontDestroyOnLoad");
    EXPECT_EQ(EngineLauncher::Instance()->reporter()->numOfCircleToShow, 10);
    ASSERT_NE(EngineEventSystem::Instance(), nullptr);
    EXPECT_NE(EngineEventSystem::Instance()->eventSystem(), nullptr);
    EXPECT_NE(EngineEventSystem::Instance()->inputModule(), nullptr);
    EXPECT_EQ(AppFacade::Application(), TestApplication::Instance());
    EXPECT_TRUE(TestApplication::Instance()->IsAppFocus());
    // The restart test expects the same three managers once they have been rebuilt; a manager
    // added to the boot changes both numbers.
    EXPECT_EQ(GlobalMgr::Instance()->Managers().size(), 3u);
}

TEST_F(Boot, ActsOnlyInTheEntrySceneAndOnlyOnce) {
    // The two steps are done by hand here instead of through BootTestApplication, because the test
    // has to choose which scenes are loaded and how often.
    MainLauncher::RegisterAppMain(test::TestAppMain);
    MainLauncher::Install();
    eng().LoadScene("1_Other");
    EXPECT_FALSE(FrameObjects().FrameRoot);
    eng().LoadScene("0_Main");
    // The second load must do nothing: one Main line in the log and one enable of the application
    // prove it.
    eng().LoadScene("0_Main");
    EXPECT_EQ(log_.Count("[MainLauncher]Main"), 1u);
    EXPECT_EQ(TestApplication::Instance()->enableCount, 1);
}

TEST_F(Boot, WithoutARegisteredMainTheLaunchSaysSo) {
    MainLauncher::Install();
    // The launch gets as far as building the launcher object and then logs the missing main
    // instead of failing on it.
    eng().LoadScene("0_Main");
    EXPECT_TRUE(log_.Contains("[MainLauncher]No application main is registered"));
    EXPECT_TRUE(FrameObjects().Launcher);
}

TEST_F(Boot, WithLoggingOffTheViewerIsInactiveAndOnlyWarningsAndErrorsAppear) {
    // The switch is set before the boot because the viewer's active state and the start-up log
    // lines, checked below, are both settled during it.
    AssistSettings().EnableLog = false;
    BootTestApplication();
    engine::LogViewer* viewer = EngineLauncher::Instance()->reporter();
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->gameObject()->activeSelf());
    // -1 means that the line was not logged. These are plain informational lines, which the switch
    // silences, unlike the warning written below.
    EXPECT_EQ(IndexOfPrefix("[EngineLauncher]Awake Time:"), -1);
    EXPECT_EQ(IndexOfPrefix("[GlobalMgr]StartUp"), -1);
    LogUtil::LogWarning("[Test]still written");
    EXPECT_TRUE(log_.Contains("[Test]still written"));
}

TEST_F(Boot, WithoutTheViewerSwitchNoViewerIsMade) {
    AssistSettings().ShowLogViewer = false;
    BootTestApplication();
    EXPECT_EQ(EngineLauncher::Instance()->reporter(), nullptr);
    // The viewer is the launcher's only child in the normal tree, so without it the child list is
    // empty.
    EXPECT_EQ(FrameObjects().Launcher->children().size(), 0u);
}

TEST_F(Boot, FocusLossArrivesAtOnceAndRegainAfterTheNextDrain) {
    BootTestApplication();
    HearApp(AppMsg::ApplicationFocus, "AppFocus");
    HearMainThread(MainThreadMsg::ApplicationFocus, "MainFocus");
    Frame();
    // Putting server time 100 seconds behind the local clock makes the two distinguishable. The
    // focus stamp below can then match only if it was taken from server time.
    TimeMgr::Instance()->SetServerTime(TimeMgr::Instance()->GetLocalUnixSeconds() - 100);
    eng().SetFocus(false);
    // The loss is heard before SetFocus returns, on the app dispatcher and not on the main-thread
    // one.
    EXPECT_EQ(heard, (std::vector<std::string>{"AppFocus(false)"}));
    EXPECT_EQ(TestApplication::Instance()->LastFocusFlaseTime(),
              TimeMgr::Instance()->GetServerUnixSeconds());
    EXPECT_FALSE(TestApplication::Instance()->IsAppFocus());
    eng().SetFocus(true);
    EXPECT_EQ(heard.size(), 1u) << "the regain waits for the drain";
    Frame();
    // The regain comes only through the main-thread dispatcher, so there is no AppFocus(true). A
    // listener that wants both edges has to register with both dispatchers.
    EXPECT_EQ(heard, (std::vector<std::string>{"AppFocus(false)", "MainFocus(true)"}));
    EXPECT_TRUE(log_.Contains("[Application]OnApplicationFocus: False"));
    EXPECT_TRUE(log_.Contains("[Application]OnApplicationFocus: True"));
}

TEST_F(Boot, PauseArrivesAtOnceAndResumeAfterTheNextDrain) {
    BootTestApplication();
    HearApp(AppMsg::ApplicationPause, "AppPause");
    HearMainThread(MainThreadMsg::ApplicationPause, "MainPause");
    Frame();
    // Pausing follows the same split as focus, with the flag reversed: true is sent at once and
    // false waits for the queue.
    eng().SetPause(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"AppPause(true)"}));
    EXPECT_TRUE(TestApplication::Instance()->IsAppPause());
    eng().SetPause(false);
    EXPECT_EQ(heard.size(), 1u);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"AppPause(true)", "MainPause(false)"}));
    EXPECT_TRUE(log_.Contains("[Application]OnApplicationPause: True"));
}

TEST_F(Boot, HomeAndEscapeOnAndroidGiveBothMessagesHomeFirst) {
    // The platform is changed first and the engine restarted after it, so that the boot already
    // runs as Android.
    config_.platform = "Android";
    RestartEngine();
    BootTestApplication();
    HearApp(AppMsg::ClickAppHome, "Home");
    HearApp(AppMsg::ClickAppEscape, "Escape");
    Frame();
    // Escape is pressed first on purpose. Both keys fall in the same frame, and Home still has to
    // be reported first, so the order comes from the application's handling and not from the
    // presses.
    eng().PressKey(engine::KeyCode::Escape);
    eng().PressKey(engine::KeyCode::Home);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"Home(-)", "Escape(-)"}));
    EXPECT_LT(log_.IndexOf("[Application]OnClickAppHome"),
              log_.IndexOf("[Application]OnClickAppEscape"));
}

// No platform is set here, so the fixture's default configuration applies, and the same two
// presses must leave heard empty.
TEST_F(Boot, KeysGiveNothingOffAndroid) {
    BootTestApplication();
    HearApp(AppMsg::ClickAppHome, "Home");
    HearApp(AppMsg::ClickAppEscape, "Escape");
    Frame();
    eng().PressKey(engine::KeyCode::Escape);
    eng().PressKey(engine::KeyCode::Home);
    Frame();
    EXPECT_TRUE(heard.empty());
}

class QuitModel : public BaseModel {
  public:
    // Has to be set before the model is disposed, since OnDispose writes through it without a null
    // check.
    std::vector<std::string>* order = nullptr;

  protected:
    void OnInit() override {}
    void OnDispose() override { order->push_back("model.Dispose"); }
};

class QuitMgr : public BaseMgr<QuitMgr> {
  public:
    // Static because Instance() makes the manager, which leaves no place to hand it a pointer. The
    // vector must live until the engine has shut down, as both dispose methods write to it.
    static inline std::vector<std::string>* order = nullptr;
    void DisposeBefore() override {
        // The base call comes first so that BaseMgr's own bookkeeping still happens in the
        // override.
        BaseMgr::DisposeBefore();
        order->push_back("mgr.DisposeBefore");
    }
    void Dispose() override {
        BaseMgr::Dispose();
        order->push_back("mgr.Dispose");
    }
};

TEST_F(Boot, QuitAnnouncesThenDisposesModulesThenManagers) {
    std::vector<std::string> order;
    QuitMgr::order = &order;
    auto model = std::make_shared<QuitModel>();
    model->order = &order;
    ModuleMgr::Instance()->AddModel("QuitModel", model);
    // The hook is filled before the boot, so that the extra manager is on GlobalMgr's list when
    // shutdown disposes it.
    TestApplication::registerExtraManagers = [] {
        GlobalMgr::Instance()->AddMgr(QuitMgr::Instance());
    };
    BootTestApplication();
    AppMsgDispatcher::Instance()->AddListener(
        AppMsg::ApplicationQuit, AppMsgDispatcher::ListenerType(&order, [&order](const std::any&) {
            order.push_back("ApplicationQuit");
        }));
    Frame();
    eng().Shutdown();
    // Listeners hear of the quit while modules and managers are still undisposed, and a module can
    // still use the managers during its own disposal.
    EXPECT_EQ(order, (std::vector<std::string>{"ApplicationQuit", "model.Dispose",
                                               "mgr.DisposeBefore", "mgr.Dispose"}));
    EXPECT_TRUE(log_.Contains("[Application]OnApplicationQuit"));
    EXPECT_TRUE(ZCApplication::IsAppQuit());
    EXPECT_EQ(TestApplication::Instance(), nullptr);
    EXPECT_EQ(GlobalMgr::Instance()->Managers().size(), 0u);
}

TEST_F(Boot, RestartKeepsTheFrameworkObjectsAndRebuildsTheSingletons) {
    BootTestApplication();
    Frame();
    // Five objects cover the cases of the sweep. Stray at the top and [UI] under the frame root
    // must go, and so must the old singleton root. [Tween] stays although it is at the top, and
    // Child stays because it hangs under the application object.
    engine::Ref<engine::GameObject> stray = engine::GameObject::Create("Stray");
    engine::Ref<engine::GameObject> ui = engine::GameObject::Create("[UI]");
    ui->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
    engine::Ref<engine::GameObject> tween = engine::GameObject::Create("[Tween]");
    engine::Ref<engine::GameObject> underApp = engine::GameObject::Create("Child");
    underApp->transform()->SetParent(FrameObjects().Application->transform(), false);
    engine::Ref<engine::GameObject> oldSingletons = FrameObjects().EngineSingleton;
    // Kept only to compare addresses after the restart. The manager behind it is disposed by then,
    // so it must not be dereferenced.
    TimeMgr* oldTime = TimeMgr::Instance();
    int enables = TestApplication::Instance()->enableCount;
    bool tweenCompleted = false;
    // Ten seconds is far beyond the few frames stepped here, so the callback could run only if
    // killing the tween also completed it.
    engine::Tweens::DelayedCall(10.0f, [&] { tweenCompleted = true; });

    AppFacade::Restart();
    EXPECT_EQ(engine::Tweens::PlayingCount(), 0) << "running tweens are killed at once";
    EXPECT_FALSE(tweenCompleted) << "and not completed";
    EXPECT_TRUE(TestApplication::Instance()->IsRestart());
    EXPECT_EQ(TestApplication::Instance()->RestartCount(), 1);
    Frame();  // step 1 destroyed at the end of this frame; step 2 ran at its end
    // A Ref tests false once its object has been destroyed, which is how the test sees what the
    // sweep removed.
    EXPECT_FALSE(stray);
    EXPECT_FALSE(ui);
    EXPECT_TRUE(tween);
    EXPECT_TRUE(underApp);
    EXPECT_FALSE(oldSingletons);
    Frame();  // step 3
    // The application object itself survives, so its count goes on from the earlier value instead
    // of starting again at 1.
    EXPECT_EQ(TestApplication::Instance()->enableCount, enables + 1);
    ASSERT_TRUE(FrameObjects().EngineSingleton);
    EXPECT_NE(FrameObjects().EngineSingleton.get(), oldSingletons.get());
    EXPECT_TRUE(FrameObjects().Launcher && FrameObjects().EngineEventSystem &&
                FrameObjects().Application);
    EXPECT_NE(TimeMgr::Instance(), oldTime) << "managers were disposed and made again";
    EXPECT_EQ(GlobalMgr::Instance()->Managers().size(), 3u);
    EXPECT_TRUE(log_.Contains("[TestApplication]EnterMain"));
    EXPECT_TRUE(log_.Contains("[Application]Restart"));

    // A second round shows that the first left the application able to restart again. Two frames
    // are enough for the steps to run through.
    AppFacade::Restart();
    eng().StepFrames(2, 1.0f / 60);
    EXPECT_EQ(TestApplication::Instance()->RestartCount(), 2);
}

TEST_F(Boot, CanDestroyKeepsTheFrameworkRoots) {
    BootTestApplication();
    EXPECT_FALSE(ZCApplication::CanDestroy(FrameObjects().FrameRoot.get()));
    EXPECT_FALSE(ZCApplication::CanDestroy(FrameObjects().Launcher.get()));
    // Not only the roots are kept: the viewer and the event object below them are refused as well.
    EXPECT_FALSE(ZCApplication::CanDestroy(EngineLauncher::Instance()->reporter()->gameObject()));
    EXPECT_FALSE(ZCApplication::CanDestroy(EngineEventSystem::Instance()->eventObj()));
    // A new object that belongs to nothing is still refused under this name, while the next one,
    // made the same way, may be destroyed.
    EXPECT_FALSE(ZCApplication::CanDestroy(engine::GameObject::Create("[DelayInvoke]")));
    EXPECT_TRUE(ZCApplication::CanDestroy(engine::GameObject::Create("Anything")));
}

struct AppInfoCase {
    const char* name;
    const char* text;  // null: no asset at all
    AppInfoRecord want;
    // Tells whether the raw text is expected in the log; when false, the log must stay empty.
    bool logged;
};

class AppInfoRead : public FrameworkTest, public ::testing::WithParamInterface<AppInfoCase> {};

TEST_P(AppInfoRead, YieldsTheAssetOrTheDefaults) {
    const AppInfoCase& c = GetParam();
    // Lives until the end of the test, so the directory still exists while Init looks for the
    // asset.
    test::TempDir empty;
    if (!c.text) {
        // An empty resources directory, taken up by the restart, makes sure that no asset can be
        // found.
        config_.resourcesPath = empty.path();
        RestartEngine();
    } else {
        eng().resources().SetText(AppInfoLoader::AssetPath, c.text);
    }
    AppInfoLoader::Init();
    EXPECT_EQ(AppInfo().AppName, c.want.AppName);
    EXPECT_EQ(AppInfo().ChannelType, c.want.ChannelType);
    EXPECT_EQ(AppInfo().ChannelName, c.want.ChannelName);
    EXPECT_EQ(AppInfo().IsRelease, c.want.IsRelease);
    EXPECT_EQ(AppInfo().AppVersion, c.want.AppVersion);
    EXPECT_EQ(AppInfo().BundleVersionCode, c.want.BundleVersionCode);
    // Each case without text has logged set to false, so the null pointer never reaches the string
    // concatenation.
    if (c.logged)
        EXPECT_TRUE(log_.Contains(std::string("[AppInfo]AppInfo:\n") + c.text));
    else
        EXPECT_EQ(log_.lines().size(), 0u);
}

const char* kFullInfo =
    R"({"AppName":"Pel","ChannelType":2,"ChannelName":"Store","IsRelease":true,"AppVersion":"1.2.3","BundleVersionCode":42})";

// Defaults apply only when there is no text to parse. With {"ChannelType":1} the version becomes
// an empty string and not "0.0.0", and the channel becomes NetCheck. An empty asset gives the same
// record as a missing one.
INSTANTIATE_TEST_SUITE_P(
    AppInfo, AppInfoRead,
    ::testing::Values(AppInfoCase{"AllSixMembers",
                                  kFullInfo,
                                  {"Pel", ChannelType::NetRelease, "Store", true, "1.2.3", 42},
                                  true},
                      AppInfoCase{"EmptyText", "", AppInfoRecord{}, false},
                      AppInfoCase{"NoAsset", nullptr, AppInfoRecord{}, false},
                      AppInfoCase{"MissingTextMembersAreEmpty",
                                  R"({"ChannelType":1})",
                                  {"", ChannelType::NetCheck, "", false, "", 0},
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no engine: the values come from the record's own member initialisers, which the cases
// above use as their expected fallback.
TEST(AppInfoDefaults, AreTheDevelopmentValues) {
    AppInfoRecord d;
    EXPECT_EQ(d.AppName, "开发环境");
    EXPECT_EQ(d.ChannelType, ChannelType::LocalDebug);
    EXPECT_EQ(d.ChannelName, "内网测试");
    EXPECT_FALSE(d.IsRelease);
    EXPECT_EQ(d.AppVersion, "0.0.0");
    EXPECT_EQ(d.BundleVersionCode, 0);
}

class Platform : public FrameworkTest {
  protected:
    // The restart is what makes the changed configuration take effect, so a test calls this before
    // the code it examines.
    void Use(const char* platform, bool editor) {
        config_.platform = platform;
        config_.isEditor = editor;
        RestartEngine();
    }
};

TEST_F(Platform, CurrentNameFollowsPlatformAndEditor) {
    struct Case {
        const char* platform;
        bool editor;
        const char* want;
    };
    // A null want means that no name is expected. The editor flag matters for OSX, which loses its
    // name there, whereas Windows keeps it; Linux has none.
    const Case cases[] = {{"OSX", false, "OSX"},         {"OSX", true, nullptr},
                          {"Windows", false, "Windows"}, {"Windows", true, "Windows"},
                          {"Android", false, "Android"}, {"iOS", false, "iOS"},
                          {"Webgl", false, "Webgl"},     {"Linux", false, nullptr}};
    for (const Case& c : cases) {
        Use(c.platform, c.editor);
        const char* got = PluginPlatform::CurrentName();
        if (!c.want)
            EXPECT_EQ(got, nullptr) << c.platform << " editor " << c.editor;
        else
            EXPECT_STREQ(got, c.want) << c.platform << " editor " << c.editor;
    }
}

TEST_F(Platform, CrashReporterStaysOffForMarkedIdsAndOffMobile) {
    Use("Android", false);
    CrashReporterSetup::Configure("en", "1.0", "u1");
    CrashReporterSetup::Init("NoUseThisID!abc", "NoUseThisID!def");
    EXPECT_FALSE(CrashReporterSetup::Current().configured);
    // On Android the first id decides: it is empty here, and the filled second one does not help.
    CrashReporterSetup::Init("", "x");
    EXPECT_FALSE(CrashReporterSetup::Current().configured);
    Use("Windows", false);
    // Usable ids change nothing on Windows, and none of the three attempts writes a log line.
    CrashReporterSetup::Init("real-id", "real-id");
    EXPECT_FALSE(CrashReporterSetup::Current().configured);
    EXPECT_EQ(log_.lines().size(), 0u);
}

TEST_F(Platform, CrashReporterConfiguresWithAUsableId) {
    Use("Android", false);
    CrashReporterSetup::Configure("debug_en", "1.0", "u1");
    CrashReporterSetup::Init("abc123", "ios456");
    const auto& s = CrashReporterSetup::Current();
    EXPECT_TRUE(s.configured);
    EXPECT_EQ(s.sceneId, 3450);
    EXPECT_EQ(s.userId, "u1");
    EXPECT_EQ(s.channel, "debug_en");
    // The log names the first id, the one used on Android, and not the second.
    EXPECT_TRUE(log_.Contains("[CrashReporter]Init Done abc123"));
}

TEST_F(Platform, OnlineNeedsSocketNetworkAndLogin) {
    EXPECT_FALSE(OnlineState().IsOnline());
    // The three conditions are met one at a time. Reachability is already given at the start,
    // since socket and login are enough to go online; taking it away at the end turns the answer
    // back to false.
    OnlineState().IsSocketConnected = [] { return true; };
    EXPECT_FALSE(OnlineState().IsOnline());
    OnlineState().IsLoggedIn = true;
    EXPECT_TRUE(OnlineState().IsOnline());
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(OnlineState().IsOnline());
}

}  // namespace
