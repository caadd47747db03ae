// The money bar opened at start-up from its package, its layout pages, balances and the PayPal
// balance count.
#include "game/lobby/money_view_ui.h"

#include <gtest/gtest.h>

#include "tests/game/lobby/lobby_fixture.h"

namespace pelorim::test {
namespace {

// These tests start the money bar's controller, open the bar with the launch message and drive it
// through the UI, controller and model dispatchers. Results are read from three places: the live
// bar's controllers and texts, the two UI ids recorded in SetUp, and the log. The balance count is
// checked by stepping frames of fixed length, so its expected texts follow from elapsed time.
class MoneyViewTest : public LobbyTest {
  protected:
    void SetUp() override {
        LobbyTest::SetUp();
        ctrl_ = Start<MoneyViewUICtrl>();
        RecordUI({UICtrlMsg::OpenExchangeMain_largeUI, UICtrlMsg::DayExchangeAction});
    }
    // Returns null when no view appeared. It uses EXPECT because gtest's ASSERT macros need a void
    // function, so each caller has to assert the result before using it.
    G001_main::com_top* OpenBar() {
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchCreateWorld, std::any());
        Frames(3);
        EXPECT_NE(ctrl_->View(), nullptr);
        return ctrl_->View() ? ctrl_->View()->View() : nullptr;
    }
    static void Layout(MoneyLayoutStyle style, bool open) {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::SetMoneyLayout,
                                                  std::any(MoneyLayoutData(style, open)));
    }
    MoneyViewUICtrl* ctrl_ = nullptr;
};

TEST_F(MoneyViewTest, OpensOnTheTopLayerOnceAndStays) {
    G001_main::com_top* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(ctrl_->View()->LayerValue(), static_cast<int32_t>(UILayer::Top));
    auto first = ctrl_->View();
    // A second open request while the bar is up must keep the same view. The request line is
    // therefore logged twice, once for the launch and once for this message, while the open line
    // is logged once.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenMoneyViewUI, std::any());
    EXPECT_EQ(ctrl_->View(), first);
    EXPECT_EQ(log_.Count("OpenUI MoneyViewUI !!"), 2u);
    EXPECT_EQ(log_.Count("MoneyUI Open!"), 1u);
}

TEST_F(MoneyViewTest, LayoutPageFollowsTheOpenScreensShopOverTopBarOverLobby) {
    G001_main::com_top* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_controller0->selectedIndex(), MoneyViewUI::LobbyPage);
    Layout(MoneyLayoutStyle::MainUI, true);
    Layout(MoneyLayoutStyle::TopUI, true);
    // Closing the lobby layout while the top-bar layout is still open must not move the page, so
    // it stays at 2. The shop then takes page 1, and closing each in turn falls back to 2 and then
    // 0.
    Layout(MoneyLayoutStyle::MainUI, false);
    EXPECT_EQ(bar->m_controller0->selectedIndex(), 2);
    Layout(MoneyLayoutStyle::ShopUI, true);
    EXPECT_EQ(bar->m_controller0->selectedIndex(), 1);
    Layout(MoneyLayoutStyle::ShopUI, false);
    EXPECT_EQ(bar->m_controller0->selectedIndex(), 2);
    Layout(MoneyLayoutStyle::TopUI, false);
    EXPECT_EQ(bar->m_controller0->selectedIndex(), 0);
}

TEST_F(MoneyViewTest, BalancesAndTheGiftsSwitch) {
    SetGifts(false);
    G001_main::com_top* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->m_child0->visible());
    Click(bar->m_child0);
    Click(bar->m_child1);
    EXPECT_TRUE(ui_.empty()) << "a hidden PayPal part and the diamonds send nothing";

    prefs_->SetCredit(12345);
    EXPECT_EQ(bar->m_child1->m_child1->text, "12345");

    // Changing the switch alone is not relied on here: the message is what makes the open bar look
    // at it again.
    SetGifts(true);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GiftsSwitchChanged, std::any());
    EXPECT_TRUE(bar->m_child0->visible());
    PlayerFacade::Instance()->SetPayPalBalance(3.5f);
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged, std::any());
    EXPECT_EQ(bar->m_child0->m_child1->text, "$3.50");

    // The first click happens while the day track still counts as open and sends the day action.
    // After the query is replaced, the same click sends the exchange window's id, which gives the
    // order expected below.
    Click(bar->m_child0);
    Queries().isDayTrackClosed = [] { return true; };
    Click(bar->m_child0);
    EXPECT_EQ(UIIds(), (std::vector<uint32_t>{UICtrlMsg::DayExchangeAction,
                                              UICtrlMsg::OpenExchangeMain_largeUI}));

    bool spot = true;
    // The message carries no value, so the bar has to ask this query for the red spot's state;
    // true selects page 1.
    Queries().hasLargeRedSpot = [&spot] { return spot; };
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::LargeRedSpotChanged, std::any());
    EXPECT_EQ(bar->m_child0->m_controller0->selectedIndex(), 1);
}

TEST_F(MoneyViewTest, AFallingBalanceCountsOverAMaskInTheSystemLayerAndGoesBack) {
    SetGifts(true);
    PlayerFacade::Instance()->SetPayPalBalance(3.5f);
    G001_main::com_top* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    G001_main::com_paypal* part = bar->m_child0;
    UIMgr* ui = UIMgr::Instance();
    // Parent and child index are noted before the count starts, because the count moves the part
    // to another layer and must later put it back in the same slot.
    engine::ui::UiComponent* home = part->parent();
    const int homeIndex = home->GetChildIndex(part);

    int called = 0;
    PayPalBalanceAnim::ShowPPAnim([&called] { ++called; }, -1.0f);
    EXPECT_EQ(part->parent(), ui->GetLayerWindow(UILayer::System));
    ASSERT_GT(part->numChildren(), 0);
    auto* mask = dynamic_cast<engine::ui::UiGraph*>(part->GetChildAt(0));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->name, "UIMask");
    EXPECT_EQ(mask->color().a, UIMaskColor.a);
    EXPECT_EQ(mask->width(), 5000);

    // 50 frames of 0.02 s make 1 s of a 2 s count, so the value is 3.5 - 0.0625 = 3.4375, shown
    // rounded to two decimals.
    Frames(50, 0.02f);  // half way, eased in: 3.5 - 1 * 0.5^4
    EXPECT_EQ(part->m_child1->text, "$3.44");
    EXPECT_EQ(called, 0);
    // The total is now 2.2 s: the count has ended and the callback has run, but the 0.5 s hold
    // lasts until 2.5 s. The 30 frames after that reach 2.8 s, when the part must be home, without
    // its mask and with no second callback.
    Frames(60, 0.02f);  // past 2 s
    EXPECT_EQ(called, 1);
    EXPECT_EQ(part->m_child1->text, "$2.50");
    EXPECT_EQ(part->parent(), ui->GetLayerWindow(UILayer::System)) << "held 0.5 s after the count";
    Frames(30, 0.02f);
    EXPECT_EQ(part->parent(), home);
    EXPECT_EQ(home->GetChildIndex(part), homeIndex);
    EXPECT_EQ(part->GetChild("UIMask"), nullptr);
    EXPECT_EQ(called, 1);
}

TEST_F(MoneyViewTest, WithoutABarOnlyTheCallbackRuns) {
    int called = 0;
    // No frame is stepped before the check, so the callback has to run inside the call itself; a
    // caller waiting on it is not left hanging when there is no bar.
    PayPalBalanceAnim::ShowPPAnim([&called] { ++called; }, 0.0f);
    EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace pelorim::test
