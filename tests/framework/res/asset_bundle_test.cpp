/*
 * Writes a small set of real bundles for each test and follows requests through them: the loader
 * checks a name against the manifest, queues the request, has the dependencies opened along with
 * the bundle, then loads the asset and calls back. The manager holds the shared state, namely the
 * loaded records with their counts and the pending, loading and dependency tables. Queued requests
 * move on as the engine is stepped, so the tests step until the answers are in and then read those
 * tables. Synchronous loads and rejected names are answered inside the call.
 */
#include "engine/asset_bundle.h"

#include <gtest/gtest.h>

#include "engine/asset_types.h"
#include "engine/renderer.h"
#include "framework/core/app_const.h"
#include "framework/res/asset_bundle_loader.h"
#include "framework/res/asset_bundle_mgr.h"
#include "framework/res/asset_path_util.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

using engine::AssetBundleBuilder;
using engine::AssetKind;

// One asset serves two kinds of request: asked for as a template it gives the object, asked for as
// a sprite the 32 by 16 sprite of its SpriteRenderer.
constexpr const char* kIconPrefab =
    R"({"name": "icon", "components": [{"type": "SpriteRenderer",
        "sprite": {"name": "icon", "width": 32, "height": 16}}]})";

// A bundle directory in the test's folder with a manifest installed on the manager:
//   atlas/common.bytes        -> shared/staticshared.bytes
//   ui/main.bytes             -> shared/staticshared.bytes
//   ui/broken.bytes           -> shared/missing.bytes (listed, never written)
//   ui/alsobroken.bytes       -> shared/missing.bytes
//   ui/absent.bytes           (listed, never written)
class BundleTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        mgr_ = AssetBundleMgr::Instance();
        bundleDir_ = dir_.path() / "www" / "Windows";
        mgr_->SetBundleDir(bundleDir_.string() + "/");
        mgr_->SetManifest(
            std::make_shared<engine::AssetBundleManifest>(engine::AssetBundleManifest::Entries{
                {"atlas/common.bytes", {"shared/staticshared.bytes"}},
                {"ui/main.bytes", {"shared/staticshared.bytes"}},
                {"shared/staticshared.bytes", {}},
                {"ui/broken.bytes", {"shared/missing.bytes"}},
                {"ui/alsobroken.bytes", {"shared/missing.bytes"}},
                {"shared/missing.bytes", {}},
                {"ui/absent.bytes", {}},
            }));
        Write("atlas/common.bytes",
              AssetBundleBuilder().Add("icon", AssetKind::Template, kIconPrefab).AddText("a", "A"));
        Write("ui/main.bytes", AssetBundleBuilder().AddText("title", "Main").AddText("b", "B"));
        // The file itself is good, so only its unwritten dependency can make the load fail.
        Write("ui/broken.bytes", AssetBundleBuilder().AddText("x", "X"));
        Write("ui/alsobroken.bytes", AssetBundleBuilder().AddText("x", "X"));
        Write("shared/staticshared.bytes",
              AssetBundleBuilder().Add("glow", AssetKind::Material, R"({"renderQueue": 3000})"));
        loader_ = AssetBundleLoader::Instance();
    }

    void Write(const std::string& name, const AssetBundleBuilder& b) {
        ASSERT_TRUE(b.Write(bundleDir_ / name));
    }
    // Looks the count up by the full path the bundle is opened under; a path never opened reads as
    // 0.
    int Opens(const std::string& name) {
        return engine::AssetBundle::Stats().opensByPath[(bundleDir_.string() + "/") + name];
    }
    // Counts can fall below zero, down to -3 in a test below, so a bundle that isn't loaded is
    // reported as -100 to keep the two apart.
    int Refs(const std::string& name) {
        auto it = mgr_->LoadedTable().find(name);
        return it == mgr_->LoadedTable().end() ? -100 : it->second->RefCount();
    }
    bool Loaded(const std::string& name) { return mgr_->LoadedTable().count(name) != 0; }
    // Steps until the condition holds, at most 30 frames.
    bool StepUntil(const std::function<bool()>& done) { return eng().StepUntil(done, 30, 0.016f); }

    AssetBundleMgr* mgr_ = nullptr;
    AssetBundleLoader* loader_ = nullptr;
    std::filesystem::path bundleDir_;
};

TEST_F(BundleTest, NamesFromAssetPathsAreCheckedAgainstTheManifest) {
    // How a path maps to a bundle depends on its top folder: the atlas asset goes by its folder,
    // the material into the shared bundle, and the audio clip by its whole path. The names come
    // out in lower case, as the manifest lists them.
    EXPECT_EQ(mgr_->GetCheckABPakName(AssetPathUtil::GetBundleName("Atlas/common/icon")),
              "atlas/common.bytes");
    EXPECT_EQ(mgr_->GetCheckABPakName(AssetPathUtil::GetBundleName("Material/glow")),
              "shared/staticshared.bytes");
    EXPECT_EQ(mgr_->GetCheckABPakName("Atlas/Common.bytes"), "atlas/common.bytes");
    EXPECT_EQ(mgr_->GetCheckABPakName(AssetPathUtil::GetBundleName("Audio/click")), std::nullopt);
    EXPECT_TRUE(log_.Contains("[AssetBundleMgr]GetCheckABPakName Error:audio/click.bytes"));
}

TEST_F(BundleTest, TwoRequestsBeforeTheOpenShareOneOpenAndAreAnsweredInOrder) {
    std::vector<std::string> answers;
    auto into = [&](std::shared_ptr<engine::TextAsset> t) {
        answers.push_back(t ? t->text : "null");
    };
    loader_->LoadTextAsset("ui/main.bytes", "title", into, false);
    // The different spelling of the name lands in the same queue entry, since names are matched in
    // lower case before queueing.
    loader_->LoadTextAsset("UI/Main.bytes", "b", into, false);
    EXPECT_TRUE(answers.empty());  // never inside the call
    EXPECT_EQ(mgr_->PendingTable().at("ui/main.bytes").size(), 2u);
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"Main", "B"}));
    EXPECT_EQ(Opens("ui/main.bytes"), 1);
    // Each answered asset adds one reference, whereas the dependency is counted once for the open
    // of main and not per asset.
    EXPECT_EQ(Refs("ui/main.bytes"), 2);
    EXPECT_EQ(Refs("shared/staticshared.bytes"), 1);  // from main's dependency load
    EXPECT_FALSE(mgr_->PendingTable().count("ui/main.bytes"));

    // A later request starts a new routine that finds the bundle open: one asset load later.
    loader_->LoadTextAsset("ui/main.bytes", "title", into, false);
    // Even with the bundle open, an asynchronous answer waits for a frame.
    EXPECT_EQ(answers.size(), 2u);
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(Opens("ui/main.bytes"), 1);
    EXPECT_EQ(Refs("ui/main.bytes"), 3);
}

TEST_F(BundleTest, ARequestAppendedWhileAnAssetLoadsIsServedByTheSameRoutine) {
    std::vector<std::string> answers;
    // Spelled out as std::function because the lambda passes itself on by name, which auto would
    // not allow. The size check lets only the first answer ask again.
    std::function<void(std::shared_ptr<engine::TextAsset>)> into =
        [&](std::shared_ptr<engine::TextAsset> t) {
            answers.push_back(t ? t->text : "null");
            // Asked from inside the first answer: the entry still exists, so it is appended.
            if (answers.size() == 1) loader_->LoadTextAsset("ui/main.bytes", "b", into, false);
        };
    loader_->LoadTextAsset("ui/main.bytes", "title", into, false);
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"Main", "B"}));
    EXPECT_EQ(engine::Engine::Get().routines().Count(loader_), 0u);
}

TEST_F(BundleTest, ASharedDependencyOpensOnceForTwoBundlesOpeningTogether) {
    int answered = 0;
    engine::Asset material;
    loader_->LoadSprite(
        "atlas/common.bytes", "icon",
        [&](std::shared_ptr<engine::Sprite> s) {
            ++answered;
            EXPECT_TRUE(s && s->name == "icon");
        },
        false);
    // A null answer adds 100, so one failure gives 101 and the wait for exactly 2 runs out instead
    // of passing.
    loader_->LoadTextAsset(
        "ui/main.bytes", "title", [&](auto t) { answered += t ? 1 : 100; }, false);
    ASSERT_TRUE(StepUntil([&] { return answered == 2; }));
    EXPECT_EQ(Opens("shared/staticshared.bytes"), 1);
    EXPECT_EQ(Refs("shared/staticshared.bytes"), 2);
    EXPECT_EQ(mgr_->DependencyTable().at("ui/main.bytes"),
              (std::vector<std::string>{"shared/staticshared.bytes"}));
    // A bundle without dependencies gets no entry in this table.
    EXPECT_FALSE(mgr_->DependencyTable().count("shared/staticshared.bytes"));
    EXPECT_TRUE(mgr_->LoadingList().empty());

    // Releasing both users unloads the shared bundle through the dependency chain.
    mgr_->UnloadBundle("atlas/common.bytes", false);
    // Unloading common gave back its reference, 2 to 1, so main still holds the shared bundle.
    EXPECT_TRUE(Loaded("shared/staticshared.bytes"));
    mgr_->UnloadBundle("ui/main.bytes", false);
    EXPECT_FALSE(Loaded("ui/main.bytes"));
    EXPECT_FALSE(Loaded("shared/staticshared.bytes"));
}

TEST_F(BundleTest, ADirectRequestWaitsForTheOpenOfItsBundleAsADependency) {
    int answered = 0;
    loader_->LoadTextAsset(
        "atlas/common.bytes", "a", [&](auto t) { answered += t ? 1 : 100; }, false);
    // The dependency's open has already begun inside the call, which sets up the overlap this test
    // needs: the next request asks for a bundle that is being opened but isn't loaded yet.
    ASSERT_EQ(mgr_->LoadingList(), std::vector<std::string>{"shared/staticshared.bytes"});
    loader_->LoadMaterial(
        "shared/staticshared.bytes", "glow",
        [&](std::shared_ptr<engine::Material> m) {
            answered += m && m->renderQueue == 3000 ? 1 : 100;
        },
        false);
    ASSERT_TRUE(StepUntil([&] { return answered == 2; }));
    EXPECT_EQ(Opens("shared/staticshared.bytes"), 1);
    EXPECT_EQ(Refs("shared/staticshared.bytes"), 2);  // common's dependency and the asset
}

TEST_F(BundleTest, AnUnknownBundleIsAnsweredWithNullAtOnceWithoutARoutine) {
    int calls = 0;
    bool gotNull = false;
    loader_->LoadTextAsset(
        "ui/unknown.bytes", "x",
        [&](auto t) {
            ++calls;
            gotNull = !t;
        },
        false);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNull);
    // The name is rejected before it reaches the queue, so no entry is left for a routine to
    // serve.
    EXPECT_TRUE(mgr_->PendingTable().empty());
    EXPECT_EQ(engine::Engine::Get().routines().Count(loader_), 0u);
    EXPECT_TRUE(log_.Contains("[AssetBundleMgr]GetCheckABPakName Error:ui/unknown.bytes"));
    for (int i = 0; i < 5; ++i) eng().Step(0.016f);
    EXPECT_EQ(calls, 1);
}

TEST_F(BundleTest, FailedOpensAnswerEveryQueuedRequestAndRecordNothing) {
    struct Case {
        const char* bundle;
        const char* second;  // a second bundle asked for in the same frame, or null
    };
    // The rows are a bundle whose own file is missing, one whose dependency is missing, and two
    // that share a missing dependency, where neither may be left waiting for the other.
    for (const Case& c : {Case{"ui/absent.bytes", nullptr}, Case{"ui/broken.bytes", nullptr},
                          Case{"ui/broken.bytes", "ui/alsobroken.bytes"}}) {
        SCOPED_TRACE(c.bundle);
        int nulls = 0, calls = 0;
        auto into = [&](std::shared_ptr<engine::TextAsset> t) {
            ++calls;
            if (!t) ++nulls;
        };
        loader_->LoadTextAsset(c.bundle, "x", into, false);
        loader_->LoadTextAsset(c.bundle, "y", into, false);
        if (c.second) loader_->LoadTextAsset(c.second, "x", into, false);
        const int expected = c.second ? 3 : 2;
        ASSERT_TRUE(StepUntil([&] { return calls == expected; }));
        EXPECT_EQ(nulls, expected);
        EXPECT_FALSE(Loaded(c.bundle));
        EXPECT_FALSE(Loaded("shared/missing.bytes"));
        // An entry left in one of these tables could make a later request join an open that has
        // already ended, so a failure must clear them all.
        EXPECT_TRUE(mgr_->PendingTable().empty());
        EXPECT_TRUE(mgr_->LoadingList().empty());
        EXPECT_TRUE(mgr_->DependencyTable().empty());
        EXPECT_TRUE(log_.Contains(std::string("[AssetBundleLoader]OnGetAssetBundle Error: "
                                              "Dependency Incomplete ") +
                                  c.bundle));
        EXPECT_EQ(engine::Engine::Get().routines().Count(loader_), 0u);
    }
    // Once the file is there, a new request opens it.
    Write("ui/absent.bytes", AssetBundleBuilder().AddText("x", "here"));
    std::string got;
    loader_->LoadTextAsset(
        "ui/absent.bytes", "x", [&](auto t) { got = t ? t->text : "null"; }, false);
    ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, "here");
}

TEST_F(BundleTest, SyncLoadsOpenDependenciesFirstAndCountEveryAsset) {
    // Opened by its own request first, the shared bundle must be reused by the atlas load below;
    // that gives it 1 for the asset and 1 for the dependant.
    auto glow = loader_->SyncLoadMaterial("Shared/StaticShared.bytes", "glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->renderQueue, 3000);
    auto sprite = AssetBundleLoader::SyncLoadSprite("atlas/common.bytes", "icon");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->pixelWidth, 32);
    // The missing asset is looked up in a bundle that did load, so it still takes a reference,
    // bringing common from 1 to 2.
    EXPECT_EQ(AssetBundleLoader::SyncLoadTextAsset("atlas/common.bytes", "nope"), nullptr);
    EXPECT_TRUE(log_.Contains("[AssetBundleLoader]Loaded Asset Is Null:atlas/common.bytes->nope"));
    EXPECT_EQ(Refs("atlas/common.bytes"), 2);         // found or not
    EXPECT_EQ(Refs("shared/staticshared.bytes"), 2);  // one asset, one dependant
    EXPECT_EQ(Opens("shared/staticshared.bytes"), 1);

    // The typed request with isSync answers before the call returns.
    std::string title;
    loader_->LoadTextAsset(
        "ui/main.bytes", "title", [&](auto t) { title = t->text; }, true);
    EXPECT_EQ(title, "Main");

    EXPECT_EQ(AssetBundleLoader::SyncLoadTextAsset("ui/broken.bytes", "x"), nullptr);
    EXPECT_TRUE(log_.Contains("[AssetBundleLoader]SyncGetAssetBundle Error: ui/broken.bytes"));
    EXPECT_FALSE(Loaded("ui/broken.bytes"));
    EXPECT_FALSE(mgr_->DependencyTable().count("ui/broken.bytes"));
}

TEST_F(BundleTest, ReleaseByCountSparesResidentAndAwaitedBundles) {
    mgr_->AddResidentBundle("atlas/common.bytes");
    AssetBundleLoader::SyncLoadSprite("atlas/common.bytes", "icon");
    AssetBundleLoader::SyncLoadTextAsset("ui/main.bytes", "title");
    engine::GameObject* icon = AssetBundleLoader::SyncLoadTemplate("atlas/common.bytes", "icon");
    engine::Ref<engine::GameObject> iconRef(icon);
    ASSERT_TRUE(iconRef);

    // Held on its own, so the count and the bundle can be read once the table has been emptied.
    auto record = mgr_->LoadedTable().at("atlas/common.bytes");
    EXPECT_TRUE(record->IsResident());
    for (int i = 0; i < 5; ++i) mgr_->UnloadBundle("atlas/common.bytes", true);
    // The sprite and the template made the count 2, and five releases bring it to 2 - 5 = -3;
    // being resident, the bundle stays loaded all the same.
    EXPECT_EQ(record->RefCount(), -3);
    EXPECT_TRUE(Loaded("atlas/common.bytes"));

    // A waiting request keeps an unprotected bundle loaded at count 0.
    mgr_->PendingTable()["ui/main.bytes"];
    // One asset was loaded from main, so this takes it from 1 to 0, which would unload it but for
    // the pending entry.
    mgr_->UnloadBundle("ui/main.bytes", false);
    EXPECT_TRUE(Loaded("ui/main.bytes"));
    EXPECT_EQ(Refs("ui/main.bytes"), 0);
    mgr_->PendingTable().erase("ui/main.bytes");
    mgr_->UnloadBundle("ui/main.bytes", false);  // 0 -> -1: unloaded
    EXPECT_FALSE(Loaded("ui/main.bytes"));
    EXPECT_EQ(Refs("shared/staticshared.bytes"), 1);  // main's reference went back

    // Unlike release by count, this spares no resident bundle.
    mgr_->UnloadAllLoadedAB();
    EXPECT_TRUE(mgr_->LoadedTable().empty());
    EXPECT_FALSE(record->Bundle());
    EXPECT_FALSE(iconRef);  // unloaded with its objects
    EXPECT_TRUE(log_.Contains("[AssetBundleMgr]UnloadAllLoadedAB"));
}

TEST_F(BundleTest, InitAssetBundleReadsTheManifestOfThePlatformBundle) {
    // With this off, the manager looks under persistentDataPath, where the test writes its
    // platform folder.
    AppConst().IsReadInPlace = false;
    const std::filesystem::path dir = config_.persistentDataPath / "www" / "Windows";
    // The bundle that carries the manifest has the name of the platform folder it lies in.
    ASSERT_TRUE(AssetBundleBuilder()
                    .AddManifest({{"atlas/common.bytes", {}}, {"ui/main.bytes", {}}})
                    .Write(dir / "Windows"));
    // The fixture's manager already has a manifest and a directory, so it is disposed of to make
    // Instance give a new one that must find both itself.
    AssetBundleMgr::Instance()->Dispose();
    auto* mgr = AssetBundleMgr::Instance();
    ASSERT_NE(mgr, mgr_);
    bool done = false;
    mgr->InitAssetBundle([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(log_.Contains("[AssetBundleMgr]Init AssetBundle"));
    EXPECT_EQ(mgr->ManifestList(),
              (std::vector<std::string>{"atlas/common.bytes", "ui/main.bytes"}));
    EXPECT_EQ(mgr->GetBundlePath("ui/main.bytes"), (dir / "ui/main.bytes").string());
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());  // manifest bundle closed
    EXPECT_TRUE(mgr->Manifest());
}

}  // namespace
}  // namespace pelorim::test
