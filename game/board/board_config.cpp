/*
 * Builds the board's configuration by laying checked table rows over compiled defaults. Rows come
 * either from the table models or from a JSON document; both sources are turned into the same row
 * bundle and meet in FromRows, so the same checks apply to both. A value that fails its check is
 * logged and leaves the earlier one in place. Common values are judged one by one, while the Dice
 * table is taken or refused as a whole. The lookups at the end search the finished rows and return
 * pointers into them.
 */
#include "game/board/board_config.h"

#include "framework/core/json_util.h"
#include "framework/core/log_util.h"
#include "game/board/board_types.h"
#include "game/data/config_table_rows.h"
#include "game/data/vo_common.gen.h"
#include "game/data/vo_dice.gen.h"
#include "game/data/vo_reward_type.gen.h"
#include "game/data/vo_schedule.gen.h"

namespace pelorim {

namespace {

constexpr const char* kTag = "[BoardConfig]";

void ConfigError(const std::string& what) {
    LogUtil::LogError(std::string(kTag) + what);
}

// The faces a new piece can show while the highest face reached is 1 to 6.
std::vector<BoardDiceRow> CompiledDice() {
    // Index k weighs face k + 1, so the 0.2 in row 2 is for face 3, one above the highest reached.
    // Rows 1 to 5 reach one face further than their id, and row 6 stops at face 6. The weights of
    // each row add up to 1, and the ids run from 1 without a gap, as ApplyDice demands of
    // replacement rows.
    return {
        {1, {0.6f, 0.4f}},
        {2, {0.4f, 0.4f, 0.2f}},
        {3, {0.35f, 0.3f, 0.2f, 0.15f}},
        {4, {0.3f, 0.25f, 0.2f, 0.15f, 0.1f}},
        {5, {0.25f, 0.22f, 0.2f, 0.15f, 0.1f, 0.08f}},
        {6, {0.25f, 0.2f, 0.2f, 0.15f, 0.12f, 0.08f}},
    };
}

// The stored JSON type decides: 5 passes, but 5.0 is a floating-point number and does not.
bool IsInt(const json::Json& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}

// An int within [min, max], else nothing.
std::optional<int32_t> IntIn(const json::Json& v, int64_t min, int64_t max) {
    if (!IsInt(v)) return std::nullopt;
    // Read as 64 bits so that the range check comes before the narrowing. Cast directly,
    // 4294967297 would turn into 1 and pass as valid.
    int64_t n = v.get<int64_t>();
    if (n < min || n > max) return std::nullopt;
    return static_cast<int32_t>(n);
}

// A table of the document read by its row reader; none when the document has no such table.
template <class T>
BoardTableRows::Rows<T> TableRows(const json::Json& document, const char* name) {
    auto it = document.find(name);
    // Absent and null both mean "keep the defaults". A table that is present but empty gives an
    // empty list instead, which ApplyDice then refuses with an error line.
    if (it == document.end() || it->is_null()) return std::nullopt;
    std::vector<std::shared_ptr<const T>> rows;
    for (std::shared_ptr<T>& row : ReadTableRows<T>(name, *it)) rows.push_back(std::move(row));
    return rows;
}

// The rows a table model holds; none when it holds none.
template <class TModel, class T>
BoardTableRows::Rows<T> ModelRows() {
    const auto& rows = TModel::Instance()->GetVOList();
    // An empty model counts as a table that was not read, so unlike in TableRows no error is
    // logged for it. The result shares the model's row objects and does not copy them.
    if (rows.empty()) return std::nullopt;
    return std::vector<std::shared_ptr<const T>>(rows.begin(), rows.end());
}

template <class Row>
const Row* FindRow(const std::vector<Row>& rows, int32_t id, const char* table) {
    // With a repeated id the first row wins. The returned pointer refers to an element of the
    // configuration's own vector, so it must not be kept after that vector is changed or the
    // configuration is destroyed.
    for (const Row& row : rows)
        if (row.id == id) return &row;
    LogUtil::LogErrorFormat("[VOModel]GetVO Error: {0} Without this id: {1}", table, id);
    return nullptr;
}

}  // namespace

BoardConfig BoardConfig::Compiled() {
    BoardConfig config;
    config.dice = CompiledDice();
    return config;
}

bool BoardConfig::ApplyCommon(const std::string& key, const json::Json& value) {
    auto refuse = [&](const char* limit) {
        ConfigError("Common " + key + " = " + value.dump() + " refused (" + limit +
                    "); keeping the compiled default");
        return false;
    };
    // Writes the field only after the value has passed. For example, chess_col = 6 falls outside 1
    // to 5, so an error is logged, false is returned and the field stays at 5.
    auto applyInt = [&](int32_t& field, int64_t min, int64_t max, const char* limit) {
        auto n = IntIn(value, min, max);
        if (!n) return refuse(limit);
        field = *n;
        return true;
    };
    if (key == "chess_col") return applyInt(chess_col, 1, kMaxCols, "1 to 5 columns");
    if (key == "chess_row") return applyInt(chess_row, 1, kMaxRows, "1 to 5 rows");
    if (key == "oncePieceCnt") return applyInt(oncePieceCnt, 1, kMaxPieceDice, "1 or 2 dice");
    // The lower and upper limits are equal, so 3 is the only value accepted.
    if (key == "preselectionCnt")
        return applyInt(preselectionCnt, kSlotCount, kSlotCount, "exactly 3 slots");
    if (key == "MergeTimes") return applyInt(MergeTimes, 0, INT32_MAX, "a count");
    if (key == "ContinuousMergeTimes")
        return applyInt(ContinuousMergeTimes, 0, INT32_MAX, "a count");
    if (key == "PopUpCooling") return applyInt(PopUpCooling, 0, INT32_MAX, "seconds");
    if (key == "playDataVer") {
        if (value.is_string()) {
            playDataVer = value.get<std::string>();
            return true;
        }
        if (IsInt(value)) {  // a spreadsheet cell of digits arrives as a number
            // The digits are kept as text: the number 20210219 becomes "20210219".
            playDataVer = value.dump();
            return true;
        }
        return refuse("a text");
    }
    if (key == "AloneAndPairProbability") {
        if (!value.is_array() || value.empty()) return refuse("a list of weights");
        // Collected in a local list and moved into the field at the end, so a bad entry halfway
        // through leaves the old weights whole. Zeros are allowed as long as some weight is
        // positive: [0, 1] passes and [0, 0] is refused.
        std::vector<float> weights;
        bool positive = false;
        for (const auto& w : value) {
            if (!w.is_number()) return refuse("a list of weights");
            weights.push_back(w.get<float>());
            positive = positive || weights.back() > 0;
        }
        if (!positive) return refuse("some weight above 0");
        AloneAndPairProbability = std::move(weights);
        return true;
    }
    if (key == "Eliminate") {
        if (!value.is_array() || value.empty()) return refuse("a list of bonuses");
        std::vector<int32_t> bonuses;
        for (const auto& b : value) {
            // The limits span the full 32-bit range, so negative bonuses are accepted; only
            // non-integers and larger numbers are refused. One bad entry refuses the whole list.
            auto n = IntIn(b, INT32_MIN, INT32_MAX);
            if (!n) return refuse("a list of bonuses");
            bonuses.push_back(*n);
        }
        Eliminate = std::move(bonuses);
        return true;
    }
    return true;
}

bool BoardConfig::ApplyDice(std::vector<BoardDiceRow> rows) {
    auto refuse = [&](const std::string& why) {
        ConfigError("Dice table refused (" + why + "); keeping the compiled rows");
        return false;
    };
    if (rows.empty()) return refuse("no rows");
    for (size_t i = 0; i < rows.size(); ++i) {
        const BoardDiceRow& row = rows[i];
        // Each id must match its position, which rules out gaps, duplicates and unsorted rows at
        // once. Ids 1, 2, 4 fail at the third row with "row 3 has id 4". Once the rows are
        // accepted, the last id therefore equals the number of rows.
        if (row.id != static_cast<int32_t>(i) + 1)
            return refuse("row " + std::to_string(i + 1) + " has id " + std::to_string(row.id));
        // A row with an empty weight list also fails here, since nothing in it is above 0.
        bool positive = false;
        for (float w : row.ProbabilityDice) positive = positive || w > 0;
        if (!positive) return refuse("row " + std::to_string(row.id) + " has no positive weight");
        if (row.ProbabilityDice.size() > static_cast<size_t>(kMaxDiceValue))
            return refuse("row " + std::to_string(row.id) + " weighs more faces than there are");
    }
    // Replaces the compiled rows rather than merging with them, so a table of three rows leaves no
    // row for ids 4 to 6.
    dice = std::move(rows);
    return true;
}

BoardConfig BoardConfig::FromRows(const BoardTableRows& rows) {
    BoardConfig config = Compiled();
    // Rows are applied in table order, so a later row with the same key overrides an earlier one.
    // The result of ApplyCommon is not needed: a refused value has already been logged and the
    // remaining rows still count.
    if (rows.common)
        for (const auto& row : *rows.common)
            // A row without a key or a value sets nothing.
            if (row->staticKey && !row->staticValue.is_null())
                config.ApplyCommon(*row->staticKey, row->staticValue);
    if (rows.dice) {
        std::vector<BoardDiceRow> dice;
        for (const auto& row : *rows.dice) dice.push_back({row->id, row->ProbabilityDice});
        config.ApplyDice(std::move(dice));
    }
    // The compiled configuration has no schedule rows, so the list ends up holding just the
    // table's. The braces fill the fields by position and must follow the field order of
    // BoardScheduleRow; the reward rows below work the same way.
    if (rows.schedule)
        for (const auto& row : *rows.schedule)
            config.schedule.push_back(
                {row->id, row->interval, row->BlackInterval, row->rewardId, row->blackRewardId});
    if (rows.rewardTypes)
        for (const auto& row : *rows.rewardTypes)
            config.rewardTypes.push_back({row->id, row->giftPack, row->diamond, row->ppCard});
    return config;
}

BoardConfig BoardConfig::FromModels() {
    BoardTableRows rows;
    rows.common = ModelRows<CommonVOModel, CommonVO>();
    rows.dice = ModelRows<DiceVOModel, DiceVO>();
    rows.schedule = ModelRows<ScheduleVOModel, ScheduleVO>();
    rows.rewardTypes = ModelRows<RewardTypeVOModel, RewardTypeVO>();
    return FromRows(rows);
}

BoardConfig BoardConfig::FromDocument(const json::Json& document) {
    // A document of the wrong shape raises an error, unlike an out-of-range value, which is only
    // logged. Errors from the row readers also pass through to the caller, so no partly filled
    // configuration is returned.
    if (!document.is_object()) throw JsonError("the configuration document is not an object");
    BoardTableRows rows;
    rows.common = TableRows<CommonVO>(document, "Common");
    rows.dice = TableRows<DiceVO>(document, "Dice");
    rows.schedule = TableRows<ScheduleVO>(document, "Schedule");
    rows.rewardTypes = TableRows<RewardTypeVO>(document, "RewardType");
    return FromRows(rows);
}

const BoardDiceRow* BoardConfig::GetDice(int32_t id) const {
    return FindRow(dice, id, "DiceVO");
}

const BoardRewardTypeRow* BoardConfig::GetRewardType(int32_t id) const {
    return FindRow(rewardTypes, id, "RewardTypeVO");
}

// Schedule ids are not checked when the rows are taken in, so a caller must expect null for any
// id.
const BoardScheduleRow* BoardConfig::GetSchedule(int32_t id) const {
    return FindRow(schedule, id, "ScheduleVO");
}

}  // namespace pelorim
