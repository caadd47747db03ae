// The board's configuration: values beyond the board world's limits are refused at load.
#include "game/board/board_config.h"

#include <gtest/gtest.h>

#include "framework/core/json_util.h"
#include "tests/game/data/config_fixture.h"
#include "tests/support/log_capture.h"

namespace pelorim::test {
namespace {

// Builds a document whose Common table has a single row, setting key to value. The value keeps its
// JSON type, so a test can pass the number 5 or the text "5" and see them treated differently.
json::Json Common(const char* key, json::Json value) {
    return {{"Common", {{{"id", 1}, {"staticKey", key}, {"staticValue", std::move(value)}}}}};
}

// Each case loads one value on its own. A refused value must leave the compiled default in place
// and be logged under its key; an accepted one must be silent.
TEST(BoardConfigTest, CommonValuesBeyondTheBoardsLimitsKeepTheCompiledDefaults) {
    struct Case {
        const char* key;
        json::Json value;
        bool taken;
    };
    // Covers values inside and outside the limits: zero, a number given as text, an empty list and
    // a pair of zeros are refused, while a one-element list is taken for Eliminate.
    const Case cases[] = {
        {"chess_col", 4, true},
        {"chess_col", 6, false},
        {"chess_row", 0, false},
        {"chess_row", "5", false},
        {"oncePieceCnt", 1, true},
        {"oncePieceCnt", 3, false},
        {"preselectionCnt", 4, false},
        {"preselectionCnt", 3, true},
        {"Eliminate", {5}, true},
        {"Eliminate", json::Json::array(), false},
        {"AloneAndPairProbability", {0, 0}, false},
    };
    for (const Case& c : cases) {
        // A new capture for each case, made before the load, so a refusal logged for an earlier
        // case cannot satisfy this one.
        LogCapture log;
        BoardConfig config = BoardConfig::FromDocument(Common(c.key, c.value));
        BoardConfig defaults = BoardConfig::Compiled();
        const bool changed = config.chess_col != defaults.chess_col ||
                             config.chess_row != defaults.chess_row ||
                             config.oncePieceCnt != defaults.oncePieceCnt ||
                             config.preselectionCnt != defaults.preselectionCnt ||
                             config.Eliminate != defaults.Eliminate ||
                             config.AloneAndPairProbability != defaults.AloneAndPairProbability;
        // An accepted value equal to its default changes nothing. preselectionCnt 3 is taken, yet
        // changed stays false; chess_col 4 is taken and does change the configuration. For the
        // first kind only the log check below tells acceptance from refusal.
        const bool sameAsDefault = c.value == json::Json(3) || c.value == json::Json(5);
        EXPECT_EQ(changed, c.taken && !sameAsDefault) << c.key << " " << c.value.dump();
        EXPECT_EQ(log.ContainsSubstring("[BoardConfig]Common " + std::string(c.key)), !c.taken)
            << c.key << " " << c.value.dump();
    }
    // The version is given as a number here and has to come out as its decimal text.
    EXPECT_EQ(BoardConfig::FromDocument(Common("playDataVer", 20230101)).playDataVer, "20230101");
}

// The Dice table is taken or refused as a whole: one bad row must not leave a mix of new and
// compiled rows.
TEST(BoardConfigTest, ADiceTableWithAGapOrNoWeightKeepsTheCompiledRows) {
    const std::vector<BoardDiceRow> compiled = BoardConfig::Compiled().dice;
    struct Case {
        const char* name;
        json::Json rows;
        bool taken;
    };
    const Case cases[] = {
        {"whole",
         {{{"id", 1}, {"ProbabilityDice", {1, 1}}}, {{"id", 2}, {"ProbabilityDice", {1}}}},
         true},
        {"a gap",
         {{{"id", 1}, {"ProbabilityDice", {1}}}, {{"id", 3}, {"ProbabilityDice", {1}}}},
         false},
        {"no weight", {{{"id", 1}, {"ProbabilityDice", {0, 0}}}}, false},
        {"no rows", json::Json::array(), false},
        {"past the wildcard", {{{"id", 1}, {"ProbabilityDice", std::vector<int>(11, 1)}}}, false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        BoardConfig config = BoardConfig::FromDocument({{"Dice", c.rows}});
        // The compiled table ends at id 6, and that id with the compiled row count identifies it.
        // The "whole" case has only two rows and ends at id 2, so the condition is false there, as
        // !taken is.
        EXPECT_EQ(config.dice.size() == compiled.size() && config.DiceLastId() == 6, !c.taken)
            << c.name;
        EXPECT_EQ(log.ContainsSubstring("[BoardConfig]Dice table refused"), !c.taken) << c.name;
    }
}

// Unlike a value out of range, which is logged and replaced by its default, a wrong shape throws
// and yields no configuration: a top level that is not an object, a table that is not a list, an
// id that is text.
TEST(BoardConfigTest, ADocumentOfTheWrongShapeIsRefusedWhole) {
    EXPECT_THROW(BoardConfig::FromDocument(json::Json::array()), JsonError);
    EXPECT_THROW(BoardConfig::FromDocument({{"Dice", 3}}), JsonError);
    EXPECT_THROW(BoardConfig::FromDocument({{"Schedule", {{{"id", "one"}}}}}), JsonError);
}

// In the game the board takes the rows the table models hold after the client pass: the same
// values and the same refusals as from a document.
class BoardConfigFromModels : public ConfigTablesTest {};

TEST_F(BoardConfigFromModels, TheBoardReadsTheRowsTheModelsHoldWithTheSameRefusals) {
    json::Json doc = ShippedClientDocument();
    doc["Dice"] = {{{"id", 1}, {"ProbabilityDice", {2, 1}}}, {{"id", 2}, {"ProbabilityDice", {1}}}};
    doc["Common"].push_back({{"id", 900}, {"staticKey", "chess_col"}, {"staticValue", 4}});
    doc["Common"].push_back({{"id", 901}, {"staticKey", "preselectionCnt"}, {"staticValue", 4}});
    // The changed document has to be in place before the passes run, since they fill the models
    // that FromModels reads.
    SetShipped(kClientAsset, doc);
    RegisterAll();
    RunBothPasses();
    ASSERT_EQ(events.back(), "ClientConfigParsed");

    const BoardConfig config = BoardConfig::FromModels();
    EXPECT_EQ(config.chess_col, 4);
    EXPECT_EQ(config.preselectionCnt, 3) << "refused: the board shows exactly three slots";
    EXPECT_TRUE(log_.ContainsSubstring("[BoardConfig]Common preselectionCnt = 4 refused"));
    ASSERT_EQ(config.DiceLastId(), 2);
    EXPECT_EQ(config.dice[0].ProbabilityDice, (std::vector<float>{2, 1}));
    EXPECT_EQ(config.schedule.size(), doc["Schedule"].size());
    EXPECT_EQ(config.rewardTypes.size(), doc["RewardType"].size());
    EXPECT_EQ(config.playDataVer, CommonVOStatic::Instance()->playDataVer);

    // Loads the same document by the other route, so a rule added to only one of the two loaders
    // shows up as a difference here.
    const BoardConfig fromDocument = BoardConfig::FromDocument(doc);
    EXPECT_EQ(fromDocument.chess_col, config.chess_col);
    EXPECT_EQ(fromDocument.dice.size(), config.dice.size());
    EXPECT_EQ(fromDocument.schedule.size(), config.schedule.size());
}

// No config pass runs here, so the models are empty. Missing rows are not a refusal: the compiled
// dice stay, the schedule is empty and nothing is logged.
TEST_F(BoardConfigFromModels, ModelsWithoutRowsKeepTheCompiledBoard) {
    const BoardConfig config = BoardConfig::FromModels();
    EXPECT_EQ(config.DiceLastId(), BoardConfig::Compiled().DiceLastId());
    EXPECT_TRUE(config.schedule.empty());
    EXPECT_FALSE(log_.ContainsSubstring("[BoardConfig]"));
}

}  // namespace
}  // namespace pelorim::test
