/*
 * Checks the build's feature switches and the UI flags that send a message when they are cleared.
 * The fixture tallies control messages by id, so a test first names the ids to count, then flips
 * flags and compares the tallies. The switch test instead reads the tables' values directly and
 * lets the preferences manager choose its intervals.
 */
#include "game/shell/feature_switches.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <vector>

#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/data/preferences_mgr.h"
#include "game/shell/shell_constants.h"
#include "game/shell/ui_globals.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

class ShellSwitchesTest : public test::FrameworkTest {
  protected:
    // Call this before the action under test, since earlier dispatches are not tallied. An id that
    // was never sent reads as 0, because the map's operator[] inserts a zero.
    void Count(uint32_t id) {
        subs_.push_back(CtrlMsgDispatcher::Instance()->Subscribe(
            id, Listener<std::any>(this, [this, id](const std::any&) { ++counts_[id]; })));
    }
    std::map<uint32_t, int> counts_;
    std::vector<Subscription> subs_;
};

TEST_F(ShellSwitchesTest, ShippedSwitchesTurnOffExactlyTheEightListedFeatures) {
    const FeatureSwitchesTable& f = FeatureSwitches();
    const bool off[] = {f.BasicInfoOn, f.CheckInActivityOn, f.CongratulateViewOn,
                        f.InviteOn,    f.RedeemOn,          f.PayPalTrialOn,
                        f.GPCardOn,    f.SpecCoinRedeemOn};
    for (bool v : off) EXPECT_FALSE(v);
    const bool on[] = {f.ActivityListOn,    f.BroadcastOn,     f.LoadingUIOn,
                       f.RaffleOn,          f.GameLoadingUIOn, f.ReconnectUIDisposeOn,
                       f.ReconnectUIInitOn, f.UpdataUIOn,      f.WaterMaskUIOn,
                       f.FeedBackUIOn,      f.RateUsOn,        f.RewardFlyOn,
                       f.TaskAchievementOn, f.TipsUIOn};
    for (bool v : on) EXPECT_TRUE(v);
    // One byte per switch: the 8 off and the 14 on above make 22. A further bool changes the size
    // and stops the build here until it is accounted for.
    static_assert(sizeof(FeatureSwitchesTable) == 22);
    const InitChainSwitchesTable& c = InitChainSwitches();
    EXPECT_TRUE(c.CheckInOn && c.LongOfflineOn && c.VipOfferOn && c.ReferralCodeOn &&
                c.SecondStartOn);
    // The upload intervals are the preferences manager's own; the weak-network switch picks them.
    FrameworkAppConfig().IsWeakNetworkEnabled = true;
    PreferencesMgr::Instance()->ApplySyncIntervals();
    EXPECT_EQ(PreferencesMgr::Instance()->SyncIntervals().slow, 20.0f);
    EXPECT_EQ(PreferencesMgr::Instance()->SyncIntervals().fast, 10.0f);
    EXPECT_STREQ(InfoSectionKeys.back(), "redeem_spec_coin_history");
}

TEST_F(ShellSwitchesTest, ClearingTheFlagsAnnouncesEachClear) {
    Count(CtrlMsg::UpdatePanelClosed);
    Count(CtrlMsg::UIAnimationFinished);
    Count(CtrlMsg::BroadcastResume);
    UIGlobals::SetUpdatePanelShown(true);
    EXPECT_TRUE(UIGlobals::UpdatePanelShown());
    UIGlobals::SetUpdatePanelShown(false);
    // This clear repeats the value already held and is announced all the same: listeners hear of
    // each call, not each change, hence the count of 2.
    UIGlobals::SetUpdatePanelShown(false);
    EXPECT_EQ(counts_[CtrlMsg::UpdatePanelClosed], 2);
    EXPECT_TRUE(log_.Contains("我关闭了更新界面"));
    // With the weak-network switch on, a clear of this flag sends nothing, so the count stays at
    // 2.
    FrameworkAppConfig().IsWeakNetworkEnabled = true;
    UIGlobals::SetUpdatePanelShown(false);
    EXPECT_EQ(counts_[CtrlMsg::UpdatePanelClosed], 2);
    UIGlobals::SetUIAnimationPlaying(true);
    UIGlobals::SetUIAnimationPlaying(false);
    EXPECT_EQ(counts_[CtrlMsg::UIAnimationFinished], 1);
    EXPECT_TRUE(log_.Contains("我停止了动画界面"));
    // This flag works the other way round: forbidding and then allowing gives a single resume
    // message.
    UIGlobals::SetBroadcastAllowed(false);
    UIGlobals::SetBroadcastAllowed(true);
    EXPECT_EQ(counts_[CtrlMsg::BroadcastResume], 1);
    EXPECT_TRUE(UIGlobals::BroadcastAllowed());
}

}  // namespace
}  // namespace pelorim
