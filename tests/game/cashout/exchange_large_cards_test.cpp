// The large PayPal cards: which cards the player sees, the state records made at the first
// lobby, the exchange rule and the red spot, the main screen's list, and the order life the card
// items drive on it, on the test clock.
#include <gtest/gtest.h>

#include "game/cashout/exchange_card_item_day.h"
#include "tests/game/cashout/large_card_fixture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;
using St = CardState_large;

// Keeps the order of the rows, so comparing the result checks the order of the cards as well as
// which ones are listed.
std::vector<int32_t> Ids(const std::vector<std::shared_ptr<const ActivityCardVO>>& rows) {
    std::vector<int32_t> ids;
    for (const auto& row : rows) ids.push_back(row->id);
    return ids;
}

// Adds to the large-card fixture a way to put a card into a given state, the shared run for a day
// card that is put back during its own tick, and the invited flag.
class ExchangeLargeCardsTest : public LargeCardTest {
  protected:
    // The card enters `state` now (Activation starts at the exchange).
    void StartAt(int32_t id, St state) {
        CardData_large_Ref& card = Record(id);
        card.exchangeTime = Now();
        card.SetState(state);
        // Activation is counted from exchangeTime, while later states are counted from their own
        // stamp. Without it a card placed in Verify or SendQueue would have no proper start for
        // its wait.
        if (state != St::Activation) card.SetStatusTime(state, Now());
    }
    // The day card is put back from inside its own tick, and the screen's rebuild drops the
    // item that ticks: a tap on a card that ended while shown, or a card found ended when the
    // screen opens, must end with the list rebuilt without the item, not with it run on freed.
    // The list is one shorter then, so a cell passes from one kind of item to another (without
    // plain cards the day card's cell becomes the VIP card's, with them the last plain card's
    // does): a tap on any cell, or on the VIP card's button below it, reaches only the item that
    // shows there now.
    void PutBackFromItsOwnTick(bool tapped, bool plainCards = true) {
        EnterLarge();
        // With nothing on the balance the VIP card's button can give just one answer, which the
        // last check uses to count how often the click was handled.
        SetBalance(0);
        // A card without a saved record is left out of the list, so erasing the three records
        // before the screen opens leaves the VIP card alone beside the day card.
        if (!plainCards)
            for (int32_t id : {kServerCard, kLocalCard, kNoStatesCard})
                prefs_->GetCardLargeDic().erase(id);
        CardData_large_Ref& day = prefs_->GetCardDataDay();
        day.cardCount = 1;
        day.exchangeTime = Now();
        prefs_->SetIsExchangeEndDay(false);
        SetVideos(100);
        if (tapped) {
            // In the queue for one second more, with the videos for a success.
            day.SetState(St::SendQueue);
            day.SetStatusTime(St::SendQueue, Now());
            // Replaces the queue's wait by 1 s, so the card ends during the 2 s that pass with the
            // screen open, and not before an item shows it.
            day.waitTimes[static_cast<int32_t>(St::SendQueue)] = 1;
        } else {
            day.SetState(St::Success);
        }
        // In the case without a tap everything happens inside this call: the first tick finds the
        // card ended, puts it back and has the list rebuilt while that tick is still running.
        ExchangeMain_largeUI* main = OpenMain();
        ASSERT_NE(main, nullptr);
        engine::ui::UiList* list = main->View()->m_child5;
        if (tapped) {
            ASSERT_NE(main->DayItem(), nullptr);
            Seconds(2);
            ASSERT_EQ(day.State(), St::Success) << "kept on its result until tapped";
            ASSERT_NE(main->DayItem(), nullptr);
            // The day item is asked for anew each time and not kept in a variable, because a
            // rebuild frees it.
            UiDriver::Click(main->DayItem()->Component());
            EXPECT_EQ(toasts_.back(), ExchangeCardItem_day::SentToast);
            // The tap alone does not put the card back; the following tick does, and that tick
            // triggers the rebuild that removes its own item.
            Seconds(2);
        }
        EXPECT_EQ(day.State(), St::None);
        EXPECT_TRUE(prefs_->GetIsExchangeEndDay());
        EXPECT_EQ(main->DayItem(), nullptr);
        // Three plain cards and the VIP card, or the VIP card alone; the day card no longer takes
        // a cell.
        const int cells = plainCards ? 4 : 1;
        ASSERT_EQ(UiDriver::Count(list), cells);
        if (plainCards) {
            ASSERT_NE(main->CardItemOf(list->GetChildAt(0)), nullptr);
            EXPECT_EQ(main->CardItemOf(list->GetChildAt(0))->Record()->id, kServerCard);
        }
        // Lets the timers run on after the rebuild. A timer left over from a freed item would act
        // here, and the list must not change again.
        Seconds(2);
        EXPECT_EQ(UiDriver::Count(list), cells);
        ActivityCardMissionItem* vip = main->VipItem();
        ASSERT_NE(vip, nullptr);
        EXPECT_EQ(vip->Component(), list->GetChildAt(cells - 1));
        // The last cell must belong to the VIP item alone. If a plain item kept its hold on the
        // cell, a tap there would be handled twice.
        EXPECT_EQ(main->CardItemOf(list->GetChildAt(cells - 1)), nullptr);

        toasts_.clear();
        // Taps every cell that is left. A click handler still bound to the former item would show
        // the toast of an ended card.
        for (int i = 0; i < cells; ++i) UiDriver::Click(list->GetChildAt(i));
        EXPECT_TRUE(toasts_.empty()) << "no card shown has ended";
        UiDriver::Click(vip->View()->m_child2);
        EXPECT_EQ(toasts_, (std::vector<std::string>{"Paypal is not enough"}))
            << "the VIP card answers once, and its cell adds nothing";
    }
    void SetInvited(bool invited) {
        auto& personal = Info().infoData.personal;
        // The personal data is optional and may be absent, so it is created first. This changes
        // the client's copy alone; the card list takes it up when S2C_invited arrives.
        if (!personal) personal.emplace();
        personal->invited = invited ? 1 : 0;
    }
};

TEST_F(ExchangeLargeCardsTest,
       TheListFollowsTheInvitedFlagAfterS2CInvitedAndRecordsComeWithTheLobby) {
    LogIn();
    SetGifts(true);
    CardData_large_Ref kept;
    kept.id = kServerCard;
    kept.exchangeCount = 3;
    // Saved before the lobby shows, which is when missing records are made. The 3 exchanges must
    // survive, so that step may fill gaps but not overwrite.
    prefs_->GetCardLargeDic()[kServerCard] = kept;
    ShowLobby();
    EXPECT_EQ(prefs_->GetCardLargeDic().size(), 6u) << "every row of the table has a record";
    EXPECT_EQ(Record(kServerCard).exchangeCount, 3) << "an existing record is kept";
    // The card has a record like every row but does not appear in the list below, so having a
    // record is not enough to be shown.
    EXPECT_EQ(Record(kType3Card).State(), St::None);

    EXPECT_EQ(Ids(largeModel_->CardList()),
              (std::vector<int32_t>{kServerCard, kLocalCard, kNoStatesCard}));
    ASSERT_NE(largeModel_->VipCardVO(), nullptr);
    EXPECT_EQ(largeModel_->VipCardVO()->id, kVipCard);
    // Compares addresses: the model must hand out the saved record itself, as a change made to a
    // copy would be lost.
    EXPECT_EQ(largeModel_->VipCardData(), &Record(kVipCard));

    // Shows that the list is not worked out on each call: the flag is already set, yet the old
    // three cards stay until the server's message has been handled.
    SetInvited(true);
    EXPECT_EQ(largeModel_->CardList().size(), 3u) << "kept until S2C_invited";
    server_->Push(1, R"({"type":"S2C_invited","err":"","data":{"invited":1,"credit":0}})");
    ASSERT_TRUE(Settle([&] { return Ids(largeModel_->CardList()) == std::vector{kInvitedCard}; }));
    EXPECT_EQ(largeModel_->VipCardVO(), nullptr) << "no VIP card for invited players";
    EXPECT_EQ(largeModel_->VipCardData(), nullptr);
}

TEST_F(ExchangeLargeCardsTest, TheExchangeRuleNeedsTheSwitchTheClosedTrackTheStateAndTheBalance) {
    EnterLarge();
    // 100 covers the $10 card easily. From here one condition at a time is broken and put back, so
    // each refusal has a single cause.
    SetBalance(100);
    const ActivityCardVO& card = *Row(kServerCard);
    EXPECT_TRUE(LargeCardRules::CanExchange(card));
    EXPECT_TRUE(Record(kServerCard).CheckCanExchange()) << "the records ask the same rule";

    SetGifts(false);
    EXPECT_FALSE(LargeCardRules::CanExchange(card)) << "gifts switch off";
    SetGifts(true);
    prefs_->SetIsPathDay(false);
    EXPECT_FALSE(LargeCardRules::CanExchange(card)) << "the three-day track applies";
    prefs_->SetIsPathDay(true);
    Record(kServerCard).state = static_cast<int32_t>(St::Activation);
    EXPECT_FALSE(LargeCardRules::CanExchange(card)) << "an order runs";
    Record(kServerCard).state = static_cast<int32_t>(St::None);
    // One cent short is refused: the balance is compared as it is, not rounded up to the price.
    SetBalance(9.99f);
    EXPECT_FALSE(LargeCardRules::CanExchange(card)) << "balance short of $10";

    SetBalance(100);
    const ActivityCardVO& vip = *Row(kVipCard);
    // The balance of 100 is well above the VIP card's $20, so the missions are what stops it. The
    // card asks for 7 VIP days, and 8 satisfy it.
    EXPECT_FALSE(LargeCardRules::CanExchange(vip)) << "missions not reached";
    vipDays_ = 8;
    EXPECT_TRUE(LargeCardRules::CanExchange(vip));
    // The VIP card can be exchanged a single time: its days and the balance are still enough, and
    // the count alone refuses it.
    Record(kVipCard).exchangeCount = 1;
    EXPECT_FALSE(LargeCardRules::CanExchange(vip)) << "exchanged once already";

    EXPECT_EQ(LargeCardRules::GetWaitTime(card, St::Activation), kActivationWait);
    // A finished state has no wait of its own, and the rule answers 0 instead of failing.
    EXPECT_EQ(LargeCardRules::GetWaitTime(card, St::Success), 0);
    const auto queue = CardStatusVOModel::Instance()->GetVO(14);
    EXPECT_EQ(LargeCardRules::GetProcessSpeed(*queue), kQueueSpeed);
    // A debug build replaces the speed of the table's row by 25 s a place, to go with its short
    // waits.
    TestClock::SetBuildType(1);
    EXPECT_EQ(LargeCardRules::GetProcessSpeed(*queue), 25);
}

TEST_F(ExchangeLargeCardsTest, TheRedSpotIsOffWhileTheTrackAppliesAndOnUntilTheScreenWasOpened) {
    EnterLarge();
    SetBalance(0);
    // The track is asked first: the screen was never opened, which would turn the spot on by
    // itself, yet the spot stays off while the track applies.
    prefs_->SetIsPathDay(false);
    EXPECT_FALSE(ExchangeLargeRedSpot::HasRedSpot()) << "the track applies";
    prefs_->SetIsPathDay(true);
    EXPECT_TRUE(ExchangeLargeRedSpot::HasRedSpot()) << "never opened";

    // Taken as a base because the steps before may have raised the message already. Saving the
    // count must then raise it exactly once more, without an explicit dispatch.
    const size_t raised = Seen(UICtrlMsg::LargeRedSpotChanged);
    prefs_->SetOpenExchangeLargeUICount(1);
    EXPECT_EQ(Seen(UICtrlMsg::LargeRedSpotChanged), raised + 1);
    EXPECT_FALSE(ExchangeLargeRedSpot::HasRedSpot()) << "no card can be exchanged";
    // One dollar is enough for the cheapest card alone. Once that card has an order running, the
    // next one would need $10 and the spot goes off.
    SetBalance(1);
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged);
    EXPECT_GT(Seen(UICtrlMsg::LargeRedSpotChanged), raised + 1) << "the balance changed";
    EXPECT_TRUE(ExchangeLargeRedSpot::HasRedSpot()) << "the $1 card";
    Record(kNoStatesCard).state = static_cast<int32_t>(St::Process);
    EXPECT_FALSE(ExchangeLargeRedSpot::HasRedSpot()) << "the other cards need more";
    // 50 would also pay for the invited players' card. After both other plain cards are busy the
    // spot must go off, which proves that it looks at the cards this player sees and not at the
    // whole table.
    SetBalance(50);
    EXPECT_TRUE(ExchangeLargeRedSpot::HasRedSpot());
    for (int32_t id : {kServerCard, kLocalCard})
        Record(id).state = static_cast<int32_t>(St::Process);
    EXPECT_FALSE(ExchangeLargeRedSpot::HasRedSpot()) << "the invited players' $50 card is not ours";
    vipDays_ = 8;
    EXPECT_TRUE(ExchangeLargeRedSpot::HasRedSpot()) << "the VIP card counts";

    // With the gifts switch off the track counts as over.
    SetGifts(false);
    // No card can be exchanged without the gifts switch, so the spot goes off although the VIP
    // card was ready. Setting the opened count back to 0 turns it on again, as a screen never
    // opened needs no exchangeable card.
    EXPECT_FALSE(ExchangeLargeRedSpot::HasRedSpot());
    prefs_->SetOpenExchangeLargeUICount(0);
    EXPECT_TRUE(ExchangeLargeRedSpot::HasRedSpot());
}

TEST_F(ExchangeLargeCardsTest, TheMainScreenListsThePlainCardsThenTheVipCardAndCountsItsOpenings) {
    EnterLarge();
    // 3 pays for the $1 card but not for the $10 one, so one screen shows both forms of the
    // exchange button.
    SetBalance(3);
    ExchangeMain_largeUI* main = OpenMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(prefs_->GetOpenExchangeLargeUICount(), 1);
    EXPECT_EQ(D::Count(main->View()->m_child5), 4);
    EXPECT_EQ(main->ShownCardIds(), (std::vector<int32_t>{kServerCard, kLocalCard, kNoStatesCard}));
    ExchangeCardItem_large* server = ItemOf(main, kServerCard);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(D::Text(server->View()->m_child9), "$10");
    EXPECT_EQ(D::Page(server->View()->m_controller0), 0);
    EXPECT_FALSE(server->View()->m_child2->touchable()) << "balance short";
    EXPECT_TRUE(server->View()->m_child2->grayed) << "and drawn grey";

    // The driver's click reaches the handler although the button is not touchable, so this checks
    // the handler's own test of the balance: it shows a toast and opens no screen.
    D::Click(server->View()->m_child2);
    EXPECT_EQ(toasts_, (std::vector<std::string>{"Paypal is not enough"}));
    EXPECT_EQ(Seen(UICtrlMsg::OpenExchangeEmail_largeUI), 0u);
    ExchangeCardItem_large* local = ItemOf(main, kNoStatesCard);
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->View()->m_child2->touchable());
    EXPECT_FALSE(local->View()->m_child2->grayed);
    D::Click(local->View()->m_child2);
    ASSERT_EQ(Seen(UICtrlMsg::OpenExchangeEmail_largeUI), 1u);
    // The message carries the row of the tapped card, which is how the email screen knows what is
    // being exchanged.
    const auto* data = LastArg<ExchangeData_large>(UICtrlMsg::OpenExchangeEmail_largeUI);
    ASSERT_TRUE(data && data->vo);
    EXPECT_EQ(data->vo->id, kNoStatesCard);
    emailLarge_->ViewNow()->RequestClose();
    PumpFrames(3);

    // The VIP cell: page 7, its VIP-days mission, "Paypal is not enough" before "Condition not
    // met".
    ActivityCardMissionItem* vip = main->VipItem();
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(D::Page(vip->View()->m_controller0), 7);
    EXPECT_EQ(D::Text(vip->View()->m_child9), "$20");
    EXPECT_EQ(D::Text(vip->View()->m_child19), "7");
    toasts_.clear();
    D::Click(vip->View()->m_child2);
    // 20 equals the price, which is enough, so the second tap gets past the balance and stops at
    // the missing VIP days. The two toasts in order show which check runs first.
    SetBalance(20);
    D::Click(vip->View()->m_child2);
    EXPECT_EQ(toasts_, (std::vector<std::string>{"Paypal is not enough", "Condition not met"}));
    vipDays_ = 8;
    D::Click(vip->View()->m_child2);
    EXPECT_EQ(Seen(UICtrlMsg::OpenExchangeEmail_largeUI), 2u);

    D::Click(main->View()->m_child7);
    EXPECT_EQ(Seen(UICtrlMsg::OpenIAPExchangeMainUI), 1u) << "the fast-card button";
    CloseMain();
    ASSERT_NE(OpenMain(), nullptr);
    // Counts openings, not sessions: the screen closed and opened again in one run makes 2.
    EXPECT_EQ(prefs_->GetOpenExchangeLargeUICount(), 2);
}

TEST_F(ExchangeLargeCardsTest, WhileTheDayCardRunsItTakesCellZeroAndThePlainCardsFollow) {
    EnterLarge();
    CardData_large_Ref& day = prefs_->GetCardDataDay();
    // The day card shows when its state is not None and the end flag is false, so both are set
    // before the screen opens and builds its list.
    day.exchangeTime = Now();
    day.SetState(St::Activation);
    prefs_->SetIsExchangeEndDay(false);
    ExchangeMain_largeUI* main = OpenMain();
    ASSERT_NE(main, nullptr);
    engine::ui::UiList* list = main->View()->m_child5;
    ASSERT_EQ(D::Count(list), 5);
    ASSERT_NE(main->DayItem(), nullptr);
    EXPECT_EQ(main->DayItem()->Component(), list->GetChildAt(0));
    EXPECT_EQ(main->CardItemOf(list->GetChildAt(0)), nullptr);
    ASSERT_NE(main->CardItemOf(list->GetChildAt(1)), nullptr);
    // With the day card in cell 0 each plain card sits one cell lower, so cell 1 holds the first
    // of them and cell 4 the VIP card. Code that maps cells to cards has to take this shift into
    // account.
    EXPECT_EQ(main->CardItemOf(list->GetChildAt(1))->Record()->id, kServerCard);
    EXPECT_NE(main->VipItem(), nullptr);
    EXPECT_EQ(main->VipItem()->Component(), list->GetChildAt(4));

    // The day card ends: the list is built again without it.
    prefs_->SetIsExchangeEndDay(true);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::DayCardClicked);
    EXPECT_EQ(D::Count(list), 4);
    EXPECT_EQ(main->DayItem(), nullptr);
    ASSERT_NE(main->CardItemOf(list->GetChildAt(0)), nullptr);
    EXPECT_EQ(main->CardItemOf(list->GetChildAt(0))->Record()->id, kServerCard);
    // The cell changed its kind of item in the rebuild. The new item needs a running timer, or its
    // card would stop advancing while shown.
    EXPECT_TRUE(main->CardItemOf(list->GetChildAt(0))->TimerRunning());
}

TEST_F(ExchangeLargeCardsTest, ATapOnAnEndedDayCardPutsItBackFromItsTickAndRebuildsTheList) {
    PutBackFromItsOwnTick(true);
}

TEST_F(ExchangeLargeCardsTest, ADayCardFoundEndedAtTheOpenPutsItBackAndRebuildsTheList) {
    PutBackFromItsOwnTick(false);
}

// Here the list shrinks from two cells to one: the day card's cell 0 becomes the VIP card's, so
// one cell has to give up one kind of item and take on another.
TEST_F(ExchangeLargeCardsTest, WithoutPlainCardsAPutBackDayCardLeavesItsCellToTheVipCard) {
    PutBackFromItsOwnTick(true, false);
}

TEST_F(ExchangeLargeCardsTest, WithoutPlainCardsADayCardFoundEndedLeavesItsCellToTheVipCard) {
    PutBackFromItsOwnTick(false, false);
}

// The exchange's answer reaches the card's item, whose tick ends the card; a listener of that end
// makes the list give the item's cell to the day card, which frees the item.
TEST_F(ExchangeLargeCardsTest, AnExchangeAnswerWhoseTickFreesTheItemTouchesItNoMore) {
    EnterLarge();
    SetBalance(100);
    ExchangeMain_largeUI* main = OpenMain();
    ASSERT_NE(main, nullptr);
    engine::ui::UiList* list = main->View()->m_child5;
    ExchangeCardItem_large* item = main->CardItemOf(list->GetChildAt(0));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->Record()->id, kServerCard);
    D::Click(item->View()->m_child2);
    const auto* data = LastArg<ExchangeData_large>(UICtrlMsg::OpenExchangeEmail_largeUI);
    ASSERT_TRUE(data && data->exchangeCallback);
    // Copied because `data` points into the recorded message, and later messages add to that
    // record. The copy stays valid while the answer sends more of them.
    const std::function<void(bool)> answer = data->exchangeCallback;

    // Its activation ran out with no video watched: the next step ends it as a failure.
    StartAt(kServerCard, St::Activation);
    // One second past the activation wait, set after StartAt, which had put the exchange at the
    // present moment.
    Record(kServerCard).exchangeTime = Now() - kActivationWait - 1;
    CardData_large_Ref& day = prefs_->GetCardDataDay();
    Subscription startDay = UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::ExchangeCardChanged, Listener<std::any>(&day, [this, main](const std::any& arg) {
            const auto* ended = std::any_cast<CardData_large_Ref>(&arg);
            // Acts on the end of the one card under test; other payloads and other cards pass
            // through without a rebuild.
            if (!ended || ended->id != kServerCard) return;
            CardData_large_Ref& track = prefs_->GetCardDataDay();
            track.exchangeTime = Now();
            track.SetState(St::Activation);
            prefs_->SetIsExchangeEndDay(false);
            // Runs while the item's tick is still on the stack. The day card now claims cell 0, so
            // the rebuild frees the very item that sent this message, and after returning here the
            // tick must not touch its members.
            main->Rebuild();
        }));
    // The answer makes the item tick at once, so the end, the listener and the rebuild all happen
    // inside this call. The pointer `item` may be dangling afterwards and is not used again.
    answer(true);
    bool failed = false;
    // Searches the whole record instead of taking the last message. The state read is that of the
    // copy sent with the message, so it does not depend on what happens to the card later.
    for (const auto& [id, arg] : seen_)
        if (const auto* card = std::any_cast<CardData_large_Ref>(&arg);
            id == UICtrlMsg::ExchangeCardChanged && card && card->id == kServerCard)
            failed = card->State() == St::Failure;
    EXPECT_TRUE(failed) << "the answer's tick ended the card";
    ASSERT_NE(main->DayItem(), nullptr);
    EXPECT_EQ(main->DayItem()->Component(), list->GetChildAt(0));
    EXPECT_EQ(main->CardItemOf(list->GetChildAt(0)), nullptr);
}

TEST_F(ExchangeLargeCardsTest, TheCardShowsItsStateWaitVideosAndPeopleAhead) {
    EnterLarge();
    StartAt(kServerCard, St::Activation);
    StartAt(kLocalCard, St::SendQueue);
    ExchangeMain_largeUI* main = OpenMain();
    ExchangeCardItem_large* item = ItemOf(main, kServerCard);
    ASSERT_NE(item, nullptr);
    large_ui::com_cashCard* view = item->View();
    EXPECT_EQ(D::Page(view->m_controller0), 1);
    // The inner controller runs one page behind the card's: page 1 goes with 0 here, and page 4
    // with 3 for the queued card below.
    EXPECT_EQ(D::Page(view->m_child12->m_controller0), 0);
    EXPECT_EQ(D::Text(view->m_child5), "01:00:00");
    EXPECT_EQ(D::Text(view->m_child10),
              "Watch  [color=#ff6e6e][size=25]2[/size][/color]  videos to activate order");
    EXPECT_EQ(D::Text(view->m_child7->m_child2), "0/2");
    EXPECT_EQ(view->downEffect, "");
    Seconds(2);
    EXPECT_EQ(D::Text(view->m_child5), "00:59:58");
    // Setting the count alone announces nothing. The balance message refreshes the card straight
    // away, with no wait for the next tick.
    SetVideos(1);
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged);
    EXPECT_EQ(D::Text(view->m_child7->m_child2), "1/2") << "a balance change refreshes the cards";

    ExchangeCardItem_large* queued = ItemOf(main, kLocalCard);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(D::Page(queued->View()->m_controller0), 4);
    EXPECT_EQ(D::Page(queued->View()->m_child12->m_controller0), 3);
    const int64_t left = Record(kLocalCard).GetCurRemainTime();
    // Time has passed since the card entered the queue, so the remaining seconds are checked with
    // a margin of 10 and the text is then worked out from the value just read.
    EXPECT_GT(left, kQueueWait - 10);
    EXPECT_EQ(D::Text(queued->View()->m_child14),
              std::to_string((left + kQueueSpeed - 1) / kQueueSpeed))
        << "the seconds left over the speed, rounded up";
}

// The order life runs in a Debug build, where every state waits 60 seconds.
TEST_F(ExchangeLargeCardsTest, WithTheVideosWatchedACardSkipsActivationAndVerifyAndEndsSent) {
    TestClock::SetBuildType(1);
    EnterLarge();
    StartAt(kServerCard, St::Activation);
    CardData_large_Ref& card = Record(kServerCard);
    ExchangeMain_largeUI* main = OpenMain();
    ExchangeCardItem_large* item = ItemOf(main, kServerCard);
    ASSERT_NE(item, nullptr);
    large_ui::com_cashCard* view = item->View();
    EXPECT_EQ(D::Text(view->m_child5), "00:01:00");

    // The number for the verification also covers the activation, so this one setting lets the
    // card skip both waits.
    SetVideos(kVerifyVideos);
    Seconds(2);
    EXPECT_EQ(card.State(), St::Process) << "the videos activate the order at the next tick";
    // The stamp is made at the tick that changed the state, somewhere within the 2 s just passed,
    // hence the tolerance.
    EXPECT_NEAR(card.statusTImes[static_cast<int32_t>(St::Process)], Now(), 2);
    EXPECT_EQ(D::Text(view->m_child10), "") << "a state without videos shows no hint";
    EXPECT_EQ(D::Text(view->m_child7->m_child2), "");
    // At most 52 s of the 60 s in Process are over, so the card must still wait; the 12 s that
    // follow carry it past the end. Videos shorten Activation and Verify, not this state.
    Seconds(50);
    EXPECT_EQ(card.State(), St::Process);
    Seconds(12);
    EXPECT_EQ(card.State(), St::SendQueue) << "Verify is passed at once with the videos watched";
    Seconds(62);
    EXPECT_EQ(card.State(), St::Success);
    // The end is announced when the card reaches Success, not when the player taps it, so the
    // record exists even if nobody taps.
    ASSERT_EQ(Seen(UICtrlMsg::ExchangeCardChanged), 1u);
    EXPECT_EQ(LastArg<CardData_large_Ref>(UICtrlMsg::ExchangeCardChanged)->id, kServerCard);
    Seconds(3);
    EXPECT_EQ(card.State(), St::Success) << "a card that finished on show stays until tapped";
    EXPECT_EQ(view->downEffect, "scale");

    D::Click(view);
    EXPECT_EQ(toasts_, (std::vector<std::string>{"Sent, please check the record"}));
    // Putting the card back also empties its waits and stamps; values left over would otherwise be
    // applied to the next order on the same card.
    Seconds(2);
    EXPECT_EQ(card.State(), St::None);
    EXPECT_EQ(card.exchangeTime, 0);
    EXPECT_TRUE(card.waitTimes.empty());
    EXPECT_TRUE(card.statusTImes.empty());
    EXPECT_EQ(Seen(UICtrlMsg::ExchangeCardChanged), 1u);
}

TEST_F(ExchangeLargeCardsTest, AnOrderFailsWithoutActivationVideosOrWithoutTheVerifyVideos) {
    TestClock::SetBuildType(1);
    EnterLarge();
    StartAt(kServerCard, St::Activation);
    // Two cards run side by side under one video count. This one starts in Verify and has to sit
    // out its wait, as the activation videos are too few to skip it.
    StartAt(kLocalCard, St::Verify);
    SetVideos(kActivationVideos);
    ExchangeMain_largeUI* main = OpenMain();
    ASSERT_NE(main, nullptr);
    Seconds(2);
    EXPECT_EQ(Record(kServerCard).State(), St::Process);
    // Takes the videos away and starts the activation over, so this time the 60 s run out with
    // nothing watched.
    SetVideos(0);
    StartAt(kServerCard, St::Activation);
    Seconds(62);
    EXPECT_EQ(Record(kServerCard).State(), St::Failure) << "the activation wait is over";
    EXPECT_EQ(Record(kLocalCard).State(), St::SendQueue) << "the verify wait is over";
    // The queue always takes its full time; the missing videos decide at its end, where the card
    // fails instead of being sent.
    Seconds(62);
    EXPECT_EQ(Record(kLocalCard).State(), St::Failure);
    EXPECT_EQ(Seen(UICtrlMsg::ExchangeCardChanged), 2u);

    ExchangeCardItem_large* item = ItemOf(main, kServerCard);
    ASSERT_NE(item, nullptr);
    D::Click(item->View());
    EXPECT_EQ(toasts_, (std::vector<std::string>{"Does not meet the conditions, failed to send"}));
    // The next screen that shows a finished card puts it back at once.
    CloseMain();
    ASSERT_NE(OpenMain(), nullptr);
    EXPECT_EQ(Record(kServerCard).State(), St::None);
    // This card was never tapped, unlike the other one, and is put back all the same: a result
    // found when the screen opens counts as seen.
    EXPECT_EQ(Record(kLocalCard).State(), St::None);
}

TEST_F(ExchangeLargeCardsTest, VideosWatchedDuringTheQueueStillMakeTheOrderSucceed) {
    TestClock::SetBuildType(1);
    EnterLarge();
    StartAt(kServerCard, St::Verify);
    ASSERT_NE(OpenMain(), nullptr);
    Seconds(62);
    ASSERT_EQ(Record(kServerCard).State(), St::SendQueue);
    // Set after Verify has run out. What counts is the number of videos when the queue ends, so
    // watching late still turns the order into a success.
    SetVideos(kVerifyVideos);
    Seconds(62);
    EXPECT_EQ(Record(kServerCard).State(), St::Success);
}

TEST_F(ExchangeLargeCardsTest, ACardWithoutStatesPassesThemAllInItsFirstTick) {
    EnterLarge();
    StartAt(kNoStatesCard, St::Activation);
    ASSERT_NE(OpenMain(), nullptr);
    // No time has passed since the opening. With no states to wait for, one tick runs from
    // Activation to the end, with no videos set, and it must stop at Success rather than also put
    // the card back in the same pass.
    EXPECT_EQ(Record(kNoStatesCard).State(), St::Success);
    EXPECT_EQ(Seen(UICtrlMsg::ExchangeCardChanged), 1u);
}

TEST_F(ExchangeLargeCardsTest, ADebugBuildWaitsSixtySecondsAStateAndQueuesByTwentyFive) {
    TestClock::SetBuildType(1);
    EnterLarge();
    StartAt(kServerCard, St::SendQueue);
    ExchangeMain_largeUI* main = OpenMain();
    ExchangeCardItem_large* item = ItemOf(main, kServerCard);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Record(kServerCard).GetCurWaitTime(), 60);
    // 60 s at 25 s a place: (60 + 24) / 25 = 3, a started place counting as a whole one.
    EXPECT_EQ(D::Text(item->View()->m_child14), "3");
    EXPECT_FALSE(D::Visible(item->View()->m_child17)) << "60 s is far below the queue time";
    Seconds(58);
    EXPECT_EQ(Record(kServerCard).State(), St::SendQueue);
    // The 58 s before stay inside the 60 s wait, and these 4 s make 62. No videos were watched, so
    // the queue ends in failure.
    Seconds(4);
    EXPECT_EQ(Record(kServerCard).State(), St::Failure);
}

TEST_F(ExchangeLargeCardsTest, TheLongQueueHintNeedsAtLeastTheQueueTime) {
    EnterLarge();
    const int32_t queueTime = ExchangeCommonVOStatic::Instance()->QueueTime;
    // A wait equal to the queue time already shows the hint, and one an hour shorter does not, so
    // the limit itself belongs to the long waits.
    for (const auto& [wait, shown] :
         std::vector<std::pair<int32_t, bool>>{{queueTime, true}, {queueTime - 3600, false}}) {
        StartAt(kServerCard, St::SendQueue);
        Record(kServerCard).waitTimes[static_cast<int32_t>(St::SendQueue)] = wait;
        ExchangeMain_largeUI* main = OpenMain();
        ExchangeCardItem_large* item = ItemOf(main, kServerCard);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(D::Visible(item->View()->m_child17), shown) << wait;
        // Closing frees the items, so the second round binds fresh ones, which have to work out
        // the hint's visibility from the changed wait.
        CloseMain();
    }
}

TEST_F(ExchangeLargeCardsTest, CellsBoundAgainAfterARebuildKeepTheirCardsAdvancing) {
    TestClock::SetBuildType(1);
    EnterLarge();
    StartAt(kServerCard, St::Process);
    ExchangeMain_largeUI* main = OpenMain();
    ASSERT_NE(main, nullptr);
    // There is no day card here; the message serves to have the list rebuilt. The item is looked
    // up afterwards, because one taken before might not survive it.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::DayCardClicked);
    ExchangeCardItem_large* item = ItemOf(main, kServerCard);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->TimerRunning());
    Seconds(62);
    EXPECT_EQ(Record(kServerCard).State(), St::Verify);

    // Closed, the screen drives nothing (its items go with it); the time away counts when it
    // opens again.
    CloseMain();
    Seconds(62);
    EXPECT_EQ(Record(kServerCard).State(), St::Verify);
    // The start of Verify is saved with the card, so the first tick finds 62 s gone of 60 and
    // moves it on. It moves a single state: SendQueue is stamped at this moment and begins its own
    // full wait.
    ASSERT_NE(OpenMain(), nullptr);
    EXPECT_EQ(Record(kServerCard).State(), St::SendQueue);
}

}  // namespace
}  // namespace pelorim::test
