// The order history: statuses by day (ordinary records never claim a completed payout), special
// records, booking from the redeem and card messages, the next-status walk behind the lobby's
// badge, the screen's list, rows and pruning, and the masked address.
#include <gtest/gtest.h>

#include "game/lobby/main_feature_queries.h"
#include "tests/game/cashout/payout_fixture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;
// Record times are in seconds, and the status thresholds below are multiples of this.
constexpr int64_t kDay = 86400;

class ExchangeRecordTest : public PayoutTest {
  protected:
    // An ordinary record made `age` seconds ago, its next status time as booking sets it.
    ExchangeRecord MadeAgo(int64_t age, float amount = 5, const std::string& email = "ab@x.com") {
        ExchangeRecord record;
        record.CardType = 2;
        record.amount = amount;
        record.email = email;
        record.exchangeTime = Now() - age;
        // Counted from the booking, not from now. A record made two days ago is thus one day
        // overdue, just like one that nobody has looked at since it was booked; several tests rely
        // on that. A negative age gives a record from the future.
        record.nextStatusTime = record.exchangeTime + kDay;
        return record;
    }
    // Takes a point in time, not an age as MadeAgo does. The value -1 stands for a failed card.
    static ExchangeRecord SpecialRecord(int64_t exchangeTime) {
        ExchangeRecord record;
        record.CardType = 2;
        record.amount = 10;
        record.email = "card@x.com";
        record.exchangeTime = exchangeTime;
        record.isSpecial = true;
        return record;
    }
    ExchangeRecordUI* Screen() const { return recordUI_->ViewNow().get(); }
    // The index is the position on screen, not in the stored list. The history must be open,
    // because Screen() is null otherwise.
    ExchangeRecordItem* Row(int index) const {
        engine::ui::UiList* list = Screen()->View()->m_child3;
        return Screen()->ItemOf(list->GetChildAt(index));
    }
    static engine::Color Rgb(int r, int g, int b) {
        // Scales channels of 0 to 255 to the engine's 0 to 1, so 252 becomes about 0.988.
        return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
    }
    bool Badge() const {
        // Goes through the query the lobby registers instead of asking the model, so the wiring
        // between them is tested as well.
        return LobbyFeatureQueries::Ask(LobbyFeatureQueries::Current().hasOrderRecordSpot);
    }
};

TEST_F(ExchangeRecordTest, AnOrdinaryRecordsStatusFollowsTheDaysAndNeverClaimsSuccess) {
    struct Case {
        int64_t age;
        const char* text;
        engine::Color color;
    };
    const engine::Color red = Rgb(252, 93, 93), yellow = Rgb(239, 242, 75);
    // The ages sit on both sides of each threshold: one second short of a day is still
    // "Processing", the full day is "under review". A record from the future falls in no status
    // and gets the grey colour.
    const std::vector<Case> cases = {
        {0, "Processing", red},
        {kDay - 1, "Processing", red},
        {kDay, "under review", yellow},
        {28 * kDay - 1, "under review", yellow},
        {28 * kDay, "Release queue", yellow},
        {29 * kDay, "Release queue", yellow},  // day 30: no server status backs "Successfully"
        {31 * kDay, "Release queue", yellow},
        {-kDay, "", engine::Color{0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        const ExchangeRecord record = MadeAgo(c.age);
        EXPECT_EQ(records_->GetStatusText(record), c.text) << c.age;
        EXPECT_EQ(records_->GetStatusColor(record), c.color) << c.age;
        // Done means due to leave the list, not paid. At 31 days the text still reads "Release
        // queue" although the record is done, while at 29 days it is not.
        EXPECT_EQ(records_->IsRecordDone(record), c.age >= 30 * kDay) << c.age;
    }
    EXPECT_EQ(records_->GetStatusText(SpecialRecord(-1)), "Failed");
    EXPECT_EQ(records_->GetStatusColor(SpecialRecord(-1)), red);
    EXPECT_EQ(records_->GetStatusText(SpecialRecord(Now() - 40 * kDay)), "Successfully");
    EXPECT_EQ(records_->GetStatusColor(SpecialRecord(Now())), Rgb(74, 214, 64));
    // Taken as a time, -1 lies far more than 30 days back, yet the record is not done: the age
    // limit does not apply to special records.
    EXPECT_FALSE(records_->IsRecordDone(SpecialRecord(-1)));
    // Its age is 0, so only the amount can make it done.
    ExchangeRecord empty = MadeAgo(0, 0);
    EXPECT_TRUE(records_->IsRecordDone(empty)) << "an amount of 0 is never shown";
}

TEST_F(ExchangeRecordTest, TheNextStatusTimeWalksToTheLatestStatusThenRestsAtTheCap) {
    ExchangeRecord fresh = MadeAgo(0);
    // Returns the first threshold after the given moment; from the booking itself that is day 1.
    EXPECT_EQ(records_->GetNextStatusTime(fresh, fresh.exchangeTime), fresh.exchangeTime + kDay);
    EXPECT_FALSE(records_->AdvanceNextStatusTime(fresh)) << "the next change is still ahead";

    ExchangeRecord stale = MadeAgo(3 * kDay);
    // Day 1 has passed and day 28 has not, so the walk stops there. True tells the caller that the
    // record changed and needs saving.
    EXPECT_TRUE(records_->AdvanceNextStatusTime(stale));
    EXPECT_EQ(stale.nextStatusTime, stale.exchangeTime + 28 * kDay);

    // In its release queue no status is left: the cap, nothing to save.
    ExchangeRecord queued = MadeAgo(28 * kDay + 10);
    queued.nextStatusTime = queued.exchangeTime + 28 * kDay;
    EXPECT_FALSE(records_->AdvanceNextStatusTime(queued));
    // The cap counts from now, not from the booking, so it moves along with the clock. The field
    // is updated even though the result is false.
    EXPECT_EQ(queued.nextStatusTime, Now() + 29 * kDay);
    // A record left unopened since day 1 walks both thresholds, then rests at the cap.
    ExchangeRecord old = MadeAgo(29 * kDay);
    // Starts at day 1 and passes day 28 too. It ends at the same cap as the queued record, but
    // returns true because it crossed thresholds on the way.
    EXPECT_TRUE(records_->AdvanceNextStatusTime(old));
    EXPECT_EQ(old.nextStatusTime, Now() + 29 * kDay);
}

TEST_F(ExchangeRecordTest, RedeemsAndFinishedCardsBookRecordsAndLightTheBadge) {
    // The baseline, so that the lit badge further down can only come from the booking.
    EXPECT_FALSE(Badge());
    RedeemRequest request;
    request.cardType = 2;
    request.amount = 2.5f;
    request.email = "ab@x.com";
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeRecordRequest2, std::any(request));
    ASSERT_EQ(Ordinary().size(), 1u);
    // The request carries no time; booking stamps the record with the current one.
    EXPECT_EQ(Ordinary()[0].exchangeTime, Now());
    EXPECT_EQ(Ordinary()[0].nextStatusTime, Now() + kDay);
    EXPECT_FALSE(Ordinary()[0].isSpecial);
    EXPECT_TRUE(prefs_->GetNewExchangeRecord());
    // This count is cumulative: 1 after the redeem, 3 after the two cards, 4 once the history has
    // been opened.
    EXPECT_EQ(SentCount(UICtrlMsg::ExchangeRecordsChanged), 1u);
    EXPECT_TRUE(Badge());

    CardData_large_Ref sent;
    sent.cardCount = 10;
    sent.email = "card@x.com";
    sent.exchangeTime = Now() - 5;
    sent.SetState(CardState_large::Success);
    // A copy with the same exchange time, so the -1 expected below can only come from the card's
    // state.
    CardData_large_Ref failed = sent;
    failed.SetState(CardState_large::None);
    for (const auto& card : {sent, failed})
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeCardChanged, std::any(card));
    ASSERT_EQ(Special().size(), 2u);
    EXPECT_EQ(Special()[0].exchangeTime, Now() - 5);
    EXPECT_EQ(Special()[1].exchangeTime, -1);
    // The amount of a special record is taken from the card's cardCount.
    EXPECT_FLOAT_EQ(Special()[1].amount, 10);
    EXPECT_TRUE(Special()[0].isSpecial);
    EXPECT_EQ(SentCount(UICtrlMsg::ExchangeRecordsChanged), 3u);

    // Opening the history clears the news; special records never light the badge alone.
    Open(UICtrlMsg::OpenExchangeRecordUI);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_FALSE(prefs_->GetNewExchangeRecord());
    EXPECT_FALSE(Badge());
    EXPECT_EQ(SentCount(UICtrlMsg::ExchangeRecordsChanged), 4u);
}

TEST_F(ExchangeRecordTest, TheHistoryListsOrdinaryRecordsNewestFirstThenSpecialOnesWithTheirRows) {
    // Stored out of order on purpose: the two-day-old record comes first here but must be listed
    // second.
    Ordinary() = {MadeAgo(2 * kDay, 10, "abcdef@x.com"), MadeAgo(10, 2.5f, "ab@x.com"),
                  MadeAgo(5, 0)};
    // The failed card is stored first but shown last, which fits newest first, as -1 is the lowest
    // time.
    Special() = {SpecialRecord(-1), SpecialRecord(Now() - 100)};
    Open(UICtrlMsg::OpenExchangeRecordUI);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->TimerRunning());
    // Five records are stored, three ordinary and two special; leaving out the one of $0 gives
    // four rows.
    ASSERT_EQ(D::Count(Screen()->View()->m_child3), 4) << "the record of $0 is not shown";
    struct Shown {
        const char* email;
        const char* amount;
        const char* status;
    };
    const std::vector<Shown> rows = {{"ab***@x.com", "$ 2.5", "Processing"},
                                     {"abcd***@x.com", "$ 10", "under review"},
                                     {"card***@x.com", "$ 10", "Successfully"},
                                     {"card***@x.com", "$ 10", "Failed"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        ExchangeRecordItem* item = Row(static_cast<int>(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_TRUE(item->TimerRunning());
        EXPECT_EQ(D::Text(item->View()->m_child2), rows[i].email) << i;
        EXPECT_EQ(D::Text(item->View()->m_child4), rows[i].amount) << i;
        EXPECT_EQ(D::Text(item->View()->m_child3), rows[i].status) << i;
    }
    EXPECT_EQ(ExchangeRecordModel::GetIconItem(2), "img_paypal");
    EXPECT_EQ(ExchangeRecordModel::GetIconItem(7), "img_apple");
    EXPECT_EQ(ExchangeRecordModel::GetIconItem(8), "");
    Open(UICtrlMsg::CloseExchangeRecordUI);
    EXPECT_EQ(Screen(), nullptr);
}

TEST_F(ExchangeRecordTest, AStatusThatMovedWhileClosedLightsTheBadgeUntilItsRowTicked) {
    Ordinary() = {MadeAgo(2 * kDay)};
    // With the news flag off, only the overdue status can light the badge.
    prefs_->SetNewExchangeRecord(false);
    EXPECT_TRUE(Badge()) << "under review since the history last showed it";
    Open(UICtrlMsg::OpenExchangeRecordUI);
    // No seconds are passed in between, so the row's first tick must come with the opening itself.
    EXPECT_FALSE(Badge());
    EXPECT_EQ(Ordinary()[0].nextStatusTime, Ordinary()[0].exchangeTime + 28 * kDay)
        << "the stored record moved on, not only the shown copy";
}

TEST_F(ExchangeRecordTest, TheOpenHistoryDropsARecordAfterItsLastDayWithinASecond) {
    // The first record has two seconds left until its 30 days are up; the second is far from its
    // end and must stay.
    Ordinary() = {MadeAgo(30 * kDay - 2), MadeAgo(kDay)};
    Special() = {SpecialRecord(Now() - 40 * kDay)};
    Open(UICtrlMsg::OpenExchangeRecordUI);
    ASSERT_EQ(D::Count(Screen()->View()->m_child3), 3);
    // The limit is reached after two seconds, which leaves one more for the screen's timer to
    // notice it.
    Seconds(3);
    EXPECT_EQ(Ordinary().size(), 1u);
    EXPECT_EQ(Special().size(), 1u) << "special records stay for good";
    // The open list follows the stored records: one ordinary and one special row are left of
    // three.
    EXPECT_EQ(D::Count(Screen()->View()->m_child3), 2);
}

TEST(ExchangeRecordItemMask, KeepsAtMostFourCharactersOfTheLocalPart) {
    // Without an @ the text stays as it is, and an empty local part still gets its stars. With two
    // @ signs, whatever follows the second is cut off. The last case has five two-byte UTF-8
    // characters: four are kept, which is eight bytes, so the limit counts characters and never
    // splits one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abcdef@x.com", "abcd***@x.com"},
        {"ab@x.com", "ab***@x.com"},
        {"nobody", "nobody"},
        {"a@b@c", "a***@b"},
        {"@x.com", "***@x.com"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9@x", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9***@x"},
    };
    for (const auto& [email, masked] : cases)
        EXPECT_EQ(ExchangeRecordItem::MaskEmail(email), masked) << email;
}

}  // namespace
}  // namespace pelorim::test
