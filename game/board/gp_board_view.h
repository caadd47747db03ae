// What the board rules ask of the board world: the dice entity's drawing, the animation system's
// sequences, the prop buttons and the sounds. The board world implements it; the headless board
// driver and the tests implement it with a recorder.
//
// A sequence with a completion calls it when the sequence ends; the merge animation calls it at
// once, before its animation ends, so that the rules go on with the placement. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/board/board_types.h"

namespace pelorim {

class ChessData;

// What a prop button shows: its count and its state (0 the count, 1 the stop mark, 2 the video
// mark).
struct PropButtonState {
    int32_t count = 0;
    int32_t state = 0;
    bool operator==(const PropButtonState&) const = default;
};
// The three buttons in the order Universal, Skip, Bomb.
using PropButtons = std::array<PropButtonState, 3>;

class GpBoardView {
  public:
    using Done = std::function<void()>;
    virtual ~GpBoardView() = default;

    // Dice entity.
    // Every offered piece of the record and the whole board.
    virtual void ShowOfferedPieces(const ChessData& data) = 0;
    // One slot with its dice (die order), their count and the slot's rotation state.
    virtual void ShowOfferedPiece(int32_t slot, const std::vector<Piece>& dice, int32_t count,
                                  int32_t state) = 0;
    virtual void DrawBoard(const std::vector<std::vector<Piece>>& pieces) = 0;
    virtual void DrawDie(int32_t x, int32_t y, DiceType type) = 0;

    // Animation system.
    // Turns the slot's dice to their places for `state`, then calls `done`.
    virtual void RequestRotate(int32_t slot, int32_t count, int32_t state, Done done) = 0;
    // Flies a piece that did not fit back into its slot, then calls `done`.
    virtual void DiceBack(int32_t slot, int32_t count, int32_t state, Done done) = 0;
    virtual void PlayMergeAnim(const DiceMergeData& merge, Done done) = 0;
    // The game-over sequence over the dice collected from the board.
    virtual void GameOver(const std::vector<PieceData>& dice, Done done) = 0;
    // The new-record praise.
    virtual void NoReward() = 0;
    // The die at the cell leaves the drawing and explodes.
    virtual void DicesCrush(int32_t x, int32_t y) = 0;

    // Board entity: the prop buttons' counts and marks.
    virtual void ShowPropButtons(const PropButtons& buttons) = 0;

    // Sounds: a game sound, and a one-shot effect.
    virtual void PlayGameAudio(const std::string& name) = 0;
    virtual void PlayOnceEffect(const std::string& name) = 0;
};

}  // namespace pelorim
