/*
 * Checks how the module manager registers modules, looks them up and walks them through their
 * passes. Traced models and controllers append "name.step" to one shared list, so the order across
 * modules can be compared as a whole. Tests register modules first, call Init, and often clear the
 * list before the pass they look at. The rest covers replaced names, switching controllers off and
 * on, a pass that throws, and how long models live during the disposal.
 */
#include "framework/ui/module_mgr.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/app_const.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

// Shared by all traced modules so that their steps interleave in call order. It outlives a single
// test, so SetUp has to clear it.
std::vector<std::string> g_steps;

class TraceModel : public BaseModel {
  public:
    std::string seenModel;  // what a lookup during Init found
  protected:
    void OnConstruct() override { Step("Construct"); }
    void OnInit() override { Step("Init"); }
    void OnStartUp() override { Step("StartUp"); }
    void OnReadData() override { Step("ReadData"); }
    void OnStartGame() override { Step("StartGame"); }
    void OnDispose() override { Step("Dispose"); }
    void AddListener() override { Step("AddListener"); }
    void RemoveListener() override { Step("RemoveListener"); }
    // Uses the name given at registration, so the trace also shows which name the manager assigned
    // to the object.
    void Step(const char* what) { g_steps.push_back(ModelName() + "." + what); }
};

// Derives from the view controller base, which lets the same class be registered through both
// AddCtrl and AddUICtrl. It does not trace listener hooks, so controllers show fewer steps than
// models.
class TraceCtrl : public BaseUICtrl {
  public:
    // Name of a model to look up during OnInit. Empty means no lookup, which avoids the error that
    // a missing name would log.
    std::string lookupInInit;
    bool modelReadyInInit = false;

  protected:
    void OnConstruct() override { Step("Construct"); }
    void OnInit() override {
        Step("Init");
        if (!lookupInInit.empty())
            modelReadyInInit = Refs().moduleMgr->GetModel(lookupInInit) != nullptr;
    }
    void OnStartUp() override { Step("StartUp"); }
    void OnReadData() override { Step("ReadData"); }
    void OnStartGame() override { Step("StartGame"); }
    void OnDispose() override { Step("Dispose"); }
    void OnOpenUI(const std::any&) override {}
    void OnCloseUI(const std::any&) override {}
    void Step(const char* what) { g_steps.push_back(ModuleName() + "." + what); }
};

class Modules : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        g_steps.clear();
        // Fetched after the base SetUp, once the fixture has done its own set-up for this test.
        m = ModuleMgr::Instance();
    }
    ModuleMgr* m = nullptr;
};

TEST_F(Modules, InitConstructsEverythingBeforeInitialisingModelsFirst) {
    auto ctrl = std::make_shared<TraceCtrl>();
    ctrl->lookupInInit = "PropModel";
    m->AddCtrl("ShopCtrl", ctrl);  // registered before the model it asks for
    m->AddUICtrl("ShopUICtrl", std::make_shared<TraceCtrl>());
    m->AddModel("PropModel", std::make_shared<TraceModel>());
    m->Init();
    // Two rounds: every module is constructed before the first one is initialised, and each round
    // goes models, controllers, view controllers. The controller was registered first, yet
    // PropModel.Init comes before ShopCtrl.Init, so the model it looks up is ready.
    EXPECT_EQ(g_steps,
              (std::vector<std::string>{"PropModel.Construct", "ShopCtrl.Construct",
                                        "ShopUICtrl.Construct", "PropModel.AddListener",
                                        "PropModel.Init", "ShopCtrl.Init", "ShopUICtrl.Init"}));
    EXPECT_TRUE(ctrl->modelReadyInInit);
    EXPECT_TRUE(ctrl->IsConstructed());
    EXPECT_TRUE(m->IsInit());
    EXPECT_TRUE(log_.Contains("[ModuleMgr]InitModule"));
}

TEST_F(Modules, PassesWalkModelsThenControllersThenViewControllers) {
    // Registered in the reverse of the expected order, so the walk has to come from the kind of
    // module and not from the time of registration.
    m->AddUICtrl("V", std::make_shared<TraceCtrl>());
    m->AddCtrl("C", std::make_shared<TraceCtrl>());
    m->AddModel("M", std::make_shared<TraceModel>());
    m->Init();
    g_steps.clear();
    m->StartUpAllModule();
    m->AllModuleReadData();
    m->AllModuleStartGame();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"M.StartUp", "C.StartUp", "V.StartUp",
                                                 "M.ReadData", "C.ReadData", "V.ReadData",
                                                 "M.StartGame", "C.StartGame", "V.StartGame"}));
    EXPECT_TRUE(log_.Contains("[ModuleMgr]StartUpAllModule"));
    EXPECT_TRUE(log_.Contains("[ModuleMgr]AllModuleReadData"));
    EXPECT_TRUE(log_.Contains("[ModuleMgr]AllModuleStartGame"));
    g_steps.clear();
    m->DisposeAllModule();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"M.RemoveListener", "M.Dispose", "C.Dispose",
                                                 "V.Dispose"}));
    // The disposal also empties the model table, so a later lookup finds nothing.
    EXPECT_EQ(m->GetModel("M"), nullptr);
}

TEST_F(Modules, ADisabledControllerOnlyGetsReadData) {
    AppConst().DisabledModules = {"OffCtrl"};
    auto off = std::make_shared<TraceCtrl>();
    m->AddCtrl("OffCtrl", off);
    m->Init();
    m->StartUpAllModule();
    m->AllModuleReadData();
    m->AllModuleStartGame();
    m->DisposeAllModule();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"OffCtrl.ReadData"}));
    EXPECT_FALSE(off->IsEnable());
    EXPECT_FALSE(off->IsConstructed());
}

TEST_F(Modules, MissingNamesLogTheirTablesErrors) {
    EXPECT_EQ(m->GetModel("Nope"), nullptr);
    EXPECT_EQ(m->GetUI("NopeUI"), nullptr);
    EXPECT_EQ(m->GetCtrl("NopeCtrl"), nullptr);
    EXPECT_EQ(m->GetUICtrl("NopeUICtrl"), nullptr);
    // Compares the whole log, so an additional message would fail the test as well. The texts
    // differ in spacing and capitals between the tables and must match exactly.
    EXPECT_EQ(
        log_.texts(),
        (std::vector<std::string>{
            "[ModuleMgr]No Have This Model Nope", "[ModuleMgr] No Have this UI NopeUI",
            "[ModuleMgr]No Have This Ctrl NopeCtrl", "[ModuleMgr]No Have This UICtrl NopeUICtrl"}));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 4u);
}

TEST_F(Modules, RegisteringANameAgainReplacesItInPlace) {
    auto first = std::make_shared<TraceModel>();
    auto second = std::make_shared<TraceModel>();
    m->AddModel("PropModel", first);
    m->AddModel("OtherModel", std::make_shared<TraceModel>());
    m->AddModel("PropModel", second);
    EXPECT_EQ(m->GetModel("PropModel"), second.get());
    EXPECT_EQ(second->ModelName(), "PropModel");
    m->Init();
    // Registering the name again swaps the object but not its position: PropModel still comes
    // before OtherModel, although its second object was added last. The count below shows that the
    // replaced object is not constructed.
    EXPECT_EQ(g_steps.front(), "PropModel.Construct") << "the name keeps its first place";
    EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "PropModel.Construct"), 1);
    // The UI table stores the address of a type_info and returns that same pointer; any type
    // serves for this check.
    m->AddUI("MainUI", &typeid(int));
    EXPECT_EQ(m->GetUI("MainUI"), &typeid(int));
}

TEST_F(Modules, SwitchingAControllerOffAndOnRunsDisposeOnceThenConstructInitStartUp) {
    m->AddCtrl("C", std::make_shared<TraceCtrl>());
    m->Init();
    g_steps.clear();
    m->SetCtrlEnabled("C", false);
    // Repeating the current state does nothing, so four calls give one teardown and one set-up.
    m->SetCtrlEnabled("C", false);
    m->SetCtrlEnabled("C", true);
    m->SetCtrlEnabled("C", true);
    // Disposing undoes the construction, so switching on again starts with Construct. StartUp
    // follows at once, without another pass of the manager.
    EXPECT_EQ(g_steps,
              (std::vector<std::string>{"C.Dispose", "C.Construct", "C.Init", "C.StartUp"}));
    m->SetCtrlEnabled("Missing", true);
    EXPECT_TRUE(log_.Contains("[ModuleMgr]No Have This Ctrl Missing"));
}

TEST_F(Modules, RestartingAModelTakesItsListenersAgainOnce) {
    m->AddModel("M", std::make_shared<TraceModel>());
    m->Init();
    g_steps.clear();
    m->RestartModel("M");
    // The old listeners go before the new ones are taken, and there is no second Construct or
    // StartUp.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"M.RemoveListener", "M.Dispose", "M.AddListener",
                                                 "M.Init"}));
}

class FailingModel : public TraceModel {
  protected:
    // Throws without recording a step, so an empty trace afterwards also means that no other model
    // was started.
    void OnStartUp() override { throw std::runtime_error("start-up failed"); }
};

TEST_F(Modules, AFailingStepEndsThePassAndReachesTheCaller) {
    m->AddModel("Bad", std::make_shared<FailingModel>());
    m->AddModel("After", std::make_shared<TraceModel>());
    m->Init();
    g_steps.clear();
    EXPECT_THROW(m->StartUpAllModule(), std::runtime_error);
    // "After" stands behind "Bad" in the table and is not reached, since the exception leaves the
    // pass at once.
    EXPECT_TRUE(g_steps.empty());
    // The line is absent because the pass did not finish; in a complete pass the same text is
    // logged.
    EXPECT_FALSE(log_.Contains("[ModuleMgr]StartUpAllModule"));
}

// At its dispose, looks at the model it was given; the model must still be alive then.
class ModelReader : public BaseCtrl {
  public:
    // Weak on purpose: a shared pointer here would keep the model alive and make both checks
    // meaningless.
    std::weak_ptr<BaseModel> model;
    bool modelAliveAtDispose = false;

  protected:
    void OnInit() override {}
    void OnDispose() override { modelAliveAtDispose = !model.expired(); }
};

TEST_F(Modules, ControllersAreDisposedWhileTheModelsStillLive) {
    auto reader = std::make_shared<ModelReader>();
    m->AddCtrl("Reader", reader);
    {
        auto owned = std::make_shared<TraceModel>();
        reader->model = owned;
        m->AddModel("M", std::move(owned));  // the table is the model's only owner
    }
    // The reader needs Init, because a controller that was not constructed would get no OnDispose
    // and the flag would stay false.
    m->Init();
    m->DisposeAllModule();
    // Models are walked first in the disposal, but the table must not free them until the
    // controllers have had their turn.
    EXPECT_TRUE(reader->modelAliveAtDispose);
    EXPECT_TRUE(reader->model.expired());  // freed once every module is disposed
}

}  // namespace
