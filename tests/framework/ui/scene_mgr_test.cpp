/*
 * Drives the scene manager through its first stage, normal switches, refused switches and
 * overlapping ones, and checks the world-space root at the end. Test stages write "id:step" into a
 * shared list and take a snapshot of engine counters when their switch completes. A switch has two
 * halves: exit and enter happen inside the call, while completion comes on a later frame, so tests
 * step frames in between. The very first stage follows a shorter path than later switches.
 */
#include "framework/ui/scene_mgr.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/garbage_collector.h"
#include "engine/resources.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/world_space_mgr.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

using Steps = std::vector<std::string>;

class TestStage : public BaseAppState {
  public:
    // Keeps a plain pointer to the list, which must outlive the stage because Dispose still writes
    // to it.
    TestStage(int32_t id, Steps* steps) : id_(id), steps_(steps) {}
    int32_t StateId() const override { return id_; }
    int32_t PreloadId() const override { return id_; }
    AssetLoader* GetAssetLoader() override { return nullptr; }
    void Dispose() override { Push("Dispose"); }
    // Game time and collections seen when the switch completed.
    float completedAt = -1;
    int collectionsAtComplete = -1;
    int unloadsAtComplete = -1;
    bool dynamicCacheEmptyAtComplete = false;

  protected:
    void OnEnter() override { Push("Enter"); }
    void OnExit() override { Push("Exit"); }
    // Reads the clock, the counters and the cache inside the hook, so the tests can tell what was
    // already done when completion was reported and not merely some frames later.
    void OnSwitchSceneComplete(const std::any&) override {
        Push("Complete");
        completedAt = engine::Time::time();
        collectionsAtComplete = engine::GarbageCollector::collectCount();
        unloadsAtComplete = engine::Engine::Get().resources().unloadUnusedRequests();
        dynamicCacheEmptyAtComplete = ResMgr::Instance()->GetDynamicKeys().empty();
    }

  private:
    void Push(const std::string& s) { steps_->push_back(std::to_string(id_) + ":" + s); }
    int32_t id_;
    Steps* steps_;
};

class Stages : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Made before the scene manager is fetched and before any stage is registered.
        MakeSingletonRoot();
        scenes = SceneMgr::Instance();
        for (int id : {0, 1, 2}) {
            stages.push_back(std::make_shared<TestStage>(id, &steps));
            scenes->AddScene(stages.back());
        }
    }
    size_t Count(const std::string& step) const {
        return static_cast<size_t>(std::count(steps.begin(), steps.end(), step));
    }
    SceneMgr* scenes = nullptr;
    std::vector<std::shared_ptr<TestStage>> stages;
    Steps steps;
};

TEST_F(Stages, InitialMainWithoutStagesDoesNothingAndLogsNothing) {
    // Removes the stages that SetUp registered. The log is cleared afterwards, so whatever this
    // disposal writes does not count against InitialMain.
    SceneMgr::Instance()->Dispose();
    Frame();
    log_.Clear();
    SceneMgr::Instance()->InitialMain();
    EXPECT_TRUE(log_.texts().empty());
    EXPECT_EQ(SceneMgr::Instance()->CurrentScene(), nullptr);
}

TEST_F(Stages, TheFirstStageEntersAtOnceAndCompletesOneFrameLaterWithoutCleanUp) {
    int collections = engine::GarbageCollector::collectCount();
    int unloads = eng().resources().unloadUnusedRequests();
    scenes->InitialMain();
    EXPECT_TRUE(log_.Contains("[SceneMgr]Start To Init Main Scene 0 Idx"));
    // Enter runs inside InitialMain; Complete has to wait for the next frame.
    EXPECT_EQ(steps, (Steps{"0:Enter"}));
    EXPECT_EQ(scenes->CurrentSceneId(), 0);
    Frame();
    EXPECT_EQ(steps, (Steps{"0:Enter", "0:Complete"}));
    // The counters must equal those read before the start: the first stage triggers neither a
    // collection nor an unload.
    EXPECT_EQ(stages[0]->collectionsAtComplete, collections);
    EXPECT_EQ(stages[0]->unloadsAtComplete, unloads);
}

TEST_F(Stages, ASwitchExitsAndEntersInsideTheCallAndCompletesAfterTheDelayAndTheCleanUp) {
    scenes->InitialMain();
    Frame();
    steps.clear();
    std::vector<int> switched;
    // The message carries the stage id as an int32_t, and the cast in the listener throws for any
    // other type.
    AppMsgDispatcher::Instance()->AddListener(AppMsg::StageSwitched,
                                              Listener<std::any>(this, [&](std::any a) {
                                                  switched.push_back(std::any_cast<int32_t>(a));
                                              }));
    int collections = engine::GarbageCollector::collectCount();
    int unloads = eng().resources().unloadUnusedRequests();
    // Puts an entry into the dynamic cache, so finding it empty at completion proves that the
    // switch cleared it.
    ResMgr::Instance()->AddDynamicAsset(
        "Prefabs/Board", engine::Asset(std::make_shared<engine::TextAsset>(engine::TextAsset{})));
    float startedAt = engine::Time::time();
    scenes->SwitchScene(1);
    EXPECT_TRUE(log_.Contains("[SceneMgr]Switch Scene To 1 Idx"));
    // The old stage leaves before the new one enters, and both have happened when SwitchScene
    // returns.
    EXPECT_EQ(steps, (Steps{"0:Exit", "1:Enter"}));
    EXPECT_TRUE(scenes->IsCurrentScene(1));
    for (int i = 0; i < 5; ++i) Frame(0.02f);  // 0.1 s is not over yet
    EXPECT_EQ(Count("1:Complete"), 0u);
    for (int i = 0; i < 5; ++i) Frame(0.02f);
    EXPECT_EQ(Count("1:Complete"), 1u);
    // The small allowance covers rounding, since the game time is a sum of float frame steps.
    EXPECT_GE(stages[1]->completedAt - startedAt, 0.1f - 1e-4f);
    // At least two collections but exactly one unload request belong to a switch, all of them
    // before the completion hook.
    EXPECT_GE(stages[1]->collectionsAtComplete, collections + 2);
    EXPECT_EQ(stages[1]->unloadsAtComplete, unloads + 1);
    EXPECT_TRUE(stages[1]->dynamicCacheEmptyAtComplete);
    EXPECT_EQ(switched, std::vector<int>{1});
}

TEST_F(Stages, TheDelayRunsOnGameTime) {
    scenes->InitialMain();
    Frame();
    // At half speed the seven frames below take 0.14 s unscaled but only 0.07 s of game time. A
    // delay measured in unscaled time would already have passed 0.1 s, so the zero count tells the
    // two clocks apart.
    engine::Time::set_timeScale(0.5f);
    scenes->SwitchScene(1);
    for (int i = 0; i < 7; ++i) Frame(0.02f);  // 0.07 s of game time
    EXPECT_EQ(Count("1:Complete"), 0u);
    // Brings the total to 17 frames, or 0.17 s of game time, which is past the delay.
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    EXPECT_EQ(Count("1:Complete"), 1u);
}

TEST_F(Stages, SwitchingToTheCurrentOrAnUnknownStageChangesNothing) {
    scenes->InitialMain();
    Frame();
    steps.clear();
    log_.Clear();
    scenes->SwitchScene(0);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1u);
    EXPECT_TRUE(log_.Contains("[SceneMgr]Set Scene Failed: Switch Repetitive Scene"));
    // The refusal comes before any switch is started, so nothing is left pending.
    EXPECT_FALSE(SceneSwitchMgr::Instance()->IsSwitching());
    log_.Clear();
    scenes->SwitchScene(7);
    EXPECT_TRUE(log_.Contains("[SceneMgr]No Have This Scene: 7"));
    EXPECT_TRUE(log_.Contains("[SceneMgr]Set Scene Failed: Scene Is Null"));
    // Far longer than the delay, so a switch that had been started by mistake would get time to
    // show up in the steps.
    Frame(0.5f);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(scenes->CurrentSceneId(), 0);
}

TEST_F(Stages, OnlyTheNewestOfTwoOverlappingSwitchesCompletes) {
    scenes->InitialMain();
    Frame();
    scenes->SwitchScene(1);
    // Half of the 0.1 s delay, so the first switch is still waiting when the second one arrives.
    Frame(0.05f);
    scenes->SwitchScene(2);
    // Runs for 0.4 s, long enough for either switch to finish. Stage 1 was entered but gets no
    // completion, because the newer switch took its place.
    for (int i = 0; i < 20; ++i) Frame(0.02f);
    EXPECT_EQ(Count("1:Complete"), 0u);
    EXPECT_EQ(Count("2:Complete"), 1u);
    EXPECT_EQ(scenes->CurrentSceneId(), 2);
}

TEST_F(Stages, ALaterStageWithATakenIdIsIgnoredAndDisposeGoesInRegistrationOrder) {
    // A list of its own for the rejected stage: it stays empty, which shows that the manager does
    // not even dispose that object.
    Steps other;
    scenes->AddScene(std::make_shared<TestStage>(1, &other));
    EXPECT_EQ(scenes->SceneCount(), 3);
    EXPECT_EQ(scenes->GetScene(1), stages[1]);
    scenes->Dispose();
    EXPECT_EQ(steps, (Steps{"0:Dispose", "1:Dispose", "2:Dispose"}));
    EXPECT_TRUE(other.empty());
}

TEST_F(Stages, WorldSpaceHangsUnderTheFrameRootAndTakesWorldObjects) {
    WorldSpaceMgr* world = WorldSpaceMgr::Instance();
    world->Init();
    engine::GameObject* space = FrameObjects().WorldSpace.get();
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->name(), "[WorldSpace]");
    // The parent is compared by object and not by name, so a second root with the same name would
    // not pass.
    EXPECT_EQ(space->transform()->parent()->gameObject(), FrameObjects().FrameRoot.get());
    auto* obj = engine::GameObject::Create("Board");
    obj->transform()->set_localPosition({1, 2, 3});
    world->In(obj);
    EXPECT_EQ(obj->transform()->parent()->gameObject(), space);
    // The local position survives the move to the new parent, so coordinates set beforehand are
    // read relative to the world space.
    EXPECT_EQ(obj->transform()->localPosition(), (engine::Vector3{1, 2, 3}));
    world->SetWorldMaskActive(false);  // no mask: nothing happens
    auto* mask = engine::GameObject::Create("Mask");
    world->SetWorldMask(mask);
    // Now that a mask is set, the same call that did nothing before switches it off.
    world->SetWorldMaskActive(false);
    EXPECT_FALSE(mask->activeSelf());
}

}  // namespace
