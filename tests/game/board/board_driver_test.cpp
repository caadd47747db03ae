// The board driver itself: refused commands change nothing, scripted draws run out loudly, the
// events name their senders, the clock drives the praise cool-down.
#include <fstream>

#include "tests/game/board/board_test_util.h"
#include "tests/support/engine_fixture.h"

namespace pelorim::test {
namespace {

// Compares the full record and state after every bad line, so a command that changes something
// before it fails is caught at the line that did it.
TEST_F(DriverTest, ABadCommandOrArgumentIsRefusedAndChangesNothing) {
    Start();
    Load(MakeGame(Config(), {"3...."}, {"1", "23", "4"}));
    const std::string record = Ok("record")["record"].dump();
    const std::string state = Ok("state")["state"].dump();
    // Mixes unknown commands, missing or surplus arguments, wrong types and values out of range.
    // "push 1 1 1" has the form that succeeds in the praise test below, but there slot 1 holds "2"
    // and here it holds "23". Slots count from 0, so "place 9 0 0" names none of the three.
    const char* bad[] = {"fly",           "rotate",      "rotate 3",       "rotate x",
                         "place 0 1",     "place 9 0 0", "place 0 1.5 0",  "push 0 1 1 2 2",
                         "push 1 1 1",    "prop hammer", "advance 3",      "time -1",
                         "gifts maybe",   "crush 0 0",   "load {\"x\":1}", "restore moon",
                         "add-reward -4", "finish",      "state now",      "push 1 2 2 2 2"};
    for (const char* line : bad) {
        json::Json status = Run(line);
        EXPECT_EQ(status["ok"], false) << line;
        EXPECT_FALSE(status["error"].get<std::string>().empty()) << line;
        EXPECT_EQ(Ok("record")["record"].dump(), record) << line;
        EXPECT_EQ(Ok("state")["state"].dump(), state) << line;
    }
    EXPECT_EQ(Run("")["ok"], false);
}

// Three listed draws are too few for a new game. The failed command is rolled back completely: the
// draw count returns to 0, and record and state are null again because no game existed before it.
TEST_F(DriverTest, ADrawsFileThatRunsOutIsAnErrorAndUndoesTheCommand) {
    Options o = TestOptions();
    o.draws = std::vector<int32_t>{0, 0, 1};
    Start(std::move(o));
    json::Json status = Run("new");
    EXPECT_EQ(status["ok"], false);
    EXPECT_NE(status["error"].get<std::string>().find("exhausted"), std::string::npos);
    EXPECT_EQ(status["draws"], 0);
    EXPECT_EQ(Ok("record")["record"], nullptr);
    EXPECT_EQ(Ok("state")["state"], nullptr);
    EXPECT_TRUE(Events().empty()) << "the messages of the undone command are gone too";
}

TEST_F(DriverTest, AListedIndexThePickCannotGiveIsAnError) {
    // Both 2 and -1 lie outside the choices of the first pick, so the error names draw 0, counted
    // from zero.
    for (std::vector<int32_t> draws : {std::vector<int32_t>{2}, std::vector<int32_t>{-1}}) {
        Options o = TestOptions();
        o.draws = draws;
        Start(std::move(o));
        json::Json status = Run("new");
        EXPECT_EQ(status["ok"], false);
        EXPECT_NE(status["error"].get<std::string>().find("draw 0"), std::string::npos);
    }
    Options o = TestOptions();
    // A zero weight beside a positive one is a valid row, but its column can never be picked. The
    // listed index 1 points at that column, so the draw is refused for its weight and not for its
    // range.
    std::vector<BoardDiceRow> rows = {{1, {1.0f, 0.0f}}};
    ASSERT_TRUE(o.config.ApplyDice(rows));
    o.draws = std::vector<int32_t>{0, 1};
    Start(std::move(o));
    EXPECT_NE(Run("new")["error"].get<std::string>().find("weight"), std::string::npos);
}

TEST_F(DriverTest, TheSameDrawsReplayTheSameGame) {
    // Starts the driver afresh each time, so nothing carries over between the two runs. The
    // replies are joined as text, and even a refused placement would have to repeat exactly.
    auto play = [&](uint32_t seed) {
        Options o = TestOptions();
        o.seed = seed;
        o.seeded = true;
        Start(std::move(o));
        Ok("new");
        std::string out;
        for (const char* line : {"place 0 0 0", "place 1 2 2", "place 2 4 4", "record"})
            out += Run(line).dump();
        return out;
    };
    EXPECT_EQ(play(7), play(7));
}

TEST_F(DriverTest, EventsNameTheirSenderAndCarryTheirValue) {
    Options o = TestOptions();
    o.draws = std::vector<int32_t>{0, 0, 0, 0, 0, 0};
    Start(std::move(o));
    Ok("new");
    // Events hands over the messages since the previous call. Each later check therefore sees only
    // its own command, which is why "gifts off" can demand exactly one event.
    std::vector<json::Json> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0],
              json::Json(
                  {{"kind", "GameMsg"}, {"id", 60003}, {"name", "NewGame"}, {"sender", "MainUI"}}));
    bool progress = false, score = false;
    for (const auto& e : events) {
        if (e["name"] == "RewardProgressChanged") progress = e["sender"] == "GpPlaySys";
        if (e["name"] == "ScoreNotice" && e.contains("value")) score = true;
    }
    EXPECT_TRUE(progress);
    EXPECT_FALSE(score) << "a redraw announces the score without a value";
    Ok("place 0 0 0");
    events = Events();
    // The first die placed scores 1. The fallback of -1 keeps a notice without a value from
    // matching.
    bool valued = false;
    for (const auto& e : events)
        if (e["name"] == "ScoreNotice" && e.value("value", -1) == 1) valued = true;
    EXPECT_TRUE(valued);
    Ok("gifts off");
    events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["sender"], "InfoCtrl");
    EXPECT_EQ(events[0]["id"], 26);
    EXPECT_TRUE(Events().empty()) << "events are shown once";
}

// The clock is set by hand: the praise falls at second 1, and second 10 is only 9 s later, inside
// the 15 s. Setting it back to 5 is refused.
TEST_F(DriverTest, PraiseWaitsForTheCoolDownOnTheEngineClock) {
    Options o = TestOptions();
    o.draws = std::vector<int32_t>{0, 3, 0, 4, 0, 4};
    Start(std::move(o));
    Load(MakeGame(Config(), {"33.44", "11.22"}, {"1", "2", "3"}));
    Ok("time 1");
    // Reads the first merge of the push. If there is none, get<bool> throws on the null value, so
    // a push that merges nothing cannot pass as "no praise".
    auto praise = [&](const char* push) { return Ok(push)["merges"][0]["praise"].get<bool>(); };
    EXPECT_FALSE(praise("push 0 2 0")) << "streak 1, one clear";
    EXPECT_TRUE(praise("push 1 2 0")) << "streak 2";
    EXPECT_FALSE(praise("push 2 2 1")) << "streak 3";
    Ok("time 10");
    EXPECT_FALSE(praise("push 0 2 1")) << "streak 4, but within 15 s of the last praise";
    EXPECT_EQ(Run("time 5")["ok"], false) << "the clock does not go back";
}

TEST_F(DriverTest, TheOptionsAreReadOrRefusedClearly) {
    using board_driver::DriverInputError;
    using board_driver::ParseOptions;
    // The second argument names a file that does not exist, and parsing still succeeds. The cases
    // below thus fail because of their own arguments: too few props, a missing value, a word other
    // than on or off, an unreadable draws file, an unknown option.
    board_driver::DriverOptions o =
        ParseOptions({"--high-score", "12", "--props", "1,2,3", "--gifts", "off"}, "/no/such/file");
    EXPECT_EQ(o.highScore, 12);
    EXPECT_EQ(o.props[2], 3);
    EXPECT_FALSE(o.gifts);
    for (std::vector<std::string> bad : {std::vector<std::string>{"--props", "1,2"},
                                         {"--high-score"},
                                         {"--gifts", "yes"},
                                         {"--draws", "/no/such/file"},
                                         {"--what"}})
        EXPECT_THROW((void)ParseOptions(bad, "/no/such/file"), DriverInputError) << bad[0];
}

// Rows are counted from 1 by position, not by id: the RewardType row is the bare number 7, has no
// id and is still reported as row 1.
TEST_F(DriverTest, ABadTablesFileNamesTheFileTableRowAndColumn) {
    using board_driver::DriverInputError;
    TempDir dir;
    struct Case {
        json::Json tables;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {{{"Dice", {{{"id", 1}, {"ProbabilityDice", {1}}}, {{"id", 2}, {"ProbabilityDice", "x"}}}}},
         {"table Dice row 2", "column ProbabilityDice"}},
        {{{"Schedule", {{{"id", 1}, {"interval", "five"}}}}},
         {"table Schedule row 1", "column interval"}},
        {{{"RewardType", {7}}}, {"table RewardType row 1 is not a JSON object"}},
        {{{"Common", "rows"}}, {"table Common is not a list of rows"}},
    };
    for (const Case& c : cases) {
        const std::string path = (dir.path() / "tables.json").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // ParseOptions opens it. Each case overwrites the same path.
        std::ofstream(path) << c.tables.dump();
        try {
            (void)board_driver::ParseOptions({"--tables", path}, "/no/such/file");
            // Reached only when the bad table was accepted without an exception.
            ADD_FAILURE() << c.tables.dump();
        } catch (const DriverInputError& e) {
            const std::string what = e.what();
            // rfind with position 0 can match only at the start, so the message has to begin with
            // the path.
            EXPECT_EQ(what.rfind(path, 0), 0u) << what;
            for (const std::string& part : c.named)
                EXPECT_NE(what.find(part), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace pelorim::test
