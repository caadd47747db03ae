// The reward bar: steps marker by marker, the cycle's roll-over, the three modes and the
// schedule's fallbacks.
#include "tests/game/board/board_test_util.h"

namespace pelorim::test {
namespace {

// Feeds points to the reward bar and compares the queued steps, the points reached and the points
// still pending. StartAt loads an empty board with a chosen number of points; add-reward then adds
// points and advance asks for the next step. Points that would pass a marker wait as pendingReward
// until an advance releases them. Step and Fill build the expected queue entries, which are
// compared as whole JSON values. Later tests swap the config tables to reach the schedule's
// fallbacks.
json::Json Step(bool isZero, double progress, int gift) {
    return {{"isZero", isZero}, {"progress", progress}, {"giftType", gift}};
}

// The quotient is made in float and then converted, because the JSON comparison is exact: 42 / 150
// worked out in double need not give the same number.
double Fill(int points, int full) {
    return json::FloatToDouble(static_cast<float>(points) / static_cast<float>(full));
}

class RewardTest : public DriverTest {
  protected:
    // A game with `points` on a bar of three markers, 50 points apart.
    void StartAt(int points, Options o = TestOptions()) {
        Start(std::move(o));
        ChessData game = MakeGame(Config(), {"....."}, {"1", "2", "3"});
        // Set on the game before Load, so the bar starts at these points without passing through
        // add-reward and queuing steps.
        game.rewardScore = points;
        Load(game);
        // Adopting a game queues nothing; the top bar redraws from the record.
        EXPECT_TRUE(Ok("record")["gifts"].empty());
    }
};

// Traces one crossing. 40 + 2 = 42 stays under the marker at 50. Adding 30 would reach 72, so the
// bar stops at 50 with 22 pending. The next advance adds the 22 and gives no gift, as the second
// marker is at 100.
TEST_F(RewardTest, PointsMoveOneMarkerAtATimeAndWaitForThePopUp) {
    StartAt(40);
    json::Json status = Ok("add-reward 2");
    EXPECT_EQ(status["gifts"], json::Json::array({Step(false, Fill(42, 150), 0)}));
    // Mode 1 with nothing pending queues nothing, whereas modes 0 and 2 redraw the bar.
    EXPECT_EQ(Ok("advance 1")["gifts"], json::Json::array()) << "nothing pending, no step";

    status = Ok("add-reward 30");
    EXPECT_EQ(status["rewardScore"], 50);
    EXPECT_EQ(status["pendingReward"], 22);
    EXPECT_EQ(status["gifts"], json::Json::array({Step(false, Fill(50, 150), 1)}))
        << "the first marker's gift (a prop)";

    status = Ok("advance 2");  // the choose-item pop-up closed
    EXPECT_EQ(status["rewardScore"], 72);
    EXPECT_EQ(status["pendingReward"], 0);
    EXPECT_EQ(status["gifts"], json::Json::array({Step(false, Fill(72, 150), 0)}));
}

TEST_F(RewardTest, WithNothingPendingEachModeQueuesWhatTheTopBarNeeds) {
    struct Case {
        int mode;
        json::Json queued;
    };
    const Case cases[] = {{0, json::Json::array({Step(false, Fill(30, 150), 0)})},
                          {1, json::Json::array()},
                          {2, json::Json::array({Step(false, Fill(30, 150), 0)})}};
    for (const Case& c : cases) {
        // Each mode gets a freshly started game, so no step queued by one case can show up in the
        // next.
        StartAt(30);
        EXPECT_EQ(Ok("advance " + std::to_string(c.mode))["gifts"], c.queued) << c.mode;
    }
}

TEST_F(RewardTest, AFullBarStartsTheNextCycleOnTheNextStep) {
    StartAt(150);
    Ok("events");
    // The full bar rolls over on this advance, not on reaching 150; the step carries isZero so
    // that it differs from an ordinary redraw.
    json::Json status = Ok("advance 2");
    EXPECT_EQ(status["rewardScore"], 0);
    EXPECT_EQ(status["gifts"], json::Json::array({Step(true, 0.0, 0)}));
    json::Json record = Ok("record")["record"];
    EXPECT_EQ(record["claimCnt"], 1);
    EXPECT_EQ(record["giftInterval"], 80) << "the second Schedule row";
    EXPECT_EQ(record["rewardIds"], json::Json::array({2, 2}));
    // Two markers at 80 points each give 160, where the first cycle had three at 50 for 150.
    EXPECT_EQ(record["allRewardScore"], 160);
    bool claimSent = false;
    // Each matching event overwrites the flag, so the last ClaimCountChanged must carry the value
    // 1.
    for (const auto& e : Events())
        if (e["name"] == "ClaimCountChanged") claimSent = e["value"] == 1;
    EXPECT_TRUE(claimSent);
    // A claim count past the last row keeps the last row.
    driver_->Rules().SelectSchedule(7);
    EXPECT_EQ(Ok("record")["record"]["giftInterval"], 80);
}

TEST_F(RewardTest, NoStepIsQueuedWhileTheGameIsOver) {
    StartAt(10);
    Load(MakeGame(Config(), {"12121", "21212", "12121", "21212", "12121"}, {"1", "2", "3"}));
    // An assertion, since the empty queue below proves nothing unless the full board has really
    // ended the game.
    ASSERT_TRUE(Ok("record")["gameOver"].get<bool>());
    json::Json status = Ok("add-reward 5");
    EXPECT_EQ(status["gifts"], json::Json::array());
    EXPECT_EQ(status["pendingReward"], 5) << "the points stay where they are";
}

TEST_F(RewardTest, AClearOnAnEmptyBarAddsNoPointsOfItsOwn) {
    Start();
    Load(MakeGame(Config(), {"33..."}, {"3", "1", "1"}));
    // The pushed 3 completes a line of three. The clear is credited before the placed die, while
    // the bar is still at 0, so its points are dropped and only the die's 1 counts.
    json::Json status = Ok("push 0 2 0");
    EXPECT_EQ(status["score"], 4);
    EXPECT_EQ(status["rewardScore"], 1) << "only the placed die's point";
    Load(MakeGame(Config(), {"33..."}, {"3", "1", "1"}));
    // Ten points make the bar non-empty and keep it well below the first marker, so the result of
    // 15 is not cut short by a stop at 50.
    driver_->Rules().AddRewardScore(10);
    status = Ok("push 0 2 0");
    EXPECT_EQ(status["rewardScore"], 10 + 4 + 1) << "the clear's cells + 1, then the die";
}

TEST_F(RewardTest, ARestoredGameWithACardMarkerMovesToTheSwitchOffVariant) {
    for (bool gifts : {true, false}) {
        Options o = TestOptions();
        o.gifts = gifts;
        Start(std::move(o));
        // The last argument makes a save with the gift switch on; the driver's own switch then
        // decides whether the loaded markers are kept.
        ChessData game = MakeGame(Config(), {"....."}, {"1", "2", "3"}, true);
        game.rewardScore = 20;
        Load(game);
        json::Json record = Ok("record")["record"];
        if (gifts) {
            EXPECT_EQ(record["rewardType"], json::Json::array({1, 2, 3})) << "kept as saved";
        } else {
            EXPECT_EQ(record["rewardIds"], json::Json::array({1, 2}));
            EXPECT_EQ(record["rewardType"], json::Json::array({1, 2}));
            EXPECT_EQ(record["giftInterval"], 60);
            // Changing the variant replaces the markers and their spacing but keeps the 20 points
            // already earned.
            EXPECT_EQ(record["rewardScore"], 20);
            EXPECT_EQ(record["gift"], false);
        }
    }
}

TEST_F(RewardTest, AScheduleRowWithoutIntervalOrRewardsFallsBackToTheLastUsableRow) {
    // Each added row has one defect: row 3 has rewards but an interval of 0, row 4 an interval of
    // 70 but no rewards. Either alone makes a row unusable.
    json::Json tables = TestTables();
    tables["Schedule"].push_back({{"id", 3},
                                  {"interval", 0},
                                  {"BlackInterval", 0},
                                  {"rewardId", {1}},
                                  {"blackRewardId", {1}}});
    tables["Schedule"].push_back({{"id", 4},
                                  {"interval", 70},
                                  {"BlackInterval", 70},
                                  {"rewardId", json::Json::array()},
                                  {"blackRewardId", {1}}});
    Options o = TestOptions();
    o.config = BoardConfig::FromDocument(tables);
    StartAt(0, o);
    // Capture begins after StartAt, so the messages checked below come from the SelectSchedule
    // calls.
    LogCapture log;
    // The claim count is zero-based, so 2 and 3 select rows 3 and 4. From row 4 the fallback must
    // also pass over row 3 to reach row 2 with its interval of 80.
    for (int claim : {2, 3}) {
        driver_->Rules().SelectSchedule(claim);
        json::Json record = Ok("record")["record"];
        EXPECT_EQ(record["giftInterval"], 80) << claim;
        EXPECT_EQ(record["rewardIds"], json::Json::array({2, 2})) << claim;
    }
    EXPECT_TRUE(log.ContainsSubstring("Config Error: Schedule row 3"));
    EXPECT_TRUE(log.ContainsSubstring("Config Error: Schedule row 4"));
}

TEST_F(RewardTest, ARewardTypeThatAdmitsNoGiftGivesNoneAndABarOfNoPointsShowsEmpty) {
    json::Json tables = TestTables();
    tables["RewardType"].push_back({{"id", 9}, {"giftPack", 0}, {"diamond", 0}, {"ppCard", 0}});
    Options o = TestOptions();
    o.config = BoardConfig::FromDocument(tables);
    StartAt(0, o);
    LogCapture log;
    // With all three of the row's gift fields at 0 there is nothing to draw from, and the result
    // is None with a logged error.
    EXPECT_EQ(driver_->Rules().DrawGiftType(9), GiftType::None);
    EXPECT_TRUE(log.ContainsSubstring("Config Error: RewardType row 9 admits no gift"));

    // No Schedule rows at all: the bar has no points, shows empty and takes nothing.
    Options none;
    none.config = BoardConfig::Compiled();
    Start(std::move(none));
    Ok("new");
    json::Json status = Ok("add-reward 5");
    // A bar of zero points has no quotient to show, so progress must be exactly 0.0.
    EXPECT_EQ(status["progress"], 0.0);
    EXPECT_EQ(status["rewardScore"], 0);
    // The five points stay pending, and the advance below cannot move them because there is no
    // marker to move towards.
    EXPECT_EQ(status["pendingReward"], 5);
    EXPECT_EQ(Ok("advance 2")["rewardScore"], 0);
}

}  // namespace
}  // namespace pelorim::test
