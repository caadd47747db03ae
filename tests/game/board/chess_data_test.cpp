// The stored form of a running game, and which stored texts are resumed.
#include "tests/game/board/board_test_util.h"

namespace pelorim::test {
namespace {

// Writes the cells without spaces and with `has` before `diceType`, because the result becomes
// part of a byte-for-byte comparison.
std::string EmptyCells(int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += std::string(i ? "," : "") + R"({"has":false,"diceType":0})";
    return out + "]";
}

// Compares the complete text, so renaming, reordering or adding a stored field fails here.
TEST_F(DriverTest, ANewGameIsStoredFieldByFieldInOrder) {
    Options o = TestOptions();
    // Slot 0: one die of face 1; slot 1: two dice, faces 2 and 1; slot 2: one die of face 2.
    o.draws = std::vector<int32_t>{0, 0, 1, 1, 0, 0, 1};
    // Each slot takes one number for its size (0 for one die, 1 for two), then one per die for the
    // face less one. Slot 1 reads 1, 1, 0: two dice, faces 2 and 1.
    Start(std::move(o));
    Ok("new");
    std::string column = EmptyCells(5);
    std::string grid =
        "[" + column + "," + column + "," + column + "," + column + "," + column + "]";
    const std::string expected =
        R"({"isNewRecord":false,"dataVer":"20210219","score":0,"elimination":0,"mergeCnt":0,)"
        R"("claimCnt":0,"rewardType":[1,2,3],"rewardScore":0,"giftInterval":50,)"
        R"("rewardIds":[1,2,3],"allRewardScore":150,"addRewardScore":0,"gift":true,)"
        R"("piecedatas":[],"oncePushDataMerge":[],"nowPiece":[)"
        R"([{"has":true,"diceType":1},{"has":false,"diceType":0}],)"
        R"([{"has":true,"diceType":2},{"has":true,"diceType":1}],)"
        R"([{"has":true,"diceType":2},{"has":false,"diceType":0}]],)"
        R"("pushId":0,"nowPieceState":[0,0,0],"pieces":)" +
        grid + R"(,"maxDiceType":1})";
    json::Json status = Ok("state");
    // maxDiceType is 1 although 2s are on offer, so offering a face does not raise it.
    EXPECT_EQ(status["state"].get<std::string>(), expected);
    // Two numbers for each one-die slot and three for the two-dice slot: 2 + 3 + 2.
    EXPECT_EQ(status["draws"], 7);
}

TEST(ChessDataTest, AWriteAndAReadGiveAnEqualRecordWithColumnsOutermost) {
    BoardConfig config = BoardConfig::Compiled();
    // Rows are given top first, so the B of the first string lands at (4,4) and the 3 of the last
    // at (0,0).
    ChessData game =
        MakeGame(config, {"....B", ".....", ".....", ".....", "3...."}, {"12", "", "4"});
    // These fields get values other than those MakeGame leaves, so a field lost in writing or
    // reading makes the records differ.
    game.nowPieceState = {1, 2, 3};
    game.score = 77;
    game.elimination = 2;
    game.oncePushDataMerge = {1};
    game.isNewRecord = true;
    const std::string text = game.ToJson();
    json::Json tree = json::Json::parse(text);
    EXPECT_EQ(tree["pieces"][0][0]["diceType"], 3) << "x is the outer index";
    EXPECT_EQ(tree["pieces"][4][4]["diceType"], 10);
    ChessData::ReadResult read = ChessData::FromJson(text, config);
    // Stops the test before the result is dereferenced, and prints why the text was refused.
    ASSERT_TRUE(read.data) << read.reason;
    EXPECT_EQ(*read.data, game);
    EXPECT_EQ(read.data->Clone(), game);
}

// Each case damages one aspect of an otherwise valid text. The refusal must also name the matching
// reason, so a text rejected by some other check does not pass.
TEST(ChessDataTest, TextsThatDoNotFitTheBoardAreNoSavedGame) {
    BoardConfig config = BoardConfig::Compiled();
    const json::Json good = json::Json::parse(MakeGame(config, {"3...."}, {"1", "", ""}).ToJson());
    struct Case {
        const char* name;
        std::function<void(json::Json&)> spoil;
        // A fragment that must occur in the reported reason, not the whole message.
        const char* reason;
    };
    const Case cases[] = {
        {"missing field", [](json::Json& j) { j.erase("pieces"); }, "missing field pieces"},
        {"four columns", [](json::Json& j) { j["pieces"].erase(0); }, "pieces"},
        {"a short column", [](json::Json& j) { j["pieces"][2].erase(0); }, "pieces[2]"},
        {"two slots", [](json::Json& j) { j["nowPiece"].erase(0); }, "nowPiece"},
        {"three dice a slot",
         [](json::Json& j) { j["nowPiece"][0].push_back(j["nowPiece"][0][0]); }, "nowPiece[0]"},
        {"rotation 4", [](json::Json& j) { j["nowPieceState"][1] = 4; }, "nowPieceState"},
        {"face 11", [](json::Json& j) { j["pieces"][0][0]["diceType"] = 11; }, "face"},
        {"a die of no face",
         [](json::Json& j) {
             // The nested braces build an object with the keys has and diceType, not a list of
             // lists.
             j["pieces"][1][1] = {{"has", true}, {"diceType", 0}};
         },
         "no face"},
        {"second die alone",
         [](json::Json& j) {
             // Slot 1 is empty in the base text, so this leaves a second die with no first one.
             j["nowPiece"][1][1] = {{"has", true}, {"diceType", 2}};
         },
         "without its first"},
        {"unequal reward arrays",
         [](json::Json& j) {
             // Two entries here against the three in rewardIds.
             j["rewardType"] = {1, 2};
         },
         "length"},
        {"unknown gift kind", [](json::Json& j) { j["rewardType"][0] = 7; }, "rewardType"},
        {"a full bar of another size", [](json::Json& j) { j["allRewardScore"] = 1000; },
         "allRewardScore"},
        {"negative pending points", [](json::Json& j) { j["addRewardScore"] = -5; },
         "addRewardScore"},
        {"a text for a number", [](json::Json& j) { j["score"] = "12"; }, "score"},
        {"a list for the record", [](json::Json& j) { j = json::Json::array({1}); }, "object"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so the damage does not add up.
        json::Json spoiled = good;
        c.spoil(spoiled);
        ChessData::ReadResult read = ChessData::FromJson(spoiled.dump(), config);
        EXPECT_FALSE(read.data) << c.name;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << c.name << ": " << read.reason;
    }
    // Text cut off in the middle must come back as no data, not as an escaping parse exception.
    EXPECT_FALSE(ChessData::FromJson("{\"isNewRecord\":", config).data);
    // The undamaged text is accepted, so the refusals above come from the damage and not from the
    // base.
    EXPECT_TRUE(ChessData::FromJson(good.dump(), config).data);
}

TEST_F(DriverTest, AStoredGameOfAnotherDataVersionIsNotResumed) {
    // The compiled rules are used because no driver exists yet, and Config() needs one.
    ChessData old = MakeGame(BoardConfig::Compiled(), {"3...."}, {"1", "2", "3"});
    // The version is changed after an otherwise valid game is built, so it is the reason the game
    // is not resumed.
    old.dataVer = "20200101";
    Options o = TestOptions();
    o.stored = old.ToJson();
    Start(o);
    // Restoring takes two steps: the world step declines the game without touching the text, and
    // the lobby step below replaces it.
    json::Json world = Ok("restore world");
    EXPECT_EQ(world["result"], "hidden");
    EXPECT_EQ(Ok("state")["state"].get<std::string>(), old.ToJson()) << "the world keeps the text";
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"EnterLobby"}));

    json::Json lobby = Ok("restore lobby");
    EXPECT_EQ(lobby["result"], "new");
    json::Json state = json::Json::parse(Ok("state")["state"].get<std::string>());
    EXPECT_EQ(state["dataVer"], "20210219") << "the lobby starts a new game over the old text";
}

TEST_F(DriverTest, AResumableGameIsAdoptedAfterTheWorldIsShown) {
    ChessData saved = MakeGame(BoardConfig::Compiled(), {"3...."}, {"1", "2", "3"});
    saved.score = 40;
    Options o = TestOptions();
    o.stored = saved.ToJson();
    Start(o);
    json::Json status = Ok("restore world");
    EXPECT_EQ(status["result"], "resumed");
    EXPECT_EQ(status["score"], 40);
    std::vector<json::Json> events = Events();
    // Guards the two indexed reads below; further events may follow them.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "EnterGame");
    EXPECT_EQ(events[0]["sender"], "GpMgr");
    EXPECT_EQ(events[1]["name"], "RefreshGiftPackages");
}

TEST_F(DriverTest, ADamagedStoredTextCountsAsNoSavedGameAndSaysWhy) {
    // One text is not JSON at all; the other parses but lacks required fields. Both must take the
    // same path.
    for (const std::string& text :
         {std::string("not json at all"), std::string(R"({"score":1})")}) {
        Options o = TestOptions();
        o.stored = text;
        Start(o);
        // Created after Start, so the message must come from the restore commands and not from
        // building the driver.
        LogCapture log;
        EXPECT_EQ(Ok("restore world")["result"], "hidden");
        EXPECT_TRUE(log.ContainsSubstring("LoadSavedGame: the saved game is ignored")) << text;
        EXPECT_EQ(Ok("restore lobby")["result"], "new");
    }
}

TEST_F(DriverTest, ARestoredGameWithNothingLeftToPlayEndsAtOnce) {
    // A full board of alternating 1s and 2s: no hole for any piece and no equal neighbours to
    // clear.
    ChessData dead = MakeGame(BoardConfig::Compiled(),
                              {"12121", "21212", "12121", "21212", "12121"}, {"12", "34", "56"});
    Options o = TestOptions();
    o.stored = dead.ToJson();
    Start(o);
    json::Json status = Ok("restore world");
    // The game is still reported as resumed; the check for a possible move runs in the same
    // command and ends it.
    EXPECT_EQ(status["result"], "resumed");
    EXPECT_EQ(status["gameOver"], true);
    EXPECT_EQ(status["pending"], true);
    // Until this command the end is pending. Completing it removes the stored game, so the state
    // reads as null.
    Ok("finish");
    EXPECT_EQ(Ok("state")["state"], nullptr) << "the finished game is cleared";
}

}  // namespace
}  // namespace pelorim::test
