#include "framework/res/dynamic_asset_loader.h"

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

class AssetLoading : public FrameworkTest {};

TEST_F(AssetLoading, LoaderRemembersFoundClipsUntilReleasedAndLoadsNothingOnceDisposed) {
    engine::AudioLibrary::Register("Audio/coin", 1);
    DynamicAssetLoader loader;
    EXPECT_EQ(loader.SyncLoadAudioClip("Audio/none"), nullptr);
    ASSERT_NE(loader.SyncLoadAudioClip("Audio/coin"), nullptr);
    EXPECT_EQ(loader.loadedPaths(), (std::vector<std::string>{"Audio/coin"}));
    loader.Release();
    EXPECT_TRUE(loader.loadedPaths().empty());
    loader.Dispose();
    EXPECT_EQ(loader.SyncLoadAudioClip("Audio/coin"), nullptr);
}
