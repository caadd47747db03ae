// A prop's video offer played from the game over the simulated native side of the publisher SDK:
// the player's side of the board asks the ad facade, the publisher channel reaches the native
// SDK, and the grant runs once for a video watched to the end and never for a skipped one.
#include <gtest/gtest.h>

#include <memory>

#include "framework/core/frame_objects.h"
#include "framework/net/channel_mgr.h"
#include "game/board/board_player.h"
#include "game/data/preferences_mgr.h"
#include "game/platform/talvero_channel.h"
#include "game/platform/talvero_sdk.h"
#include "tests/game/platform/plessor_fixture.h"

namespace pelorim::test {
namespace {

class PropVideoOfferTest : public PlessorTest {
  protected:
    void SetUp() override {
        PlessorTest::SetUp();
        auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
        auto* singletons = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
        singletons->transform()->SetParent(root->transform(), false);
        FrameObjects().FrameRoot = root;
        FrameObjects().EngineSingleton = singletons;
        plugin();
        auto channel = std::make_shared<TalveroChannel>();
        channel->InitName();
        Channel::Set(channel);
        ChannelMgr::Instance()->Init();
        TalveroSDK::InitSDK();
        Frame();
    }
};

TEST_F(PropVideoOfferTest, AWatchedVideoGrantsOnceAndASkippedOneNothing) {
    PlayerBoardPlayer player;
    int grants = 0;
    player.WatchVideoSucceed([&] { ++grants; });
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(PreferencesMgr::Instance()->GetWatchAdCount(), 1);

    plugin().settings().videoPlaysToEnd = false;
    player.WatchVideoSucceed([&] { ++grants; });
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(grants, 1) << "a skipped video grants nothing";
    EXPECT_EQ(PreferencesMgr::Instance()->GetWatchAdCount(), 1);

    plugin().settings().hasRewardedVideo = false;
    player.WatchVideoSucceed([&] { ++grants; });
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(grants, 1) << "no video loaded";
    EXPECT_TRUE(Logged("[TalveroSDK]HasRewardedVideo: call hasRewardedVideo False"));
}

}  // namespace
}  // namespace pelorim::test
