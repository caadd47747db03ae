/*
 * Exercises the order in which DynamicAssetLoader looks for an asset: the dynamic cache, then the
 * preload cache, then a real load. Both caches live in the shared ResMgr, so a result that one
 * loader stores is seen by the other, while the list of loaded paths belongs to the loader that
 * did the load. An asynchronous load needs stepped frames to finish unless a cache answers it.
 * ClearDynamicAssets plays the part of the stage switch.
 */
#include "framework/res/dynamic_asset_loader.h"

#include <gtest/gtest.h>

#include "tests/framework/res/res_fixture.h"

using namespace pelorim;
using pelorim::test::ResTest;

namespace {

using Paths = std::vector<std::string>;

// Two loaders over one ResMgr let a test tell shared state, the caches, from state kept per
// loader, the loaded paths.
class DynamicLoading : public ResTest {
  protected:
    ResMgr& mgr() { return *ResMgr::Instance(); }
    static engine::Asset Text(const std::string& t) {
        return engine::Asset(std::make_shared<engine::TextAsset>(engine::TextAsset{"t", t}));
    }
    DynamicAssetLoader view_;
    DynamicAssetLoader other_;
};

TEST_F(DynamicLoading, TheDynamicCacheWinsOverThePreloadCache) {
    mgr().AddCacheAsset("Data/x", Text("preload"));
    EXPECT_EQ(view_.SyncLoadTextAsset("Data/x")->text, "preload");
    // A hit in the preload cache is not copied into the dynamic cache, so the entry added next is
    // the first one there.
    EXPECT_FALSE(mgr().HasDynamicAsset("Data/x"));
    mgr().AddDynamicAsset("Data/x", Text("dynamic"));
    EXPECT_EQ(view_.SyncLoadTextAsset("Data/x")->text, "dynamic");
    std::string async;
    // The final false asks for an asynchronous load, yet the callback has run by the next
    // statement because a cached asset is handed over inside the call.
    view_.LoadTextAsset(
        "Data/x", [&](std::shared_ptr<engine::TextAsset> t) { async = t->text; }, false);
    EXPECT_EQ(async, "dynamic");
    EXPECT_EQ(view_.GetDynamicAsset<engine::TextAsset>("Data/x")->text, "dynamic");
    EXPECT_EQ(view_.GetCacheAsset<engine::TextAsset>("Data/x")->text, "preload");
    // Paths are recorded for real loads only; the three reads above were all answered by a cache.
    EXPECT_TRUE(view_.loadedPaths().empty());
}

TEST_F(DynamicLoading, AnAsynchronousLoadNeverFillsTheDynamicCache) {
    view_.LoadTextAsset("Data/hello", nullptr, false);
    eng().StepFrames(2, 1.0f / 60);
    EXPECT_FALSE(mgr().HasDynamicAsset("Data/hello"));
    view_.SyncLoadTextAsset("Data/hello");
    // The path appears twice because the asynchronous load left no dynamic entry, so the
    // synchronous one had to load again. Repeated paths are kept, not merged.
    EXPECT_EQ(view_.loadedPaths(), (Paths{"Data/hello", "Data/hello"}));
    EXPECT_TRUE(mgr().HasDynamicAsset("Data/hello"));
}

TEST_F(DynamicLoading, SynchronousInstantiationLoadsATemplateOncePerStageForEveryLoader) {
    engine::GameObject* a = view_.SyncInstantiate("Prefab/checkerboard");
    engine::GameObject* b = other_.SyncInstantiate("Prefab/checkerboard");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The cache holds the template, not an instance, which is why a and b can differ although the
    // prefab was loaded once.
    auto tmpl = mgr().GetDynamicAsset<engine::GameObject>("Prefab/checkerboard");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(tmpl->isTemplate());
    EXPECT_EQ(view_.loadedPaths(), (Paths{"Prefab/checkerboard"}));
    // The second loader found the template that view_ had cached, so it has nothing of its own to
    // release.
    EXPECT_TRUE(other_.loadedPaths().empty());

    // The stage switch empties the cache; the next instantiation loads again.
    mgr().ClearDynamicAssets();
    other_.SyncInstantiate("Prefab/checkerboard");
    EXPECT_EQ(other_.loadedPaths(), (Paths{"Prefab/checkerboard"}));
}

TEST_F(DynamicLoading, AsynchronousSceneObjectLoadsGiveNewInstancesFromEverySource) {
    std::vector<engine::GameObject*> got;
    auto keep = [&](engine::GameObject* g) { got.push_back(g); };
    view_.LoadSceneObject("Prefab/checkerboard", keep, false);  // through the facade
    eng().StepFrames(2, 1.0f / 60);
    engine::GameObject* tmpl = mgr().SyncLoadTemplate("Prefab/checkerboard");
    // The template itself goes into the preload cache, so the next load has to make an instance of
    // it and must not hand out the cached object.
    mgr().AddCacheAsset("Prefab/checkerboard", engine::Asset::FromObject(tmpl));
    view_.LoadSceneObject("Prefab/checkerboard", keep, false);  // from the preload cache
    view_.SyncLoadTemplate("Atlas/PPCard/ppCard");
    view_.LoadSceneObject("Atlas/PPCard/ppCard", keep, false);  // from the dynamic cache
    // Only the first load needed frames. The two served from caches called back at once, so no
    // further stepping is needed before counting three.
    ASSERT_EQ(got.size(), 3u);
    for (engine::GameObject* g : got) {
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->isTemplate());
        EXPECT_NE(g, tmpl);
    }
    EXPECT_NE(got[0], got[1]);
}

TEST_F(DynamicLoading, AMissingPathLoadedInOneViewIsNullForEveryViewUntilTheStageSwitch) {
    EXPECT_EQ(view_.SyncInstantiate("Prefab/later"), nullptr);
    // A failed load is stored as a null entry, and that entry counts as present.
    EXPECT_TRUE(mgr().HasDynamicAsset("Prefab/later"));
    eng().resources().RegisterPrefab("Prefab/later", [](engine::GameObject&) {});
    // The prefab exists by now, but the null entry still answers. Only clearing the dynamic cache
    // makes the path load again.
    EXPECT_EQ(other_.SyncInstantiate("Prefab/later"), nullptr);
    // One log line for two attempts shows that the second one never reached the resources.
    EXPECT_EQ(log_.Count("[ResourcesLoader]Load Asset Is Null:Prefab/later"), 1u);
    mgr().ClearDynamicAssets();
    EXPECT_NE(other_.SyncInstantiate("Prefab/later"), nullptr);
}

TEST_F(DynamicLoading, SyncLoadCachedFillsBothCachesAndReleaseCacheEmptiesOnlyThePreloadOne) {
    auto clip = view_.SyncLoadCached<engine::AudioClip>("Audio/coin", AssetType::AudioClip);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(mgr().HasCacheAsset("Audio/coin"));
    EXPECT_TRUE(mgr().HasDynamicAsset("Audio/coin"));
    // ReleaseCache works on the preload cache; the dynamic entry of the same path stays until the
    // stage switch.
    view_.ReleaseCache();
    EXPECT_FALSE(mgr().HasCacheAsset("Audio/coin"));
    EXPECT_TRUE(mgr().HasDynamicAsset("Audio/coin"));
    ASSERT_NE(view_.SyncInstantiateCached("Prefab/checkerboard"), nullptr);
}

TEST_F(DynamicLoading, AComponentReleasesItsLoaderWhenItsObjectGoesButNotAfterTheQuit) {
    auto loader = std::make_shared<DynamicAssetLoader>();
    loader->SyncLoadTextAsset("Data/hello");
    engine::GameObject* obj = engine::GameObject::Create("View");
    obj->AddComponent<DynamicAssetLoaderComponent>()->Set(loader);
    engine::Object::DestroyImmediate(obj);
    // Destroying the object releases the loader's paths without disposing it, so a loader held
    // elsewhere can go on loading, as the next step does.
    EXPECT_TRUE(loader->loadedPaths().empty());
    EXPECT_FALSE(loader->isDisposed());

    loader->SyncLoadAudioClip("Audio/coin");  // not in the dynamic cache yet, so remembered
    obj = engine::GameObject::Create("View");
    obj->AddComponent<DynamicAssetLoaderComponent>()->Set(loader);
    eng().Shutdown();
    // Shutdown also destroys the component's object, but during the quit the release is skipped
    // and the remembered path stays.
    EXPECT_EQ(loader->loadedPaths(), (Paths{"Audio/coin"}));
}

}  // namespace
