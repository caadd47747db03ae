// GpPlaySys: group clearing, the streak, the game-over test and sequence, the start and the
// clearing of a game.
#include <algorithm>

#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/core/prefs_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/board/gp_play_sys.h"
#include "game/data/preferences_mgr.h"
#include "game/shell/delay_call_mgr.h"

namespace pelorim {

namespace {
// Clears the group around a placed die, keeps score and streak, and takes a game from its start to
// its end. DoCompound handles one die of a placement at a time: FindMerge empties the cells of the
// best group, and the callback of the merge animation later feeds the reward bar. CheckGameOver
// starts a sequence that goes through Animating, Waiting and Shown, and `sequence_` makes
// callbacks of a replaced sequence end without effect. The group code dereferences `chessData_`
// untested, so a game must exist before it runs.
constexpr const char* kMergeTag = "[GpPlaySys]";

bool Listed(const std::vector<PieceData>& list, int32_t x, int32_t y) {
    return std::any_of(list.begin(), list.end(),
                       [&](const PieceData& p) { return p.x == x && p.y == y; });
}
}  // namespace

// ---- group search ----

bool GpPlaySys::SearchGroup(const PieceData& start, std::vector<PieceData>& waiting,
                            std::vector<PieceData>& found) const {
    // Both lists are scratch space that FindMerge reuses for up to nine searches, so leftovers of
    // the previous face must go first.
    waiting.clear();
    found.clear();
    waiting.push_back(start);
    FindGroup(waiting, found);
    return found.size() > 2;
}

// The start die is a member without looking at the board, so a start cell that an earlier clear
// of the same placement emptied still belongs to its group. Each joining cell carries the start
// face, a joining wildcard too.
void GpPlaySys::FindGroup(std::vector<PieceData>& waiting, std::vector<PieceData>& found) const {
    if (waiting.empty()) return;
    // A copy, not a reference: the erase below and the later push_back calls would leave a
    // reference into `waiting` dangling.
    const PieceData current = waiting.front();
    found.push_back(current);
    waiting.erase(waiting.begin());
    const ChessData& data = *chessData_;
    for (const auto& offset : NeighbourOffsets) {
        const int32_t nx = current.x + offset[0];
        const int32_t ny = current.y + offset[1];
        if (!data.InBoard(nx, ny)) continue;
        const Piece& cell = data.pieces[static_cast<size_t>(nx)][static_cast<size_t>(ny)];
        if (!cell.has) {
            FindGroup(waiting, found);
            continue;
        }
        if (cell.diceType != DiceType::dice_B && cell.diceType != current.diceType) continue;
        // Without this test two neighbours would keep adding each other and the recursion would
        // not end.
        if (Listed(waiting, nx, ny) || Listed(found, nx, ny)) continue;
        // Storing the start face lets the search run on through a wildcard. With a 4 placed at
        // (2,2), a 4 at (2,3) and a wildcard at (3,3), the wildcard is listed as a 4, so a further
        // 4 at (4,3) joins too.
        waiting.push_back(PieceData{nx, ny, current.diceType});
        FindGroup(waiting, found);
    }
}

// Finds the group to clear for one die, empties its cells and adds one point per cell to `points`.
// Fewer than three cells give nullopt and leave board and points untouched. The cells are emptied
// at once, so the search for the next die of the same placement already sees them as empty.
std::optional<DiceMergeData> GpPlaySys::FindMerge(const PieceData& placed, int32_t& points) {
    std::vector<PieceData> waiting, found, best;
    if (placed.diceType == DiceType::dice_B) {
        // On equal sizes the higher face wins: faces are tried from the highest down.
        for (int32_t face = 9; face >= 1; --face) {
            // The wildcard poses as each face in turn. Next to two 5s and three separate 3s it
            // finds a group of three as a 5, then one of four as a 3, and the larger one is kept.
            PieceData probe = placed;
            probe.diceType = static_cast<DiceType>(face);
            if (SearchGroup(probe, waiting, found) && found.size() > best.size()) best = found;
        }
    } else if (SearchGroup(placed, waiting, found)) {
        best = found;
    }
    if (best.size() < 3) return std::nullopt;
    DiceMergeData merge;
    for (const PieceData& cell : best) {
        chessData_->pieces[static_cast<size_t>(cell.x)][static_cast<size_t>(cell.y)].has = false;
        merge.pieces.push_back(cell);
    }
    points += static_cast<int32_t>(best.size());
    return merge;
}

// Settles one die of a placement and returns whether it cleared a group. The dice must come in
// order with `last` set on the final one, because the streak is judged over the whole placement.
bool GpPlaySys::DoCompound(const PieceData& placed, bool last) {
    int32_t points = 0;
    std::optional<DiceMergeData> merge = FindMerge(placed, points);
    ChessData& data = *chessData_;
    if (merge) {
        ++data.mergeCnt;
        ++data.elimination;
        if (data.elimination > 1 && !config_.Eliminate.empty()) {
            // The second clear of a streak takes entry 0, and a streak beyond the table stays on
            // the last entry: with three entries, a streak of 7 gives min(5, 2) = 2.
            const int32_t index =
                std::min(data.elimination - 2, static_cast<int32_t>(config_.Eliminate.size()) - 1);
            points += config_.Eliminate[static_cast<size_t>(index)];
            merge->comboIndex = index;
        } else {
            merge->comboIndex = -1;
        }
        const float now = Now();
        // The zero tests keep the modulo from dividing by zero and turn that kind of praise off.
        // With a setting of 3, praise falls due at streaks of 3, 6 and 9, unless the cool-down
        // still runs.
        const bool streakStep = config_.ContinuousMergeTimes != 0 &&
                                data.elimination % config_.ContinuousMergeTimes == 0;
        const bool clearStep = config_.MergeTimes != 0 && data.mergeCnt % config_.MergeTimes == 0;
        if (now > praiseCoolDownEnd_ && (streakStep || clearStep)) {
            merge->praise = true;
            praiseCoolDownEnd_ = now + static_cast<float>(config_.PopUpCooling);
        }
    }
    data.oncePushDataMerge.push_back(merge ? 1 : 0);
    if (last) {
        // One clearing die is enough to keep the streak. It falls back to zero only when no die of
        // the placement cleared anything.
        if (std::find(data.oncePushDataMerge.begin(), data.oncePushDataMerge.end(), 1) ==
            data.oncePushDataMerge.end())
            data.elimination = 0;
        data.oncePushDataMerge.clear();
    }
    data.score += points;
    if (!merge) return false;
    const int32_t cleared = static_cast<int32_t>(merge->pieces.size());
    const int32_t style = merge->style;
    // The callback may outlive the local `merge`, so the count and style are captured by value.
    // The score is already booked by then; only the bar points wait for the animation, one more
    // than the cells cleared, so a group of four brings five.
    world_->PlayMergeAnim(*merge, [this, cleared, style] {
        UpdateHighScore();
        if (style == 0 && chessData_ && chessData_->rewardScore > 0) {
            AddRewardScore(cleared + 1);
            SaveGame();
        }
    });
    return true;
}

// ---- game over ----

int32_t GpPlaySys::LongestEmptyRun(const ChessData& data) {
    int32_t longest = 0;
    const int32_t cols = data.Cols(), rows = data.Rows();
    for (int32_t y = 0; y < rows; ++y) {
        int32_t run = 0;
        for (int32_t x = 0; x < cols; ++x) {
            run = data.pieces[static_cast<size_t>(x)][static_cast<size_t>(y)].has ? 0 : run + 1;
            longest = std::max(longest, run);
        }
    }
    for (int32_t x = 0; x < cols; ++x) {
        int32_t run = 0;
        for (int32_t y = 0; y < rows; ++y) {
            run = data.pieces[static_cast<size_t>(x)][static_cast<size_t>(y)].has ? 0 : run + 1;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The game ends when the longest empty run is shorter than the smallest offered piece. With a run
// of 1 and slots of 3, 0 and 2 dice, `b` is 2 and the game is over. With no piece offered `b`
// stays 0, so the test cannot end the game between two refills.
void GpPlaySys::CheckGameOver() {
    if (!chessData_) return;
    ChessData& data = *chessData_;
    const int32_t a = LongestEmptyRun(data);
    if (a >= config_.oncePieceCnt) return;
    int32_t b = 0;
    for (int32_t slot = 0; slot < config_.preselectionCnt; ++slot) {
        const int32_t count = data.NowPieceCnt(slot);
        LogUtil::Log(std::string(kMergeTag) + "得到值:" + std::to_string(b) + "," +
                     std::to_string(count));
        if (count > 0 && (b == 0 || count < b)) b = count;
    }
    LogUtil::Log(std::string(kMergeTag) + "得到骰子:" + std::to_string(b) + "," +
                 std::to_string(a));
    if (a >= b) return;

    std::vector<PieceData> dice;
    for (int32_t y = data.Rows() - 1; y >= 0; --y) {
        for (int32_t x = 0; x < data.Cols(); ++x) {
            Piece& cell = data.pieces[static_cast<size_t>(x)][static_cast<size_t>(y)];
            if (!cell.has) continue;
            // Emptied before DrawBoard, so the board is drawn bare and the dice appear only
            // through the list given to the animation. The face stays readable after `has` is
            // cleared.
            cell.has = false;
            dice.push_back(PieceData{x, y, cell.diceType});
        }
    }
    isGameOver_ = true;
    gameOverStage_ = GameOverStage::Animating;
    const uint64_t sequence = ++sequence_;
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::GameOverStart);
    world_->DrawBoard(data.pieces);
    world_->GameOver(dice, [this, sequence] { OnGameOverAnimDone(sequence); });
}

void GpPlaySys::OnGameOverAnimDone(uint64_t sequence) {
    // The animation of a sequence that a new game has replaced ends without effect.
    if (sequence != sequence_ || gameOverStage_ != GameOverStage::Animating) return;
    UpdateHighScore();
    gameOverStage_ = GameOverStage::Waiting;
    ScheduleGameOverFinish(GameOverWait);
}

void GpPlaySys::ScheduleGameOverFinish(float seconds) {
    finishDue_ = Now() + seconds;
    const uint64_t sequence = sequence_;
    finishCall_ = DelayCallMgr::Instance()->DelayCall(seconds, [this, sequence] {
        // The call has fired, so its handle is dropped and CancelGameOverFinish has nothing stale
        // to stop.
        finishCall_ = {};
        if (sequence == sequence_ && gameOverStage_ == GameOverStage::Waiting) FinishGameOver();
    });
}

void GpPlaySys::CancelGameOverFinish() {
    if (finishCall_) {
        DelayCallMgr::Instance()->StopDelayCall(finishCall_);
        finishCall_ = {};
    }
}

void GpPlaySys::FinishGameOver() {
    GameOverData over;
    // Both scores are read before ClearGame sets the running score to zero. `isGameOver_` stays
    // true here, which keeps the props blocked until StartGame.
    over.nowScore = GetScore();
    over.highScore = StoredHighScore();
    gameOverStage_ = GameOverStage::Shown;
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::GameOverShow);
    Redraw();
    ClearGame();
    // A placeholder until the next start; it is neither drawn nor saved.
    chessData_.emplace(config_, player_->IsGiftsSwitchOn());
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenGameOverUI, std::any(over));
}

// ---- start and clear ----

void GpPlaySys::StartGame(const std::optional<ChessData>& data) {
    isGameOver_ = false;
    // A restart during a game-over sequence must not let the old sequence finish on the new game.
    CancelGameOverFinish();
    gameOverStage_ = GameOverStage::None;
    ++sequence_;
    ClearGame();
    if (data) {
        chessData_ = *data;
        Redraw();
        AdvanceRewardProgress(0);
        return;
    }
    chessData_.emplace(config_, player_->IsGiftsSwitchOn(), config_.playDataVer);
    // The pieces are drawn before SelectSchedule because that call ends in SaveGame, so the first
    // stored record already holds them. Claim count 0 selects the schedule row of id 1.
    RefillAll();
    SelectSchedule(0);
    Redraw();
    AdvanceRewardProgress(0);
}

void GpPlaySys::ClearGame() {
    if (chessData_) {
        chessData_->score = 0;
        chessData_->elimination = 0;
        chessData_->mergeCnt = 0;
        chessData_->claimCnt = 0;
    }
    // Dropped, not given back to the pool: the top bar may still hold one it is playing.
    giftQueue_.clear();
    PrefsUtil::DeleteKey(PrefsKey);
}

void GpPlaySys::SetData(ChessData data) {
    chessData_ = std::move(data);
    const bool gifts = player_->IsGiftsSwitchOn();
    // A saved bar may still promise a PpCard although the gifts switch is now off. Its rewards are
    // then drawn again for the same claim count, which also saves the game.
    if (!gifts && chessData_->rewardType &&
        std::find(chessData_->rewardType->begin(), chessData_->rewardType->end(),
                  static_cast<int32_t>(GiftType::PpCard)) != chessData_->rewardType->end()) {
        SelectSchedule(chessData_->claimCnt);
        LogUtil::Log(std::string("得到新的值:") + std::to_string(chessData_->claimCnt));
    }
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::RefreshGiftPackages);
    LogUtil::Log(std::string(kMergeTag) + "刷新礼包ui!");
    Redraw();
    // A game saved after its last placement but before its failing test must not resume with
    // nothing to play: the test runs on the adopted board at once.
    if (!isGameOver_) CheckGameOver();
}

}  // namespace pelorim
