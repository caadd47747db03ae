// GpPlaySys: the rules of the dice board. It owns the running game (`ChessData`), offers pieces,
// rotates and places them, clears groups of three or more equal faces (a wildcard joins any
// group) with a growing streak bonus, moves reward points along the reward bar one marker at a
// time, runs the props, ends the game when no offered piece fits, and keeps the running game under
// "PrefsKey_ChessData". The board world owns one, forwards the player's input to it and draws what
// it is told (GpBoardView); the top bar and the dialogs meet it only through message ids.
//
// Picks go through BoardDraws, the player's high score through PreferencesMgr, the props through
// PropModel, the gifts switch and rewarded videos through BoardPlayer. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "framework/core/subscription.h"
#include "game/board/board_config.h"
#include "game/board/board_draws.h"
#include "game/board/board_player.h"
#include "game/board/board_types.h"
#include "game/board/chess_data.h"
#include "game/board/gp_board_view.h"

namespace pelorim {

class PropModel;

class GpPlaySys {
  public:
    static constexpr const char* PrefsKey = "PrefsKey_ChessData";
    static constexpr float GameOverWait = 1.1f;
    static constexpr int32_t NeighbourOffsets[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

    // Where a game-over sequence stands.
    enum class GameOverStage { None, Animating, Waiting, Shown };

    GpPlaySys();
    GpPlaySys(const GpPlaySys&) = delete;
    GpPlaySys& operator=(const GpPlaySys&) = delete;
    ~GpPlaySys();

    // Life cycle. `Init` keeps the world and the services, takes PropModel from the module
    // manager and adds the listeners; `Begin` shows the prop counts; `Dispose` removes the
    // listeners and cancels a pending game-over finish.
    void Init(GpBoardView* world, BoardConfig config, BoardDraws* draws, BoardPlayer* player);
    void Begin();
    void Dispose();

    // Input from the world.
    // Rotates the piece of a slot by a quarter turn.
    void OnControlPanelClick(int32_t slot);
    // Places the piece of a slot on the cells (one per die, die 0 first); an empty list means the
    // piece was dropped off the board.
    void PushPiece(int32_t slot, const std::vector<PieceData>& cells);
    void OnUniversalClick();
    void OnSkipClick();
    void OnBombClick();
    void OnCrushExitClick();
    // A tap on a cell in crush mode; whether a bomb was used.
    bool CrushDie(int32_t x, int32_t y);

    // Game.
    // Handler of GameMsg NewGame: adopts the record given, else starts a new game.
    void StartGame(const std::optional<ChessData>& data = std::nullopt);
    void ClearGame();
    // Adopts a saved game, then runs the game-over test on it.
    void SetData(ChessData data);
    // The game-over test, and the start of the sequence when nothing fits.
    void CheckGameOver();
    void FinishGameOver();

    // Reward bar.
    void AddRewardScore(int32_t points);
    void AdvanceRewardProgress(int32_t mode);
    void SetClaimCnt(int32_t count);
    void SelectSchedule(int32_t count);
    GiftType DrawGiftType(int32_t rewardTypeId);
    std::vector<int32_t> GetThresholds(const ChessData& data);

    // Saved game.
    void SaveGame();
    bool HasSavedGame() const;
    // The stored record; none when absent, not JSON, or not fitting this board (reason logged).
    [[nodiscard]] std::optional<ChessData> LoadSavedGame() const;
    // The restore condition: a stored record of the current data version.
    std::optional<ChessData> FindResumableGame() const;

    // Queries.
    int32_t GetScore() const { return chessData_ ? chessData_->score : 0; }
    float GetRewardProgress() const;
    bool IsRewardProgressEmpty() const;
    bool HasWildcardOffered() const;
    const std::optional<ChessData>& Data() const { return chessData_; }
    bool IsGameOver() const { return isGameOver_; }
    GameOverStage GameOverSequence() const { return gameOverStage_; }
    const std::deque<GiftPkgDataPtr>& GiftQueue() const { return giftQueue_; }
    std::deque<GiftPkgDataPtr>& MutableGiftQueue() { return giftQueue_; }
    const PropButtons& Buttons() const { return buttons_; }
    const BoardConfig& Config() const { return config_; }

    // Prop buttons.
    void RefreshPropCounts();
    void RefreshPropButtons();

    // Internal steps, public for the board world and the tests.
    void FillSlot(int32_t slot, int32_t count);
    void RefillAll();
    std::vector<DiceType> DrawFaces(int32_t count);
    DiceType DrawFace(DiceType highest);
    int32_t GetMaxDiceId();
    bool UpdateHighScore();
    void Redraw();
    void RedrawSlot(int32_t slot, int32_t state);
    bool DoCompound(const PieceData& placed, bool last);
    std::optional<DiceMergeData> FindMerge(const PieceData& placed, int32_t& points);
    bool SearchGroup(const PieceData& start, std::vector<PieceData>& waiting,
                     std::vector<PieceData>& found) const;
    void FindGroup(std::vector<PieceData>& waiting, std::vector<PieceData>& found) const;
    static int32_t LongestEmptyRun(const ChessData& data);
    int32_t PickNonEmptySlot();
    void MakeWildcard(DiceType face);

    // Everything of the rules that a command changes, so that a caller (the board driver) can put
    // the rules back after a command failed half-way.
    struct Snapshot {
        std::optional<ChessData> chessData;
        std::deque<GiftPkgData> giftQueue;
        bool isGameOver = false;
        float praiseCoolDownEnd = 0;
        int32_t maxDiceIdCache = -1;
        std::map<int32_t, std::vector<int32_t>> giftThresholds, blackThresholds;
        GameOverStage gameOverStage = GameOverStage::None;
        uint64_t sequence = 0;
        float finishDue = 0;
        PropButtons buttons;
    };
    Snapshot TakeSnapshot() const;
    void RestoreSnapshot(const Snapshot& snapshot);

  private:
    bool PropsBlocked() const;
    float Now() const;
    int32_t StoredHighScore() const;
    void AddListener();
    void RemoveListener();
    void CancelGameOverFinish();
    void ScheduleGameOverFinish(float seconds);
    void OnGameOverAnimDone(uint64_t sequence);
    void QueueStep(bool isZero, float progress, GiftType type);
    float Progress() const;
    const BoardScheduleRow* UsableScheduleRow(int32_t id, bool gifts) const;

    GpBoardView* world_ = nullptr;
    BoardConfig config_ = BoardConfig::Compiled();
    BoardDraws* draws_ = nullptr;
    BoardPlayer* player_ = nullptr;
    PropModel* propModel_ = nullptr;
    std::optional<ChessData> chessData_;
    std::deque<GiftPkgDataPtr> giftQueue_;
    bool isGameOver_ = false;
    float praiseCoolDownEnd_ = 0;
    int32_t maxDiceIdCache_ = -1;
    std::map<int32_t, std::vector<int32_t>> giftThresholds_, blackThresholds_;
    PropButtons buttons_{};

    // The game-over sequence: its stage, a number that tells a late completion of an earlier
    // sequence from the current one, and the pending finish.
    GameOverStage gameOverStage_ = GameOverStage::None;
    uint64_t sequence_ = 0;
    engine::RoutineHandle finishCall_;
    float finishDue_ = 0;

    std::vector<Subscription> subscriptions_;
};

}  // namespace pelorim
