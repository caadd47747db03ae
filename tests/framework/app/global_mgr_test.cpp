/*
 * Covers the life of managers and singletons: registration, start-up, disposal, placement in the
 * object tree and behaviour at quit. Traced managers and a module append to the shared list
 * g_calls, which the tests compare with the expected order. GlobalMgr runs each phase over its
 * whole list before the next one begins. Engine-object singletons are looked up by path instead,
 * and land below the singleton root only if MakeSingletonRoot was called before their first
 * Instance().
 */
#include "framework/app/global_mgr.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

// Shared by the whole file because managers are made by Instance() and cannot be handed a target.
// SetUp empties it for each test.
std::vector<std::string> g_calls;

// Self gives each derived class its own copy of the static label and failInit, so that A can fail
// while B does not.
template <class Self>
class TracedMgr : public BaseMgr<Self> {
  public:
    static inline const char* label = "?";
    static inline bool failInit = false;
    void Init() override {
        BaseMgr<Self>::Init();
        g_calls.push_back(std::string(label) + ".Init");
        // Thrown after the call is recorded, so a failing Init still shows up in g_calls.
        if (failInit) throw std::runtime_error("Init failed");
    }
    void StartUp() override {
        BaseMgr<Self>::StartUp();
        g_calls.push_back(std::string(label) + ".StartUp");
    }
    void DisposeBefore() override {
        BaseMgr<Self>::DisposeBefore();
        g_calls.push_back(std::string(label) + ".DisposeBefore");
    }
    void Dispose() override {
        BaseMgr<Self>::Dispose();
        // Only statics and the global list are used after the base call, because the base Dispose
        // gives up the instance.
        g_calls.push_back(std::string(label) + ".Dispose");
    }
};
class MgrA : public TracedMgr<MgrA> {};
class MgrB : public TracedMgr<MgrB> {};

class StartModel : public BaseModel {
  protected:
    void OnInit() override {}
    void OnStartUp() override { g_calls.push_back("module.StartUp"); }
    void OnDispose() override {}
};

}  // namespace

// Named like the game's managers so that their objects carry those names.
namespace fake {
class UIMgr final : public BaseMonoMgr<UIMgr> {};
class AudioMgr final : public BaseMonoMgr<AudioMgr> {};
class ResourcesLoader final : public SingletonMono<ResourcesLoader> {
  public:
    // Names the parent object below the singleton root under which the instance is placed. Plain
    // does not override it and sits directly under the root.
    const char* GroupName() const override { return "[Loader]"; }
};
class EventDispatcher final : public SingletonMono<EventDispatcher> {
  public:
    const char* GroupName() const override { return "[Dispatcher]"; }
};
class Plain final : public SingletonMono<Plain> {
  public:
    int constructs = 0;
    // Counts per instance, so a value of 1 on a replacement object shows that the hook ran for
    // that object too.
    void Construct() override { ++constructs; }
};
class Simple final : public SingletonMonoSimple<Simple> {};
}  // namespace fake

namespace {

// Climbs from the object to the top and puts each parent's name in front, so UIMgr becomes
// [MonoManager]/UIMgr and then grows to the left.
std::string PathOf(const engine::GameObject* obj) {
    std::string path = obj->name();
    for (auto* p = obj->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

class GlobalMgrTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        g_calls.clear();
        MgrA::label = "A";
        MgrB::label = "B";
        // Statics outlive a test, so a failure switched on by one test would otherwise break the
        // start-up in the next.
        MgrA::failInit = MgrB::failInit = false;
    }
};

TEST_F(GlobalMgrTest, StartUpRunsAllInitsThenAllStartUpsThenModulesThenStartUpDone) {
    ModuleMgr::Instance()->AddModel("StartModel", std::make_shared<StartModel>());
    int owner = 0;
    AppMsgDispatcher::Instance()->AddListener(
        AppMsg::StartUpDone, AppMsgDispatcher::ListenerType(&owner, [](const std::any& arg) {
            g_calls.push_back(arg.has_value() ? "StartUpDone(arg)" : "StartUpDone");
        }));
    auto* g = GlobalMgr::Instance();
    g->AddMgr(MgrA::Instance());
    g->AddMgr(MgrB::Instance());
    // Adding a manager again is ignored: the list stays at two and A keeps its first place.
    g->AddMgr(MgrA::Instance());
    ASSERT_EQ(g->Managers().size(), 2u);
    EXPECT_EQ(g->Managers()[0], MgrA::Instance());

    g->StartUp();
    // B.Init comes before A.StartUp, so a manager's StartUp can rely on the others being
    // initialised.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Init", "B.Init", "A.StartUp", "B.StartUp",
                                                 "module.StartUp", "StartUpDone"}));
    int start = log_.IndexOf("[GlobalMgr]StartUp Start");
    ASSERT_GE(start, 0);
    EXPECT_GT(log_.IndexOf("[ModuleMgr]StartUpAllModule"), start);
    EXPECT_GT(log_.IndexOf("[GlobalMgr]StartUp End"), log_.IndexOf("[ModuleMgr]StartUpAllModule"));
}

TEST_F(GlobalMgrTest, FailingInitEndsTheStartUpAndReachesTheCaller) {
    auto* g = GlobalMgr::Instance();
    g->AddMgr(MgrA::Instance());
    g->AddMgr(MgrB::Instance());
    MgrA::failInit = true;
    EXPECT_THROW(g->StartUp(), std::runtime_error);
    // The exception stops the loop at A: B is not initialised, and no StartUp runs.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Init"}));
    EXPECT_FALSE(log_.Contains("[GlobalMgr]StartUp End"));
}

TEST_F(GlobalMgrTest, DisposeAllRunsAllDisposeBeforesThenAllDisposesAndEmptiesTheList) {
    // The group object exists only below the singleton root, so the root has to be made before
    // UIMgr.
    MakeSingletonRoot();
    auto* g = GlobalMgr::Instance();
    g->AddMgr(MgrA::Instance());
    g->AddMgr(MgrB::Instance());
    g->AddMgr(fake::UIMgr::Instance());
    // Taken before disposal, so that the group's destruction can be observed through it
    // afterwards.
    engine::Ref<engine::GameObject> group = FrameObjects().MonoManager;
    ASSERT_TRUE(group);
    g->DisposeAll();
    // A.Dispose waits for B.DisposeBefore, so in the first pass a manager can still reach others
    // that are not yet disposed.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.DisposeBefore", "B.DisposeBefore", "A.Dispose",
                                                 "B.Dispose"}));
    EXPECT_TRUE(g->Managers().empty());
    EXPECT_EQ(MgrA::Existing(), nullptr);
    // The group is destroyed by the engine and is gone only once a frame has ended.
    Frame();
    EXPECT_FALSE(group) << "[MonoManager] goes with every engine-object manager under it";
    EXPECT_EQ(fake::UIMgr::Existing(), nullptr);
    g->Dispose();
    EXPECT_TRUE(GlobalMgr::Instance()->Managers().empty());
}

TEST_F(GlobalMgrTest, ManagerFlagsFollowTheLifeCycleWithoutRefusingRepeats) {
    MgrA* a = MgrA::Instance();
    EXPECT_FALSE(a->IsInit() || a->IsStartUp() || a->IsDispose());
    a->Init();
    a->StartUp();
    EXPECT_TRUE(a->IsInit() && a->IsStartUp());
    a->DisposeBefore();
    EXPECT_TRUE(a->IsDispose());
    EXPECT_FALSE(a->IsInit() || a->IsStartUp());
    // Init after DisposeBefore is accepted and sets its flag again; the methods do not guard
    // against being called out of order.
    a->Init();
    EXPECT_TRUE(a->IsInit());
    a->Dispose();
    MgrA* again = MgrA::Instance();
    // The old pointer is only compared here; it must not be used once Dispose has run.
    EXPECT_NE(again, a) << "asking after Dispose makes a new one";
    EXPECT_FALSE(again->IsDispose());
}

TEST_F(GlobalMgrTest, EngineObjectManagersShareOneMonoManagerGroup) {
    MakeSingletonRoot();
    auto* ui = fake::UIMgr::Instance();
    auto* audio = fake::AudioMgr::Instance();
    EXPECT_EQ(PathOf(ui->gameObject()), "[ZephrinFrame]/[EngineSingleton]/[MonoManager]/UIMgr");
    EXPECT_EQ(PathOf(audio->gameObject()),
              "[ZephrinFrame]/[EngineSingleton]/[MonoManager]/AudioMgr");
    // Has to be checked before the loader and dispatcher below are asked for, as they add groups
    // of their own under the same root.
    EXPECT_EQ(FrameObjects().EngineSingleton->children().size(), 1u) << "one group, made once";
    EXPECT_EQ(FrameObjects().MonoManager.get(), ui->gameObject()->parent());
    EXPECT_EQ(PathOf(fake::ResourcesLoader::Instance()->gameObject()),
              "[ZephrinFrame]/[EngineSingleton]/[Loader]/ResourcesLoader");
    EXPECT_EQ(FrameObjects().Loader.get(),
              fake::ResourcesLoader::Instance()->gameObject()->parent());
    EXPECT_EQ(PathOf(fake::EventDispatcher::Instance()->gameObject()),
              "[ZephrinFrame]/[EngineSingleton]/[Dispatcher]/EventDispatcher");
    EXPECT_EQ(FrameObjects().Dispatcher.get(),
              fake::EventDispatcher::Instance()->gameObject()->parent());
    EXPECT_EQ(PathOf(fake::Plain::Instance()->gameObject()),
              "[ZephrinFrame]/[EngineSingleton]/Plain");
    EXPECT_EQ(fake::Plain::Instance()->constructs, 1);
}

// Without the root the objects are still made, but neither grouped nor recorded in FrameObjects.
TEST_F(GlobalMgrTest, WithoutTheSingletonRootSingletonsStayAtTheTop) {
    auto* ui = fake::UIMgr::Instance();
    EXPECT_EQ(PathOf(ui->gameObject()), "UIMgr");
    EXPECT_FALSE(FrameObjects().MonoManager);
}

TEST_F(GlobalMgrTest, DestroyedInstanceIsMadeAgain) {
    MakeSingletonRoot();
    auto* first = fake::Plain::Instance();
    // Destroy takes effect with the frame, hence the Frame call before Instance() is asked for a
    // replacement.
    engine::Object::Destroy(first->gameObject());
    Frame();
    auto* second = fake::Plain::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->constructs, 1);
    EXPECT_EQ(fake::Plain::Instance(), second);
}

TEST_F(GlobalMgrTest, QuitFlagIsKeptPerType) {
    MakeSingletonRoot();
    fake::UIMgr::Instance()->OnApplicationQuit();  // the engine's quit notice
    EXPECT_TRUE(fake::UIMgr::IsQuitting());
    // Once the flag is set Instance() gives null, so callers that may run during quit have to
    // check the result.
    EXPECT_EQ(fake::UIMgr::Instance(), nullptr);
    EXPECT_FALSE(fake::AudioMgr::IsQuitting());
    EXPECT_NE(fake::AudioMgr::Instance(), nullptr)
        << "a type without a live instance is still made";
}

TEST_F(GlobalMgrTest, EngineShutdownSetsTheQuitFlagOfEveryLiveSingleton) {
    MakeSingletonRoot();
    // Only UIMgr gets an instance. AudioMgr has no live object to receive the quit notice, so its
    // flag stays false.
    fake::UIMgr::Instance();
    Frame();
    eng().Shutdown();
    EXPECT_TRUE(fake::UIMgr::IsQuitting());
    EXPECT_FALSE(fake::AudioMgr::IsQuitting());
}

TEST_F(GlobalMgrTest, SingletonMonoSimpleIsTheLastMadeUntilAnyIsDestroyed) {
    auto* a = engine::GameObject::Create("a")->AddComponent<fake::Simple>();
    auto* b = engine::GameObject::Create("b")->AddComponent<fake::Simple>();
    EXPECT_EQ(fake::Simple::Instance(), b);
    // The instance is b at this point, yet destroying a clears it, so Instance() gives null
    // although b still exists.
    engine::Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(fake::Simple::Instance(), nullptr);
}

}  // namespace
