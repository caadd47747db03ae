// GpPlaySys: the props. Universal turns one offered piece into a lone wildcard, Skip re-rolls the
// faces of one offered piece, Bomb removes a die of the player's choice. A used-up prop offers a
// rewarded video that grants three.
#include <algorithm>

#include "framework/components/ui_util.h"
#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/board/gp_play_sys.h"
#include "game/board/prop_model.h"

namespace pelorim {

namespace {
// Spends props on the running game and tells the world how the three prop buttons look. Universal
// and Skip take effect on the tap, on a randomly picked offered piece, while Bomb only switches
// crush mode on and is paid for in CrushDie. With none left, a tap asks for a rewarded video whose
// callback adds props but does not use one, so the player has to tap again. Changes to the pieces
// or the board are saved before the call ends.
constexpr int32_t kVideoGrant = 3;
}

bool GpPlaySys::PropsBlocked() const {
    return !chessData_ || isGameOver_ || !propModel_ || UIUtil::IsTouchOnUI();
}

bool GpPlaySys::HasWildcardOffered() const {
    if (!chessData_) return false;
    for (const auto& slot : chessData_->nowPiece)
        for (const Piece& die : slot)
            if (die.has && die.diceType == DiceType::dice_B) return true;
    return false;
}

int32_t GpPlaySys::PickNonEmptySlot() {
    std::vector<int32_t> slots;
    for (int32_t s = 0; s < config_.preselectionCnt; ++s)
        if (chessData_->NowPieceCnt(s) > 0) slots.push_back(s);
    if (slots.empty()) {
        LogUtil::LogError("[playSys] 这种情况不应该存在! result = 0");
        return 0;
    }
    // Draws among the filled slots, not all slots: with counts 0, 2 and 3 the list is {1, 2}, and
    // index 1 means slot 2. A negative index from the draw is taken as 0.
    int32_t index = draws_->UniformIndex(static_cast<int32_t>(slots.size()));
    return slots[static_cast<size_t>(std::max(index, 0))];
}

void GpPlaySys::MakeWildcard(DiceType face) {
    const int32_t slot = PickNonEmptySlot();
    auto& dice = chessData_->nowPiece[static_cast<size_t>(slot)];
    // Shrinks the piece to its first die, so a piece of three becomes a single die with the given
    // face.
    for (size_t i = 0; i < dice.size(); ++i) {
        dice[i].has = i == 0;
        if (i == 0) dice[i].diceType = face;
    }
    SaveGame();
    RedrawSlot(slot, chessData_->nowPieceState[static_cast<size_t>(slot)]);
}

void GpPlaySys::OnUniversalClick() {
    // A second wildcard is refused before the stock is looked at, so the tap neither spends a prop
    // nor starts a video.
    if (PropsBlocked() || HasWildcardOffered()) return;
    if (propModel_->GetPropCount(PropType::Universal) <= 0) {
        player_->WatchVideoSucceed([this] {
            if (propModel_) propModel_->AddProps({{PropType::Universal, kVideoGrant}});
        });
        return;
    }
    if (propModel_->UseProp(PropType::Universal)) MakeWildcard(DiceType::dice_B);
}

void GpPlaySys::OnSkipClick() {
    if (PropsBlocked()) return;
    if (propModel_->GetPropCount(PropType::Skip) <= 0) {
        player_->WatchVideoSucceed([this] {
            if (propModel_) propModel_->AddProps({{PropType::Skip, kVideoGrant}});
        });
        return;
    }
    // Paid before anything is drawn, so a refused payment leaves the piece as it was.
    if (!propModel_->UseProp(PropType::Skip)) return;
    const int32_t slot = PickNonEmptySlot();
    // The slot is refilled with its own count: a piece of two dice stays a piece of two.
    FillSlot(slot, chessData_->NowPieceCnt(slot));
    // Saved like the other two props, so that leaving the game cannot undo a re-roll the player
    // has paid for.
    SaveGame();
    RedrawSlot(slot, chessData_->nowPieceState[static_cast<size_t>(slot)]);
}

void GpPlaySys::OnBombClick() {
    if (PropsBlocked()) return;
    if (propModel_->GetPropCount(PropType::Bomb) > 0) {
        // The bomb is spent only when it hits a die.
        GameMsgDispatcher::Instance()->Dispatch(GameMsg::CrushModeOn);
        return;
    }
    player_->WatchVideoSucceed([this] {
        if (propModel_) propModel_->AddProps({{PropType::Bomb, kVideoGrant}});
    });
}

void GpPlaySys::OnCrushExitClick() {
    // Only the touch is tested here, not PropsBlocked, so crush mode can be left even when no game
    // is running.
    if (UIUtil::IsTouchOnUI()) return;
    LogUtil::Log("[GpPlaySys]退出粉碎骰子操作!");
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::CrushModeOff);
}

bool GpPlaySys::CrushDie(int32_t x, int32_t y) {
    if (!chessData_ || isGameOver_ || !propModel_ || !chessData_->InBoard(x, y)) return false;
    Piece& cell = chessData_->pieces[static_cast<size_t>(x)][static_cast<size_t>(y)];
    if (!cell.has) return false;
    // Spent first: a bomb that cannot be paid for crushes nothing.
    if (!propModel_->UseProp(PropType::Bomb)) return false;
    // Emptying a cell can only lengthen the empty runs, so no game-over test is needed. It brings
    // no points and leaves the streak alone.
    cell.has = false;
    world_->DicesCrush(x, y);
    SaveGame();
    return true;
}

void GpPlaySys::RefreshPropCounts() {
    if (!propModel_) return;
    buttons_[0].count = propModel_->GetPropCount(PropType::Universal);
    buttons_[1].count = propModel_->GetPropCount(PropType::Skip);
    buttons_[2].count = propModel_->GetPropCount(PropType::Bomb);
    RefreshPropButtons();
}

void GpPlaySys::RefreshPropButtons() {
    if (!propModel_) return;
    const int32_t universal = propModel_->GetPropCount(PropType::Universal);
    // State 1 means a wildcard is already offered, 2 means none in stock, 0 means ready. The
    // wildcard is tested first, as in OnUniversalClick, so with one offered and a stock of 0 the
    // button shows 1, not 2.
    buttons_[0].state = HasWildcardOffered() ? 1 : universal <= 0 ? 2 : 0;
    buttons_[1].state = propModel_->GetPropCount(PropType::Skip) <= 0 ? 2 : 0;
    buttons_[2].state = propModel_->GetPropCount(PropType::Bomb) <= 0 ? 2 : 0;
    if (world_) world_->ShowPropButtons(buttons_);
}

}  // namespace pelorim
