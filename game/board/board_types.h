// The small records and enumerations of the dice board: a cell or offered die (`Piece`), a die at
// a cell (`PieceData`), the game-over payload, one step of the reward bar (`GiftPkgData`) and its
// first-in-first-out pool, and the result of one group clear (`DiceMergeData`).
//
// Board coordinates are (x, y): x is the column and the first index everywhere, y the row with row
// 0 at the bottom. Every enumeration is stored and compared as an integer.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace pelorim {

// The face of a die. 0 is the value of a cell or die that never held a die.
enum class DiceType : int32_t {
    None = 0,
    dice_1 = 1,
    dice_2 = 2,
    dice_3 = 3,
    dice_4 = 4,
    dice_5 = 5,
    dice_6 = 6,
    dice_7 = 7,
    dice_8 = 8,
    dice_9 = 9,
    dice_B = 10,  // the wildcard
};
inline constexpr int32_t kMaxDiceValue = 10;

enum class GiftType : int32_t { None = 0, Prop = 1, Diamond = 2, PpCard = 3 };
inline constexpr int32_t kMaxGiftValue = 3;

// Drawing roles of die sprites.
enum class PieceType : int32_t {
    nowPiece = 0,
    nextPiece = 1,
    chessPiece = 2,
    animPiece = 3,
    smallanimPiece = 4
};

// Kinds of board entities.
enum class EntityType : int32_t { None = -1, CheckerBoard = 1, dices = 2, Skeleton = 3 };

// "dice_1" ... "dice_9", "dice_B"; "none" for 0 and anything else.
std::string_view DiceTypeName(DiceType type);

// One board cell or one die of an offered piece. `diceType` keeps its last value when `has` turns
// false.
struct Piece {
    bool has = false;
    DiceType diceType = DiceType::None;

    Piece Clone() const { return *this; }
    bool operator==(const Piece&) const = default;
};

// A die at a cell: a drop target, a member of a cleared group, a die collected at game over.
struct PieceData {
    int32_t x = 0;
    int32_t y = 0;
    DiceType diceType = DiceType::None;

    // Two dice at the same cell are equal whatever their faces.
    bool Equals(const PieceData& other) const { return x == other.x && y == other.y; }
    PieceData Clone() const { return *this; }
};

// Opens the game-over dialog.
struct GameOverData {
    int32_t nowScore = 0;
    int32_t highScore = 0;
};

// One step of the reward bar for the top bar to play.
struct GiftPkgData {
    bool isZero = false;                 // the bar stood at 0 points before this step
    float progress = 0;                  // the bar's fill after the step, 0 to 1
    GiftType giftType = GiftType::None;  // the gift reached by the step
    int32_t voId = 0;                    // never set
};
using GiftPkgDataPtr = std::shared_ptr<GiftPkgData>;

// Spare step records, first in first out, one pool per engine. A reused record keeps the values
// of its last use: every caller sets `isZero`, `progress` and `giftType` itself. No upper bound.
class GiftPkgDataPool {
  public:
    static GiftPkgDataPtr Get();
    static void Release(GiftPkgDataPtr record);
    static size_t SpareCount();

  private:
    static std::deque<GiftPkgDataPtr>& Spares();
};

// The result of one group clear, handed to the board's merge animation.
struct DiceMergeData {
    int32_t style = 0;              // always 0
    std::vector<PieceData> pieces;  // cleared cells in search order, each with the group's face
    int32_t comboIndex = -1;        // index into the streak bonuses, -1 without a bonus
    bool praise = false;            // a praise word is due
};

}  // namespace pelorim
