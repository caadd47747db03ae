// The Google Play card's models: the stored card id, the two switches and the daily reset.
#include "game/store/gp_card_models.h"

#include <gtest/gtest.h>

#include "tests/game/store/redeem_fixture.h"

namespace pelorim::test {
namespace {

using GPCardModelsTest = RedeemStoreTest;

TEST_F(GPCardModelsTest, AnUnsetCardIdReadsOneAndTheFeatureNeedsBothSwitches) {
    Enter(false);
    // 0 is what the preferences hold for a card not yet chosen, and the model turns it into 1.
    prefs_->SetGooglePlayCardID(0);
    EXPECT_EQ(gpCard_->GetGooglePlayCardID(), 1);
    gpCard_->SetGooglePlayCardID(3);
    EXPECT_EQ(gpCard_->GetGooglePlayCardID(), 3);
    // The model writes through, so the preferences hold the new id at once.
    EXPECT_EQ(prefs_->GetGooglePlayCardID(), 3);
    gpCard_->SetTotalReward(1.25f);
    EXPECT_FLOAT_EQ(gpCard_->GetTotalReward(), 1.25f);

    EXPECT_FALSE(gpCard_->IsFeatureOpen()) << "gifts off";
    SetGifts(true);
    EXPECT_TRUE(gpCard_->IsFeatureOpen());
    // This switch ships off, so the fixture has turned it on for the check above to pass. Clearing
    // it shows that the gifts switch is not enough by itself.
    FeatureSwitches().GPCardOn = false;
    EXPECT_FALSE(gpCard_->IsFeatureOpen()) << "gifts on, build switch off";
}

TEST_F(GPCardModelsTest, ANewLoginDayZeroesTodaysCountUntilTheListenerIsRemoved) {
    Enter();
    gpCard_->SetTodayRewardCount(4);
    // The model resets the count when it hears this message.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::ServerSwitchesChanged);
    EXPECT_EQ(gpCard_->GetTodayRewardCount(), 0);
    // Set to a non-zero value again, because a count still at 0 could not show whether the second
    // message reset it.
    gpCard_->SetTodayRewardCount(4);
    gpCard_->Dispose();
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::ServerSwitchesChanged);
    EXPECT_EQ(gpCard_->GetTodayRewardCount(), 4);
    EXPECT_EQ(prefs_->GetTodayGooglePlayCardRewardCount(), 4);
}

}  // namespace
}  // namespace pelorim::test
