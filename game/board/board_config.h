// The configuration the board rules play by: the "Common" board constants and the rows of the
// Dice, Schedule and RewardType tables, checked once when they are taken in.
//
// The board world draws at most 5 by 5 cells, lays out pieces of one or two dice and shows exactly
// three slots, so "Common" values beyond those limits are refused with a configuration error line
// and the compiled default stays. A Dice table with a missing id between 1 and its last id, a row
// without a positive weight, or a row with more weights than there are faces is refused as a
// whole, and the compiled Dice rows stay; without them no face could be drawn.
//
// Schedule and RewardType rows are taken as they are: the rules fall back at the point of use
// (GpPlaySys::SelectSchedule and DrawGiftType).
//
// The tables are read by the configuration tables' own row readers (game/data): in the game from
// the rows the table models hold after the client pass, elsewhere (the board driver, tests) from
// a document in the client form run through the same readers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/json_record.h"

namespace pelorim {

class CommonVO;
class DiceVO;
class ScheduleVO;
class RewardTypeVO;

// The rows of the four tables the board plays by; an absent table keeps the compiled defaults
// (Schedule and RewardType: no rows).
struct BoardTableRows {
    template <class T>
    using Rows = std::optional<std::vector<std::shared_ptr<const T>>>;
    Rows<CommonVO> common;
    Rows<DiceVO> dice;
    Rows<ScheduleVO> schedule;
    Rows<RewardTypeVO> rewardTypes;
};

struct BoardDiceRow {
    int32_t id = 0;                      // the highest face reached so far
    std::vector<float> ProbabilityDice;  // weight of face k + 1 at index k
};

struct BoardScheduleRow {
    int32_t id = 0;  // claim count + 1
    int32_t interval = 0;
    int32_t BlackInterval = 0;
    std::vector<int32_t> rewardId;
    std::vector<int32_t> blackRewardId;

    // The points between markers and the marker ids of one variant of the row.
    int32_t Interval(bool gifts) const { return gifts ? interval : BlackInterval; }
    const std::vector<int32_t>& Ids(bool gifts) const { return gifts ? rewardId : blackRewardId; }
    // A usable variant has a positive interval and at least one marker.
    bool IsUsable(bool gifts) const { return Interval(gifts) > 0 && !Ids(gifts).empty(); }
};

struct BoardRewardTypeRow {
    int32_t id = 0;
    int32_t giftPack = 0;
    int32_t diamond = 0;
    int32_t ppCard = 0;
};

struct BoardConfig {
    // Hard limits of the board world.
    static constexpr int32_t kMaxCols = 5;
    static constexpr int32_t kMaxRows = 5;
    static constexpr int32_t kMaxPieceDice = 2;
    static constexpr int32_t kSlotCount = 3;

    int32_t chess_col = 5;
    int32_t chess_row = 5;
    int32_t oncePieceCnt = 2;
    int32_t preselectionCnt = 3;
    std::string playDataVer = "20210219";
    std::vector<float> AloneAndPairProbability{0.3f, 0.7f};
    std::vector<int32_t> Eliminate{10, 20, 30};
    int32_t MergeTimes = 4;
    int32_t ContinuousMergeTimes = 2;
    int32_t PopUpCooling = 15;

    std::vector<BoardDiceRow> dice;  // in table order
    std::vector<BoardScheduleRow> schedule;
    std::vector<BoardRewardTypeRow> rewardTypes;

    // The compiled defaults, with the compiled Dice rows.
    static BoardConfig Compiled();
    // The compiled defaults overridden by the rows of the tables; refused values are logged as
    // configuration errors.
    static BoardConfig FromRows(const BoardTableRows& rows);
    // The rows the table models hold (after the client pass); a model without rows (its table
    // was not read) keeps the compiled defaults.
    static BoardConfig FromModels();
    // A configuration document in the client form: an object with "Common" (rows of "staticKey"
    // and "staticValue"), "Dice", "Schedule" and "RewardType" rows, read by the tables' row
    // readers; absent or null tables keep their defaults. Raises JsonError (naming the table, the
    // row and the column) for a document that is not an object or a table that does not read.
    static BoardConfig FromDocument(const json::Json& document);

    // Checks one "Common" value against the board's limits and applies it; false (with an error
    // line) when refused. Unknown keys are ignored and answer true.
    bool ApplyCommon(const std::string& key, const json::Json& value);
    // Takes the Dice rows when they pass the checks above; false (with an error line) when not.
    bool ApplyDice(std::vector<BoardDiceRow> rows);

    // Lookups that log "[VOModel]GetVO Error: {0} Without this id: {1}" and give null.
    const BoardDiceRow* GetDice(int32_t id) const;
    const BoardRewardTypeRow* GetRewardType(int32_t id) const;
    const BoardScheduleRow* GetSchedule(int32_t id) const;
    // The id of the last Dice row (0 without rows).
    int32_t DiceLastId() const { return dice.empty() ? 0 : dice.back().id; }
};

}  // namespace pelorim
