// An engine with the UI manager started on the real package descriptors, the account models and
// the save record loaded from a login reply, the player facade set up, and every message the
// lobby sends recorded in order.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/ui/ui_stage.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/settings.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/data/config_mgr.h"
#include "game/data/config_tables.gen.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/shipped_config_assets.h"
#include "game/lobby/main_feature_queries.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {

// Builds the state that lobby controllers find after a login, with the login data filled in by
// hand. A derived fixture runs this SetUp first, then makes its controllers with Start and picks
// the messages to record with RecordUI and RecordGame. Tests act through dispatched messages,
// Click and the functions in Queries, and read the results from ui_ and game_, directly or through
// UIIds and Layouts. LoadTables is not part of SetUp; a test that needs the configuration tables
// calls it.
class LobbyTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Comes before the event system is made, which is parented to the frame root.
        MakeSingletonRoot();
        FrameworkAppConfig().IsWeakNetworkEnabled = false;
        auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
        es->AddComponent<EngineEventSystem>();
        es->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
        TimerMgr::Instance()->Init();
        UIPackageDescriptors::Install(eng().resources());
        UIPackageSetup::BindAll();
        UIMgr* ui = UIMgr::Instance();
        // The common package is named before Init and StartUp, so it is already registered when
        // the manager starts.
        ui->RegisterCommonPackages({"A000_common"});
        ui->Init();
        ui->StartUp();

        auto* modules = ModuleMgr::Instance();
        auto login = std::make_shared<LoginModel>();
        login_ = login.get();
        auto info = std::make_shared<InfoModel>();
        info_ = info.get();
        modules->AddModel(LoginModel::Name, login);
        modules->AddModel(InfoModel::Name, info);
        // Runs after both models have been added, so that it covers them. login_ and info_ stay
        // valid as long as the module manager holds the models.
        modules->InitModule();
        prefs_ = PreferencesMgr::Instance();
        prefs_->Init();
        prefs_->StartUp();
        // LoadFromLogin reads its record from here, so the login data and a preferences object
        // must exist first. The empty object stands for an account with nothing saved.
        login_->loginData.emplace();
        login_->loginData->preferences = json::Json::object();
        prefs_->LoadFromLogin();
        // SetGifts and the tests dereference this section without checking it.
        info_->infoData.basic.emplace();
        PlayerFacade::Instance()->Init();
    }

    void TearDown() override {
        // The controllers go first, while the framework they were started on still exists.
        ctrls_.clear();
        FrameworkTest::TearDown();
    }

    // The shipped configuration tables, read as start-up reads them.
    void LoadTables() {
        static constexpr const char* kVersion = "20210219180455";
        FrameworkAppConfig().ApplySettings(Settings::Current());
        AppConst().ConfigVersion = kVersion;
        AppConst().WssConfigVersionBuiltIn = kVersion;
        AppConst().WssConfigVersionCurrent = kVersion;
        // The loaded version carries a leading W; the other three fields hold the plain number.
        AppConst().WssConfigVersionLoaded = std::string("W") + kVersion;
        // Parsing comes last because it needs both the installed assets and the registered tables.
        ShippedConfigAssets::Install(eng().resources());
        ConfigTableSetup::RegisterTables();
        ConfigMgr::Instance()->Init();
        ConfigMgr::Instance()->ParseClientConfigs();
    }

    // A controller made and started as the module manager does.
    template <class T>
    T* Start() {
        auto ctrl = std::make_shared<T>();
        // T must derive from BaseCtrl and have a static Name. The name is set before Construct and
        // Init run.
        ctrl->SetModuleName(T::Name);
        ctrl->Construct();
        ctrl->Init();
        T* raw = ctrl.get();
        // ctrls_ takes over ownership, so the returned pointer is good until TearDown clears the
        // list.
        ctrls_.push_back(std::move(ctrl));
        return raw;
    }

    // Records every message of these ids on the UI-controller dispatcher.
    void RecordUI(std::initializer_list<uint32_t> ids) {
        // Each listener copies its own id, since the loop variable is gone by the time a message
        // arrives. The argument is stored too, for Layouts to read later.
        for (uint32_t id : ids)
            subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(
                        this, [this, id](const std::any& arg) { ui_.emplace_back(id, arg); }));
    }
    void RecordGame(std::initializer_list<uint32_t> ids) {
        // Only the ids are kept; the arguments of game messages are dropped.
        for (uint32_t id : ids)
            subs_ += GameMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(this, [this, id](const std::any&) { game_.push_back(id); }));
    }
    std::vector<uint32_t> UIIds() const {
        std::vector<uint32_t> out;
        for (const auto& [id, arg] : ui_) out.push_back(id);
        return out;
    }
    std::vector<MoneyLayoutData> Layouts() const {
        std::vector<MoneyLayoutData> out;
        // The id is tested before the cast, which would throw on another message's argument.
        for (const auto& [id, arg] : ui_)
            if (id == UICtrlMsg::SetMoneyLayout) out.push_back(std::any_cast<MoneyLayoutData>(arg));
        return out;
    }

    // Changes the model only. An open lobby notices after CtrlMsg::GiftsSwitchChanged, which the
    // test dispatches itself.
    void SetGifts(bool on) { info_->infoData.basic->gifts_switch = on; }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // A tap on the object as the toolkit's stage delivers one: touch begin and end, then the
    // click bubbling up from it.
    static void Click(engine::ui::UiObject* button) {
        // A null button fails the test and is not tapped; the calling test still goes on.
        ASSERT_NE(button, nullptr);
        engine::ui::UiStage::inst().Tap(button, 0);
    }
    static LobbyFeatureQueries& Queries() { return LobbyFeatureQueries::Current(); }

    LoginModel* login_ = nullptr;
    InfoModel* info_ = nullptr;
    PreferencesMgr* prefs_ = nullptr;
    std::vector<std::shared_ptr<BaseCtrl>> ctrls_;
    SubscriptionList subs_;
    std::vector<std::pair<uint32_t, std::any>> ui_;
    std::vector<uint32_t> game_;
};

}  // namespace pelorim::test
