// GpPlaySys: life cycle, listeners, the saved game, offering, rotating and placing pieces.
#include "game/board/gp_play_sys.h"

#include <algorithm>

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/core/prefs_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/board/prop_model.h"
#include "game/data/preferences_mgr.h"
#include "game/shell/delay_call_mgr.h"

namespace pelorim {

namespace {
constexpr const char* kPlaySysTag = "[GpPlaySys]";
}

GpPlaySys::GpPlaySys() = default;

GpPlaySys::~GpPlaySys() {
    Dispose();
}

// Keeps plain pointers to the world, the draws and the player without checking them, so they must
// stay valid while messages can arrive. The listeners come last because their handlers use the
// members set above them.
void GpPlaySys::Init(GpBoardView* world, BoardConfig config, BoardDraws* draws,
                     BoardPlayer* player) {
    world_ = world;
    config_ = std::move(config);
    draws_ = draws;
    player_ = player;
    propModel_ = dynamic_cast<PropModel*>(ModuleMgr::Instance()->GetModel(PropModel::Name));
    AddListener();
}

// Init subscribes to prop changes but refreshes no counts, so the first refresh happens here.
void GpPlaySys::Begin() {
    RefreshPropCounts();
}

// Also run by the destructor, so an explicit call is followed by a second one.
void GpPlaySys::Dispose() {
    RemoveListener();
    CancelGameOverFinish();
}

void GpPlaySys::AddListener() {
    // Drops the earlier subscriptions first, so that calling Init again does not leave each
    // message with two handlers.
    RemoveListener();
    auto* ctrl = CtrlMsgDispatcher::Instance();
    auto* game = GameMsgDispatcher::Instance();
    auto* ui = UICtrlMsgDispatcher::Instance();
    using L = Listener<std::any>;
    // Ignored before there is a record and after the game is over.
    subscriptions_.push_back(
        ctrl->Subscribe(CtrlMsg::GiftsSwitchChanged, L(this, [this](const std::any&) {
                            // The dice sprites follow the switch.
                            if (chessData_ && !isGameOver_) {
                                world_->ShowOfferedPieces(*chessData_);
                                world_->DrawBoard(chessData_->pieces);
                            }
                        })));
    // The pointer form of any_cast gives null on another type instead of throwing, so a message
    // that does not hold exactly a ChessData, an empty one included, starts a new game.
    subscriptions_.push_back(game->Subscribe(GameMsg::NewGame, L(this, [this](const std::any& v) {
                                                 if (auto* data = std::any_cast<ChessData>(&v))
                                                     StartGame(*data);
                                                 else
                                                     StartGame();
                                             })));
    subscriptions_.push_back(game->Subscribe(GameMsg::ClearGameRequest,
                                             L(this, [this](const std::any&) { ClearGame(); })));
    subscriptions_.push_back(DataChangeDispatcher::Instance()->Subscribe(
        "Preferences_props", L(this, [this](const std::any&) { RefreshPropCounts(); })));
    // Only an int32_t payload is taken; a count sent as another integer type is ignored.
    subscriptions_.push_back(
        game->Subscribe(GameMsg::ClaimCountChanged, L(this, [this](const std::any& v) {
                            if (auto* count = std::any_cast<int32_t>(&v)) SelectSchedule(*count);
                        })));
    subscriptions_.push_back(
        ui->Subscribe(UICtrlMsg::AdvanceRewardProgress,
                      L(this, [this](const std::any&) { AdvanceRewardProgress(1); })));
    // Both pop-ups that a gift opens report back the same way.
    subscriptions_.push_back(
        ui->Subscribe(UICtrlMsg::CloseResReceiveUI,
                      L(this, [this](const std::any&) { AdvanceRewardProgress(2); })));
    subscriptions_.push_back(
        ui->Subscribe(UICtrlMsg::CloseChooseItemUI,
                      L(this, [this](const std::any&) { AdvanceRewardProgress(2); })));
}

void GpPlaySys::RemoveListener() {
    subscriptions_.clear();
}

float GpPlaySys::Now() const {
    return engine::Time::time();
}

int32_t GpPlaySys::StoredHighScore() const {
    return PreferencesMgr::Instance()->GetHighScore();
}

// ---- saved game ----

void GpPlaySys::SaveGame() {
    // Without a record nothing is written, and an earlier save stays as it was.
    if (!chessData_) return;
    PrefsUtil::WriteObject(PrefsKey, *chessData_);
}

bool GpPlaySys::HasSavedGame() const {
    return PrefsUtil::HasKey(PrefsKey);
}

// A save that cannot be read is logged and left in place, so HasSavedGame can be true while this
// returns nothing.
std::optional<ChessData> GpPlaySys::LoadSavedGame() const {
    if (!HasSavedGame()) return std::nullopt;
    std::string text = PrefsUtil::ReadString(PrefsKey);
    ChessData::ReadResult read = ChessData::FromJson(text, config_);
    if (!read.data) {
        LogUtil::LogWarning(std::string(kPlaySysTag) +
                            "LoadSavedGame: the saved game is ignored: " + read.reason);
        return std::nullopt;
    }
    return std::move(read.data);
}

// Adds the version test to LoadSavedGame: a readable save made under another `playDataVer` is not
// offered for resuming.
std::optional<ChessData> GpPlaySys::FindResumableGame() const {
    std::optional<ChessData> data = LoadSavedGame();
    if (!data || data->dataVer != config_.playDataVer) return std::nullopt;
    return data;
}

// ---- offering ----

int32_t GpPlaySys::GetMaxDiceId() {
    // A negative value means not looked up yet; after that the configuration is not asked again.
    if (maxDiceIdCache_ < 0) maxDiceIdCache_ = config_.DiceLastId();
    return maxDiceIdCache_;
}

// Draws one face by the weights of the row for `highest`, the best face reached so far.
DiceType GpPlaySys::DrawFace(DiceType highest) {
    const BoardDiceRow* row = config_.GetDice(static_cast<int32_t>(highest));
    // A restored game may have reached a face that this Dice table no longer has a row for; its
    // last row is the nearest reach.
    if (!row && !config_.dice.empty()) row = &config_.dice.back();
    // With no Dice rows at all the face is fixed and no draw is taken.
    if (!row) return DiceType::dice_1;
    int32_t index = draws_->WeightedIndex(row->ProbabilityDice);
    // Weight 0 belongs to dice_1, so index 1 gives dice_2. The clamp turns a failed pick (-1,
    // hence 0) into dice_1 and keeps a long weight row within the known faces.
    return static_cast<DiceType>(std::clamp(index + 1, 1, kMaxDiceValue));
}

std::vector<DiceType> GpPlaySys::DrawFaces(int32_t count) {
    // This draw is taken even when `count` is given and its result goes unused; skipping it would
    // shift the later picks of a replay. Index 1 means two dice, capped at the size of a piece.
    int32_t n =
        std::min(config_.oncePieceCnt, draws_->WeightedIndex(config_.AloneAndPairProbability) + 1);
    int32_t total = count <= 0 ? n : count;
    std::vector<DiceType> faces;
    for (int32_t i = 0; i < total; ++i) faces.push_back(DrawFace(chessData_->maxDiceType));
    return faces;
}

// Needs a record and a slot in range; neither is checked. Dice are filled from index 0, so one
// face in a two-die slot sets die 0 and empties die 1, which keeps its old face. The slot's
// rotation is left alone.
void GpPlaySys::FillSlot(int32_t slot, int32_t count) {
    std::vector<DiceType> faces = DrawFaces(count);
    auto& dice = chessData_->nowPiece[static_cast<size_t>(slot)];
    for (size_t i = 0; i < dice.size(); ++i) {
        if (i < faces.size()) {
            dice[i].has = true;
            dice[i].diceType = faces[i];
        } else {
            dice[i].has = false;
        }
    }
}

void GpPlaySys::RefillAll() {
    // The slots are filled in ascending order, which a replay depends on; 0 lets each slot draw
    // its own number of dice.
    for (int32_t slot = 0; slot < config_.preselectionCnt; ++slot) FillSlot(slot, 0);
}

// ---- drawing ----

void GpPlaySys::Redraw() {
    if (chessData_) {
        world_->ShowOfferedPieces(*chessData_);
        world_->DrawBoard(chessData_->pieces);
    }
    // Sent even without a record and with no score attached, unlike in UpdateHighScore, so
    // listeners must cope with both forms.
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::ScoreNotice);
}

void GpPlaySys::RedrawSlot(int32_t slot, int32_t state) {
    // Checked again because this also runs when an animation ends, by which time the record may
    // have changed.
    if (!chessData_ || slot < 0 || slot >= config_.preselectionCnt) return;
    world_->ShowOfferedPiece(slot, chessData_->nowPiece[static_cast<size_t>(slot)],
                             chessData_->NowPieceCnt(slot), state);
}

// ---- rotating ----

void GpPlaySys::OnControlPanelClick(int32_t slot) {
    if (!chessData_ || slot < 0 || slot >= config_.preselectionCnt) return;
    LogUtil::Log(std::string(kPlaySysTag) + "处理旋转函数!");
    int32_t& state = chessData_->nowPieceState[static_cast<size_t>(slot)];
    // The record turns before the animation starts, so a piece dropped during the turn already has
    // the new state; 3 wraps to 0.
    state = (state + 1) % 4;
    // The completion needs a copy, since the reference into the record may no longer be valid when
    // the turn ends.
    const int32_t turned = state;
    world_->PlayGameAudio("diceRotate");
    world_->RequestRotate(slot, chessData_->NowPieceCnt(slot), turned,
                          [this, slot, turned] { RedrawSlot(slot, turned); });
}

// ---- placing ----

void GpPlaySys::PushPiece(int32_t slot, const std::vector<PieceData>& cells) {
    // Places a piece with the faces given in `cells`, resolves the merges, empties the slot, then
    // scores, saves and looks for the end of the game. A piece that does not fit changes nothing
    // in the record.
    if (!chessData_ || slot < 0 || slot >= config_.preselectionCnt) return;
    ChessData& data = *chessData_;
    bool valid = !cells.empty();
    for (const PieceData& cell : cells) {
        if (!valid) break;
        // InBoard must come first, as it guards the indexing after it.
        valid = data.InBoard(cell.x, cell.y) &&
                !data.pieces[static_cast<size_t>(cell.x)][static_cast<size_t>(cell.y)].has;
    }
    const int32_t state = data.nowPieceState[static_cast<size_t>(slot)];
    if (!valid) {
        world_->PlayOnceEffect("diceBack");
        world_->DiceBack(slot, data.NowPieceCnt(slot), state,
                         [this, slot, state] { RedrawSlot(slot, state); });
        return;
    }
    // All dice go onto the board before the first DoCompound call, so that call already finds the
    // whole piece there.
    for (const PieceData& cell : cells) {
        Piece& target = data.pieces[static_cast<size_t>(cell.x)][static_cast<size_t>(cell.y)];
        target.has = true;
        target.diceType = cell.diceType;
        world_->DrawDie(cell.x, cell.y, cell.diceType);
    }
    // Runs from the last cell to the first: for two cells, index 1 and then 0, where the flag
    // marks the final call. Testing before decrementing keeps the unsigned index from wrapping.
    for (size_t i = cells.size(); i-- > 0;) {
        const PieceData& cell = cells[i];
        // The reach grows only up to the last face of the Dice table: if that is 7, placing dice_B
        // (10) leaves it unchanged.
        if (cell.diceType > chessData_->maxDiceType &&
            static_cast<int32_t>(cell.diceType) <= GetMaxDiceId())
            chessData_->maxDiceType = cell.diceType;
        DoCompound(cell, i == 0);
    }
    for (Piece& die : chessData_->nowPiece[static_cast<size_t>(slot)]) die.has = false;
    // Die 0 speaks for the whole slot, since FillSlot fills from the front and the reader refuses
    // a slot without its first die.
    bool allEmpty = true;
    for (int32_t s = 0; s < config_.preselectionCnt; ++s)
        allEmpty = allEmpty && !chessData_->nowPiece[static_cast<size_t>(s)][0].has;
    if (allEmpty) {
        LogUtil::Log(std::string(kPlaySysTag) + "是空骰子!");
        // Refilled after the merges, so the new faces are drawn with the reach this placement led
        // to.
        RefillAll();
    } else {
        LogUtil::Log(std::string(kPlaySysTag) + "不是空骰子!");
    }
    // One point per placed die: a two-die piece adds 2 to the score and 2 to the reward bar.
    chessData_->score += static_cast<int32_t>(cells.size());
    AddRewardScore(static_cast<int32_t>(cells.size()));
    // The order matters: the score must be complete before it is compared, and `isNewRecord` and
    // the refilled slots must be set before SaveGame writes them. The drawing below still reads
    // the record, so CheckGameOver must leave one in place.
    UpdateHighScore();
    SaveGame();
    CheckGameOver();
    world_->ShowOfferedPieces(*chessData_);
    world_->DrawBoard(chessData_->pieces);
}

// True just once per game, when the score first passes the stored one. With 100 stored, 101
// returns true and a later 105 returns false, though both are stored; an equal score does not
// count.
bool GpPlaySys::UpdateHighScore() {
    if (!chessData_) return false;
    bool firstRecord = false;
    const int32_t stored = StoredHighScore();
    if (chessData_->score > stored) {
        PreferencesMgr::Instance()->SetHighScore(chessData_->score);
        if (!chessData_->isNewRecord) {
            chessData_->isNewRecord = true;
            // `stored` was read before the update, so a first high score, with 0 stored, gets no
            // praise.
            if (stored != 0) world_->NoReward();
            firstRecord = true;
        }
    }
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::ScoreNotice, std::any(chessData_->score));
    return firstRecord;
}

// ---- snapshot ----

GpPlaySys::Snapshot GpPlaySys::TakeSnapshot() const {
    Snapshot s;
    s.chessData = chessData_;
    // The steps are copied by value, because the queued records are shared and a pooled one can be
    // reused later.
    for (const auto& step : giftQueue_) s.giftQueue.push_back(*step);
    s.isGameOver = isGameOver_;
    s.praiseCoolDownEnd = praiseCoolDownEnd_;
    s.maxDiceIdCache = maxDiceIdCache_;
    s.giftThresholds = giftThresholds_;
    s.blackThresholds = blackThresholds_;
    s.gameOverStage = gameOverStage_;
    s.sequence = sequence_;
    s.finishDue = finishDue_;
    s.buttons = buttons_;
    return s;
}

void GpPlaySys::RestoreSnapshot(const Snapshot& s) {
    chessData_ = s.chessData;
    giftQueue_.clear();
    for (const GiftPkgData& step : s.giftQueue) {
        // The full assignment replaces whatever a reused record still held.
        GiftPkgDataPtr record = GiftPkgDataPool::Get();
        *record = step;
        giftQueue_.push_back(std::move(record));
    }
    isGameOver_ = s.isGameOver;
    praiseCoolDownEnd_ = s.praiseCoolDownEnd;
    maxDiceIdCache_ = s.maxDiceIdCache;
    giftThresholds_ = s.giftThresholds;
    blackThresholds_ = s.blackThresholds;
    buttons_ = s.buttons;
    sequence_ = s.sequence;
    // A finish pending from the present game must go before another is scheduled. The stage is set
    // afterwards, so the restored value stands whatever the cancel did to it.
    CancelGameOverFinish();
    gameOverStage_ = s.gameOverStage;
    if (gameOverStage_ == GameOverStage::Waiting)
        ScheduleGameOverFinish(std::max(0.0f, s.finishDue - Now()));
}

}  // namespace pelorim
