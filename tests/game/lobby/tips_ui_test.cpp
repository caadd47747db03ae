// The toast opened from its package, one at a time.
#include "game/lobby/tips_ui.h"

#include <gtest/gtest.h>

#include "framework/app/app_facade.h"
#include "game/shell/feature_switches.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace pelorim::test {
namespace {

// Opens toasts both by the UI message and by AppFacade::ShowTips, and follows them through the one
// view that the controller holds. SetUp has to start the controller before a message is sent, and
// frames have to run after the message before the view is examined. From then on the view's
// transition decides its life: when it ends the window closes, and without one a close message is
// needed.
class TipsTest : public LobbyTest {
  protected:
    void SetUp() override {
        LobbyTest::SetUp();
        ctrl_ = Start<TipsUICtrl>();
    }
    static void Toast(const std::string& text) {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenTipsUI, std::any(text));
    }
    TipsUICtrl* ctrl_ = nullptr;
};

TEST_F(TipsTest, ShowsTheTextOnTheHighestLayerAndClosesAfterItsTransition) {
    Toast("Saved!");
    Frames(2);
    ASSERT_NE(ctrl_->View(), nullptr);
    EXPECT_EQ(ctrl_->View()->LayerValue(), static_cast<int32_t>(UILayer::Highest));
    ASSERT_NE(ctrl_->View()->textField, nullptr);
    EXPECT_EQ(ctrl_->View()->textField->text, "Saved!");
    ASSERT_NE(ctrl_->View()->transition, nullptr);
    EXPECT_TRUE(ctrl_->View()->transition->playing());

    auto first = ctrl_->View();
    // Both later requests arrive while the first toast is up and are dropped, not queued: once the
    // first has closed, no view takes its place.
    Toast("Second");
    AppFacade::ShowTips("Third");
    EXPECT_EQ(ctrl_->View(), first);
    EXPECT_EQ(first->textField->text, "Saved!") << "the first is not restarted or replaced";
    EXPECT_EQ(first->transition->playCount(), 1);

    // 60 frames of 0.02 make 1.2 seconds, enough for the transition to end and the window to close
    // by itself.
    Frames(60, 0.02f);
    EXPECT_EQ(ctrl_->View(), nullptr);
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI(TipsUI::Name));

    AppFacade::ShowTips("Later");
    Frames(2);
    ASSERT_NE(ctrl_->View(), nullptr);
    EXPECT_EQ(ctrl_->View()->textField->text, "Later");
}

TEST_F(TipsTest, AToastWithoutATransitionStaysUntilClosed) {
    Toast("Hold");
    Frames(2);
    ASSERT_NE(ctrl_->View(), nullptr);
    // The running transition is stopped before the pointer is cleared; ShowText then finds none to
    // play, so nothing closes the toast during the next 1.2 seconds.
    ctrl_->View()->transition->Stop();
    ctrl_->View()->transition = nullptr;
    ctrl_->View()->ShowText("Still here");
    Frames(60, 0.02f);
    ASSERT_NE(ctrl_->View(), nullptr);
    EXPECT_EQ(ctrl_->View()->textField->text, "Still here");
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseTipsUI, std::any());
    Frames(2);
    EXPECT_EQ(ctrl_->View(), nullptr);
}

TEST_F(TipsTest, TheSwitchOffKeepsTheControllerDeaf) {
    // The controller from SetUp has to go first, or it would still answer the message and open a
    // toast.
    ctrl_->Dispose();
    FeatureSwitches().TipsUIOn = false;
    TipsUICtrl* off = Start<TipsUICtrl>();
    Toast("Nobody");
    Frames(2);
    EXPECT_EQ(off->View(), nullptr);
    // The switch is shared by the whole process, so it is turned back on for the tests that
    // follow.
    FeatureSwitches().TipsUIOn = true;
}

}  // namespace
}  // namespace pelorim::test
