#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/components/component_pool.h"
#include "framework/core/object_pool.h"
#include "framework/res/dynamic_asset_loader.h"
#include "framework/res/res_mgr.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

constexpr const char* kDoubleRelease =
    "[ObjectPool]Error: Trying to destroy object that is already released to pool!";

struct Thing {
    int value = 0;
};

class Pools : public FrameworkTest {};

TEST_F(Pools, ListPoolHandsBackTheSameListEmptied) {
    auto list = ListPool<int>::Get();
    list->assign({1, 2, 3});
    const int* buffer = list->data();
    auto* same = list.get();
    ListPool<int>::Release(list);
    auto again = ListPool<int>::Get();
    EXPECT_EQ(again.get(), same);
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 3u);
    EXPECT_EQ(again->data(), buffer);
    ListPool<int>::Release(again);

    auto map = DictionaryPool<std::string, int>::Get();
    (*map)["a"] = 1;
    DictionaryPool<std::string, int>::Release(map);
    auto map2 = DictionaryPool<std::string, int>::Get();
    EXPECT_TRUE(map2->empty());
}

TEST_F(Pools, RepeatedReleaseOfTheTopIsRefusedAndLoggedOnce) {
    ObjectPool<Thing> pool;
    auto a = pool.Get();
    pool.Release(a);
    pool.Release(a);
    EXPECT_EQ(log_.Count(kDoubleRelease), 1u);
    EXPECT_EQ(pool.CountInactive(), 1);
    auto first = pool.Get();
    auto second = pool.Get();
    EXPECT_NE(first, second);
    EXPECT_EQ(pool.CountAll(), 2);
}

TEST_F(Pools, ReleaseTwiceWithAnotherInBetweenIsHeldTwice) {
    ObjectPool<Thing> pool;
    auto a = pool.Get();
    auto b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    pool.Release(a);
    EXPECT_EQ(log_.Count(kDoubleRelease), 0u);
    EXPECT_EQ(pool.CountInactive(), 3);
    EXPECT_EQ(pool.CountActive(), -1);  // the pool trusts its callers
}

TEST_F(Pools, CallbacksOnNewOnlyForCreationsAndCountAllCountsCreations) {
    std::vector<std::string> calls;
    ObjectPool<Thing> pool([&](Thing&) { calls.push_back("new"); },
                           [&](Thing&) { calls.push_back("get"); },
                           [&](Thing& t) {
                               t.value = 0;
                               calls.push_back("release");
                           });
    auto t = pool.Get();
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "get"}));
    calls.clear();
    t->value = 5;
    pool.Release(t);
    t = pool.Get();
    EXPECT_EQ(calls, (std::vector<std::string>{"release", "get"}));
    EXPECT_EQ(t->value, 0);
    for (int i = 0; i < 10; ++i) {
        pool.Release(t);
        t = pool.Get();
    }
    EXPECT_EQ(pool.CountAll(), 1);
    pool.Release(t);
    pool.Clear();
    EXPECT_EQ(pool.CountInactive(), 0);
}

TEST_F(Pools, RefCountedCallsOnRefZeroOnlyWhenGoingFromOneToZero) {
    struct Counted : RefCounted {
        int zeros = 0;
        void OnRefZero() override { ++zeros; }
    } c;
    c.Retain();
    c.Retain();
    c.Release();
    EXPECT_EQ(c.zeros, 0);
    c.Release();
    EXPECT_EQ(c.zeros, 1);
    c.Release();
    EXPECT_EQ(c.zeros, 1);
    EXPECT_EQ(c.RefCount(), -1);
}

struct Item : Poolable {
    std::vector<std::string>* calls = nullptr;
    void OnConstruct() override { Note("construct"); }
    void OnGet() override { Note("get"); }
    void OnRelease() override { Note("release"); }
    void OnDispose() override { Note("dispose"); }
    void Note(const char* what) {
        if (calls) calls->push_back(what);
    }
};

class EnginePools : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        templ_ = engine::GameObject::Create("Template");
        home_ = engine::GameObject::Create("Home");
        bin_ = engine::GameObject::Create("Bin");
        EngineObjectUtil::SetParent(templ_, home_);
    }
    engine::GameObject* templ_ = nullptr;
    engine::GameObject* home_ = nullptr;
    engine::GameObject* bin_ = nullptr;
};

TEST_F(EnginePools, ComponentPoolReusesFreeItemsAndReplacesDestroyedOnes) {
    ComponentPool<Item> pool(templ_, bin_->transform(), nullptr);
    Item* a = pool.Get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name(), "Template(Clone)");
    EXPECT_EQ(a->gameObject()->transform()->parent(), home_->transform());
    EXPECT_TRUE(a->InUse());
    pool.Release(a);
    EXPECT_EQ(a->gameObject()->transform()->parent(), bin_->transform());
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(pool.CountInactive(), 1);
    pool.Release(a);  // already free: nothing changes
    EXPECT_EQ(pool.CountInactive(), 1);

    EXPECT_EQ(pool.Get(), a);
    pool.Release(a);
    engine::Object::DestroyImmediate(a->gameObject());
    Item* b = pool.Get();
    EXPECT_NE(b->gameObject(), nullptr);
    EXPECT_EQ(pool.CountAll(), 1);

    Item foreign;
    pool.Release(&foreign);
    EXPECT_FALSE(pool.Contains(&foreign));
}

TEST_F(EnginePools, ComponentPoolHooksAndDestroyUnused) {
    std::vector<std::string> calls;
    ComponentPool<Item> pool(templ_, nullptr, nullptr);
    Item* a = pool.Get();
    Item* b = pool.Get();
    a->calls = &calls;
    pool.Release(a);
    pool.DestroyUnused();
    EXPECT_EQ(calls, (std::vector<std::string>{"release", "dispose"}));
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_TRUE(pool.Contains(b));
    pool.ReleaseAll();
    EXPECT_FALSE(b->InUse());
    pool.Clear();
    EXPECT_EQ(pool.CountAll(), 0);
}

TEST_F(EnginePools, SceneObjectPoolGroupLoadsTemplatesByPathAndIgnoresStrangers) {
    eng().resources().RegisterPrefab("fx/spark", [](engine::GameObject&) {});
    DynamicAssetLoader loader;
    SceneObjectPoolGroup group;
    group.SetLoader(&loader);
    group.SetRoots(bin_->transform(), nullptr);
    int gets = 0;
    group.SetCallbacks(
        nullptr, [&](engine::GameObject*) { ++gets; }, nullptr);

    engine::GameObject* spark = group.Get("fx/spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->name(), "spark(Clone)");
    EXPECT_FALSE(spark->isTemplate());
    EXPECT_EQ(group.Get("missing"), nullptr);
    engine::GameObject* stranger = engine::GameObject::Create("Stranger");
    group.Release(stranger);
    group.Release("fx/spark", stranger);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform()->parent(), nullptr);

    group.Release(spark);
    EXPECT_FALSE(spark->activeSelf());
    EXPECT_EQ(group.Get("fx/spark"), spark);
    EXPECT_EQ(gets, 2);
    EXPECT_EQ(group.CountAll(), 1);
    // The templates came from the loader's synchronous load, which keeps them in the shared
    // dynamic cache: another pool of the stage reads the template from there.
    EXPECT_EQ(loader.loadedPaths(), (std::vector<std::string>{"fx/spark", "missing"}));
    EXPECT_TRUE(ResMgr::Instance()->HasDynamicAsset("fx/spark"));
    DynamicAssetLoader other;
    SceneObjectPool pool;
    pool.Init(&other, "fx/spark", nullptr, nullptr);
    EXPECT_NE(pool.Get(), nullptr);
    EXPECT_TRUE(other.loadedPaths().empty());
    pool.Clear();
    group.Clear();
    EXPECT_EQ(group.CountAll(), 0);
}

}  // namespace
