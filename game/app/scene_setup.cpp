/*
 * Drives the boot as a chain of steps: version update, assets, permanent assets, login,
 * preferences, configuration, preload and finally the lobby. A typical step drops the listeners of
 * the one before, subscribes to its own done-message and only then starts the work, so control
 * passes from step to step through the dispatchers. The step list holds the current listeners, and
 * a shared token tells late callbacks whether the scene object still exists. The two smaller
 * stages share one base class that preloads a table and hides the loading screen when the progress
 * completes. Asset loaders sit in per-engine slots rather than in the scenes, so Dispose has to
 * empty them.
 */
#include "game/app/scene_setup.h"

#include "framework/app/app_facade.h"
#include "framework/app/zc_application.h"
#include "framework/components/audio_mgr.h"
#include "framework/core/app_const.h"
#include "framework/core/crash_reporter_setup.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/res/asset_loader.h"
#include "framework/res/load_pipeline_mgr.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/scene_mgr.h"
#include "framework/update/version_update_mgr.h"
#include "game/data/config_mgr.h"
#include "game/data/preferences_mgr.h"
#include "game/lobby/info_ctrl.h"
#include "game/shell/app_config.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// One loader per stage class, kept with the engine.
struct StageLoaders {
    std::unique_ptr<AssetLoader> main, lobby, game;
};
StageLoaders& Loaders() {
    return PerEngine<StageLoaders>();
}

bool IsNewInstall() {
    ZCApplication* app = AppFacade::Application();
    // Also false when no application object has been set.
    return app && app->IsNewInstall();
}

void SetStage(LaunchStage stage) {
    AppFacade::SetLaunchStage(stage, AppConst().IsLoadingProgressAnim);
}

}  // namespace

void SceneSetup::RegisterStages() {
    SceneMgr* scenes = SceneMgr::Instance();
    scenes->AddScene(std::make_shared<GameScene>());
    scenes->AddScene(std::make_shared<LobbyScene>());
    scenes->AddScene(std::make_shared<MainScene>());
}

// ---- MainScene ----

AssetLoader* MainScene::GetAssetLoader() {
    // Made on first use, and made anew if asked for after Dispose. The slot owns the loader;
    // callers only borrow the pointer.
    auto& loader = Loaders().main;
    if (!loader) loader = std::make_unique<AssetLoader>();
    return loader.get();
}

void MainScene::Dispose() {
    StopListening();
    // The name is a reference to the slot itself, so the reset empties the slot and not a copy.
    if (auto& loader = Loaders().main) {
        loader->Dispose();
        loader.reset();
    }
}

void MainScene::OnEnter() {
    // Stays false for the whole boot, until ShowScene sets it.
    OnlineState().IsStartUpDone = false;
    SetStage(LaunchStage::VersionUpdate);
}

void MainScene::OnExit() {
    StopListening();
    // Releases under the same id that PreloadStart passed to PreLoad.
    LoadPipelineMgr::Instance()->Release(PreloadId());
}

void MainScene::OnSwitchSceneComplete(const std::any&) {
    ChannelMgr* channel = ChannelMgr::Instance();
    channel->LogEvent("init_loading_page");
    channel->StartTimedEvent("login_succeed");
    if (IsNewInstall()) channel->StartTimedEvent("new_user_login_succeed");
    // ShowLobby ends this event and the new-user one by name, so the strings must match in both
    // places. The install flag does not change during a run, so an event started for a new user is
    // also ended.
    channel->StartTimedEvent("loading_time");
    if (IsNewInstall()) channel->StartTimedEvent("new_user_loading_time");
    StartUpAppProcess();
    // HideSplashPage is static, so the timer does not depend on this scene object when it fires.
    TimerUtil::GetSimpleTimer()->AddTimer(AppConst().HideSplashDelay, &MainScene::HideSplashPage);
}

void MainScene::HideSplashPage() {
    Channel::Current().hideSplashPage();
}

void MainScene::StartUpAppProcess() {
    LogUtil::Log("[MainScene]Start Up App Process");
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::StartUpAppProcess);
    BaseChannel& native = Channel::Current();
    const std::string lang = native.lang();
    // The label is the language, with a prefix in debug: "en" becomes "debug_en". It is configured
    // before the reporter is initialised.
    CrashReporterSetup::Configure(native.debug() ? "debug_" + lang : lang, native.ver(),
                                  native.aid());
    CrashReporterSetup::Init(AppConfig().CrashReportAndroidId, AppConfig().CrashReportIosId);
    // Assets read in place skip the version update and go straight on to AssetsInit.
    if (AppConst().IsReadInPlace) {
        AssetsInit();
        return;
    }
    // The update may finish after this object is gone. The token dies with the object, so the weak
    // pointer then reports expired and the captured this is not touched. Capturing the shared
    // pointer instead would keep the token alive and defeat the check.
    std::weak_ptr<bool> alive = alive_;
    VersionUpdateMgr::Instance()->StartUpProcess([this, alive] {
        if (!alive.expired()) AssetsInit();
    });
}

void MainScene::AssetsInit() {
    // Subscribed before InitAssets is called, so a done-message sent during that call is not
    // missed. The later steps follow the same order.
    step_ += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::AssetsInitDone,
        AnyListener(this, [this](const std::any&) { PermanentAssetsInit(); }));
    LogUtil::Log("[MainScene]Init Assets");
    SetStage(LaunchStage::AssetsInit);
    ResMgr::Instance()->InitAssets();
}

void MainScene::PermanentAssetsInit() {
    // Ends the listener that led here, so a repeated AssetsInitDone cannot run this step twice.
    StopListening();
    step_ += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::PermanentAssetsInitDone,
        AnyListener(this, [this](const std::any&) { ConnectLogin(); }));
    SetStage(LaunchStage::PermanentAssetsInit);
    ResMgr::Instance()->InitPermanentAssets();
}

void MainScene::ConnectLogin() {
    StopListening();
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    // An online login and a weak-network login lead to the same next step. Whichever comes first
    // clears both listeners there, so the other cannot start PreferencesInit again.
    step_ += ctrl->Subscribe(CtrlMsg::LoginSucceeded,
                             AnyListener(this, [this](const std::any&) { PreferencesInit(); }));
    step_ += ctrl->Subscribe(CtrlMsg::WeakNetworkLoginDone,
                             AnyListener(this, [this](const std::any&) { PreferencesInit(); }));
    SetStage(LaunchStage::ConnectLogin);
    if (LoginCtrl* login = LoginCtrl::Instance()) {
        login->PrepareLocalCache();
        login->ConnectLogin();
    } else {
        LogUtil::LogError("[MainScene]No login controller");
    }
    // Gives the normal login a head start of 6 seconds. PreferencesInit removes the timer.
    if (AppFacade::IsWeakNetworkEnabled())
        TimerUtil::GetSimpleTimer()->AddTimer(WeakNetworkAttemptDelay,
                                              Action(this, &MainScene::AttemptWeakNetworkMode));
}

void MainScene::AttemptWeakNetworkMode() {
    // By the time the timer fires the login may have succeeded, or an update may be pending; in
    // either case the attempt is dropped.
    if (OnlineState().IsOnline() || LoginCtrl::Instance() == nullptr ||
        LoginCtrl::Instance()->isUpdatePending)
        return;
    WeakNetworkCtrl* weak = WeakNetworkCtrl::Instance();
    // A weak-network login rejoins the chain through WeakNetworkLoginDone. When it is not
    // possible, the player gets the reconnect window instead.
    if (weak && weak->CanUseWeakNetworkMode()) {
        LogUtil::Log("[MainScene]Can Offline Login");
        weak->StartWeakNetworkLogin();
    } else {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenReconnectUIForLaunch);
    }
}

void MainScene::PreferencesInit() {
    StopListening();
    // If the login took 2 seconds, the 6-second attempt is still waiting and would fire in the
    // middle of a later step. The action must name the same object and method as the one given to
    // AddTimer, as that is what identifies the timer.
    if (TimerMgr::Existing())
        TimerUtil::GetSimpleTimer()->RemoveTimer(Action(this, &MainScene::AttemptWeakNetworkMode));
    step_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::PreferencesReady, AnyListener(this, [this](const std::any&) { ConfigInit(); }));
    SetStage(LaunchStage::PreferencesInit);
    PreferencesMgr::Instance()->LoadFromLogin();
}

void MainScene::ConfigInit() {
    StopListening();
    SetStage(LaunchStage::ConfigInit);
    // The early switch ran the client pass at the managers' Init: a second one would read every
    // table and every module's data again.
    if (AppConst().IsParseConfigOnInit && ConfigMgr::Instance()->IsClientPassStarted()) {
        PreloadStart();
        return;
    }
    // Also reached when the early switch is on but no client pass has started, so the tables are
    // still parsed before the preload.
    step_ += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::ClientConfigParsed, AnyListener(this, [this](const std::any&) { PreloadStart(); }));
    ConfigMgr::Instance()->ParseClientConfigs();
}

void MainScene::PreloadStart() {
    StopListening();
    // The step ends on LoadingProgressComplete, not on the preload callback. OnPreloadDone only
    // marks the progress as complete, and OnProgressComplete carries the chain on.
    step_ += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::LoadingProgressComplete,
        AnyListener(this, [this](const std::any&) { OnProgressComplete(); }));
    SetStage(LaunchStage::PreloadStart);
    std::weak_ptr<bool> alive = alive_;
    LoadPipelineMgr::Instance()->PreLoad(PreloadId(), GetAssetLoader(), &preload_, nullptr,
                                         [this, alive] {
                                             if (!alive.expired()) OnPreloadDone();
                                         });
}

void MainScene::OnPreloadDone() {
    SetStage(LaunchStage::ShowScene);
    AppFacade::SetLoadingUIProgressComplete(true);
}

void MainScene::OnProgressComplete() {
    StopListening();
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchPreloadDone);
    TimerUtil::GetSimpleTimer()->AddTimer(AppConst().ShowSceneDelay,
                                          Action(this, &MainScene::ShowLobby));
}

void MainScene::ShowLobby() {
    // Controllers that may be absent are tested for null, and their part is skipped without
    // stopping the launch.
    if (InfoCtrl* info = InfoCtrl::Instance()) info->UploadPushToken();
    ChannelMgr* channel = ChannelMgr::Instance();
    channel->ReportSdkChannel();
    channel->EndTimedEvent("loading_time", LoadingTimeCapMs, true);
    if (IsNewInstall()) channel->EndTimedEvent("new_user_loading_time", LoadingTimeCapMs, true);
    channel->LogEvent("init_main_page");
    if (IsNewInstall()) channel->LogEvent("new_user_init_main_page");
    if (AudioMgr* audio = AudioMgr::Instance()) {
        audio->InitDefaultButtonClickSound("ui_ButtonDefault");
        audio->PlayBGM("bgm_MainScene", true);
    }
    // The order matters from here on: the hook runs first, then the modules start, then the launch
    // messages go out. The loading screen is hidden last, so it covers all of that work.
    AppFacade::InvokeLaunchDoneHook();
    ModuleMgr::Instance()->AllModuleStartGame();
    ShowScene();
    HideLoadingUI(false);
}

void MainScene::ShowScene() {
    LogUtil::Log("[MainScene]ShowScene");
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    ctrl->Dispatch(CtrlMsg::LaunchShowScene);
    // Set between the messages, so code that runs on LaunchEnterLobby or LaunchCreateWorld sees
    // the start-up as done, while code that runs on LaunchShowScene does not yet.
    OnlineState().IsStartUpDone = true;
    ctrl->Dispatch(CtrlMsg::LaunchEnterLobby);
    ctrl->Dispatch(CtrlMsg::LaunchCreateWorld);
}

// ---- LobbyScene and GameScene ----

AssetLoader* PreloadScene::LoaderOf() {
    auto& loader = LoaderSlot();
    if (!loader) loader = std::make_unique<AssetLoader>();
    return loader.get();
}

void PreloadScene::Dispose() {
    listening_.Clear();
    // LoaderSlot is pure virtual here, so Dispose must be called while the derived stage still
    // exists, never from this class's destructor.
    if (auto& loader = LoaderSlot()) {
        loader->Dispose();
        loader.reset();
    }
}

void PreloadScene::OnEnter() {
    // Unlike the steps of MainScene, this listener stays until the stage exits or is disposed of.
    // It has to be in place before the preload reports completion.
    listening_ += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::LoadingProgressComplete, AnyListener(this, [this](const std::any&) {
            LogUtil::Log(showLine_);
            HideLoadingUI(false);
        }));
    AppFacade::SetLaunchStageByName(loadingText_, 0, AppConst().IsLoadingProgressAnim);
}

void PreloadScene::OnSwitchSceneComplete(const std::any&) {
    const bool animated = AppConst().IsLoadingProgressAnim;
    LoadPipelineMgr::Instance()->PreLoad(
        PreloadId(), GetAssetLoader(), &preload_,
        [animated](int loaded, int total) {
            // Whole percents, rounded down: 3 of 8 gives 37. A total of 0 is skipped to avoid
            // dividing by zero, and the completion callback still finishes the bar. Neither
            // callback captures the scene, so no token is needed.
            if (total > 0) AppFacade::SetLoadingUIProgress(loaded * 100 / total, animated);
        },
        [] { AppFacade::SetLoadingUIProgressComplete(true); });
}

void PreloadScene::OnExit() {
    listening_.Clear();
    LoadPipelineMgr::Instance()->Release(PreloadId());
}

std::unique_ptr<AssetLoader>& LobbyScene::LoaderSlot() {
    return Loaders().lobby;
}

void GameScene::OnExit() {
    // The base class releases the preload first, so the table handed to PreLoad is still filled at
    // that moment. LobbyScene has no such override and keeps its table.
    PreloadScene::OnExit();
    preload_.clear();
}

std::unique_ptr<AssetLoader>& GameScene::LoaderSlot() {
    return Loaders().game;
}

}  // namespace pelorim
