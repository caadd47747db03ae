/*
 * Records the hooks of controllers, models, view controllers and loader modules as strings in one
 * list, then compares that list with the expected order. Most cases register a traced module with
 * the module manager and let its passes drive the hooks, while a few call the module directly. A
 * real listener is added and removed by the traced hooks, so a dispatched message shows whether
 * the module is listening at that moment. The later cases cover model storage, which depends on
 * the logged-in user, and the lifetime of a module's own loader.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "framework/app/app_facade.h"
#include "framework/app/zc_application.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/red_dot_dispatcher.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_loader_module.h"
#include "framework/ui/base_model.h"
#include "framework/ui/base_ui_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using Calls = std::vector<std::string>;
constexpr uint32_t kCtrlMsg = 5;
constexpr uint32_t kOpenId = 10001;
constexpr uint32_t kCloseId = 10002;

// Writes every hook into `calls`, and listens on CtrlMsgDispatcher between its listener hooks.
template <class Base>
class Traced : public Base {
  public:
    // Keeps a reference, so the list must outlive the module. The fixture's member does, as the
    // hooks still write to it while modules are being disposed.
    explicit Traced(Calls& calls) : calls_(calls) {}
    Calls& calls_;

  protected:
    // The base runs first, because it fills the references that OnInit reports on.
    void FetchRefs() override {
        Base::FetchRefs();
        calls_.push_back("FetchRefs");
    }
    void ReleaseRefs() override {
        Base::ReleaseRefs();
        calls_.push_back("ReleaseRefs");
    }
    void OnConstruct() override { calls_.push_back("OnConstruct"); }
    // Writes the state of the references into the step name, so one string proves both that the
    // hook ran and that the references were fetched before it.
    void OnInit() override {
        calls_.push_back(this->Refs().ctrlMsgDispatcher ? "OnInit(refs)" : "OnInit(no refs)");
    }
    void OnStartUp() override { calls_.push_back("OnStartUp"); }
    void OnReadData() override { calls_.push_back("OnReadData"); }
    void OnStartGame() override { calls_.push_back("OnStartGame"); }
    void OnDispose() override { calls_.push_back("OnDispose"); }
    void AddListener() override {
        calls_.push_back("AddListener");
        CtrlMsgDispatcher::Instance()->AddListener(kCtrlMsg, listener_);
    }
    void RemoveListener() override {
        calls_.push_back("RemoveListener");
        CtrlMsgDispatcher::Instance()->RemoveListener(kCtrlMsg, listener_);
    }
    void AddNetListener() override { calls_.push_back("AddNetListener"); }
    void RemoveNetListener() override { calls_.push_back("RemoveNetListener"); }

    // The same member is handed to AddListener and RemoveListener, so the removal names exactly
    // the listener that was added. Each delivery appends one "heard", which makes a doubled
    // registration visible as a second entry.
    Listener<std::any> listener_{this, [this](const std::any&) { calls_.push_back("heard"); }};
};

using TraceCtrl = Traced<BaseCtrl>;

// Adds the restart hook, which the shared template leaves out because only the model trace
// overrides it.
class TraceModel : public Traced<BaseModel> {
  public:
    using Traced::Traced;

  protected:
    void OnRestart() override { calls_.push_back("OnRestart"); }
};

// Covers both ways of opening a view. With viaIds the ids are non-zero and Open has to travel
// through the message dispatcher; without it both ids are 0, and Open and Close call the hooks
// directly.
class TraceUICtrl : public Traced<BaseUICtrl> {
  public:
    TraceUICtrl(Calls& calls, bool viaIds) : Traced(calls), viaIds_(viaIds) {}
    uint32_t OpenMsgId() const override { return viaIds_ ? kOpenId : 0; }
    uint32_t CloseMsgId() const override { return viaIds_ ? kCloseId : 0; }
    bool HasBadgeRef() const { return redDotDispatcher() != nullptr; }

  protected:
    // Takes the traced listener in both modes, but the open and close listeners only with ids.
    // RemoveListener mirrors the same condition, so what is added is also removed.
    void AddListener() override {
        Traced::AddListener();
        if (!viaIds_) return;
        UICtrlMsgDispatcher::Instance()->AddListener(kOpenId, openListener_);
        UICtrlMsgDispatcher::Instance()->AddListener(kCloseId, closeListener_);
    }
    void RemoveListener() override {
        Traced::RemoveListener();
        if (!viaIds_) return;
        UICtrlMsgDispatcher::Instance()->RemoveListener(kOpenId, openListener_);
        UICtrlMsgDispatcher::Instance()->RemoveListener(kCloseId, closeListener_);
    }
    void OnOpenUI(const std::any& arg) override {
        // The cast throws std::bad_any_cast for anything but a std::string. A bare literal would
        // arrive as const char*, which is why the tests wrap their arguments in std::string.
        calls_.push_back("OnOpenUI " + std::any_cast<std::string>(arg));
    }
    void OnCloseUI(const std::any& arg) override {
        calls_.push_back("OnCloseUI " + std::any_cast<std::string>(arg));
    }

  private:
    bool viaIds_;
    Listener<std::any> openListener_{this, &TraceUICtrl::OnOpenUI};
    Listener<std::any> closeListener_{this, &TraceUICtrl::OnCloseUI};
};

class ModuleBasesTest : public test::FrameworkTest {
  protected:
    // Every module pass of a run, as the module manager drives them.
    void RunAllSteps() {
        ModuleMgr* mgr = ModuleMgr::Instance();
        mgr->Init();
        mgr->StartUpAllModule();
        mgr->AllModuleReadData();
        mgr->AllModuleStartGame();
        CtrlMsgDispatcher::Instance()->Dispatch(kCtrlMsg);
        mgr->DisposeAllModule();
    }
    Calls calls_;
};

// The steps are symmetrical around the running phase: references are fetched before listeners are
// added and released after the listeners are gone and OnDispose has run. OnDispose can therefore
// still use the references.
const Calls kFullLifeCycle = {
    "OnConstruct",       "FetchRefs",  "AddListener", "AddNetListener", "OnInit(refs)",
    "OnStartUp",         "OnReadData", "OnStartGame", "heard",          "RemoveListener",
    "RemoveNetListener", "OnDispose",  "ReleaseRefs",
};

TEST_F(ModuleBasesTest, EnabledControllerRunsEveryStepInOrder) {
    auto ctrl = std::make_shared<TraceCtrl>(calls_);
    ModuleMgr::Instance()->AddCtrl("TraceCtrl", ctrl);
    // Registration alone constructs nothing; that happens in Init. After the disposal the flag is
    // false again.
    EXPECT_FALSE(ctrl->IsConstructed());
    RunAllSteps();
    EXPECT_EQ(calls_, kFullLifeCycle);
    EXPECT_FALSE(ctrl->IsConstructed());
    EXPECT_EQ(ctrl->ModuleName(), "TraceCtrl");
    EXPECT_FALSE(CtrlMsgDispatcher::Instance()->HasListener(kCtrlMsg));
}

TEST_F(ModuleBasesTest, DisabledControllerGetsOnlyReadData) {
    // Set before Init, which is where the controller would otherwise be constructed and given its
    // listeners.
    AppConst().DisabledModules = {"OffCtrl"};
    auto ctrl = std::make_shared<TraceCtrl>(calls_);
    ModuleMgr::Instance()->AddCtrl("OffCtrl", ctrl);
    ModuleMgr::Instance()->Init();
    EXPECT_FALSE(ctrl->IsEnable());
    EXPECT_FALSE(ctrl->IsConstructed());
    EXPECT_FALSE(CtrlMsgDispatcher::Instance()->HasListener(kCtrlMsg));
    ModuleMgr::Instance()->StartUpAllModule();
    ModuleMgr::Instance()->AllModuleReadData();
    ModuleMgr::Instance()->AllModuleStartGame();
    ModuleMgr::Instance()->DisposeAllModule();
    // Even the disposal leaves no trace: a controller that was never constructed gets neither
    // OnDispose nor the removal of listeners.
    EXPECT_EQ(calls_, (Calls{"OnReadData"}));
}

TEST_F(ModuleBasesTest, ModelRunsEveryStepAndRestartAddsListenersOnce) {
    auto model = std::make_shared<TraceModel>(calls_);
    ModuleMgr::Instance()->AddModel("TraceModel", model);
    ModuleMgr::Instance()->Init();
    // A restart tears down and sets up again without a second OnConstruct: four steps down, from
    // RemoveListener to ReleaseRefs, then four up, from FetchRefs to OnInit, and OnRestart last.
    ModuleMgr::Instance()->RestartModel("TraceModel");
    // One dispatch must give one "heard". If the restart added the listener without removing the
    // old one first, the trace would end with two.
    CtrlMsgDispatcher::Instance()->Dispatch(kCtrlMsg);
    EXPECT_EQ(calls_,
              (Calls{"OnConstruct", "FetchRefs", "AddListener", "AddNetListener", "OnInit(refs)",
                     "RemoveListener", "RemoveNetListener", "OnDispose", "ReleaseRefs", "FetchRefs",
                     "AddListener", "AddNetListener", "OnInit(refs)", "OnRestart", "heard"}));
    calls_.clear();
    // The name is on the disabled list, yet the model still gets its read-data step and its whole
    // teardown below.
    AppConst().DisabledModules = {"TraceModel"};  // models have no enabled flag
    ModuleMgr::Instance()->AllModuleReadData();
    ModuleMgr::Instance()->DisposeAllModule();
    EXPECT_EQ(calls_, (Calls{"OnReadData", "RemoveListener", "RemoveNetListener", "OnDispose",
                             "ReleaseRefs"}));
}

TEST_F(ModuleBasesTest, ViewControllerHoldsTheBadgeDispatcherBetweenInitAndDispose) {
    auto ui = std::make_shared<TraceUICtrl>(calls_, false);
    ModuleMgr::Instance()->AddUICtrl("TraceUICtrl", ui);
    // Existing looks up the dispatcher without making one, so this shows that registering the view
    // controller does not create it and that Init does.
    EXPECT_EQ(RedDotDispatcher::Existing(), nullptr);
    ModuleMgr::Instance()->Init();
    EXPECT_TRUE(ui->HasBadgeRef());
    EXPECT_NE(RedDotDispatcher::Existing(), nullptr);
    ModuleMgr::Instance()->DisposeAllModule();
    EXPECT_FALSE(ui->HasBadgeRef());
}

TEST_F(ModuleBasesTest, OpenWithoutIdRunsTheHookAtOnce) {
    // Used without the module manager: with an id of 0, Open and Close need no listener and no
    // Init, so the hooks run inside the calls.
    TraceUICtrl ui(calls_, false);
    ui.Open(std::string("a"));
    ui.Close(std::string("b"));
    EXPECT_EQ(calls_, (Calls{"OnOpenUI a", "OnCloseUI b"}));
}

TEST_F(ModuleBasesTest, OpenWithIdReachesTheViewOnlyThroughItsListener) {
    auto ui = std::make_shared<TraceUICtrl>(calls_, true);
    // With an id, Open only dispatches a message. The listener is added during Init, so at this
    // point the hook is not reached.
    ui->Open(std::string("early"));  // nobody listens for the id yet
    EXPECT_TRUE(calls_.empty());
    ModuleMgr::Instance()->AddUICtrl("TraceUICtrl", ui);
    ModuleMgr::Instance()->Init();
    // Drops the steps recorded by Init, leaving just the open and close calls to compare.
    calls_.clear();
    ui->Open(std::string("x"));
    // Any sender of the id opens the view, not only its own Open, and the argument arrives
    // unchanged.
    UICtrlMsgDispatcher::Instance()->Dispatch(kOpenId, std::string("from elsewhere"));
    ui->Close(std::string("y"));
    EXPECT_EQ(calls_, (Calls{"OnOpenUI x", "OnOpenUI from elsewhere", "OnCloseUI y"}));
}

struct PropRecord {
    int32_t count = 0;
    std::vector<int32_t> props;
    // Lets the tests compare a loaded record, wrapped in std::optional, directly with the saved
    // one.
    bool operator==(const PropRecord&) const = default;
};
// Names the fields that take part in the JSON form. The stored text checked below has them in this
// order, as in {"count":3,"props":[1,2]}.
PELORIM_JSON_RECORD(PropRecord, count, props)

class PropModel : public BaseModel {
  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

// Replaces the current session, so calling it again with another uid acts as a change of user.
void LogIn(const std::string& uid) {
    AppFacade::SetSession(std::make_shared<UserSession>(UserSession{uid}));
}

TEST_F(ModuleBasesTest, ModelStorageLivesUnderItsNameAndTheUser) {
    auto model = std::make_shared<PropModel>();
    ModuleMgr::Instance()->AddModel("PropModel", model);
    LogIn("12345");
    // The key is "M_", the registered model name, "_" and the uid. Renaming a registration
    // therefore cuts the model off from records saved under the old name.
    EXPECT_EQ(model->StorageKey(), "M_PropModel_12345");
    EXPECT_FALSE(model->HasSaved());
    EXPECT_EQ(model->Load<PropRecord>(), std::nullopt);
    PropRecord saved{3, {1, 2}};
    model->Save(saved);
    EXPECT_TRUE(model->HasSaved());
    EXPECT_EQ(engine::PlayerPrefs::GetString("M_PropModel_12345"), R"({"count":3,"props":[1,2]})");
    EXPECT_EQ(model->Load<PropRecord>(), saved);
    model->DeleteSave();
    EXPECT_FALSE(model->HasSaved());
}

TEST_F(ModuleBasesTest, ModelStorageFollowsTheCurrentUser) {
    auto model = std::make_shared<PropModel>();
    ModuleMgr::Instance()->AddModel("PropModel", model);
    LogIn("1001");
    model->Save(PropRecord{1, {}});
    // The same model object is used across the change of user. Its key must follow the session at
    // the time of each call: M_PropModel_1001 for the first save, M_PropModel_2002 from here on.
    LogIn("2002");
    EXPECT_EQ(model->StorageKey(), "M_PropModel_2002");
    EXPECT_FALSE(model->HasSaved());  // the first user's record is not the second user's
    model->Save(PropRecord{2, {}});
    // Going back to the first user finds count 1, so the save made as the second user did not
    // overwrite it.
    LogIn("1001");
    EXPECT_EQ(model->Load<PropRecord>()->count, 1);
}

TEST_F(ModuleBasesTest, ModelStorageWithoutALoggedInUserStoresNothing) {
    auto model = std::make_shared<PropModel>();
    ModuleMgr::Instance()->AddModel("PropModel", model);
    // Without a user the key is the empty string, and saving and loading then do nothing but log,
    // instead of sharing one record among all users.
    EXPECT_EQ(model->StorageKey(), "");
    model->Save(PropRecord{});
    EXPECT_FALSE(model->HasSaved());
    EXPECT_EQ(model->Load<PropRecord>(), std::nullopt);
    // Makes sure that nothing was written under the prefix with the uid left blank.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("M_PropModel_"));
    EXPECT_TRUE(log_.Contains("[BaseModel]PropModel has no storage: no user is logged in"));
}

TEST_F(ModuleBasesTest, BadgeDispatcherMadeDuringTheQuitRestoresNoBadges) {
    // Stores a record that names node 5, so there is something that could be restored.
    engine::PlayerPrefs::SetString("RedDotDispatcher_beforeRedDotRecords", "[5]");
    engine::GameObject::Create("[Application]")->AddComponent<ZCApplication>();
    Frame();
    eng().Shutdown();
    ASSERT_TRUE(ZCApplication::IsAppQuit());
    // No dispatcher may exist yet; otherwise Instance below would return one made before the quit,
    // and the case would not be tested.
    ASSERT_EQ(RedDotDispatcher::Existing(), nullptr);
    EXPECT_FALSE(RedDotDispatcher::Instance()->GetNode(5)->isRed());
}

// Each hook puts a marker in its step name if the state is not as expected: references missing
// after the fetch, references kept after the release, or no loader yet when listeners are added. A
// plain name in the trace thus confirms the state too.
class TraceLoaderModule : public BaseLoaderModule {
  public:
    explicit TraceLoaderModule(Calls& calls) : calls_(calls) {}

  protected:
    void FetchRefs() override {
        BaseLoaderModule::FetchRefs();
        calls_.push_back(Refs().ctrlMsgDispatcher ? "FetchRefs" : "FetchRefs(none)");
    }
    void ReleaseRefs() override {
        BaseLoaderModule::ReleaseRefs();
        calls_.push_back(Refs().ctrlMsgDispatcher ? "ReleaseRefs(kept)" : "ReleaseRefs");
    }
    void AddListener() override {
        calls_.push_back(Loader() ? "AddListener" : "AddListener(no loader)");
        CtrlMsgDispatcher::Instance()->AddListener(kCtrlMsg, listener_);
    }
    void RemoveListener() override {
        calls_.push_back("RemoveListener");
        CtrlMsgDispatcher::Instance()->RemoveListener(kCtrlMsg, listener_);
    }

  private:
    Calls& calls_;
    Listener<std::any> listener_{this, [this](const std::any&) { calls_.push_back("heard"); }};
};

TEST_F(ModuleBasesTest, LoaderModuleOwnsItsLoaderFromInitToDispose) {
    engine::AudioLibrary::Register("Audio/coin", 0.5f);
    TraceLoaderModule module(calls_);
    EXPECT_EQ(module.Loader(), nullptr);
    module.Init();
    // This shared pointer keeps the loader alive after the module lets go of it, so its disposed
    // flag and its emptied path list can still be read after Dispose.
    std::shared_ptr<DynamicAssetLoader> loader = module.Loader();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(loader->SyncLoadAudioClip("Audio/coin"), nullptr);
    EXPECT_EQ(loader->loadedPaths(), (std::vector<std::string>{"Audio/coin"}));
    CtrlMsgDispatcher::Instance()->Dispatch(kCtrlMsg);
    module.Dispose();
    EXPECT_EQ(calls_,
              (Calls{"FetchRefs", "AddListener", "heard", "RemoveListener", "ReleaseRefs"}));
    EXPECT_EQ(module.Loader(), nullptr);
    EXPECT_TRUE(loader->isDisposed());
    EXPECT_TRUE(loader->loadedPaths().empty());
    EXPECT_FALSE(CtrlMsgDispatcher::Instance()->HasListener(kCtrlMsg));
    module.Init();  // a second life gets a loader of its own
    // The first loader is still held here, so its address cannot be reused and different pointers
    // do mean different loaders.
    EXPECT_NE(module.Loader(), loader);
    EXPECT_FALSE(module.Loader()->isDisposed());
    module.Dispose();
}

}  // namespace
}  // namespace pelorim
