// Scripted boards: what clears, the streak bonus, the game-over test and the reach of faces.
#include <algorithm>

#include "tests/game/board/board_test_util.h"

namespace pelorim::test {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// Sorts by x, then y, so a comparison does not depend on the order in which a merge lists its
// cells. Expected lists must be written in that same order, as in {0,0}, {0,1}, {1,0}.
Cells CellsOf(const json::Json& merge) {
    Cells cells;
    for (const auto& c : merge["cells"]) cells.emplace_back(c[0].get<int>(), c[1].get<int>());
    std::sort(cells.begin(), cells.end());
    return cells;
}

// One board and one single-die placement from slot 0. `after` may hold fewer than five rows; they
// are matched against the bottom of the board, so a one-row list speaks for y = 0 alone.
struct ClearCase {
    const char* name;
    std::vector<std::string> rows;
    std::string piece;
    std::string push;  // the cells after "push 0"
    int face;          // face of the one clear; 0 for none
    Cells cleared;
    std::vector<std::string> after;  // the board afterwards, top row first
};

// The case's name in test listings, in place of its bytes.
void PrintTo(const ClearCase& c, std::ostream* os) {
    *os << c.name;
}

class ClearTest : public DriverTest, public ::testing::WithParamInterface<ClearCase> {};

// Slots 1 and 2 hold filler dice, so the placement from slot 0 does not use up the offer. The
// loaded score is 0, which lets the expected totals be written as absolute numbers.
TEST_P(ClearTest, PlacingADie) {
    const ClearCase& c = GetParam();
    Start();
    Load(MakeGame(Config(), c.rows, {c.piece, "1", "1"}));
    json::Json status = Ok("push 0 " + c.push);
    ASSERT_EQ(status["result"], "placed");
    const json::Json& merges = status["merges"];
    if (c.face == 0) {
        EXPECT_TRUE(merges.empty()) << merges.dump();
        // The placed die itself earns one point, with or without a clear.
        EXPECT_EQ(status["score"], 1);
    } else {
        ASSERT_EQ(merges.size(), 1u) << merges.dump();
        EXPECT_EQ(merges[0]["face"], c.face);
        EXPECT_EQ(CellsOf(merges[0]), c.cleared);
        // A first clear carries no streak bonus: one point for the die and one for each cell, so
        // three cells give 4 and the four-cell wildcard case gives 5.
        EXPECT_EQ(status["score"], 1 + static_cast<int>(c.cleared.size()));
    }
    Ok("board");
    std::vector<std::string> picture(lines_.begin() + 1, lines_.begin() + 6);
    // Aligns the expected rows with the bottom of the picture: with two rows, r = 0 reads
    // picture[3] (y = 1) and r = 1 reads picture[4] (y = 0). The substr(4) drops the row's
    // four-character prefix.
    for (size_t r = 0; r < c.after.size(); ++r)
        EXPECT_EQ(picture[5 - c.after.size() + r].substr(4), c.after[r]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ClearTest,
    ::testing::Values(ClearCase{"TwoEqualDoNotClear", {"3...."}, "3", "1 0", 0, {}, {"3 3 . . ."}},
                      ClearCase{"AThirdInARowClears",
                                {"33..."},
                                "3",
                                "2 0",
                                3,
                                {{0, 0}, {1, 0}, {2, 0}},
                                {". . . . ."}},
                      ClearCase{"AThirdAnywhereConnectedClears",
                                {"3....", "3...."},
                                "3",
                                "1 0",
                                3,
                                {{0, 0}, {0, 1}, {1, 0}},
                                {". . . . .", ". . . . ."}},
                      ClearCase{
                          "OtherFacesBreakTheGroup", {"34..."}, "3", "2 0", 0, {}, {"3 4 3 . ."}},
                      ClearCase{"AWildcardJoinsAGroup",
                                {"B3..."},
                                "3",
                                "2 0",
                                3,
                                {{0, 0}, {1, 0}, {2, 0}},
                                {". . . . ."}},
                      ClearCase{"APlacedWildcardPrefersTheHigherOfEqualGroups",
                                {"33.66"},
                                "B",
                                "2 0",
                                6,
                                {{2, 0}, {3, 0}, {4, 0}},
                                {"3 3 . . ."}},
                      ClearCase{"APlacedWildcardTakesTheLargerGroup",
                                {"1....", "11.66"},
                                "B",
                                "2 0",
                                1,
                                {{0, 0}, {0, 1}, {1, 0}, {2, 0}},
                                {". . . . .", ". . . 6 6"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps play one continuous game, so each expected score is a running total. The bonus is 10 *
// (streak - 1): the second clear earns 1 + 3 + 10 = 14, the third 24 and the fourth 34. The last
// die clears nothing, adds 1 and sets the streak back to 0.
TEST_F(DriverTest, StreakBonusGrowsTenTwentyThirtyAndEndsWithAPlacementThatClearsNothing) {
    Options o = TestOptions();
    // The refill after the third placement: three one-die pieces of 4, 5 and 5.
    o.draws = std::vector<int32_t>{0, 3, 0, 4, 0, 4};
    // The scripted numbers come in pairs here: 0 asks for one die, and the next number is the face
    // less one, so 0, 3 yields a single 4.
    Start(std::move(o));
    // The middle column is empty, so a matching die at x = 2 completes each pair. The first clear
    // empties (2,0) again, which makes room for the 2 in the next step.
    Load(MakeGame(Config(), {"33.44", "11.22"}, {"1", "2", "3"}));
    struct Step {
        const char* push;
        int streak, score;
    };
    // One die, three cleared, and the bonus of the streak step.
    const Step steps[] = {{"push 0 2 0", 1, 4},
                          {"push 1 2 0", 2, 4 + 14},
                          {"push 2 2 1", 3, 18 + 24},
                          {"push 0 2 1", 4, 42 + 34},
                          {"push 1 0 0", 0, 76 + 1}};
    for (const Step& s : steps) {
        json::Json status = Ok(s.push);
        EXPECT_EQ(status["streak"], s.streak) << s.push;
        EXPECT_EQ(status["score"], s.score) << s.push;
    }
}

// Die 0, the 1, lands at (2,0) and die 1, the 2, at (2,1), so each completes its own row of three.
TEST_F(DriverTest, TwoClearsInOnePlacementRaiseTheStreakByTwo) {
    Start();
    Load(MakeGame(Config(), {"22...", "11..."}, {"12", "1", "1"}));
    json::Json status = Ok("push 0 2 0 2 1");
    ASSERT_EQ(status["merges"].size(), 2u);
    // The second die (processed first) clears the 2s; the first then clears the 1s with the
    // raised streak's bonus.
    EXPECT_EQ(status["merges"][0]["face"], 2);
    // In this placement combo stays two behind the streak reached by the clear: -1 at streak 1
    // brings no bonus, 0 at streak 2 brings 10.
    EXPECT_EQ(status["merges"][0]["combo"], -1);
    EXPECT_EQ(status["merges"][1]["face"], 1);
    EXPECT_EQ(status["merges"][1]["combo"], 0);
    EXPECT_EQ(status["streak"], 2);
    // Two dice placed, two clears of three cells, and one bonus of 10 for the second clear: 18.
    EXPECT_EQ(status["score"], 2 + 3 + 3 + 10);
}

TEST_F(DriverTest, AStartCellEmptiedByTheOtherDiesClearStillCountsForItsOwnSearch) {
    Start();
    // Die 1 (a 3 at (1,0)) clears with the 3 below-left and takes die 0's cell (the wildcard at
    // (1,1)) with it; die 0's own search then starts from that empty cell and clears the 5s.
    Load(MakeGame(Config(), {"5....", "5....", "3...."}, {"B3", "1", "1"}));
    // After the slot come the cells in die order: the wildcard goes to (1,1) and the 3 to (1,0).
    json::Json status = Ok("push 0 1 1 1 0");
    ASSERT_EQ(status["merges"].size(), 2u) << status.dump();
    EXPECT_EQ(status["merges"][0]["face"], 3);
    EXPECT_EQ(CellsOf(status["merges"][0]), (Cells{{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(status["merges"][1]["face"], 5);
    // Cell (1,1) is listed in both merges, so the six reported cells cover five distinct ones.
    // Code that adds up merge cells must not take the sum for the number of dice removed.
    EXPECT_EQ(CellsOf(status["merges"][1]), (Cells{{0, 1}, {0, 2}, {1, 1}}));
    EXPECT_EQ(status["streak"], 2);
}

TEST_F(DriverTest, IsolatedHolesEndTheGameUnlessAOneDiePieceIsOffered) {
    // The holes are (2,3) and (1,1). They share no edge, so no rotation lets a two-dice piece fit.
    const std::vector<std::string> holes = {"12121", "21.12", "12121", "2.212", "12121"};
    struct Case {
        std::vector<std::string> slots;
        bool over;
    };
    // The last case shows that an empty slot does not count as a piece that fits.
    const Case cases[] = {
        {{"12", "34", "56"}, true}, {{"12", "3", "56"}, false}, {{"12", "", ""}, true}};
    for (const Case& c : cases) {
        // Config() reads through the driver, so a driver has to exist before MakeGame is called; a
        // new one also keeps a finished game from leaking into the next case.
        Start();
        ChessData game = MakeGame(Config(), holes, c.slots);
        // Loading runs the test at once; a dead board is over as soon as it is adopted.
        json::Json status = Ok("load " + game.ToJson());
        EXPECT_EQ(status["gameOver"], c.over) << c.slots[1];
        EXPECT_EQ(status["pending"], c.over);
    }
    Start();
    Load(MakeGame(Config(), {"12121", "21212", "12121", "21212", "12121"}, {"1", "2", "3"}));
    EXPECT_TRUE(Ok("record")["gameOver"].get<bool>()) << "a full board ends whatever is offered";
}

TEST_F(DriverTest, APlacementThatFillsTheLastRunEndsTheGame) {
    Start();
    Load(MakeGame(Config(), {"12121", "21212", "12121", "21212", "1.1.1"}, {"3", "3", "56"}));
    EXPECT_EQ(Ok("push 0 1 0")["gameOver"], false) << "a one-die piece still fits the last hole";
    // Drains the events so far, so that the names read below belong to the final placement.
    Ok("events");
    // Fills (3,0), the last hole. The 3 has only 1s beside it, so nothing clears and the remaining
    // 56 has nowhere to go.
    json::Json status = Ok("push 1 3 0");
    EXPECT_EQ(status["gameOver"], true);
    EXPECT_EQ(status["pending"], true);
    std::vector<std::string> names = EventNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "GameOverStart"), names.end());
    // The board's dice have gone to the game-over animation.
    for (const auto& column : Ok("record")["record"]["pieces"])
        for (const auto& cell : column) EXPECT_FALSE(cell["has"].get<bool>());
}

TEST_F(DriverTest, TheHighestFaceRisesOnlyWithinTheDiceTable) {
    // Plays the same three placements with a dice table of the given length. The dice land far
    // apart, so no clear interferes.
    auto run = [&](int diceRows) {
        Options o = TestOptions();
        std::vector<BoardDiceRow> rows;
        for (int id = 1; id <= diceRows; ++id)
            rows.push_back({id, std::vector<float>(static_cast<size_t>(id), 1.0f)});
        EXPECT_TRUE(o.config.ApplyDice(rows));
        Start(std::move(o));
        ChessData game = MakeGame(Config(), {"....."}, {"5", "8", "B"});
        // MakeGame starts the highest face at 6, which would hide the rise to 5.
        game.maxDiceType = DiceType::dice_1;
        Load(game);
        std::vector<int> seen;
        for (const char* push : {"push 0 0 0", "push 1 2 0", "push 2 4 2"})
            seen.push_back(Ok(push)["maxDiceType"].get<int>());
        return seen;
    };
    // The 8 needs at least eight rows and the wildcard, stored as 10, needs ten. A face beyond the
    // table is still placed but leaves the maximum as it was.
    EXPECT_EQ(run(6), (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(run(9), (std::vector<int>{5, 8, 8}));
    EXPECT_EQ(run(10), (std::vector<int>{5, 8, 10}));
}

TEST_F(DriverTest, ADropOffTheBoardOrOnADieFliesBackAndChangesNothing) {
    Start();
    Load(MakeGame(Config(), {"3...."}, {"12", "1", "1"}));
    // The whole record is compared as text, so a change to the score, slots or rotation would show
    // as well as one on the board.
    const std::string before = Ok("record")["record"].dump();
    // In turn: the second die would land at (5,0), the first die hits the 3 at (0,0), x is -1, and
    // y is 5 on a board whose rows end at 4.
    for (const char* push : {"place 0 4 0", "push 0 0 0 1 0", "push 0 -1 0 0 0", "place 0 0 5"}) {
        json::Json status = Ok(push);
        EXPECT_EQ(status["result"], "back") << push;
        EXPECT_EQ(Ok("record")["record"].dump(), before) << push;
    }
}

TEST_F(DriverTest, PlaceLaysTheDiceByTheSlotsRotation) {
    // State 0: die 0 left; 1: on top; 2: right; 3: below; the lower-left cell is (1, 1).
    const std::pair<int, int> die0[] = {{1, 1}, {1, 2}, {2, 1}, {1, 1}};
    // Both tables are indexed by rotation state. In state 1, placing at (1,1) puts die 1 there and
    // die 0 above it at (1,2).
    const std::pair<int, int> die1[] = {{2, 1}, {1, 1}, {1, 1}, {1, 2}};
    for (int state = 0; state < 4; ++state) {
        Start();
        Load(MakeGame(Config(), {"....."}, {"12", "3", "3"}));
        // Each command turns the piece one step, so a fresh driver and `state` turns reach the
        // wanted state.
        for (int k = 0; k < state; ++k) Ok("rotate 0");
        Ok("place 0 1 1");
        json::Json pieces = Ok("record")["record"]["pieces"];
        EXPECT_EQ(pieces[die0[state].first][die0[state].second]["diceType"], 1) << state;
        EXPECT_EQ(pieces[die1[state].first][die1[state].second]["diceType"], 2) << state;
    }
}

}  // namespace
}  // namespace pelorim::test
