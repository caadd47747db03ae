/*
 * Checks how an asset path is turned into the name of the bundle that holds it, and how ResMgr
 * splits the same path into bundle and asset name. The first folder selects the packing rule and
 * its spelling is case sensitive.
 */
#include "framework/res/asset_path_util.h"

#include <gtest/gtest.h>

#include "framework/res/res_mgr.h"

using namespace pelorim;

namespace {

TEST(BundleNames, EachFolderPacksByItsModeInTheCaseOfThePath) {
    struct Case {
        const char* path;
        const char* bundle;
    };
    for (const Case& c : {
             Case{"Atlas/common/icon", "Atlas/common.bytes"},
             Case{"Prefab/ui/main/root", "Prefab/ui.bytes"},  // two levels only
             Case{"DynamicFont/Arial", "DynamicFont/DynamicFont.bytes"},
             Case{"Material/glow", "shared/staticshared.bytes"},
             Case{"Shader/ui", "shared/staticshared.bytes"},
             Case{"StaticFont/title", "shared/staticshared.bytes"},
             Case{"EffectLib/fire", "shared/effectlibshared.bytes"},
             Case{"Audio/click", "Audio/click.bytes"},
             Case{"Effect/boom/spark", "Effect/boom/spark.bytes"},
             Case{"Skeleton/hero/idle", "Skeleton/hero/idle.bytes"},
             Case{"Video/intro", "Video/intro.bytes"},
             Case{"atlas/common/icon", "atlas/common/icon.bytes"},  // no rule: packed alone
         }) {
        EXPECT_EQ(AssetPathUtil::GetBundleName(c.path), c.bundle) << c.path;
    }
}

TEST(BundleNames, TheFacadeSplitsAPathIntoItsBundleAndItsAssetName) {
    std::string bundle, asset;
    // The folder rule gives the bundle, Atlas/flyIcon.bytes, and the text after the last slash
    // gives the asset name, 1.
    ResMgr::SplitAssetPath("Atlas/flyIcon/1", bundle, asset);
    EXPECT_EQ(bundle, "Atlas/flyIcon.bytes");
    EXPECT_EQ(asset, "1");
    // With no slash to split at, the whole path is the asset name.
    ResMgr::SplitAssetPath("loose", bundle, asset);
    EXPECT_EQ(asset, "loose");
    EXPECT_EQ(ResMgr::GetBundleName("Audio/click"), "Audio/click.bytes");
}

}  // namespace
