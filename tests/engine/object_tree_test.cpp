/*
 * Game objects carry components whose hooks run in a fixed order each frame, and destruction is
 * deferred to the end of the frame unless asked for at once. Recorder components write labelled
 * events into a vector owned by the test, which turns hook order into a plain comparison. The
 * later tests cover what rests on this tree: parenting, copying, scene changes, clocks,
 * preferences kept across a restart, and resources made into objects.
 */
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/debug.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using pelorim::test::EngineTest;

namespace {

struct Recorder : Cloneable<Recorder> {
    // Not owned. Hooks that run while this is null are dropped, which is the case for Awake and
    // OnEnable inside AddComponent.
    std::vector<std::string>* events = nullptr;
    std::string label;
    void Awake() override { Push("Awake"); }
    void OnEnable() override { Push("OnEnable"); }
    void Start() override { Push("Start"); }
    void Update() override { Push("Update"); }
    void LateUpdate() override { Push("LateUpdate"); }
    void OnDisable() override { Push("OnDisable"); }
    void OnDestroy() override { Push("OnDestroy"); }
    void Push(const char* what) {
        if (events) events->push_back(label + ":" + what);
    }
};

struct CountingThrower : Component {
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the number shows how often the hook was entered.
        ++updates;
        throw std::runtime_error("boom");
    }
};

}  // namespace

class ObjectTree : public EngineTest {};

TEST_F(ObjectTree, HookOrderAcrossFramesAndDeferredDestroy) {
    std::vector<std::string> ev;
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    r->events = &ev;
    r->label = "a";
    // Awake and OnEnable ran before the events pointer was set; start over from here.
    Frame();
    Frame();
    // Asked for between frames, so one more full frame still runs before the object goes.
    Object::Destroy(go);
    EXPECT_FALSE(go->IsDestroyed()) << "destroy waits for the end of the frame";
    Frame();
    // Start comes once, before the first Update. Three frames give three pairs of Update and
    // LateUpdate, and the third is followed by OnDisable and OnDestroy.
    std::vector<std::string> want = {"a:Start",      "a:Update",     "a:LateUpdate",
                                     "a:Update",     "a:LateUpdate", "a:Update",
                                     "a:LateUpdate", "a:OnDisable",  "a:OnDestroy"};
    EXPECT_EQ(ev, want);
}

TEST_F(ObjectTree, RefReadsNullOnceDestroyed) {
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> ref(go);
    Ref<Recorder> comp(go->AddComponent<Recorder>());
    EXPECT_TRUE(ref);
    // Takes effect inside the call, and references to the components become null along with the
    // one to the object.
    Object::DestroyImmediate(go);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(ObjectTree, SetParentKeepsWorldOrLocalPlacement) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->set_localPosition({10, 0, 0});
    parent->transform()->set_localScale({2, 2, 2});
    GameObject* a = GameObject::Create("a");
    a->transform()->set_localPosition({1, 1, 0});
    // With true the world position stays, so the local one is recomputed: (1 - 10) / 2 = -4.5 on
    // x.
    a->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(a->transform()->position().x, 1, 1e-5);
    EXPECT_NEAR(a->transform()->localPosition().x, -4.5f, 1e-5);
    GameObject* b = GameObject::Create("b");
    b->transform()->set_localPosition({1, 1, 0});
    // With false the local position stays and the object moves in the world: 10 + 2 * 1 = 12 on x.
    b->transform()->SetParent(parent->transform(), false);
    EXPECT_NEAR(b->transform()->position().x, 12, 1e-5);
    EXPECT_EQ(parent->transform()->Find("b"), b->transform());
    // Children are numbered from 0 in the order they were attached, so b follows a.
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
}

TEST_F(ObjectTree, ExceptionInHookIsLoggedAndFrameGoesOn) {
    auto* t = GameObject::Create("T")->AddComponent<CountingThrower>();
    std::vector<std::string> ev;
    auto* r = GameObject::Create("R")->AddComponent<Recorder>();
    r->events = &ev;
    r->label = "r";
    Frame();
    Frame();
    // A component that throws is not switched off; it is called again in the next frame and logs
    // one exception each time.
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r:Update"), 2);
    EXPECT_EQ(log_.CountOfType(LogType::Exception), 2u);
    r->events = nullptr;  // `ev` ends before the engine does
}

TEST_F(ObjectTree, InstantiateCopiesTreeWithCloneSuffix) {
    GameObject* src = GameObject::Create("Item");
    src->AddComponent<Recorder>()->label = "x";
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(src->transform(), false);
    GameObject* copy = GameObject::Instantiate(src);
    EXPECT_EQ(copy->name(), "Item(Clone)");
    ASSERT_NE(copy->GetComponent<Recorder>(), nullptr);
    // The copy carries the component's field values, not just its type.
    EXPECT_EQ(copy->GetComponent<Recorder>()->label, "x");
    EXPECT_NE(copy->transform()->Find("Child"), nullptr);
}

TEST_F(ObjectTree, SceneLoadKeepsOnlyKeptRoots) {
    eng().LoadScene("0_Main");
    GameObject* kept = GameObject::Create("[Kept]");
    DontDestroyOnLoad(kept);
    Ref<GameObject> gone(GameObject::Create("Gone"));
    std::vector<std::string> seen;
    // Added after the first scene load, so only the second one is seen.
    eng().AddAfterSceneLoadHook([&](const std::string& n) { seen.push_back(n); });
    eng().LoadScene("Other");
    // An ordinary root is destroyed by the load itself, without waiting for a frame.
    EXPECT_FALSE(gone);
    EXPECT_FALSE(kept->IsDestroyed());
    EXPECT_EQ(eng().activeScene(), "Other");
    EXPECT_EQ(seen, std::vector<std::string>{"Other"});
}

TEST_F(ObjectTree, TimeScaleFreezesOnlyScaledClocks) {
    // A scale of 0 stops only Time::time; the unscaled clock, the real-time clock and the frame
    // counter still advance with the 0.1 s step.
    Time::set_timeScale(0);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::time(), 0);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.1f);
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST_F(ObjectTree, PrefsSurviveRestartAndWriteAtomically) {
    PlayerPrefs::SetInt("a", 7);
    PlayerPrefs::SetFloat("f", 0.5f);
    PlayerPrefs::SetString("s", "x");
    // The frame writes the changed values to disk, so the file can be checked before the restart.
    Frame();
    auto file = eng().prefs().file();
    EXPECT_TRUE(std::filesystem::exists(file));
    // Saving goes through a temporary file beside the real one, and a finished save leaves none
    // behind.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 7);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "x");
    // The key "s" exists but holds a string, so the int getter gives the caller's fallback and
    // converts nothing.
    EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1) << "a value of another type reads as the fallback";
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

TEST_F(ObjectTree, ResourceTextsAndPrefabs) {
    eng().resources().SetText("Preset/X", "hello");
    EXPECT_EQ(Resources::LoadText("Preset/X").value_or(""), "hello");
    EXPECT_FALSE(Resources::LoadText("Missing/Y").has_value());
    // The prefab is a function that fills an empty object; the object takes its name from the last
    // part of the path, "Thing".
    eng().resources().RegisterPrefab("Preset/P/Thing",
                                     [](GameObject& g) { g.AddComponent<Recorder>(); });
    GameObject* p = Resources::InstantiatePrefab("Preset/P/Thing");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), "Thing");
    EXPECT_NE(p->GetComponent<Recorder>(), nullptr);
}
