/*
 * Checks a per-owner loader against the shared ResMgr behind it. A request looks first in the
 * manager's preload cache; a hit is answered from there and leaves no record, while a request that
 * has to load adds its path to the loader's list, whether or not an asset was found. ReleaseCache
 * walks that list to delete the manager's cache entries and keeps the list, and Release empties
 * it. After Dispose, requests return null or stay unanswered.
 */
#include "framework/res/asset_loader.h"

#include <gtest/gtest.h>

#include "tests/framework/res/res_fixture.h"

using namespace pelorim;
using pelorim::test::ResTest;

namespace {

using Paths = std::vector<std::string>;

// gtest builds this fixture anew for each test, so loader_ starts with an empty list of paths.
class PerOwnerLoader : public ResTest {
  protected:
    ResMgr& mgr() { return *ResMgr::Instance(); }
    AssetLoader loader_;
};

TEST_F(PerOwnerLoader, APathLoadedTwiceIsRememberedTwiceAndReleasedOnceWithAnErrorForTheSecond) {
    loader_.SyncLoadTextAsset("Data/hello");
    // A null callback is accepted, and the path is on the list before the test has stepped a
    // frame.
    loader_.LoadTextAsset("Data/hello", nullptr, false);
    EXPECT_EQ(loader_.loadedPaths(), (Paths{"Data/hello", "Data/hello"}));
    // The manager holds one entry, with a null asset, which still counts as present; the list
    // names it twice, so the first deletion succeeds and the second logs the error.
    mgr().AddCacheAsset("Data/hello", nullptr);
    loader_.ReleaseCache();
    EXPECT_FALSE(mgr().HasCacheAsset("Data/hello"));
    EXPECT_EQ(log_.Count("[ResMgr]Del Cache Asset Is Null:Data/hello"), 1u);
    EXPECT_EQ(loader_.loadedPaths().size(), 2u);
    loader_.Release();
    EXPECT_TRUE(loader_.loadedPaths().empty());
    loader_.Release();
    EXPECT_TRUE(loader_.loadedPaths().empty());
}

TEST_F(PerOwnerLoader, ASynchronousRequestCallsBackBeforeItsPathIsRemembered) {
    // 99 stands for a callback that never got this far; a real count here is 0 or 1.
    size_t remembered = 99;
    loader_.LoadAudioClip(
        "Audio/coin",
        [&](std::shared_ptr<engine::AudioClip> clip) {
            ASSERT_NE(clip, nullptr);
            remembered = loader_.loadedPaths().size();
        },
        true);
    EXPECT_EQ(remembered, 0u);
    EXPECT_EQ(loader_.loadedPaths(), (Paths{"Audio/coin"}));
}

TEST_F(PerOwnerLoader, APreloadCacheHitCallsBackAtOnceAndIsNotRemembered) {
    auto clip = mgr().SyncLoadAudioClip("Audio/coin");
    mgr().AddCacheAsset("Audio/coin", engine::Asset(clip));
    std::shared_ptr<engine::AudioClip> got;
    loader_.LoadAudioClip(
        "Audio/coin", [&](std::shared_ptr<engine::AudioClip> c) { got = c; }, false);
    EXPECT_EQ(got, clip);
    EXPECT_EQ(loader_.SyncLoadAudioClip("Audio/coin"), clip);
    EXPECT_TRUE(loader_.loadedPaths().empty());
    // An entry of another class is null, not a load.
    EXPECT_EQ(loader_.SyncLoadTexture("Audio/coin"), nullptr);
    EXPECT_EQ(loader_.GetCacheAsset<engine::Font>("Audio/coin"), nullptr);
    EXPECT_TRUE(loader_.loadedPaths().empty());
}

TEST_F(PerOwnerLoader,
       CachedTemplatesGiveNewInstancesToSceneObjectLoadsAndThemselvesToTemplateLoads) {
    // The test puts the template itself in the cache; scene object requests must copy it, as
    // handing it out would let two callers change the same object.
    engine::GameObject* tmpl = mgr().SyncLoadTemplate("Prefab/checkerboard");
    mgr().AddCacheAsset("Prefab/checkerboard", engine::Asset::FromObject(tmpl));
    std::vector<engine::GameObject*> got;
    auto keep = [&](engine::GameObject* g) { got.push_back(g); };
    loader_.LoadSceneObject("Prefab/checkerboard", keep, false);
    loader_.LoadSceneObject("Prefab/checkerboard", keep, false);
    loader_.LoadTemplate("Prefab/checkerboard", keep, false);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NE(got[0], got[1]);
    EXPECT_NE(got[0], tmpl);
    EXPECT_EQ(got[2], tmpl);
    engine::GameObject* a = loader_.SyncInstantiate("Prefab/checkerboard");
    engine::GameObject* b = loader_.SyncInstantiate("Prefab/checkerboard");
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->isTemplate());
    EXPECT_EQ(loader_.SyncLoadTemplate("Prefab/checkerboard"), tmpl);
    EXPECT_TRUE(loader_.loadedPaths().empty());
}

TEST_F(PerOwnerLoader, LoadTypeAssetDeliversTheTypedAssetAndIgnoresUnloadableTypes) {
    struct Case {
        AssetType type;
        const char* path;
        engine::AssetKind delivered;
    };
    // Asking for Object takes whatever the path holds, here a text, while the other rows name the
    // kind they expect.
    const Case cases[] = {
        {AssetType::Object, "Data/hello", engine::AssetKind::Text},
        {AssetType::TextAsset, "Data/hello", engine::AssetKind::Text},
        {AssetType::Template, "Prefab/checkerboard", engine::AssetKind::Template},
        {AssetType::Sprite, "Atlas/PPCard/ppCard", engine::AssetKind::Sprite},
        {AssetType::Shader, "Shaders/text", engine::AssetKind::Shader},
        {AssetType::Material, "Mat/ui", engine::AssetKind::Material},
        {AssetType::Font, "DynamicFont/Arial", engine::AssetKind::Font},
        {AssetType::AudioClip, "Audio/coin", engine::AssetKind::AudioClip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Asset got;
        int calls = 0;
        loader_.LoadTypeAsset(
            c.path, c.type,
            [&](const engine::Asset& a) {
                ++calls;
                got = a;
            },
            true);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got.kind(), c.delivered);
        EXPECT_EQ(loader_.SyncLoadTypeAsset(c.path, c.type).kind(), c.delivered);
    }
    int calls = 0;
    // Generic and the two out-of-range values are dropped: the callback isn't run even with a
    // null, and the synchronous form returns an empty asset.
    for (AssetType bad :
         {AssetType::Generic, static_cast<AssetType>(14), static_cast<AssetType>(-1)}) {
        loader_.LoadTypeAsset(
            "Data/hello", bad, [&](const engine::Asset&) { ++calls; }, true);
        EXPECT_FALSE(loader_.SyncLoadTypeAsset("Data/hello", bad));
    }
    eng().StepFrames(2, 1.0f / 60);
    EXPECT_EQ(calls, 0);
    // A scene object is checked apart from the table, because it must be an instance and not the
    // template.
    auto instance = loader_.SyncLoadTypeAsset("Prefab/checkerboard", AssetType::SceneObject);
    ASSERT_TRUE(instance);
    EXPECT_FALSE(instance.As<engine::GameObject>()->isTemplate());
}

TEST_F(PerOwnerLoader, SyncLoadCachedStoresItsResultAndAMissToo) {
    auto clip = loader_.SyncLoadCached<engine::AudioClip>("Audio/coin", AssetType::AudioClip);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(mgr().GetCacheAsset<engine::AudioClip>("Audio/coin"), clip);
    // The second call is a cache hit, so the path is listed once.
    EXPECT_EQ(loader_.SyncLoadCached<engine::AudioClip>("Audio/coin", AssetType::AudioClip), clip);
    EXPECT_EQ(loader_.loadedPaths(), (Paths{"Audio/coin"}));

    EXPECT_EQ(loader_.SyncLoadCached<engine::AudioClip>("Audio/none", AssetType::AudioClip),
              nullptr);
    EXPECT_TRUE(mgr().HasCacheAsset("Audio/none"));
    engine::AudioLibrary::Register("Audio/none", 1);  // too late: the miss is cached
    EXPECT_EQ(loader_.SyncLoadCached<engine::AudioClip>("Audio/none", AssetType::AudioClip),
              nullptr);
    // One log line for two calls shows that the second was answered from the cached miss and tried
    // no load.
    EXPECT_EQ(log_.Count("[ResourcesLoader]Load Asset Is Null:Audio/none"), 1u);

    // The cached entry serves as the source; each call makes an instance of its own.
    engine::GameObject* a = loader_.SyncInstantiateCached("Prefab/checkerboard");
    engine::GameObject* b = loader_.SyncInstantiateCached("Prefab/checkerboard");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(mgr().HasCacheAsset("Prefab/checkerboard"));
}

TEST_F(PerOwnerLoader, AMissingAssetIsNullAndStillRemembered) {
    EXPECT_EQ(loader_.SyncLoadFont("Fonts/none"), nullptr);
    EXPECT_EQ(loader_.SyncInstantiate("Prefab/none"), nullptr);
    // A path is listed because a load was tried, not because it succeeded.
    EXPECT_EQ(loader_.loadedPaths(), (Paths{"Fonts/none", "Prefab/none"}));
}

TEST_F(PerOwnerLoader, ADisposedLoaderLoadsNothing) {
    loader_.SyncLoadTextAsset("Data/hello");
    loader_.Dispose();
    EXPECT_TRUE(loader_.loadedPaths().empty());
    EXPECT_EQ(loader_.SyncLoadTextAsset("Data/hello"), nullptr);
    int calls = 0;
    loader_.LoadObject(
        "Data/hello", [&](const engine::Asset&) { ++calls; }, true);
    // The callback is dropped rather than called with null, so an owner mustn't wait for it after
    // Dispose.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(loader_.loadedPaths().empty());
}

}  // namespace
