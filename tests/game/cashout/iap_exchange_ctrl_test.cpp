// The fast-card controller and model against the local game server's scripts: unlock, free
// time, the weekly reset, the cash-out of server and local cards with the shared redeem gate,
// and the success tips.
#include "game/cashout/iap_exchange_ctrl.h"

#include <gtest/gtest.h>

#include "game/cashout/iap_card_rules.h"
#include "game/cashout/redeem_gate.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {
namespace {

// Drives the fast-card controller and model through purchases, clock jumps, switch changes and
// scripted server replies, then compares what was saved, sent, shown and announced. The base
// fixture supplies the game, the server and the clock, and this class adds a log of four UI
// messages. A test usually enters the game, unlocks the cards, calls the controller and lets
// frames or seconds pass before it looks at the outcome. That order matters, because booking a
// card waits for the server's answer. Later steps in a test build on the balance, card states and
// message counts left by earlier ones.
class IAPExchangeCtrlTest : public CashOutTest {
  protected:
    // The base runs first, so messages sent while it sets up are not in the log and do not disturb
    // the counts.
    void SetUp() override {
        CashOutTest::SetUp();
        // Each listener captures its own id by value, because the message carries only its
        // argument and the log needs both.
        for (uint32_t id :
             {UICtrlMsg::IAPExchangeVIPChanged, UICtrlMsg::IAPExchangeCardsChanged,
              UICtrlMsg::IAPExchangeRedSpotChanged, UICtrlMsg::OpenIAPExchangeSuccessTipsUI})
            subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(
                        this, [this, id](const std::any& arg) { ui_.emplace_back(id, arg); }));
    }
    // Counts over the whole test so far, not since the last check. A test that starts after other
    // messages may have gone out has to take the count first and compare against it.
    size_t Count(uint32_t id) const {
        size_t n = 0;
        for (const auto& [seen, arg] : ui_) n += seen == id;
        return n;
    }
    // The unlock bought, so the weekly free day does not change the card values.
    void Unlocked() { prefs_->SetIsIAPExchangeVIP(true); }
    // In order of arrival. The arguments are copied, so they can still be unpacked after the
    // dispatch has returned.
    std::vector<std::pair<uint32_t, std::any>> ui_;
};

TEST_F(IAPExchangeCtrlTest, TheGiftsSwitchLocksEvenAfterThePurchaseWhichUnlocksOnce) {
    // The gifts switch starts off, so the purchase below is stored while the feature is still
    // locked.
    Enter(false);
    // A true result only means that the purchase was started. The unlock is saved later, which is
    // why the next line waits for it.
    ASSERT_TRUE(iap_->BuyGoods(model_->GetUnlockProductId()));
    ASSERT_TRUE(Settle([&] { return prefs_->GetIsIAPExchangeVIP(); }));
    EXPECT_EQ(Count(UICtrlMsg::IAPExchangeVIPChanged), 1u);
    // The purchase message has to be the very first one logged, since the cast throws if the front
    // entry holds anything but a bool.
    EXPECT_EQ(std::any_cast<bool>(ui_.front().second), true);
    EXPECT_FALSE(ctrl_->IsUnlocked()) << "gifts switch off";
    SetGifts(true);
    EXPECT_TRUE(ctrl_->IsUnlocked());
    // Shows that the unlock comes from the purchase and not from a free window that happens to be
    // running.
    EXPECT_FALSE(ctrl_->IsUnlockedByFreeTime());
    // Another product delivered changes nothing here.
    data::PurchaseIAPItem other;
    // Marked as a successful delivery, so the product id is the only reason left to ignore it.
    other.status = true;
    other.IAPItem.emplace().id = "iap_pelorim.debug.bomb_x3";
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GoodsItemNotice, other);
    EXPECT_EQ(Count(UICtrlMsg::IAPExchangeVIPChanged), 1u);
}

TEST_F(IAPExchangeCtrlTest, TheWeeklyFreeDayPricesWithTheFreeValueAndLeavesTheRestOfTheDay) {
    Enter();
    // 23:00 on the weekly free day leaves 86400 - 82800 = 3600 seconds. The two bounds below
    // together demand exactly that number.
    TestClock::GoTo(5, 23 * 3600);
    EXPECT_GE(model_->GetFreeSecondsLeft(), 3600);
    EXPECT_LE(model_->GetFreeSecondsLeft(), 3600);
    EXPECT_TRUE(ctrl_->IsWeeklyFreeNow());
    EXPECT_FLOAT_EQ(IAPCardRules::GetCardValue(*Card(1)), 250);
    // During the first window the card value stands, and the window's rest counts when longer.
    prefs_->SetFreeBeginTime(IAPCardRules::GetNowSeconds());
    // A first window starting now suspends the weekly offer, so card 1 costs 500 again instead of
    // 250. Of the two remainders, 3600 for the day and 86400 for the window, the longer one is
    // reported.
    EXPECT_FALSE(ctrl_->IsWeeklyFreeNow());
    EXPECT_FLOAT_EQ(IAPCardRules::GetCardValue(*Card(1)), 500);
    EXPECT_EQ(model_->GetFreeSecondsLeft(), 86400);
    Unlocked();
    // Puts the first window far in the past while the clock still stands on the free day, so the
    // purchase alone explains the false below.
    prefs_->SetFreeBeginTime(1);
    EXPECT_FALSE(ctrl_->IsWeeklyFreeNow()) << "bought";
    // At midnight the free day is over, and the first window has long ended as well. With the
    // purchase taken back nothing keeps the cards unlocked, and the time left is 0 rather than
    // negative.
    TestClock::GoTo(6, 0);
    prefs_->SetIsIAPExchangeVIP(false);
    EXPECT_EQ(model_->GetFreeSecondsLeft(), 0);
    EXPECT_FALSE(ctrl_->IsUnlocked());
}

TEST_F(IAPExchangeCtrlTest, ADebugBuildShortensTheStagesAndTheFirstWindow) {
    TestClock::SetBuildType(1);
    // Card 3 has one stage time in a normal build, as the second half shows. The debug build gives
    // it two of 60 seconds, so the number of stages changes and not just their length.
    EXPECT_EQ(IAPCardRules::GetCardTimes(*Card(3)), (std::vector<int32_t>{60, 60}));
    EXPECT_EQ(IAPCardRules::GetFirstFreeSeconds(), 300);
    TestClock::SetBuildType(3);
    EXPECT_EQ(IAPCardRules::GetCardTimes(*Card(3)), (std::vector<int32_t>{60}));
    EXPECT_EQ(IAPCardRules::GetFirstFreeSeconds(), 86400);
}

TEST_F(IAPExchangeCtrlTest, TheResetDayFreesOnlyWaitCardsFinishedOnAnotherDay) {
    Enter();
    // The cases below overwrite existing entries, so all three must be there before the reset is
    // tried.
    ASSERT_EQ(prefs_->GetIapCardDic().size(), 3u) << "an entry per card at the game's start";
    TestClock::GoTo(1, 12 * 3600);
    const int64_t now = IAPCardRules::GetNowSeconds();
    // At noon, 86400 seconds back is yesterday and 60 seconds back is 11:59 today. Card 3 has the
    // same old time as card 1 but another state, which shows that age alone does not free a card.
    CardData(1) = {S(IAPCardState::Wait), 0, now - 86400, std::nullopt};
    CardData(2) = {S(IAPCardState::Wait), 0, now - 60, std::nullopt};
    CardData(3) = {S(IAPCardState::Success), 0, now - 86400, std::nullopt};
    // The reset is reached through the message here, while the second half calls it directly.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::ServerSwitchesChanged);
    EXPECT_EQ(StateOf(1), S(IAPCardState::None));
    EXPECT_EQ(StateOf(2), S(IAPCardState::Wait)) << "finished today";
    EXPECT_EQ(StateOf(3), S(IAPCardState::Success));
    // Another weekday resets nothing.
    CardData(1).State = S(IAPCardState::Wait);
    TestClock::GoTo(2, 12 * 3600);
    model_->WeeklyReset();
    EXPECT_EQ(StateOf(1), S(IAPCardState::Wait));
}

TEST_F(IAPExchangeCtrlTest, AServerCardSendsOneRedeemAndAnAcceptanceIsBookedAndPaid) {
    Enter();
    Unlocked();
    // Card 1 costs 500 of the balance but is worth 5 in the redeem. The redeem carries the 5 and a
    // second message the other 495, so 1000 ends at 500.
    ASSERT_EQ(Exchange(1), std::optional<bool>(true));
    const auto redeems = ReceivedData("C2S_redeem_spec_coin");
    ASSERT_EQ(redeems.size(), 1u);
    EXPECT_EQ(redeems[0]["type"], "PP");
    EXPECT_EQ(redeems[0]["redeem_type"], "PP_IAP");
    EXPECT_EQ(redeems[0]["item_id"], 1);
    EXPECT_EQ(redeems[0]["limit_cnt"], 999999);
    EXPECT_EQ(redeems[0]["country"], "US");
    EXPECT_EQ(redeems[0]["amount"], 5.0);
    EXPECT_EQ(redeems[0]["redeem_email"], "player@example.com");
    // The card, its record and the badge flag are all booked on the acceptance, before the wait
    // for the balance below.
    EXPECT_EQ(StateOf(1), S(IAPCardState::Process));
    EXPECT_EQ(CardData(1).account, "player@example.com");
    EXPECT_EQ(Count(UICtrlMsg::IAPExchangeCardsChanged), 1u);
    ASSERT_EQ(prefs_->GetIapCardRecords().size(), 1u);
    EXPECT_TRUE(prefs_->GetIsIAPNewCardRecord());
    // The difference follows with the card's row as its source, and the server takes it.
    ASSERT_TRUE(Settle([&] { return Balance() == 500; }));
    const auto spends = ReceivedData("C2S_update_spec_coin");
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0]["change"], -495.0);
    EXPECT_EQ(spends[0]["from"], "FastCard_0_CardValue");
    // The server's own book has to agree with the balance the client shows, or the two would drift
    // apart with each cash-out.
    EXPECT_EQ(spec_->Balance(book_->UidOf(1)), 500);
    EXPECT_FALSE(ctrl_->HasPendingExchange());
    EXPECT_FALSE(RedeemGate::IsBusy());
}

TEST_F(IAPExchangeCtrlTest, ARefusalOrAShortBalanceBooksNothing) {
    Enter();
    Unlocked();
    // The refusal reaches the client as an answer, so the caller gets its false from the server
    // and not from a timeout.
    server_->On("C2S_redeem_spec_coin", server::Script::Refuse("err"));
    EXPECT_EQ(Exchange(1), std::optional<bool>(false));
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 1u);
    EXPECT_EQ(StateOf(1), S(IAPCardState::None));
    EXPECT_TRUE(prefs_->GetIapCardRecords().empty());
    EXPECT_EQ(ReceivedOf("C2S_update_spec_coin"), 0u);
    EXPECT_TRUE(toasts_.empty()) << "the refusal's text is not shown";

    // One hundredth below the 500 that card 1 costs, to pin the edge of the check. The redeem
    // count stays at 1 from the refused try, so this one ended on the client.
    SetBalance(499.99f);
    EXPECT_EQ(Exchange(1), std::optional<bool>(false));
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 1u) << "nothing sent for a short balance";
    EXPECT_EQ(overlayFor_, 1) << "one overlay, for the refused redeem only";
}

TEST_F(IAPExchangeCtrlTest, AnUnansweredRedeemStaysPendingAndALateAcceptanceIsStillBooked) {
    Enter();
    Unlocked();
    server_->On("C2S_redeem_spec_coin", server::PurchaseScript::Record());  // no answer yet
    // Left empty until a callback runs, which keeps "not answered yet" apart from an answer of
    // false.
    std::optional<bool> first, second;
    ctrl_->Exchange(Card(1), "player@example.com", [&](bool ok) { first = ok; });
    ctrl_->Exchange(Card(2), "player@example.com", [&](bool ok) { second = ok; });
    // Checked before any frame runs, so the second call has to be turned down at once and not
    // queued behind the first.
    EXPECT_EQ(second, std::optional<bool>(false)) << "one cash-out at a time";
    // Long enough for the overlay to give up, but short of the gate's limit. The caller is told
    // false while the request itself stays open, so false here does not mean that the server
    // refused.
    Seconds(6);
    EXPECT_EQ(first, std::optional<bool>(false)) << "the caller hears false after the overlay";
    EXPECT_TRUE(ctrl_->HasPendingExchange());
    EXPECT_EQ(Exchange(1), std::optional<bool>(false)) << "no second cash-out of the card";
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 1u);

    // The reply names no card. The controller has to match it with the request it still remembers,
    // which is why that request must outlive the overlay.
    server_->Push(1, R"({"type":"S2C_redeem_spec_coin","err":"","data":{}})");
    ASSERT_TRUE(Settle([&] { return StateOf(1) == S(IAPCardState::Process); }));
    // The caller has already been told false, so the toast is how the player learns that the card
    // went through after all.
    EXPECT_EQ(toasts_, (std::vector<std::string>{IAPExchangeCtrl::LateSuccessToast}));
    EXPECT_EQ(prefs_->GetIapCardRecords().size(), 1u);
    EXPECT_FALSE(ctrl_->HasPendingExchange());
}

TEST_F(IAPExchangeCtrlTest, TheGateEndsAnUnansweredRequestAfterItsLimitOrADroppedLink) {
    Enter();
    Unlocked();
    server_->On("C2S_redeem_spec_coin", server::PurchaseScript::Record());
    // No callback is given, so every way an exchange can end has to cope with an empty one.
    ctrl_->Exchange(Card(1), "player@example.com", nullptr);
    // One second short of the limit the request is still pending, and two more seconds carry it
    // past. The gate has to be free afterwards, or no later redeem could start.
    Seconds(static_cast<int>(RedeemGate::TimeLimitSeconds) - 1);
    EXPECT_TRUE(ctrl_->HasPendingExchange());
    Seconds(2);
    EXPECT_FALSE(ctrl_->HasPendingExchange());
    EXPECT_FALSE(RedeemGate::IsBusy());
    // A reply after that is still the given-up request's: the card is booked.
    server_->Push(1, R"({"type":"S2C_redeem_spec_coin","err":"","data":{}})");
    PumpFrames(10);
    EXPECT_EQ(StateOf(1), S(IAPCardState::Process));
    EXPECT_EQ(toasts_.back(), IAPExchangeCtrl::LateSuccessToast);
    // The gate is free again here, so it is the card's Process state that stops the call.
    EXPECT_EQ(Exchange(1), std::optional<bool>(false)) << "a cashed-out card is not sent again";
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 1u);
    // Makes the card available again, so that in the next part only the gate can hold it back.
    CardData(1).State = S(IAPCardState::None);

    // Another feature's redeem in flight: the fast cards wait for it.
    int other = 0;
    // The address of the local variable serves as the holder's identity, and the same address is
    // needed to release the gate.
    ASSERT_TRUE(RedeemGate::TryAcquire(&other, nullptr));
    EXPECT_EQ(Exchange(1), std::optional<bool>(false));
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 1u);
    // It looks just like a reply to a fast card. Since no fast-card request is open any more,
    // booking it would give card 1 away for another feature's redeem.
    server_->Push(1, R"({"type":"S2C_redeem_spec_coin","err":"","data":{}})");
    PumpFrames(10);
    EXPECT_EQ(StateOf(1), S(IAPCardState::None)) << "the other feature's reply";
    RedeemGate::Release(&other);

    // A dropped link ends a pending one.
    ctrl_->Exchange(Card(1), "player@example.com", nullptr);
    ASSERT_TRUE(ctrl_->HasPendingExchange());
    server_->CloseSession(1, 1001);
    ASSERT_TRUE(Settle([&] { return !ctrl_->HasPendingExchange(); }));
    EXPECT_FALSE(RedeemGate::IsBusy());
}

TEST_F(IAPExchangeCtrlTest, ALocalCardCompletesOnlyOnceItsSpendWasAccepted) {
    Enter();
    Unlocked();
    // A local card needs no redeem: its whole price of 100 goes out as one change, and 1000
    // becomes 900.
    EXPECT_EQ(Exchange(2), std::optional<bool>(true));
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 0u);
    EXPECT_EQ(ReceivedData("C2S_update_spec_coin").at(0)["change"], -100.0);
    EXPECT_EQ(StateOf(2), S(IAPCardState::Process));
    EXPECT_EQ(Balance(), 900);

    // The server holds less than the client shows: the spend is refused and nothing changes.
    CardData(2).State = S(IAPCardState::None);
    // Only the server's book is lowered. The client still shows 900 and lets the card of 100
    // through, so the refusal has to come from the server.
    spec_->SetBalance(book_->UidOf(1), 50);
    EXPECT_EQ(Exchange(2), std::optional<bool>(false));
    // Unlike a refused redeem, a refused spend does show the server's text.
    EXPECT_EQ(toasts_.back(), server::SpecCoinLedger::kTooLow);
    EXPECT_EQ(StateOf(2), S(IAPCardState::None));
    EXPECT_EQ(prefs_->GetIapCardRecords().size(), 1u);
}

TEST_F(IAPExchangeCtrlTest, OfflineALocalCardToastsSendsNothingAndBooksNothing) {
    // The test never enters the game, so there is no link. The switch, the unlock and the balance
    // are set by hand so that no earlier check can be the cause of the false.
    SetGifts(true);
    Unlocked();
    PlayerFacade::Instance()->SetPayPalBalance(1000);
    EXPECT_EQ(Exchange(2), std::optional<bool>(false));
    EXPECT_EQ(ReceivedOf("C2S_update_spec_coin"), 0u);
    EXPECT_EQ(toasts_, (std::vector<std::string>{"Network error, request failed."}));
    EXPECT_EQ(StateOf(2), S(IAPCardState::None));
    EXPECT_EQ(overlayFor_, 0) << "no overlay for a request that never went out";
}

TEST_F(IAPExchangeCtrlTest, TheRedSpotsFollowTheSaveRecordAndAnnounceTheirChanges) {
    Enter();
    // Taken after entering, since the start of the game may already have announced changes.
    const size_t before = Count(UICtrlMsg::IAPExchangeRedSpotChanged);
    EXPECT_FALSE(IAPExchangeRedSpot::HasRedSpot());
    EXPECT_FALSE(IAPExchangeRedSpot::HasReadyCard()) << "locked";
    Unlocked();
    EXPECT_TRUE(IAPExchangeRedSpot::HasReadyCard());
    // Below the 100 of card 2, the cheaper of the two cards priced in these tests.
    SetBalance(50);
    EXPECT_FALSE(IAPExchangeRedSpot::HasReadyCard()) << "no card the balance covers";
    EXPECT_TRUE(IAPExchangeRedSpot::IsAccountMissing());
    prefs_->SetIapAccount("a@b.co");
    prefs_->SetIsIAPNewRewardRecord(true);
    EXPECT_FALSE(IAPExchangeRedSpot::IsAccountMissing());
    EXPECT_TRUE(IAPExchangeRedSpot::HasNewRewardRecord());
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::IAPExchangeEmailSaved);
    // The unlock, the balance and the account were changed in between as well, and none of them
    // adds an announcement to the two.
    EXPECT_EQ(Count(UICtrlMsg::IAPExchangeRedSpotChanged), before + 2)
        << "the reward-record flag and the e-mail message";
}

TEST_F(IAPExchangeCtrlTest, SuccessTipsShowOneAtATimeThreeSecondsApart) {
    Enter();
    ctrl_->EnqueueSuccessTip(Card(1));
    ctrl_->EnqueueSuccessTip(Card(2));
    PumpFrames(3);
    ASSERT_EQ(Count(UICtrlMsg::OpenIAPExchangeSuccessTipsUI), 1u);
    ASSERT_TRUE(successTipsUI_->ViewNow());
    // Longer than the pause of 3 seconds, so it is the open tip that holds the second one back.
    Seconds(4);
    EXPECT_EQ(Count(UICtrlMsg::OpenIAPExchangeSuccessTipsUI), 1u) << "the first is still open";
    successTipsUI_->ViewNow()->RequestClose();
    // The pause counts from the close and not from the first opening: 2 seconds are too few, and 4
    // are enough.
    Seconds(2);
    EXPECT_EQ(Count(UICtrlMsg::OpenIAPExchangeSuccessTipsUI), 1u) << "3 s after the close";
    Seconds(2);
    EXPECT_EQ(Count(UICtrlMsg::OpenIAPExchangeSuccessTipsUI), 2u);
    // The cast needs exactly this pointer type, const included, and throws for any other.
    EXPECT_EQ(std::any_cast<std::shared_ptr<const FastCardVO>>(ui_.back().second)->id, 2);
    EXPECT_EQ(ctrl_->QueuedTipCount(), 0u);
}

}  // namespace
}  // namespace pelorim::test
