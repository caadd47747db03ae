// The in-game dialogs as the game opens them: the real UI packages through the UI manager, the
// dialogs' modules registered and started in the module manager, the player facade over a login
// record the test shapes, a recording channel, and every message of interest (and each
// interstitial request) recorded in order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/object.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/board_ui/board_ui_common.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {

// A recording channel whose rewarded videos are loaded and wait until the test answers them; an
// answer arrives as the native callbacks do and is delivered at once.
class VideoChannel : public RecordingChannel {
  public:
    std::vector<std::string> videos;
    bool isPreLoadVideoAdSuccess(const std::string&) override { return true; }
    void showVideoAd(const std::string& key, int32_t) override { videos.push_back(key); }
    // Answers the oldest waiting video.
    void Answer(bool watched) {
        ASSERT_FALSE(videos.empty());
        const std::string key = videos.front();
        videos.erase(videos.begin());
        ChannelDispatcher* d = ChannelDispatcher::Instance();
        if (watched) d->Dispatch(ChannelRawMsg::OnVideoAdRewarded, std::any(key));
        d->Dispatch(ChannelRawMsg::OnVideoAdClosed, std::any(key));
        d->Update();
    }
};

// The UI manager with the real packages, as the start-up makes it (the singleton root must exist).
inline UIMgr* StartDialogUi(engine::Engine& eng) {
    engine::Screen::SetResolution(720, 1280);
    auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
    es->AddComponent<EngineEventSystem>();
    es->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
    UIPackageDescriptors::Install(eng.resources());
    UIPackageSetup::BindAll();
    UIMgr* ui = UIMgr::Instance();
    ui->RegisterCommonPackages({"A000_common"});
    ui->Init();
    ui->StartUp();
    return ui;
}

class BoardUiTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        ui_ = StartDialogUi(eng());
        TimerMgr::Instance()->Init();
        channel_ = std::make_shared<VideoChannel>();
        Channel::Set(channel_);
        ChannelMgr::Instance()->Init();
        login_ = std::make_shared<LoginModel>();
        login_->loginData.emplace();
        ModuleMgr::Instance()->AddModel(LoginModel::Name, login_);
        info_ = std::make_shared<InfoModel>();
        ModuleMgr::Instance()->AddModel(InfoModel::Name, info_);
        PlayerFacade::Instance()->loginModel = login_.get();
        PlayerFacade::Instance()->infoModel = info_.get();
        PreferencesMgr::Instance();
        DialogServices services;
        services.showInterstitial = [this] { Note("interstitial"); };
        DialogServices::Install(std::move(services));
        for (uint32_t id : RecordedUi())
            subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(
                        this, [this, id](const std::any&) { Note("ui " + std::to_string(id)); }));
        for (uint32_t id : {GameMsg::EnterLobby, GameMsg::NewGame})
            subs_ += GameMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(
                        this, [this, id](const std::any&) { Note("game " + std::to_string(id)); }));
    }
    void TearDown() override {
        subs_.Clear();
        ModuleMgr::Instance()->DisposeAllModule();
        Frame();
        FrameworkTest::TearDown();
    }

    static std::vector<uint32_t> RecordedUi() {
        return {UICtrlMsg::OpenPauseUI,       UICtrlMsg::ClosePauseUI,
                UICtrlMsg::CloseGameOverUI,   UICtrlMsg::OpenChooseItemUI,
                UICtrlMsg::CloseChooseItemUI, UICtrlMsg::OpenResReceiveUI,
                UICtrlMsg::CloseResReceiveUI, UICtrlMsg::OpenShopUI,
                UICtrlMsg::OpenVIPUI,         UICtrlMsg::OpenRateUsUI,
                UICtrlMsg::OpenRewardTipUI,   UICtrlMsg::AdvanceRewardProgress,
                UICtrlMsg::CloseSettingUI,    UICtrlMsg::OpenRewardTransitionUI};
    }

    // Registers a module of each given kind under its class name.
    template <class T>
    std::shared_ptr<T> AddModel(const std::string& name) {
        auto m = std::make_shared<T>();
        ModuleMgr::Instance()->AddModel(name, m);
        return m;
    }
    template <class T>
    std::shared_ptr<T> AddCtrl(const std::string& name) {
        auto c = std::make_shared<T>();
        ModuleMgr::Instance()->AddCtrl(name, c);
        return c;
    }
    template <class T>
    std::shared_ptr<T> AddUICtrl(const std::string& name) {
        auto c = std::make_shared<T>();
        ModuleMgr::Instance()->AddUICtrl(name, c);
        return c;
    }
    // Constructs and initialises every registered module, as the start-up does.
    void StartModules() { ModuleMgr::Instance()->InitModule(); }

    // A few frames: the UI manager finishes opening and closing.
    void Settle(int frames = 3) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Frames until `seconds` of game time have passed.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds; t += dt) Frame(dt);
    }
    void UiSend(uint32_t id, std::any arg = {}) {
        UICtrlMsgDispatcher::Instance()->Dispatch(id, std::move(arg));
    }
    void Note(std::string line) { notes_.push_back(std::move(line)); }
    static std::string Ui(uint32_t id) { return "ui " + std::to_string(id); }
    static std::string Game(uint32_t id) { return "game " + std::to_string(id); }
    size_t CountNote(const std::string& line) const {
        return static_cast<size_t>(std::count(notes_.begin(), notes_.end(), line));
    }
    bool IsOpen(const std::string& uiName) const { return ui_->IsExistUI(uiName); }
    template <class View>
    View* Open(const std::string& uiName) const {
        return dynamic_cast<View*>(ui_->GetDynamicUI(uiName).get());
    }

    UIMgr* ui_ = nullptr;
    std::shared_ptr<VideoChannel> channel_;
    std::shared_ptr<LoginModel> login_;
    std::shared_ptr<InfoModel> info_;
    std::vector<std::string> notes_;
    SubscriptionList subs_;
};

}  // namespace pelorim::test
