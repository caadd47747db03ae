// ChessData: the whole state of a game in progress (board, offered pieces with their rotation,
// score, merge streak, reward-bar progress) and its one stored form, the compact JSON text kept
// under "PrefsKey_ChessData".
//
// The stored text is one object with the twenty fields below in this order; enumeration values,
// rotation states and counts as integers, absent texts and arrays as null, `nowPiece` as slot
// arrays of dice, `pieces` as one array per column (x) of the cells of that column (y).
//
// Reading is strict: text that is not JSON, lacks a field, or does not fit this board (grid size,
// slot and die counts, rotation states 0 to 3, faces 0 to 10 with a face on every present die, a
// slot's second die without its first, reward arrays of unequal length or unknown gift kinds,
// negative reward points, a full bar that is not the interval times the markers)
// yields no record and a reason, so that a stale or damaged save is never played on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/json_record.h"
#include "game/board/board_config.h"
#include "game/board/board_types.h"

namespace pelorim {

struct ChessDataRead;

class ChessData {
  public:
    // Made by the default constructor of a record: all counts 0 and the schedule fields from the
    // first Schedule row (gifts-switch variant `gifts`); `dataVer` and `rewardType` absent.
    ChessData(const BoardConfig& config, bool gifts);
    // The same, stamped with a data version.
    ChessData(const BoardConfig& config, bool gifts, std::string dataVersion);

    bool isNewRecord = false;
    std::optional<std::string> dataVer;
    int32_t score = 0;
    int32_t elimination = 0;
    int32_t mergeCnt = 0;
    int32_t claimCnt = 0;
    std::optional<std::vector<int32_t>> rewardType;  // GiftType of each marker, once drawn
    int32_t rewardScore = 0;
    int32_t giftInterval = 0;
    std::optional<std::vector<int32_t>> rewardIds;
    int32_t allRewardScore = 0;
    int32_t addRewardScore = 0;
    bool gift = false;
    std::vector<std::vector<PieceData>> piecedatas;  // always empty
    std::vector<int32_t> oncePushDataMerge;
    std::vector<std::vector<Piece>> nowPiece;  // [slot][die]
    int32_t pushId = 0;                        // never written
    std::vector<int32_t> nowPieceState;        // rotation 0..3 per slot
    std::vector<std::vector<Piece>> pieces;    // [x][y]
    DiceType maxDiceType = DiceType::dice_1;

    // Dice present in a slot.
    int32_t NowPieceCnt(int32_t slot) const;
    int32_t Cols() const { return static_cast<int32_t>(pieces.size()); }
    int32_t Rows() const { return pieces.empty() ? 0 : static_cast<int32_t>(pieces[0].size()); }
    bool InBoard(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < Cols() && y < Rows();
    }

    // The stored text.
    std::string ToJson() const;
    json::Json ToTree() const;
    // A deep copy.
    ChessData Clone() const;

    using ReadResult = ChessDataRead;
    // The record of a stored text for a board of this configuration.
    [[nodiscard]] static ReadResult FromJson(const std::string& text, const BoardConfig& config);

    // Equal stored forms.
    bool operator==(const ChessData& other) const { return ToTree() == other.ToTree(); }

  private:
    ChessData() = default;
    friend struct ChessDataReader;
};

// A record read from its stored form, or why there is none.
struct ChessDataRead {
    std::optional<ChessData> data;
    std::string reason;
};

// The stored form, for PrefsUtil::WriteObject and JsonUtil.
inline void to_json(json::Json& j, const ChessData& data) {
    j = data.ToTree();
}

}  // namespace pelorim
