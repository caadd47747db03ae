/*
 * Pins down the contract of the ECS base types: the order in which a world's hooks run, the link
 * from a system to its world, and the default values of the records. A traced world writes each
 * hook into a global list, which one frame and an immediate destruction fill completely.
 */
#include "framework/components/ecs_bases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/framework_fixture.h"

using namespace pelorim;

namespace {

class EcsBasesTest : public test::FrameworkTest {};

// Global so that it outlives the world and can still record OnDestroy. The test clears it before
// use.
std::vector<std::string> g_hooks;

class TracedWorld : public BaseECSWorld {
  public:
    void Awake() override { g_hooks.push_back("Awake"); }
    void Start() override { g_hooks.push_back("Start"); }
    void FixedUpdate() override { g_hooks.push_back("FixedUpdate"); }
    void Update() override { g_hooks.push_back("Update"); }
    void LateUpdate() override { g_hooks.push_back("LateUpdate"); }
    void OnDestroy() override { g_hooks.push_back("OnDestroy"); }
};

class CountingSystem : public BaseECSSystem {
  public:
    using BaseECSSystem::BaseECSSystem;
    void Init() override { ++inits; }
    int inits = 0;
};

TEST_F(EcsBasesTest, WorldHooksRunInEngineOrderAndSystemsKnowTheirWorld) {
    g_hooks.clear();
    auto* obj = engine::GameObject::Create("world");
    auto* world = obj->AddComponent<TracedWorld>();
    // A step of 0.02 s is long enough for exactly one FixedUpdate, so each hook appears once.
    Frame(0.02f);
    CountingSystem bound(world), unbound;
    EXPECT_EQ(bound.baseWorld(), world);
    // Destroying immediately runs OnDestroy inside this call, so the list is complete for the next
    // check.
    engine::Object::DestroyImmediate(obj);
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"Awake", "Start", "FixedUpdate", "Update",
                                                 "LateUpdate", "OnDestroy"}));

    EXPECT_EQ(bound.baseWorld(), nullptr);  // the world's object is gone
    EXPECT_EQ(unbound.baseWorld(), nullptr);
    bound.Init();
    // The base Tick does not call Init, so the count stays at 1.
    bound.Tick();
    EXPECT_EQ(bound.inits, 1);
}

TEST_F(EcsBasesTest, RecordsStartEmptyAndDisabled) {
    BaseECSEntity entity;
    BaseECSEntityDelay delayed;
    ECSComponentLink link;
    EXPECT_EQ(entity.id, 0u);
    EXPECT_EQ(entity.value, 0);
    EXPECT_FALSE(delayed.Enabled());
    link.SetEnabled(true);
    EXPECT_TRUE(link.Enabled());
    EXPECT_EQ(link.entity, nullptr);
    auto* mono = engine::GameObject::Create("carrier")->AddComponent<BaseMonoComponent>();
    EXPECT_EQ(mono->baseEntity.id, 0u);
}

}  // namespace
