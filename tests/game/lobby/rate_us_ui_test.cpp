// Rate-us, full-rate and feedback on the real "CS602_rateUs" package: the stars lead to the store
// page or the feedback form and close the rate-us view; the store and feedback buttons keep their
// views open; the rate-us open id shows nothing; the switches keep the views away.
#include <gtest/gtest.h>

#include "framework/core/dispatchers.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_mgr.h"
#include "game/lobby/rate_us_ui_ctrl.h"
#include "game/shell/feature_switches.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/game/lobby/windows_fixture.h"

namespace pelorim::test {
namespace {

// Three controllers are started together, since a tap on a star in the first view has to open one
// of the other two. The tests tap parts by their position in the package, step a frame so that
// openings and closings take effect, and then ask the UI manager which views exist. Calls to the
// native side are read from the recording channel.
class RateUsUITest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        rate = Start<RateUsUICtrl>();
        full = Start<FullRateUICtrl>();
        feedback = Start<FeedBackUICtrl>();
    }
    static bool IsOpen(const char* name) { return UIMgr::Instance()->IsExistUI(name); }
    // The index is zero-based, so Star(4) is the fifth star. The rate-us view must be open,
    // because the pointer to it is followed without a check.
    engine::ui::UiObject* Star(int i) { return rate->ViewRef()->View()->m_child5->GetChildAt(i); }
    int StarPage(int i) {
        // The cast is unchecked and relies on each item in this list being a btn_star.
        return static_cast<CS602_rateUs::btn_star*>(Star(i))->m_controller0->selectedIndex();
    }
    // A failed ASSERT here only leaves this helper; the calling test would carry on.
    void ShowRateUs() {
        rate->ShowView();
        Frame();
        ASSERT_TRUE(IsOpen(RateUsUI::Name));
    }

    std::shared_ptr<RateUsUICtrl> rate;
    std::shared_ptr<FullRateUICtrl> full;
    std::shared_ptr<FeedBackUICtrl> feedback;
};

TEST_F(RateUsUITest, TheOpenIdShowsNothingAndTheViewOffersFourOfFiveStars) {
    // The id is dispatched with the controller running, so the missing view is not due to a
    // missing listener. The view is opened by calling ShowView directly.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenRateUsUI);
    Frame();
    EXPECT_FALSE(IsOpen(RateUsUI::Name));

    ShowRateUs();
    EXPECT_EQ(rate->ViewRef()->LayerValue(), static_cast<int32_t>(UILayer::Top));
    EXPECT_NE(rate->ViewRef()->Mask(), nullptr);
    ASSERT_EQ(rate->ViewRef()->View()->m_child5->numItems(), 5);
    // Indices 0 to 3 are expected on page 1 and index 4 on page 0, so four stars are lit before
    // any tap.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(StarPage(i), i < 4 ? 1 : 0) << i;
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(RateUsUITest, TheFifthStarLeadsToTheStorePageWhoseButtonKeepsItOpen) {
    ShowRateUs();
    Tap(Star(4));
    Frame();
    // The log line holds the zero-based index, hence 4 for the fifth star.
    EXPECT_TRUE(log_.ContainsSubstring("您评价了  4  星"));
    EXPECT_FALSE(IsOpen(RateUsUI::Name));
    EXPECT_EQ(rate->ViewRef(), nullptr);
    ASSERT_TRUE(IsOpen(FullRateUI::Name));
    EXPECT_FALSE(IsOpen(FeedBackUI::Name));

    auto* view = full->ViewRef()->View();
    // The store button must pass on the channel's own package id and leave the view up; only
    // m_child3 closes it.
    Tap(view->m_child4);
    EXPECT_TRUE(channel_->Called("openAppInGooglePlayByPg(" + channel_->pg() + ")"));
    EXPECT_TRUE(IsOpen(FullRateUI::Name));
    Tap(view->m_child3);
    Frame();
    EXPECT_FALSE(IsOpen(FullRateUI::Name));
}

TEST_F(RateUsUITest, AnyOtherStarLeadsToTheFeedbackFormWhoseButtonKeepsItOpen) {
    ShowRateUs();
    // The first star stands in for the lower four. Both other views are checked, so a star that
    // opened the store page as well would fail.
    Tap(Star(0));
    Frame();
    EXPECT_FALSE(IsOpen(RateUsUI::Name));
    EXPECT_FALSE(IsOpen(FullRateUI::Name));
    ASSERT_TRUE(IsOpen(FeedBackUI::Name));

    auto* view = feedback->ViewRef()->View();
    Tap(view->m_child6);
    EXPECT_TRUE(channel_->Called("feedback()"));
    EXPECT_TRUE(IsOpen(FeedBackUI::Name));
    Tap(view->m_child3);
    Frame();
    EXPECT_FALSE(IsOpen(FeedBackUI::Name));
}

TEST_F(RateUsUITest, TheCloseButtonClosesTheRateUsView) {
    ShowRateUs();
    Tap(rate->ViewRef()->View()->m_child4);
    Frame();
    EXPECT_FALSE(IsOpen(RateUsUI::Name));
    EXPECT_EQ(rate->ViewRef(), nullptr);
    EXPECT_FALSE(IsOpen(FullRateUI::Name));
    EXPECT_FALSE(IsOpen(FeedBackUI::Name));
}

// Derives from WindowsTest directly so that no controller is running yet when the test sets the
// switches.
class RateUsUISwitchedOff : public WindowsTest {};

TEST_F(RateUsUISwitchedOff, TheFollowUpViewsNeverOpen) {
    // The switches go off before the controllers start, so the result holds whether a switch is
    // read at start-up or when the open id arrives.
    FeatureSwitches().RateUsOn = false;
    FeatureSwitches().FeedBackUIOn = false;
    Start<FullRateUICtrl>();
    Start<FeedBackUICtrl>();
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenFullRateUI);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenFeedBackUI);
    Frame();
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI(FullRateUI::Name));
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI(FeedBackUI::Name));
}

}  // namespace
}  // namespace pelorim::test
