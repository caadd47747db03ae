/*
 * Builds small bundles in a temporary folder with AssetBundleBuilder, opens them through
 * AssetBundle and checks what loads, what is refused and what survives an unload. Four of the
 * tests write the same three-entry sample; the manifest and unreadable-entry tests build their
 * own. AssetBundle::Stats() is compared with exact totals, so an extra open or unload added to
 * such a test changes the number it must expect.
 */
#include "engine/asset_bundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/asset_types.h"
#include "engine/renderer.h"
#include "engine/shader.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using pelorim::test::EngineTest;

namespace {

// The sprite width of 32 is read back as pixelWidth in the first test, so the two must change
// together.
constexpr const char* kSpritePrefab =
    R"({"name": "icon", "components": [{"type": "SpriteRenderer",
        "sprite": {"name": "icon", "width": 32, "height": 16}}]})";

class AssetBundles : public EngineTest {
  protected:
    std::filesystem::path File(const std::string& name) { return dir_.path() / name; }

    // The order of the Add calls matters: GetAllAssetNames is expected to give "hello", "icon",
    // "glow", just as they were added.
    AssetBundleBuilder Sample() {
        AssetBundleBuilder b;
        b.AddText("hello", "hi there")
            .Add("icon", AssetKind::Template, kSpritePrefab)
            .Add("glow", AssetKind::Shader, R"({"name": "FX/Glow"})");
        return b;
    }
};

TEST_F(AssetBundles, OpensAtItsOffsetAndLoadsEachKindOnce) {
    ASSERT_TRUE(Sample().Write(File("plain.bytes")));
    // The second argument is written ahead of the bundle, so here the bundle starts at byte 48 and
    // opens only with that offset.
    ASSERT_TRUE(Sample().Write(File("packed.bytes"), std::string(48, 'h')));

    for (auto [file, offset] : {std::pair{"plain.bytes", 0}, std::pair{"packed.bytes", 48}}) {
        auto bundle = AssetBundle::LoadFromFile(File(file), offset);
        ASSERT_TRUE(bundle) << file;
        EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"hello", "icon", "glow"}));
        EXPECT_EQ(bundle->LoadAsset<TextAsset>("hello")->text, "hi there");
        EXPECT_EQ(bundle->LoadAsset<Shader>("glow")->name(), "FX/Glow");
        auto icon = bundle->LoadAsset<GameObject>("icon");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->GetComponent<SpriteRenderer>()->sprite->pixelWidth, 32);
        EXPECT_EQ(bundle->LoadAsset("icon"), Asset(icon));  // the same object again
        // The name exists but is a text, so asking for it as a shader gives nothing, just as an
        // unknown name does.
        EXPECT_FALSE(bundle->LoadAsset("hello", AssetKind::Shader));
        EXPECT_FALSE(bundle->LoadAsset("missing"));
    }
    // One open per file in the loop; the loads made from a bundle add nothing to this count.
    EXPECT_EQ(AssetBundle::Stats().opens, 2);
}

TEST_F(AssetBundles, RefusesWhatIsNotABundleAtTheOffset) {
    ASSERT_TRUE(Sample().Write(File("packed.bytes"), std::string(48, 'h')));
    std::string whole = Sample().Build();
    {
        // The cut file lacks only its last 5 bytes. Its beginning is intact, so the refusal below
        // depends on more than the leading bytes.
        std::ofstream(File("cut.bytes"), std::ios::binary) << whole.substr(0, whole.size() - 5);
        std::ofstream(File("junk.bytes"), std::ios::binary) << "not a bundle at all";
    }
    struct Case {
        const char* file;
        uint64_t offset;
    };
    // Offset 0 falls in the padding, 47 and 49 miss the start at 48 by one byte on either side,
    // and 1 << 20 lies far past the end of the small file.
    for (const Case& c : {Case{"packed.bytes", 0}, Case{"packed.bytes", 47},
                          Case{"packed.bytes", 49}, Case{"packed.bytes", 1u << 20},
                          Case{"cut.bytes", 0}, Case{"junk.bytes", 0}, Case{"absent.bytes", 0}})
        EXPECT_FALSE(AssetBundle::LoadFromFile(File(c.file), c.offset))
            << c.file << "@" << c.offset;
    // Each of the seven cases counts as one failed open, the absent file included.
    EXPECT_EQ(AssetBundle::Stats().failedOpens, 7);
    EXPECT_EQ(AssetBundle::Stats().opens, 0);
}

TEST_F(AssetBundles, AsyncOpenAndLoadCompleteInALaterFrame) {
    ASSERT_TRUE(Sample().Write(File("a.bytes")));
    auto open = AssetBundle::LoadFromFileAsync(File("a.bytes"));
    // A request for a file that does not exist also completes in the next Step, with a null
    // bundle. isDone() therefore tells only that the request has ended, and the result must still
    // be checked.
    auto missing = AssetBundle::LoadFromFileAsync(File("none.bytes"));
    EXPECT_FALSE(open->isDone());
    eng().Step(0.016f);
    ASSERT_TRUE(open->isDone());
    ASSERT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->assetBundle());
    auto bundle = open->assetBundle();
    ASSERT_TRUE(bundle);

    auto load = bundle->LoadAssetAsync("hello", AssetKind::Text);
    auto lost = bundle->LoadAssetAsync("hello", AssetKind::Text);
    EXPECT_FALSE(load->isDone());
    eng().Step(0.016f);
    EXPECT_EQ(load->asset().As<TextAsset>()->text, "hi there");

    // A load that completes after its bundle was unloaded gets nothing.
    auto late = bundle->LoadAssetAsync("hello");
    bundle->Unload(false);
    eng().Step(0.016f);
    EXPECT_TRUE(late->isDone());
    EXPECT_FALSE(late->asset());
}

TEST_F(AssetBundles, UnloadWithObjectsDestroysItsTemplatesWithoutKeepsThem) {
    ASSERT_TRUE(Sample().Write(File("a.bytes")));
    auto keep = AssetBundle::LoadFromFile(File("a.bytes"));
    Asset kept = keep->LoadAsset("icon");
    auto text = keep->LoadAsset<TextAsset>("hello");
    keep->Unload(false);
    // Unload(false) closes the bundle to further loads but leaves the template it had loaded
    // alive.
    EXPECT_TRUE(kept);
    EXPECT_TRUE(keep->isUnloaded());
    EXPECT_FALSE(keep->LoadAsset("hello"));  // closed

    auto all = AssetBundle::LoadFromFile(File("a.bytes"));
    Asset gone = all->LoadAsset("icon");
    ASSERT_TRUE(gone);
    EXPECT_NE(gone, kept);  // a new open decodes anew
    all->Unload(true);
    // Unload(true) destroys the template loaded through this open, and the handle then tests
    // false. The one in kept came from the earlier open of the same file, so it stays.
    EXPECT_FALSE(gone);
    EXPECT_TRUE(kept);
    EXPECT_EQ(text->text, "hi there");
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_EQ(AssetBundle::Stats().unloads, 2);
    // Both unloads are counted above, but only the Unload(true) call counts here.
    EXPECT_EQ(AssetBundle::Stats().unloadsWithObjects, 1);
}

TEST_F(AssetBundles, ManifestListsBundlesAndAllDependenciesOnce) {
    AssetBundleBuilder b;
    // The shared bundle is reachable from ui/main.bytes both directly and through
    // atlas/common.bytes, yet it must appear once in the list of dependencies.
    b.AddManifest({{"ui/main.bytes", {"atlas/common.bytes", "shared/staticshared.bytes"}},
                   {"atlas/common.bytes", {"shared/staticshared.bytes"}},
                   {"shared/staticshared.bytes", {}}});
    ASSERT_TRUE(b.Write(File("Windows")));
    auto bundle = AssetBundle::LoadFromFile(File("Windows"));
    ASSERT_TRUE(bundle);
    // AddManifest was given no entry name; the manifest is found under this fixed one.
    auto manifest = bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllAssetBundles(),
              (std::vector<std::string>{"ui/main.bytes", "atlas/common.bytes",
                                        "shared/staticshared.bytes"}));
    EXPECT_EQ(manifest->GetAllDependencies("ui/main.bytes"),
              (std::vector<std::string>{"atlas/common.bytes", "shared/staticshared.bytes"}));
    EXPECT_EQ(manifest->GetAllDependencies("atlas/common.bytes"),
              (std::vector<std::string>{"shared/staticshared.bytes"}));
    EXPECT_TRUE(manifest->GetAllDependencies("shared/staticshared.bytes").empty());
    // A bundle the manifest does not know gives an empty list, the same answer as for one without
    // dependencies.
    EXPECT_TRUE(manifest->GetAllDependencies("unknown.bytes").empty());
}

TEST_F(AssetBundles, AnUnreadableEntryIsLoggedAndMissing) {
    AssetBundleBuilder b;
    // The builder accepts the bad JSON and the bundle still opens. The fault shows only when this
    // entry is loaded, as an empty result and a log line.
    b.Add("broken", AssetKind::Shader, "{not json");
    ASSERT_TRUE(b.Write(File("a.bytes")));
    auto bundle = AssetBundle::LoadFromFile(File("a.bytes"));
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->LoadAsset("broken"));
    EXPECT_TRUE(log_.ContainsSubstring("[AssetBundle]Cannot read broken"));
}

}  // namespace
