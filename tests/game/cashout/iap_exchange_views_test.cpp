// The fast-card hub, card list and card items, opened from their package by their view
// controllers and driven by taps.
#include "game/cashout/iap_exchange_views.h"

#include <gtest/gtest.h>

#include "game/cashout/iap_card_rules.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;

// Opens the hub and the card list as a player would, taps their buttons and cards, and reads back
// the texts and controller pages they show. The helpers return the view now open, or null when it
// did not open, and the tests check for that before they use it. Time moves through the fixture's
// clock, so countdowns and card stages can be compared to the second. Views follow the saved data
// while open, which is why a test can change the data and look at the same view again.
class IAPExchangeViewsTest : public CashOutTest {
  protected:
    // The counter listens besides the real dialog, which still opens on the same message.
    void SetUp() override {
        CashOutTest::SetUp();
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::OpenIAPExchangeFreeTipsUI,
            Listener<std::any>(this, [this](const std::any&) { ++freeTips_; }));
    }
    // The result belongs to the open view, so it must not be used after the hub has closed.
    iap_ui::com_inApp_purchase* OpenHub() {
        Open(UICtrlMsg::OpenIAPExchangeMainUI);
        return mainUI_->ViewNow() ? mainUI_->ViewNow()->View() : nullptr;
    }
    void CloseHub() {
        // A failed check here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(mainUI_->ViewNow());
        mainUI_->ViewNow()->RequestClose();
        PumpFrames(3);
    }
    IAPExchangeCardUI* OpenList() {
        Open(UICtrlMsg::OpenIAPExchangeCardUI);
        // A bare pointer to the open list, null when none opened. It does not keep the list alive,
        // so it has to be fetched again after a close.
        return cardUI_->ViewNow().get();
    }
    // Looks the card up by its id, so the tests do not depend on the order of the rows. Entries
    // without an item or without a card are passed over.
    IAPExchangeCardItem* ItemOfCard(IAPExchangeCardUI* list, int32_t id) {
        engine::ui::UiList* entries = list->View()->m_child9;
        for (int i = 0; i < entries->numChildren(); ++i)
            if (IAPExchangeCardItem* item = list->ItemOf(entries->GetChildAt(i)))
                if (item->Card() && item->Card()->id == id) return item;
        return nullptr;
    }
    int freeTips_ = 0;
};

TEST_F(IAPExchangeViewsTest, TheFirstHubOpeningStartsTheFreeWindowAndExplainsItOnce) {
    Enter();
    iap_ui::com_inApp_purchase* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    // The window starts with the first look at the hub and not with entering the game.
    EXPECT_EQ(prefs_->GetFreeBeginTime(), IAPCardRules::GetNowSeconds());
    EXPECT_EQ(freeTips_, 1);
    ASSERT_TRUE(freeTipsUI_->ViewNow());
    // The full 86400 seconds read as 24:00:00, so the hours must not wrap to zero after a day. The
    // tips dialog and the hub count the same window.
    EXPECT_EQ(D::Text(freeTipsUI_->ViewNow()->View()->m_child10), "24:00:00");
    EXPECT_EQ(D::Text(hub->m_child19->m_child0->m_child2), "24:00:00");
    EXPECT_EQ(D::Page(hub->m_child19->m_controller0), 0);
    EXPECT_EQ(D::Text(hub->m_child4->m_child7), "$1000.00");
    EXPECT_EQ(D::Page(hub->m_child9->m_controller0), 1) << "no account yet";
    EXPECT_TRUE(mainUI_->ViewNow()->TimerRunning());
    Seconds(2);
    // Two seconds later 86398 are left. The open hub has to refresh its own text.
    EXPECT_EQ(D::Text(hub->m_child19->m_child0->m_child2), "23:59:58");
    D::Click(hub->m_child19);
    EXPECT_EQ(toasts_, (std::vector<std::string>{"It's free time now"}));

    // Holds on to the closed view, so its timer can still be asked afterwards.
    std::shared_ptr<IAPExchangeMainUI> first = mainUI_->ViewNow();
    CloseHub();
    EXPECT_FALSE(first->TimerRunning()) << "the timer goes with its view";
    const int64_t begin = prefs_->GetFreeBeginTime();
    // Lets the clock move on, so a window wrongly restarted by the second opening would show a
    // different start time.
    Seconds(5);
    ASSERT_NE(OpenHub(), nullptr);
    EXPECT_EQ(freeTips_, 1) << "later openings explain nothing";
    EXPECT_EQ(prefs_->GetFreeBeginTime(), begin);
    EXPECT_EQ(prefs_->GetOpenMainUICount(), 2);
}

TEST_F(IAPExchangeViewsTest, ADebugBuildShowsTheShortFirstWindow) {
    TestClock::SetBuildType(1);
    Enter();
    iap_ui::com_inApp_purchase* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    // The debug window of 300 seconds, shown in the same format.
    EXPECT_EQ(D::Text(hub->m_child19->m_child0->m_child2), "00:05:00");
}

TEST_F(IAPExchangeViewsTest, TheHubOpensOnlyWithBillingAndAfterThePurchaseShowsPageThree) {
    Enter();
    // With the store not ready the message is answered with no view at all.
    store_->ready = false;
    EXPECT_EQ(OpenHub(), nullptr);
    store_->ready = true;
    prefs_->SetIsIAPExchangeVIP(true);
    iap_ui::com_inApp_purchase* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(D::Page(hub->m_child19->m_controller0), 3);
    // The count is compared before and after the tap, since the store may have been called earlier
    // in the game.
    const size_t calls = store_->calls.size();
    D::Click(hub->m_child19);
    EXPECT_TRUE(toasts_.empty());
    EXPECT_EQ(store_->calls.size(), calls) << "a bought unlock buys nothing";
}

TEST_F(IAPExchangeViewsTest, TheCardListShowsTheCardsOfThePlayersInvitedFlag) {
    Enter();
    IAPExchangeCardUI* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(D::Count(list->View()->m_child9), 2);
    EXPECT_EQ(D::Text(list->View()->m_child8->m_child4), "$1000.00");
    // The list is closed before the flag changes, so the second opening has to pick its cards
    // anew: card 3 alone instead of the first two.
    list->RequestClose();
    PumpFrames(3);
    proto::Personal personal;
    personal.invited = 1;
    Info().infoData.personal = personal;
    list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ShownCards().size(), 1u);
    EXPECT_EQ(list->ShownCards()[0]->id, 3);
}

TEST_F(IAPExchangeViewsTest, ACardRunsThroughItsStagesAndAResettableOneWaitsOnceSeen) {
    TestClock::SetBuildType(1);
    Enter();
    prefs_->SetIsIAPExchangeVIP(true);
    IAPExchangeCardUI* list = OpenList();
    ASSERT_NE(list, nullptr);
    IAPExchangeCardItem* item = ItemOfCard(list, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(D::Page(item->View()->m_controller0), 0) << "available";
    ASSERT_EQ(Exchange(1), std::optional<bool>(true));
    // One second into the first stage of 60 leaves 59 on the countdown. The 60 seconds after that
    // make 61, enough for Pending, and the next 60 make 121, past both stages.
    Seconds(1);
    EXPECT_EQ(D::Page(item->View()->m_controller0), 3);
    EXPECT_EQ(D::Page(item->View()->m_controller1), 0) << "Process";
    EXPECT_EQ(D::Text(item->View()->m_child9), "00:00:59");
    Seconds(60);
    EXPECT_EQ(StateOf(1), S(IAPCardState::Pending));
    EXPECT_EQ(D::Page(item->View()->m_controller1), 1);
    Seconds(60);
    EXPECT_EQ(StateOf(1), S(IAPCardState::Success));
    EXPECT_EQ(D::Page(item->View()->m_controller1), 2);
    EXPECT_TRUE(successTipsUI_->ViewNow()) << "its tip is shown";
    Seconds(3);
    EXPECT_EQ(StateOf(1), S(IAPCardState::Success)) << "finished while open: stays until seen";
    // The tap counts as having seen the result, and only then may the card move on to Wait.
    D::Click(item->View());
    EXPECT_EQ(toasts_.back(), "Sent, please check the record");
    Seconds(1);
    EXPECT_EQ(StateOf(1), S(IAPCardState::Wait));
    // The finish time is stamped on the move to Wait and not on reaching Success seconds before.
    // The weekly reset compares the day of this time.
    EXPECT_EQ(CardData(1).finishTime, IAPCardRules::GetNowSeconds());
    EXPECT_EQ(D::Page(item->View()->m_controller0), 1);
}

TEST_F(IAPExchangeViewsTest, ACardItemsTapOpensTheRightDialogOrSaysWhy) {
    Enter();
    // Between the two prices: enough for card 2 at 100, too little for card 1 at 500.
    SetBalance(150);
    prefs_->SetFreeBeginTime(1);  // the first window long over, no weekly day: locked
    TestClock::GoTo(2, 12 * 3600);
    IAPExchangeCardUI* list = OpenList();
    ASSERT_NE(list, nullptr);
    IAPExchangeCardItem* server = ItemOfCard(list, 1);
    IAPExchangeCardItem* local = ItemOfCard(list, 2);
    ASSERT_TRUE(server && local);
    EXPECT_EQ(D::Page(server->View()->m_controller0), 2) << "the balance does not cover it";
    EXPECT_EQ(D::Text(server->View()->m_child3), "$5");
    EXPECT_EQ(D::Text(local->View()->m_child3), "$2.5");
    EXPECT_EQ(D::Text(local->View()->m_child6),
              "[size=30][color=#ff6bfa]$150.00[/color][/size]/$100.00");
    // The balance covers this card, so the lock is the only thing between the tap and the confirm
    // dialog.
    D::Click(local->View());
    PumpFrames(3);
    EXPECT_TRUE(vipTipsUI_->ViewNow()) << "locked: the unlock offer";
    prefs_->SetIsIAPExchangeVIP(true);
    PumpFrames(1);
    // Unlocked now, so the balance decides: card 1 answers with a toast and card 2 opens the
    // confirm dialog.
    D::Click(server->View());
    EXPECT_EQ(toasts_.back(), "Paypal is not enough");
    D::Click(local->View());
    PumpFrames(3);
    ASSERT_TRUE(confirmUI_->ViewNow());
    // The value shows that the tapped card was handed over to the dialog.
    EXPECT_EQ(D::Text(confirmUI_->ViewNow()->View()->m_child7), "$2.5");
    // The list has to close even though the confirm dialog it led to is still open.
    list->RequestClose();
    PumpFrames(3);
    EXPECT_EQ(cardUI_->ViewNow(), nullptr);
}

}  // namespace
}  // namespace pelorim::test
