/*
 * Writes real bundle files under the Pak folder and reads them back through PakLoader. A packed
 * bundle sits behind a header, and the loader needs to know the header's length to find where the
 * bundle starts; the header's content plays no part. The texture map read from there links asset
 * paths to names inside a texture bundle, and ResourcesLoader needs both the map and the bundle
 * set on ResMgr before it can resolve a path.
 */
#include "framework/res/pak_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/asset_types.h"
#include "framework/core/json_util.h"
#include "framework/res/res_mgr.h"
#include "framework/res/resources_loader.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

using engine::AssetBundleBuilder;
using engine::AssetKind;

// The two paths cover different outcomes: tex_0001 is later put in the texture bundle, while
// tex_9999 is mapped but never packed.
constexpr const char* kMapJson =
    R"({"FirstMap": {}, "PathToAsset": {"Texture/bg": "tex_0001", "Texture/gone": "tex_9999"}})";

class PakTest : public FrameworkTest {
  protected:
    std::filesystem::path PakFile(const std::string& name) {
        return config_.streamingAssetsPath / "Pak" / name;
    }
};

TEST_F(PakTest, PackedBundleOpensOnlyAfterAHeaderOfItsLength) {
    ASSERT_TRUE(AssetBundleBuilder()
                    .AddText("t", "packed")
                    .Write(PakFile("ui.bytes"), std::string(48, 'x')));
    // Called without a header, the loader uses its default one, which matches the 48 bytes written
    // above.
    auto bundle = PakLoader::LoadPakBundle("ui.bytes");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("t")->text, "packed");
    bundle->Unload(false);

    // The file was written with x and is opened with y: only the number of bytes is used.
    EXPECT_TRUE(PakLoader::LoadPakBundle("ui.bytes", std::string(48, 'y')));
    // Being off by one byte in either direction is enough to miss the start of the bundle, as 47
    // and 49 show.
    for (size_t length : {0u, 47u, 49u, 111u})
        EXPECT_FALSE(PakLoader::LoadPakBundle("ui.bytes", std::string(length, 'y'))) << length;
    // The header is counted in UTF-8 bytes: 24 two-byte letters make 48.
    std::string twoByte;
    for (int i = 0; i < 24; ++i) twoByte += "\xc3\xa9";
    // Counting characters would give 24 and miss the bundle; counting bytes gives 24 * 2 = 48 and
    // opens it.
    EXPECT_TRUE(PakLoader::LoadPakBundle("ui.bytes", twoByte));
}

TEST_F(PakTest, TextureMapIsABundleBehind111BytesSyncAndPlainJsonAsync) {
    ASSERT_TRUE(AssetBundleBuilder()
                    .AddText(PakLoader::kTextureMapAsset, kMapJson)
                    .Write(PakFile("ETextureMap.bytes"), std::string(111, 'm')));
    auto map = PakLoader::LoadTextureMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->PathToAsset.at("Texture/bg"), "tex_0001");
    // The synchronous read unloads its bundle once the map is parsed, so nothing stays loaded
    // behind the caller's back.
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());

    // The asynchronous read takes the file as JSON, so the packed layout does not parse.
    bool called = false;
    std::shared_ptr<TextureMapInfo> async;
    PakLoader::LoadTextureMapAsync([&](std::shared_ptr<TextureMapInfo> m) {
        called = true;
        async = std::move(m);
    });
    // The callback waits for later frames, even for a small local file.
    EXPECT_FALSE(called);
    ASSERT_TRUE(eng().StepUntil([&] { return called; }, 5, 0.016f));
    // A parse failure still calls back, with null, so a waiting caller is not left hanging.
    EXPECT_FALSE(async);

    // The same file is overwritten with bare JSON, which turns the results round: the asynchronous
    // read now succeeds and the synchronous one fails.
    std::ofstream(PakFile("ETextureMap.bytes"), std::ios::trunc) << kMapJson;
    called = false;
    PakLoader::LoadTextureMapAsync([&](std::shared_ptr<TextureMapInfo> m) {
        called = true;
        async = std::move(m);
    });
    ASSERT_TRUE(eng().StepUntil([&] { return called; }, 5, 0.016f));
    ASSERT_TRUE(async);
    EXPECT_EQ(async->PathToAsset.size(), 2u);
    EXPECT_FALSE(PakLoader::LoadTextureMap());  // no bundle behind 111 bytes any more
}

TEST_F(PakTest, PakManifestAndDecryptLoadThroughTheTextureMap) {
    // The manifest bundle is written without a header, unlike the other files in this folder.
    ASSERT_TRUE(AssetBundleBuilder()
                    .AddManifest({{"ui.bytes", {"shared.bytes"}}, {"shared.bytes", {}}})
                    .Write(PakFile("Pak")));
    auto manifest = PakLoader::LoadPakManifest();
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllDependencies("ui.bytes"), std::vector<std::string>{"shared.bytes"});

    ASSERT_TRUE(AssetBundleBuilder()
                    .Add("tex_0001", AssetKind::Texture, R"({"width": 4, "height": 2})")
                    .Write(PakFile("textures.bytes"), PakLoader::kDefaultHeader));
    // The lookup runs in two steps: the map turns Texture/bg into tex_0001, then the texture
    // bundle is asked for that name.
    auto* res = ResMgr::Instance();
    EXPECT_FALSE(ResourcesLoader::DecryptSyncLoad<engine::Texture2D>("Texture/bg"));  // no map
    res->SetTextureMap(
        std::make_shared<TextureMapInfo>(JsonUtil::FromJson<TextureMapInfo>(kMapJson)));
    res->SetTextureBundle(PakLoader::LoadPakBundle("textures.bytes"));
    auto tex = ResourcesLoader::DecryptSyncLoad<engine::Texture2D>("Texture/bg");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    // Two different misses follow. Texture/gone is mapped to a name the bundle lacks, and
    // Texture/unmapped has no entry in the map; both give null.
    EXPECT_FALSE(ResourcesLoader::DecryptSyncLoad<engine::Texture2D>("Texture/gone"));
    EXPECT_FALSE(ResourcesLoader::DecryptSyncLoad<engine::Texture2D>("Texture/unmapped"));
    // The log names the path that was asked for, not the mapped name tex_9999.
    EXPECT_TRUE(log_.Contains("[ResourcesLoader]Load Asset Is Null:Texture/gone"));
    EXPECT_TRUE(log_.Contains("[ResourcesLoader]Load Asset Is Null:Texture/unmapped"));
}

}  // namespace
}  // namespace pelorim::test
