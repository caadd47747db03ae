// The rules of a large card's record: cards without a row, wait times that never jump, start
// times, the people ahead at a processing speed, the Debug build type, saving and the exchange.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/time_mgr.h"
#include "game/data/shared_records.h"
#include "tests/game/data/player_fixture.h"
#include "tests/support/scripted_random.h"

namespace pelorim::test {
namespace {

using json::Json;

// Lets a test switch the build type while it runs. The record asks the channel for it, so a change
// of the field shows in later calls.
class BuildTypeChannel : public RecordingChannel {
  public:
    BuildType type = BuildType::Release;
    BuildType buildType() override { return type; }
};

class LargeCardRulesTest : public PlayerDataTest {
  protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        // Set after the base set-up, so that this channel is the one in place when the cards ask
        // for the build type.
        channel_ = std::make_shared<BuildTypeChannel>();
        Channel::Set(channel_);
        // The row's Status list gives one CardStatus row per waiting state, in order: 11 is
        // Activation, 12 Process, 13 Verify and 14 SendQueue. The same order gives the keys 2, 3
        // and 4 under which the tests find the last three in the card's maps.
        LoadTables({{"ActivityCard", Json::array({{{"id", 1},
                                                   {"isServer", true},
                                                   {"OutputCardType", 1},
                                                   {"iscode", false},
                                                   {"CardType", 2},
                                                   {"CardDenomination", 100},
                                                   {"Status", {11, 12, 13, 14}},
                                                   {"MissionIDArray", {1}},
                                                   {"cardType_1", 0}}})},
                    {"CardStatus", Json::array({Status(11, {50}, 0, 0), Status(12, {100}, 30, 2),
                                                Status(13, {7200, 10800}, 10, 0),
                                                Status(14, {1800, 3000}, -5, 0)})}});
    }
    void TearDown() override {
        // The exchange rule is static and outlives the card, so it is emptied here to keep it from
        // reaching the next test.
        CardData_large_Ref::SetExchangeRule({});
        PlayerDataTest::TearDown();
    }
    // One number in Time is a fixed wait in seconds; two are the lowest and highest value of a
    // random draw.
    static Json Status(int32_t id, std::vector<int32_t> time, int32_t speed, int32_t videos) {
        return {{"id", id},         {"isok", ""},   {"isnok", ""},          {"neook", ""},
                {"Videos", videos}, {"Time", time}, {"ProcessSpeed", speed}};
    }
    // A card kept in the save record's large-card map.
    CardData_large_Ref& Card(int32_t id) {
        // Indexing creates the card if the id is new. The reference points into the save record,
        // so what a test changes through it is what gets uploaded.
        CardData_large_Ref& card = prefs_->GetCardLargeDic()[id];
        card.id = id;
        return card;
    }
    static int64_t Now() { return TimeMgr::Instance()->GetServerUnixSeconds(); }

    std::shared_ptr<BuildTypeChannel> channel_;
};

// Id 99 is not in the ActivityCard table, so everything a row would supply falls back: no wait,
// nobody ahead, no videos needed, and the condition counts as met.
TEST_F(LargeCardRulesTest, ACardWithoutARowCountsItsOwnValueWaitsNothingAndNeedsStateNone) {
    CardData_large_Ref& card = Card(99);
    card.SetCardCount(20);
    EXPECT_FALSE(card.VO());
    EXPECT_EQ(card.CardCount(), 20);
    EXPECT_FALSE(card.GetStatusVO(CardState_large::Process));
    EXPECT_EQ(card.GetWaitTime(CardState_large::Process), 0);
    EXPECT_EQ(card.GetCurStateRemainPeople(), 0);
    EXPECT_EQ(card.GetNeedAdCount(CardState_large::Process), 0);
    EXPECT_TRUE(card.CheckStateCondition(CardState_large::Process));

    // Without a row the balance is compared with the card's own count: 19.5 is below 20 and
    // refused, exactly 20 is enough.
    SetPayPal(19.5f);
    EXPECT_FALSE(card.CheckCanExchange());
    SetPayPal(20);
    EXPECT_TRUE(card.CheckCanExchange());
    card.SetState(CardState_large::Process);
    EXPECT_FALSE(card.CheckCanExchange()) << "only in state None";

    // With a row the count is its CardDenomination, 100, and the installed rule decides about the
    // exchange; with none installed the answer is no.
    CardData_large_Ref& rowCard = Card(1);
    EXPECT_EQ(rowCard.CardCount(), 100);
    EXPECT_FALSE(rowCard.CheckCanExchange()) << "no exchange rule installed";
    CardData_large_Ref::SetExchangeRule(
        [](const ActivityCardVO& row, const CardData_large_Ref& data) {
            return row.id == 1 && data.id == 1;
        });
    EXPECT_TRUE(rowCard.CheckCanExchange());
}

TEST_F(LargeCardRulesTest, TheWaitAnsweredIsTheStoredOneOnEveryCallAndAnHourOrMoreIsStoredInHours) {
    // The draws are used in order, one per state. 9000 s is two and a half hours and is cut to 2 x
    // 3600 = 7200, while 2000 s is below 3600 and kept as drawn.
    ScriptedRandom random({9000, 2000});
    CardData_large_Ref& card = Card(1);
    EXPECT_EQ(card.GetWaitTime(CardState_large::Verify), 7200) << "drawn 9000";
    EXPECT_EQ(card.GetWaitTime(CardState_large::Verify), 7200);
    // Key 3 is Verify. Later calls answer from this map, which is why a shown wait does not jump.
    EXPECT_EQ(card.waitTimes.at(3), 7200);
    EXPECT_EQ(card.GetWaitTime(CardState_large::SendQueue), 2000) << "under an hour: as drawn";
    EXPECT_EQ(card.GetWaitTime(CardState_large::SendQueue), 2000);
    EXPECT_EQ(random.requests().size(), 2u) << "each state drawn once";
    EXPECT_EQ(random.requests()[0].min, 7200);
    EXPECT_EQ(random.requests()[0].max, 10800);

    for (CardState_large none :
         {CardState_large::None, CardState_large::Success, CardState_large::Failure})
        EXPECT_EQ(card.GetWaitTime(none), 0);

    channel_->type = BuildType::Debug;
    // The stored 7200 would otherwise be answered again, so it is cleared before Verify is asked
    // under the Debug build.
    card.waitTimes.clear();
    EXPECT_EQ(card.GetWaitTime(CardState_large::Verify), 60) << "the Debug build waits 60 s";
    // 5400 s is an hour and a half. Cutting to whole hours belongs to the draw, so a wait set
    // directly keeps its 5400, and it also takes precedence over the Debug wait.
    card.SetWaitTime(CardState_large::Process, 5400);
    EXPECT_EQ(card.GetWaitTime(CardState_large::Process), 5400) << "stored unchanged";
}

TEST_F(LargeCardRulesTest, ActivationStartsAtTheExchangeAndOtherStatesAtTheirFirstAsk) {
    CardData_large_Ref& card = Card(1);
    // Activation is derived from exchangeTime on each call, so it follows that field and leaves no
    // entry behind.
    card.exchangeTime = Now() - 500;
    EXPECT_EQ(card.GetStatusTime(CardState_large::Activation), Now() - 500);
    EXPECT_TRUE(card.statusTImes.empty()) << "never stored";
    const int64_t first = Now();
    EXPECT_EQ(card.GetStatusTime(CardState_large::Process), first);
    // Two seconds pass between the asks, so an answer recomputed from the clock would differ from
    // the first one.
    StepSeconds(2);
    EXPECT_EQ(card.GetStatusTime(CardState_large::Process), first) << "kept";
    EXPECT_EQ(card.GetStatusTime(CardState_large::None), 0);

    // The flush comes before the upload data is read, so that the start time stored above is in
    // it. In JSON the map keys are strings: "1" is the card and "2" the Process state.
    prefs_->FlushAll();
    const Json& saved = prefs_->UploadData();
    ASSERT_TRUE(saved.contains("card_largeDic"));
    EXPECT_EQ(saved.at("card_largeDic").at("1").at("statusTImes").at("2"), first);
    EXPECT_TRUE(saved.contains("cardData_day")) << "a start time saves both maps";

    card.email = "a@b.c";
    card.SetState(CardState_large::Verify);
    // The reset clears the exchange time, the email and both time maps but leaves the state alone,
    // so a caller who wants the card back at None must set that as well.
    card.ResetData();
    EXPECT_EQ(card.exchangeTime, 0);
    EXPECT_EQ(card.email, "");
    EXPECT_TRUE(card.statusTImes.empty());
    EXPECT_TRUE(card.waitTimes.empty());
    EXPECT_EQ(card.State(), CardState_large::Verify) << "the state stays";
}

TEST_F(LargeCardRulesTest, ThePeopleAheadAreTheRemainingSecondsOverTheSpeedRoundedUp) {
    CardData_large_Ref& card = Card(1);
    // The state field is written directly here, and the start time is put into the map by hand for
    // each step.
    card.state = static_cast<int32_t>(CardState_large::Process);  // Time [100], speed 30
    // Pairs of seconds since the start and people expected. At 0 s, 100 / 30 is 3.33 and rounds up
    // to 4; at 10 s, 90 / 30 is exactly 3; at 250 s the remaining time is held at 0, not -150.
    for (auto [started, people] :
         std::vector<std::pair<int64_t, int32_t>>{{0, 4}, {10, 3}, {100, 0}, {250, 0}}) {
        card.statusTImes[2] = Now() - started;
        EXPECT_EQ(card.GetCurRemainTime(), std::max<int64_t>(0, 100 - started)) << started;
        EXPECT_EQ(card.GetCurStateRemainPeople(), people) << started;
    }

    card.state = static_cast<int32_t>(CardState_large::Activation);  // Time [50], speed 0
    card.exchangeTime = Now();
    EXPECT_EQ(card.GetCurStateRemainPeople(), 1) << "speed 0: one while time remains";
    // The whole 50 s wait is used up, so the single person shown for speed 0 goes too.
    card.exchangeTime = Now() - 50;
    EXPECT_EQ(card.GetCurStateRemainPeople(), 0);

    // SendQueue has a range, 1800 to 3000, so its wait needs a scripted draw; 1900 s then remain
    // and the answer is not 0.
    ScriptedRandom random({1900});
    card.state = static_cast<int32_t>(CardState_large::SendQueue);  // speed -5
    card.statusTImes[4] = Now();
    EXPECT_EQ(card.GetCurStateRemainPeople(), 1) << "a negative speed counts as 0";

    // The wait is still 100 s and not the Debug 60: 100 / 25 is 4 and, after 50 s, 50 / 25 is 2. A
    // wait of 60 would give 3 at the start.
    channel_->type = BuildType::Debug;  // speed 25
    card.state = static_cast<int32_t>(CardState_large::Process);
    card.statusTImes[2] = Now();
    EXPECT_EQ(card.GetCurStateRemainPeople(), 4);
    card.statusTImes[2] = Now() - 50;
    EXPECT_EQ(card.GetCurStateRemainPeople(), 2);
}

TEST_F(LargeCardRulesTest, AStateIsMetWhenTheWatchedVideosReachItsNeed) {
    CardData_large_Ref& card = Card(1);
    card.state = static_cast<int32_t>(CardState_large::Process);
    // The need comes from Videos in the Process row, 2, and is compared with the watch count in
    // the save record. Reaching it is enough: 1 is refused, 2 accepted.
    EXPECT_EQ(card.GetCurNeedAdCount(), 2);
    prefs_->SetWatchAdCount(1);
    EXPECT_FALSE(card.CheckCurStateCondition());
    prefs_->SetWatchAdCount(2);
    EXPECT_TRUE(card.CheckCurStateCondition());
}

}  // namespace
}  // namespace pelorim::test
