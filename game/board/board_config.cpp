#include "game/board/board_config.h"

#include "framework/core/json_util.h"
#include "framework/core/log_util.h"
#include "game/board/board_types.h"

namespace pelorim {

namespace {

constexpr const char* kTag = "[BoardConfig]";

void ConfigError(const std::string& what) {
    LogUtil::LogError(std::string(kTag) + what);
}

// The faces a new piece can show while the highest face reached is 1 to 6.
std::vector<BoardDiceRow> CompiledDice() {
    return {
        {1, {0.6f, 0.4f}},
        {2, {0.4f, 0.4f, 0.2f}},
        {3, {0.35f, 0.3f, 0.2f, 0.15f}},
        {4, {0.3f, 0.25f, 0.2f, 0.15f, 0.1f}},
        {5, {0.25f, 0.22f, 0.2f, 0.15f, 0.1f, 0.08f}},
        {6, {0.25f, 0.2f, 0.2f, 0.15f, 0.12f, 0.08f}},
    };
}

bool IsInt(const json::Json& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}

// An int within [min, max], else nothing.
std::optional<int32_t> IntIn(const json::Json& v, int64_t min, int64_t max) {
    if (!IsInt(v)) return std::nullopt;
    int64_t n = v.get<int64_t>();
    if (n < min || n > max) return std::nullopt;
    return static_cast<int32_t>(n);
}

int32_t ReadInt(const json::Json& row, const char* name) {
    auto it = row.find(name);
    if (it == row.end() || it->is_null()) return 0;
    if (!IsInt(*it)) throw JsonError(std::string("column ") + name + " is not an integer");
    return it->get<int32_t>();
}

template <class T>
std::vector<T> ReadArray(const json::Json& row, const char* name) {
    auto it = row.find(name);
    if (it == row.end() || it->is_null()) return {};
    if (!it->is_array()) throw JsonError(std::string("column ") + name + " is not a list");
    std::vector<T> out;
    for (const auto& v : *it) {
        if (!v.is_number()) throw JsonError(std::string("column ") + name + " holds a non-number");
        if constexpr (std::is_integral_v<T>) {
            if (!IsInt(v)) throw JsonError(std::string("column ") + name + " holds a non-integer");
        }
        out.push_back(v.get<T>());
    }
    return out;
}

const json::Json* Table(const json::Json& document, const char* name) {
    auto it = document.find(name);
    if (it == document.end() || it->is_null()) return nullptr;
    if (!it->is_array()) throw JsonError(std::string("table ") + name + " is not a list of rows");
    for (const auto& row : *it)
        if (!row.is_object()) throw JsonError(std::string("table ") + name + " holds a non-row");
    return &*it;
}

template <class Row>
const Row* FindRow(const std::vector<Row>& rows, int32_t id, const char* table) {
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
    auto applyInt = [&](int32_t& field, int64_t min, int64_t max, const char* limit) {
        auto n = IntIn(value, min, max);
        if (!n) return refuse(limit);
        field = *n;
        return true;
    };
    if (key == "chess_col") return applyInt(chess_col, 1, kMaxCols, "1 to 5 columns");
    if (key == "chess_row") return applyInt(chess_row, 1, kMaxRows, "1 to 5 rows");
    if (key == "oncePieceCnt") return applyInt(oncePieceCnt, 1, kMaxPieceDice, "1 or 2 dice");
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
            playDataVer = value.dump();
            return true;
        }
        return refuse("a text");
    }
    if (key == "AloneAndPairProbability") {
        if (!value.is_array() || value.empty()) return refuse("a list of weights");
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
        if (row.id != static_cast<int32_t>(i) + 1)
            return refuse("row " + std::to_string(i + 1) + " has id " + std::to_string(row.id));
        bool positive = false;
        for (float w : row.ProbabilityDice) positive = positive || w > 0;
        if (!positive) return refuse("row " + std::to_string(row.id) + " has no positive weight");
        if (row.ProbabilityDice.size() > static_cast<size_t>(kMaxDiceValue))
            return refuse("row " + std::to_string(row.id) + " weighs more faces than there are");
    }
    dice = std::move(rows);
    return true;
}

BoardConfig BoardConfig::FromDocument(const json::Json& document) {
    if (!document.is_object()) throw JsonError("the configuration document is not an object");
    BoardConfig config = Compiled();
    if (const json::Json* common = Table(document, "Common")) {
        for (const auto& row : *common) {
            auto key = row.find("staticKey");
            auto value = row.find("staticValue");
            if (key == row.end() || !key->is_string() || value == row.end()) continue;
            config.ApplyCommon(key->get<std::string>(), *value);
        }
    }
    if (const json::Json* dice = Table(document, "Dice")) {
        std::vector<BoardDiceRow> rows;
        for (const auto& row : *dice)
            rows.push_back({ReadInt(row, "id"), ReadArray<float>(row, "ProbabilityDice")});
        config.ApplyDice(std::move(rows));
    }
    if (const json::Json* schedule = Table(document, "Schedule")) {
        for (const auto& row : *schedule)
            config.schedule.push_back(
                {ReadInt(row, "id"), ReadInt(row, "interval"), ReadInt(row, "BlackInterval"),
                 ReadArray<int32_t>(row, "rewardId"), ReadArray<int32_t>(row, "blackRewardId")});
    }
    if (const json::Json* types = Table(document, "RewardType")) {
        for (const auto& row : *types)
            config.rewardTypes.push_back({ReadInt(row, "id"), ReadInt(row, "giftPack"),
                                          ReadInt(row, "diamond"), ReadInt(row, "ppCard")});
    }
    return config;
}

const BoardDiceRow* BoardConfig::GetDice(int32_t id) const {
    return FindRow(dice, id, "DiceVO");
}

const BoardRewardTypeRow* BoardConfig::GetRewardType(int32_t id) const {
    return FindRow(rewardTypes, id, "RewardTypeVO");
}

const BoardScheduleRow* BoardConfig::GetSchedule(int32_t id) const {
    return FindRow(schedule, id, "ScheduleVO");
}

}  // namespace pelorim
