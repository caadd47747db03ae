/*
 * Tests ResMgr as the single entry to the resource layer: its preload and dynamic caches, its
 * typed loads, the shared AssetLoader, unloading, and the adding of UI packages. The two caches
 * are separate maps with the same rules, the first entry wins and null is a valid value, and the
 * typed loads bypass both. Init hooks the manager to the low-memory signal, and Dispose undoes
 * that and drops the caches and the shared loader.
 */
#include "framework/res/res_mgr.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/garbage_collector.h"
#include "engine/ui/ui_package.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/res/asset_loader.h"
#include "tests/framework/res/res_fixture.h"

using namespace pelorim;
using pelorim::test::ResTest;

namespace {

class ResourceFacade : public ResTest {
  protected:
    ResMgr& mgr() { return *ResMgr::Instance(); }
    // Builds a text asset in memory whose content shows which call supplied it.
    static engine::Asset Text(const std::string& t) {
        return engine::Asset(std::make_shared<engine::TextAsset>(engine::TextAsset{"t", t}));
    }
};

TEST_F(ResourceFacade, ACacheEntryIsNeverReplacedAndANullCountsAsPresent) {
    mgr().AddCacheAsset("Data/a", Text("first"));
    mgr().AddCacheAsset("Data/a", Text("second"));
    EXPECT_EQ(mgr().GetCacheAsset<engine::TextAsset>("Data/a")->text, "first");
    // Asking for the wrong type gives null although the entry exists, so a null here does not
    // prove that the path is absent.
    EXPECT_EQ(mgr().GetCacheAsset<engine::AudioClip>("Data/a"), nullptr);
    mgr().AddCacheAsset("Data/failed", nullptr);
    // The stored null blocks the later good asset too. A failed path must be deleted before it can
    // be filled.
    mgr().AddCacheAsset("Data/failed", Text("late"));
    // HasCacheAsset is the way to tell a failed entry from a missing one, since the plain get
    // gives an empty result.
    EXPECT_TRUE(mgr().HasCacheAsset("Data/failed"));
    EXPECT_FALSE(mgr().GetCacheAsset("Data/failed"));
    EXPECT_EQ(mgr().GetCacheKeys(), (std::vector<std::string>{"Data/a", "Data/failed"}));

    mgr().AddDynamicAsset("Data/a", Text("dynamic"));
    mgr().AddDynamicAsset("Data/a", Text("again"));
    EXPECT_EQ(mgr().GetDynamicAsset<engine::TextAsset>("Data/a")->text, "dynamic");
    // The rejected second add leaves no duplicate key behind.
    EXPECT_EQ(mgr().GetDynamicKeys(), (std::vector<std::string>{"Data/a"}));
}

TEST_F(ResourceFacade, RemovingAnAbsentPathLogsItsCachesLineAndChangesNothing) {
    mgr().AddCacheAsset("Data/a", Text("a"));
    mgr().AddDynamicAsset("Data/a", Text("a"));
    mgr().DelCacheAsset("Data/none");
    mgr().DelDynamicAsset("Data/none");
    // The two caches log different lines, so the log shows which one lacked the path.
    EXPECT_TRUE(log_.Contains("[ResMgr]Del Cache Asset Is Null:Data/none"));
    EXPECT_TRUE(log_.Contains("[ResMgr]Del Dynamic Asset Cache Is Null:Data/none"));
    EXPECT_EQ(mgr().GetCacheKeys().size(), 1u);
    EXPECT_EQ(mgr().GetDynamicKeys().size(), 1u);
    mgr().DelCacheAsset("Data/a");
    EXPECT_FALSE(mgr().HasCacheAsset("Data/a"));
    // Deleting from one cache does not reach the other, even when the path is the same.
    EXPECT_TRUE(mgr().HasDynamicAsset("Data/a"));
}

TEST_F(ResourceFacade, ClearingTheDynamicCacheLeavesThePreloadCache) {
    mgr().AddCacheAsset("Data/a", Text("a"));
    mgr().AddDynamicAsset("Data/b", Text("b"));
    mgr().ClearDynamicAssets();
    EXPECT_FALSE(mgr().HasDynamicAsset("Data/b"));
    EXPECT_TRUE(mgr().HasCacheAsset("Data/a"));
}

TEST_F(ResourceFacade, TypedLoadsLookAtNoCache) {
    mgr().AddCacheAsset("Data/hello", Text("cached"));
    // The resources answer with hi although the preload cache holds another text for this path.
    // Callers who want the cached asset must ask the cache.
    EXPECT_EQ(mgr().SyncLoadTextAsset("Data/hello")->text, "hi");
    engine::GameObject* a = mgr().SyncInstantiate("Prefab/checkerboard");
    ASSERT_NE(a, nullptr);
    // Each call makes a new instance, so the two pointers differ.
    EXPECT_NE(a, mgr().SyncInstantiate("Prefab/checkerboard"));
    EXPECT_EQ(mgr().SyncInstantiate("Prefab/none"), nullptr);
}

TEST_F(ResourceFacade, ASynchronousLoadStillCallsBackWhileTheApplicationQuits) {
    ASSERT_NE(ResourcesLoader::Instance(), nullptr);
    eng().Shutdown();  // the back-end's object is gone
    // The instance is null from here on, so the loads below must work without the back-end object.
    ASSERT_EQ(ResourcesLoader::Instance(), nullptr);
    std::string text;
    // The final true asks for a synchronous load, which has no need of frames that a stopped
    // engine would not deliver.
    mgr().LoadTextAsset(
        "Data/hello", [&](std::shared_ptr<engine::TextAsset> t) { text = t ? t->text : "null"; },
        true);
    EXPECT_EQ(text, "hi");
    engine::Asset generic;
    // The generic Load hands over an untyped Asset, which the caller converts with As.
    mgr().Load<engine::TextAsset>(
        "Data/hello", [&](const engine::Asset& a) { generic = a; }, true);
    ASSERT_NE(generic.As<engine::TextAsset>(), nullptr);
}

TEST_F(ResourceFacade, AssetsInitAnnouncesItsEndInsideTheCall) {
    int done = 0;
    AppMsgDispatcher::Instance()->AddListener(
        AppMsg::AssetsInitDone, Listener<std::any>(this, [&](const std::any&) { ++done; }));
    // The listener has to be in place before this call, since the message is sent before it
    // returns.
    mgr().InitAssets();
    EXPECT_EQ(done, 1);
}

TEST_F(ResourceFacade, UnloadingUnusedAssetsCollectsFirstOnlyWhenAsked) {
    // The collect count is compared with this earlier value because it may not start at zero.
    int collects = engine::GarbageCollector::collectCount();
    auto op = mgr().UnloadUnusedAssets(false);
    EXPECT_EQ(engine::GarbageCollector::collectCount(), collects);
    // The unload is an operation that finishes with the next frame, so the caller can wait on it.
    EXPECT_FALSE(op->isDone());
    Frame();
    EXPECT_TRUE(op->isDone());
    mgr().UnloadUnusedAssets(true);
    EXPECT_EQ(engine::GarbageCollector::collectCount(), collects + 1);
    // Both calls asked the engine to unload; the flag only decides whether a collection is run as
    // well.
    EXPECT_EQ(eng().resources().unloadUnusedRequests(), 2);
}

TEST_F(ResourceFacade, InitRegistersOneLowMemoryHandlerThatUnloadsAndCollects) {
    mgr().Init();
    // Calling Init again must not add a second handler, or each low-memory signal would unload and
    // collect twice.
    mgr().Init();
    EXPECT_EQ(engine::Application::lowMemoryListenerCount(), 1);
    int collects = engine::GarbageCollector::collectCount();
    engine::Application::SimulateLowMemory();
    EXPECT_EQ(eng().resources().unloadUnusedRequests(), 1);
    EXPECT_EQ(engine::GarbageCollector::collectCount(), collects + 1);
    mgr().Dispose();
    // Dispose takes the handler off again, so a later signal does not reach a disposed manager.
    EXPECT_EQ(engine::Application::lowMemoryListenerCount(), 0);
}

TEST_F(ResourceFacade, DisposeDropsTheCachesAndTheSharedLoaderTheNextOneIsFresh) {
    AssetLoader* shared = ResMgr::GetAssetLoader();
    // The shared loader is made once and then handed out again, so its users see one common list
    // of paths.
    EXPECT_EQ(ResMgr::GetAssetLoader(), shared);
    shared->SyncLoadTextAsset("Data/hello");
    mgr().AddCacheAsset("Data/a", Text("a"));
    mgr().Dispose();
    EXPECT_TRUE(shared->isDisposed());
    // Asking again after Dispose creates a new loader. Pointers to the old one must not be kept
    // across a Dispose.
    AssetLoader* fresh = ResMgr::GetAssetLoader();
    EXPECT_FALSE(fresh->isDisposed());
    EXPECT_TRUE(fresh->loadedPaths().empty());
    EXPECT_FALSE(ResMgr::Instance()->HasCacheAsset("Data/a"));
}

TEST_F(ResourceFacade, UIPackagesAreAddedFromTheirResourcePath) {
    // The package is added by its bare name first, and the call below finds the same one from the
    // last part of UI/G001_main.
    auto* pkg = engine::ui::UiPackage::AddPackage("G001_main", "p1");
    EXPECT_EQ(mgr().AddUIPackage("UI/G001_main"), pkg);
    EXPECT_EQ(mgr().AddUIPackage("UI/G999_none"), nullptr);
}

// The package is found by its descriptor, the text asset whose name ends in _fui, whatever other
// assets the bundle has.
TEST_F(ResourceFacade, AUIPackageIsAddedFromALoadedBundle) {
    const auto file = dir_.path() / "ui_shop.bytes";
    ASSERT_TRUE(engine::AssetBundleBuilder()
                    .AddText("atlas0", "not a descriptor")
                    .AddText("G002_shop_fui",
                             R"({"id": "shp1", "items": [{"id": "0", "name": "com_shop",
                                 "kind": "component",
                                 "children": [{"name": "title", "kind": "text"}]}]})")
                    .Write(file));
    auto bundle = engine::AssetBundle::LoadFromFile(file);
    ASSERT_TRUE(bundle);
    engine::ui::UiPackage* pkg = mgr().AddUIPackage(*bundle);
    ASSERT_NE(pkg, nullptr);
    // The name comes from the asset name without its ending: G002_shop_fui becomes G002_shop.
    EXPECT_EQ(pkg->name(), "G002_shop");
    EXPECT_EQ(engine::ui::UiPackage::GetByName("G002_shop"), pkg);
    EXPECT_TRUE(engine::ui::UiPackage::CreateObject("G002_shop", "com_shop"));
    EXPECT_EQ(mgr().AddUIPackage(*bundle), pkg) << "added once";

    // A bundle without a descriptor, and one that was unloaded, add nothing.
    const auto plain = dir_.path() / "atlas.bytes";
    ASSERT_TRUE(engine::AssetBundleBuilder().AddText("atlas0", "x").Write(plain));
    auto atlas = engine::AssetBundle::LoadFromFile(plain);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(mgr().AddUIPackage(*atlas), nullptr);
    // The package is removed first, so the null below comes from the unloaded bundle and not from
    // a lookup of a package already added.
    engine::ui::UiPackage::RemovePackage("G002_shop");
    bundle->Unload(false);
    EXPECT_EQ(mgr().AddUIPackage(*bundle), nullptr);
    EXPECT_EQ(engine::ui::UiPackage::GetByName("G002_shop"), nullptr);
}

// The listing mixes loaded assets and scene objects, so each entry is converted with As, which
// gives null for the types that do not match.
TEST_F(ResourceFacade, FindAllObjectsListsLoadedAssetsAndSceneObjects) {
    auto clip = mgr().SyncLoadAudioClip("Audio/coin");
    engine::GameObject::Create("Somebody");
    bool sawClip = false, sawObject = false;
    for (const engine::Asset& a : mgr().FindAllObjects()) {
        // Comparing pointers checks that the list holds the very clip that was loaded, not one
        // that merely looks the same.
        if (a.As<engine::AudioClip>() == clip) sawClip = true;
        if (auto g = a.As<engine::GameObject>(); g && g->name() == "Somebody") sawObject = true;
    }
    EXPECT_TRUE(sawClip);
    EXPECT_TRUE(sawObject);
}

}  // namespace
