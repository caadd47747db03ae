/*
 * Runs the board rules without a window: each text command becomes a call into the rules or a
 * dispatched message, and the answer is built from what changed. Execute splits the line, takes an
 * Undo, lets Run do the work and then appends the fields of Status; a failure puts the Undo back
 * first. The nested View and Player stand in for the screen and the video player, and leave notes
 * (fly-back, merges, video outcome) that Run reads once the rules return. Subscriptions made in
 * the constructor turn dispatched messages into events_, which the events command prints piece by
 * piece. ParseOptions checks the command-line options before a driver exists.
 */
#include "apps/board_driver/board_driver.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "framework/core/dispatchers.h"
#include "framework/core/json_util.h"
#include "framework/core/prefs_util.h"
#include "framework/core/random_source.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/board/prop_model.h"
#include "game/board_world/gp_world.h"
#include "game/data/preferences_mgr.h"

namespace pelorim::board_driver {

namespace {

// Binary mode keeps the bytes as they are on disk, so a saved game given with --stored reaches the
// preferences without line-end changes.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DriverInputError("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only parse errors are reworded here; the "cannot read" error of ReadFile passes through with its
// own text.
json::Json ReadJsonFile(const std::string& path) {
    try {
        return json::Json::parse(ReadFile(path));
    } catch (const json::Json::exception& e) {
        throw DriverInputError(path + " is not JSON: " + e.what());
    }
}

// The whole word has to be a number: "12x" stops before the end and gives nullopt, and so do an
// empty word, "+5" and a value too large for 64 bits.
std::optional<int64_t> ToInt(const std::string& word) {
    int64_t value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || word.empty()) return std::nullopt;
    return value;
}

// Parsing in 64 bits lets 3000000000 be reported as out of range instead of as no number at all.
// Both bounds must lie within int32_t, because the final cast relies on them.
int32_t IntArg(const std::string& word, const std::string& what, int64_t min = INT32_MIN,
               int64_t max = INT32_MAX) {
    auto value = ToInt(word);
    if (!value) throw DriverInputError(what + " must be a whole number, not \"" + word + "\"");
    if (*value < min || *value > max)
        throw DriverInputError(what + " must be between " + std::to_string(min) + " and " +
                               std::to_string(max));
    return static_cast<int32_t>(*value);
}

bool OnOff(const std::string& word, const std::string& what) {
    if (word == "on") return true;
    if (word == "off") return false;
    throw DriverInputError(what + " must be on or off, not \"" + word + "\"");
}

// Runs of blanks count as one separator, so a blank line gives an empty list, which Execute must
// handle before it looks at words[0].
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

json::Json GiftTree(const GiftPkgData& step) {
    json::Json j = json::Json::object();
    j["isZero"] = step.isZero;
    j["progress"] = json::FloatToDouble(step.progress);
    j["giftType"] = static_cast<int32_t>(step.giftType);
    return j;
}

// Keeps every face one character wide so that the columns of BoardPicture line up: 7 becomes '7',
// the highest value 'B', and anything else, such as 0, '?'.
char FaceChar(DiceType type) {
    int32_t v = static_cast<int32_t>(type);
    if (v >= 1 && v <= 9) return static_cast<char>('0' + v);
    return v == kMaxDiceValue ? 'B' : '?';
}

}  // namespace

// ---- the recording world ----

class BoardDriver::View final : public GpBoardView {
  public:
    explicit View(BoardDriver& driver) : driver_(driver) {}

    void ShowOfferedPieces(const ChessData&) override { Refresh(); }
    // An empty slot (count 0) draws nothing, so it causes no refresh of the prop buttons either.
    void ShowOfferedPiece(int32_t, const std::vector<Piece>&, int32_t count, int32_t) override {
        if (count > 0) Refresh();
    }
    void DrawBoard(const std::vector<std::vector<Piece>>&) override {}
    void DrawDie(int32_t, int32_t, DiceType) override {}
    // Calling done at once runs the continuation before this method returns, so a command sees the
    // finished result without stepping the engine. The other animation callbacks do the same,
    // apart from GameOver.
    void RequestRotate(int32_t, int32_t, int32_t, Done done) override { done(); }
    void DiceBack(int32_t, int32_t, int32_t, Done done) override {
        // The only trace of a refused drop; placeResult turns it into "back" instead of "placed".
        flewBack = true;
        done();
    }
    void PlayMergeAnim(const DiceMergeData& merge, Done done) override {
        merges.push_back(merge);
        done();
    }
    void GameOver(const std::vector<PieceData>&, Done done) override {
        // The callback is held instead of run, which leaves the game-over sequence in its
        // animating stage until the finish command calls it.
        gameOverDone = std::move(done);
    }
    void NoReward() override { ++newRecords; }
    void DicesCrush(int32_t, int32_t) override {}
    void ShowPropButtons(const PropButtons&) override {}
    void PlayGameAudio(const std::string&) override {}
    void PlayOnceEffect(const std::string&) override {}

    // Execute clears flewBack and merges before each command, so they describe the current command
    // only. gameOverDone has to survive from the command that ended the game to a later finish.
    bool flewBack = false;
    int newRecords = 0;
    std::vector<DiceMergeData> merges;
    Done gameOverDone;

  private:
    // The dice entity refreshes the prop buttons after it draws an offered piece.
    void Refresh() { driver_.rules_.RefreshPropButtons(); }
    BoardDriver& driver_;
};

class BoardDriver::Player final : public BoardPlayer {
  public:
    explicit Player(BoardDriver& driver) : driver_(driver) {}
    bool IsGiftsSwitchOn() const override { return driver_.gifts_; }
    void WatchVideoSucceed(std::function<void()> onSuccess) override {
        // The outcome is noted before onSuccess runs. The prop command needs it even when the
        // video failed, as the rules are then not called back at all.
        lastVideo = driver_.videos_.Next();
        if (*lastVideo) onSuccess();
    }
    // Empty means that the current command asked for no video, which is different from a video
    // that failed (false).
    std::optional<bool> lastVideo;

  private:
    BoardDriver& driver_;
};

// Everything a command may change, taken before it runs.
struct BoardDriver::Undo {
    // Sources and lists that only move forward are kept as positions (events, draws, videos) and
    // rewound, while the rules, the props and the stored text are kept as values. State that a
    // command can newly change needs a field here and a line in both TakeUndo and ApplyUndo.
    GpPlaySys::Snapshot rules;
    // Empty means that the key did not exist, so undoing has to delete it instead of writing an
    // empty text.
    std::optional<std::string> stored;
    int32_t highScore = 0;
    PropCounts props;
    size_t events = 0;
    size_t eventsShown = 0;
    size_t draws = 0;
    size_t videos = 0;
    bool crushMode = false;
    bool gifts = true;
    bool hadGameOverDone = false;
};

// ---- set-up ----

BoardDriver::BoardDriver(DriverOptions options) : options_(std::move(options)) {
    // The object's address together with the clock gives each driver its own folder, so drivers
    // running side by side do not share preferences. The destructor removes it.
    dataDir_ = std::filesystem::temp_directory_path() /
               ("pelorim_board_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::EngineConfig config;
    config.persistentDataPath = dataDir_ / "persistent";
    config.streamingAssetsPath = dataDir_ / "streaming";
    config.dataPath = dataDir_ / "Assets";
    config.consoleEcho = false;
    engine_ = std::make_unique<engine::Engine>(config);

    // Zero is a valid seed, so the seeded flag decides and not the value. Without it the shared
    // source is left as it stands.
    if (options_.seeded) RandomSource::SeedShared(options_.seed);
    // An absent list and an empty one differ: without the option the default source is used, while
    // an empty file gives a script with no entries.
    draws_ = options_.draws ? DriverDraws(*options_.draws) : DriverDraws();
    videos_ = options_.videos ? DriverVideos(*options_.videos) : DriverVideos();
    gifts_ = options_.gifts;

    auto propModel = std::make_shared<PropModel>();
    ModuleMgr::Instance()->AddModel(PropModel::Name, propModel);
    propModel->Construct();
    propModel->Init();

    auto* prefs = PreferencesMgr::Instance();
    // The high score, the props and the stored game are written before rules_.Init and Begin, so
    // the rules already find them when they start.
    prefs->SetHighScore(options_.highScore);
    PropCounts& props = prefs->GetProps();
    props[PropType::Universal] = options_.props[0];
    props[PropType::Skip] = options_.props[1];
    props[PropType::Bomb] = options_.props[2];
    prefs->SaveProps();
    if (options_.stored) PrefsUtil::WriteString(GpPlaySys::PrefsKey, *options_.stored);

    view_ = std::make_unique<View>(*this);
    player_ = std::make_unique<Player>(*this);
    // The rules receive plain pointers to members of this driver, so those must outlive them. The
    // declaration order in the class helps: rules_ comes after draws_, view_ and player_ and is
    // therefore destroyed before them.
    rules_.Init(view_.get(), options_.config, &draws_, player_.get());
    rules_.Begin();

    // Every message of the board, recorded before any listener runs.
    auto* game = GameMsgDispatcher::Instance();
    auto* ui = UICtrlMsgDispatcher::Instance();
    auto* ctrl = CtrlMsgDispatcher::Instance();
    // Subscribing after Begin keeps whatever the set-up sent out of events_, so the first events
    // command starts with the first command's messages. Each listener copies its entry, since the
    // loop variable is gone by the time a message arrives.
    for (const auto& entry : GameMsg::Ids)
        recorders_.push_back(game->SubscribePriority(
            entry.value, Listener<std::any>(this, [this, entry](const std::any& v) {
                Record("GameMsg", entry.value, entry.name, v);
            })));
    for (const auto& entry : UICtrlMsg::Ids)
        recorders_.push_back(ui->SubscribePriority(
            entry.value, Listener<std::any>(this, [this, entry](const std::any& v) {
                Record("UICtrlMsg", entry.value, entry.name, v);
            })));
    recorders_.push_back(ctrl->SubscribePriority(
        CtrlMsg::GiftsSwitchChanged, Listener<std::any>(this, [this](const std::any& v) {
            Record("CtrlMsg", CtrlMsg::GiftsSwitchChanged, "GiftsSwitchChanged", v);
        })));
    // These messages are sent by the preferences and not by the rules, so the sender is set just
    // before Record. They have no numeric id; the 0 is a filler that the events command leaves
    // out.
    for (const char* key : {"Preferences_highScore", "Preferences_props"})
        recorders_.push_back(DataChangeDispatcher::Instance()->SubscribePriority(
            key, Listener<std::any>(this, [this, key](const std::any& v) {
                pendingSender_ = "PreferencesMgr";
                Record("DataChange", 0, key, v);
            })));
    // The dice entity's crush mode.
    recorders_.push_back(
        game->Subscribe(GameMsg::CrushModeOn,
                        Listener<std::any>(this, [this](const std::any&) { crushMode_ = true; })));
    recorders_.push_back(
        game->Subscribe(GameMsg::CrushModeOff,
                        Listener<std::any>(this, [this](const std::any&) { crushMode_ = false; })));
}

BoardDriver::~BoardDriver() {
    // The rules are shut down while the view, the player and the engine still exist, and the
    // folder is deleted only after the engine has gone. The error_code form of remove_all keeps a
    // failed delete from throwing out of a destructor.
    rules_.Dispose();
    recorders_.clear();
    engine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

// ---- events ----

void BoardDriver::Record(const char* kind, uint32_t id, const char* name, const std::any& value) {
    Event e;
    e.kind = kind;
    e.id = id;
    e.name = name;
    // The driver names the sender of what it sends itself; everything else comes from the rules.
    e.sender = pendingSender_.empty() ? "GpPlaySys" : std::exchange(pendingSender_, "");
    // The pointer form of any_cast gives null on a type mismatch, so the payload types are tried
    // one after another. A message without a payload, or with a type not listed here, is recorded
    // with no value. A new payload type needs its own branch to show up in the events output.
    if (auto* i = std::any_cast<int32_t>(&value)) {
        e.value = *i;
    } else if (auto* over = std::any_cast<GameOverData>(&value)) {
        json::Json j = json::Json::object();
        j["nowScore"] = over->nowScore;
        j["highScore"] = over->highScore;
        e.value = std::move(j);
    } else if (auto* data = std::any_cast<ChessData>(&value)) {
        e.value = data->ToTree();
    }
    events_.push_back(std::move(e));
}

// The name counts for one event only, because Record takes it away. With "new", the NewGame
// message is recorded first, as "MainUI"; messages the rules send while handling it are then put
// down to "GpPlaySys". This works because the recorders run ahead of the other listeners.
void BoardDriver::Send(const std::string& sender, const std::function<void()>& dispatch) {
    pendingSender_ = sender;
    dispatch();
    // Needed when the dispatch recorded nothing; otherwise the name would stick to the next
    // unrelated event. If the dispatch throws, ApplyUndo does the clearing.
    pendingSender_.clear();
}

// ---- status ----

json::Json BoardDriver::Status() const {
    json::Json j = json::Json::object();
    // There may be no game yet. The fields read from data then report 0, so a status line has the
    // same keys in every case.
    const auto& data = rules_.Data();
    j["score"] = rules_.GetScore();
    j["streak"] = data ? data->elimination : 0;
    j["rewardScore"] = data ? data->rewardScore : 0;
    j["pendingReward"] = data ? data->addRewardScore : 0;
    j["progress"] = json::FloatToDouble(rules_.GetRewardProgress());
    j["maxDiceType"] = data ? static_cast<int32_t>(data->maxDiceType) : 0;
    j["gameOver"] = rules_.IsGameOver();
    const auto stage = rules_.GameOverSequence();
    // True in just the two stages in which the finish command is accepted.
    j["pending"] =
        stage == GpPlaySys::GameOverStage::Animating || stage == GpPlaySys::GameOverStage::Waiting;
    j["crushMode"] = crushMode_;
    auto* props = dynamic_cast<PropModel*>(ModuleMgr::Instance()->GetModel(PropModel::Name));
    j["props"] = {props->GetPropCount(PropType::Universal), props->GetPropCount(PropType::Skip),
                  props->GetPropCount(PropType::Bomb)};
    j["highScore"] = PreferencesMgr::Instance()->GetHighScore();
    json::Json gifts = json::Json::array();
    for (const auto& step : rules_.GiftQueue()) gifts.push_back(GiftTree(*step));
    j["gifts"] = std::move(gifts);
    // The running total of scripted picks; the difference between two status lines tells how many
    // a command used.
    j["draws"] = draws_.Used();
    return j;
}

std::vector<std::string> BoardDriver::BoardPicture() const {
    std::vector<std::string> lines;
    const auto& data = rules_.Data();
    if (!data) {
        lines.push_back("no game");
        return lines;
    }
    lines.push_back("score " + std::to_string(data->score) + "  streak " +
                    std::to_string(data->elimination) + "  reward " +
                    std::to_string(data->rewardScore) + "/" + std::to_string(data->allRewardScore));
    // Rows are printed from the top down, so row 0 is at the bottom and "up" on the screen is a
    // growing row number, as in the place command. A board of 5 rows prints 4, 3, 2, 1, 0.
    for (int32_t y = data->Rows() - 1; y >= 0; --y) {
        std::string row = std::to_string(y) + " |";
        for (int32_t x = 0; x < data->Cols(); ++x) {
            // The column is the first index and the row the second.
            const Piece& cell = data->pieces[static_cast<size_t>(x)][static_cast<size_t>(y)];
            row += ' ';
            row += cell.has ? FaceChar(cell.diceType) : '.';
        }
        lines.push_back(row);
    }
    // Three blanks match the width of "4 |", and every cell adds two characters, so the column
    // numbers stand under their cells as long as rows and columns have one digit.
    std::string axis = "   ";
    for (int32_t x = 0; x < data->Cols(); ++x) axis += " " + std::to_string(x);
    lines.push_back(axis);
    for (size_t s = 0; s < data->nowPiece.size(); ++s) {
        std::string slot = "slot " + std::to_string(s) + ":";
        bool any = false;
        for (const Piece& die : data->nowPiece[s]) {
            if (!die.has) continue;
            slot += ' ';
            slot += FaceChar(die.diceType);
            any = true;
        }
        if (!any) slot += " -";
        slot += "  state " + std::to_string(data->nowPieceState[s]);
        lines.push_back(slot);
    }
    return lines;
}

// ---- undo ----

BoardDriver::Undo BoardDriver::TakeUndo() const {
    // Taken before every non-empty command, even one that only reads, so that Run can throw at any
    // point without tidying up after itself.
    Undo u;
    u.rules = rules_.TakeSnapshot();
    if (PrefsUtil::HasKey(GpPlaySys::PrefsKey))
        u.stored = PrefsUtil::ReadString(GpPlaySys::PrefsKey);
    u.highScore = PreferencesMgr::Instance()->GetHighScore();
    u.props = PreferencesMgr::Instance()->GetProps();
    u.events = events_.size();
    u.eventsShown = eventsShown_;
    u.draws = draws_.Used();
    u.videos = videos_.Used();
    u.crushMode = crushMode_;
    u.gifts = gifts_;
    u.hadGameOverDone = static_cast<bool>(view_->gameOverDone);
    return u;
}

// The order matters. Restoring the rules and the preferences may itself send messages to the
// recorders, so crushMode_, events_ and pendingSender_ are set afterwards; otherwise the undo
// could leave events of its own or a changed crush mode behind.
void BoardDriver::ApplyUndo(const Undo& u) {
    rules_.RestoreSnapshot(u.rules);
    if (u.stored)
        PrefsUtil::WriteString(GpPlaySys::PrefsKey, *u.stored);
    else
        PrefsUtil::DeleteKey(GpPlaySys::PrefsKey);
    auto* prefs = PreferencesMgr::Instance();
    prefs->SetHighScore(u.highScore);
    prefs->GetProps() = u.props;
    prefs->SaveProps();
    draws_.SetUsed(u.draws);
    // Execute looks for a failure after each command, so one left standing would make the next
    // command fail as well.
    draws_.ClearFailure();
    videos_.SetUsed(u.videos);
    crushMode_ = u.crushMode;
    gifts_ = u.gifts;
    // A callback stored by the failed command belongs to a game-over that no longer happened, and
    // a later finish must not call it.
    if (!u.hadGameOverDone) view_->gameOverDone = nullptr;
    events_.resize(u.events);
    eventsShown_ = u.eventsShown;
    pendingSender_.clear();
}

void BoardDriver::StepTo(float time) {
    while (engine_->time().time < time) {
        float left = time - engine_->time().time;
        engine_->Step(std::min(left, 0.25f));
    }
}

// ---- commands ----

std::vector<std::string> BoardDriver::Execute(const std::string& line) {
    std::vector<std::string> words = Words(line);
    json::Json status = json::Json::object();
    status["cmd"] = words.empty() ? "" : words[0];
    // A blank line changes nothing, so it is answered before an undo is taken.
    if (words.empty()) {
        status["ok"] = false;
        status["error"] = "empty command";
        status.update(Status());
        return {status.dump()};
    }
    Undo undo = TakeUndo();
    std::vector<std::string> out;
    std::optional<std::string> error;
    view_->flewBack = false;
    view_->merges.clear();
    player_->lastVideo.reset();
    try {
        out = Run(words, line, status);
        // A script that runs out is noted in the draw source and may not throw, so a command can
        // return normally and still have failed. This check turns that into an error and a
        // rollback.
        if (draws_.Failure()) error = *draws_.Failure();
    } catch (const DriverInputError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string("failed: ") + e.what();
    }
    // The rollback comes before Status, so the error line shows the game as it was before the
    // command. The answer starts from a new object, because Run may already have put a result or
    // merges into status.
    if (error) {
        ApplyUndo(undo);
        out.clear();
        json::Json failed = json::Json::object();
        failed["cmd"] = words[0];
        failed["ok"] = false;
        failed["error"] = *error;
        failed.update(Status());
        out.push_back(failed.dump());
        return out;
    }
    status["ok"] = true;
    // On equal keys update lets the Status fields win, so a command must not store its own answer
    // under a name that Status uses, such as "score" or "draws".
    status.update(Status());
    out.push_back(status.dump());
    return out;
}

std::vector<std::string> BoardDriver::Run(const std::vector<std::string>& words,
                                          const std::string& line, json::Json& status) {
    const std::string& cmd = words[0];
    // Counts the arguments without the command word, which is why the usage limits start at 0.
    const size_t argc = words.size() - 1;
    auto need = [&](size_t min, size_t max, const char* usage) {
        if (argc < min || argc > max) throw DriverInputError(std::string("usage: ") + usage);
    };
    const auto& data = rules_.Data();
    auto requireGame = [&] {
        if (!data) throw DriverInputError("no game: start one with new, load or restore");
    };
    auto requirePlay = [&] {
        requireGame();
        if (rules_.IsGameOver()) throw DriverInputError("the game is over");
    };
    const int32_t slots = rules_.Config().preselectionCnt;
    auto slotArg = [&](const std::string& word) { return IntArg(word, "the slot", 0, slots - 1); };
    // Has to follow PushPiece, as it only reports what the view collected during that call. The
    // face is taken from the first die of each merge and is 0 if the merge lists no dice.
    auto placeResult = [&] {
        status["result"] = view_->flewBack ? "back" : "placed";
        json::Json merges = json::Json::array();
        for (const DiceMergeData& m : view_->merges) {
            json::Json j = json::Json::object();
            json::Json cells = json::Json::array();
            for (const PieceData& p : m.pieces) cells.push_back({p.x, p.y});
            j["face"] = m.pieces.empty() ? 0 : static_cast<int32_t>(m.pieces[0].diceType);
            j["cells"] = std::move(cells);
            j["combo"] = m.comboIndex;
            j["praise"] = m.praise;
            merges.push_back(std::move(j));
        }
        status["merges"] = std::move(merges);
    };
    std::vector<std::string> out;

    if (cmd == "new") {
        need(0, 0, "new");
        Send("MainUI", [] { GameMsgDispatcher::Instance()->Dispatch(GameMsg::NewGame); });
        status["result"] = "started";
    } else if (cmd == "rotate") {
        need(1, 1, "rotate S");
        requirePlay();
        int32_t slot = slotArg(words[1]);
        rules_.OnControlPanelClick(slot);
        status["result"] = "rotated";
        status["state"] = data->nowPieceState[static_cast<size_t>(slot)];
    } else if (cmd == "place") {
        need(3, 3, "place S C R");
        requirePlay();
        int32_t slot = slotArg(words[1]);
        int32_t c = IntArg(words[2], "the column");
        int32_t r = IntArg(words[3], "the row");
        const int32_t count = data->NowPieceCnt(slot);
        // Refused here so that an empty slot gives a clear error instead of looking like a piece
        // that flew back.
        if (count == 0) throw DriverInputError("slot " + words[1] + " holds no piece");
        const int32_t state = data->nowPieceState[static_cast<size_t>(slot)];
        // The cells of the dice for the slot's rotation, the lower-left one at (c, r): state 0
        // lays die 0 left, 1 on top, 2 right, 3 below.
        static constexpr int32_t kOffsets[4][2][2] = {
            {{0, 0}, {1, 0}}, {{0, 1}, {0, 0}}, {{1, 0}, {0, 0}}, {{0, 0}, {0, 1}}};
        std::vector<PieceData> cells;
        const auto& dice = data->nowPiece[static_cast<size_t>(slot)];
        for (int32_t i = 0; i < count; ++i) {
            int32_t x = c, y = r;
            // A single die ignores the rotation and goes to (c, r). For two dice in state 1 at
            // column 2, row 3, die 0 goes to (2, 4) and die 1 to (2, 3).
            if (count > 1) {
                x += kOffsets[state][i][0];
                y += kOffsets[state][i][1];
            }
            // A die whose centre is off the board sends the whole piece back.
            if (!data->InBoard(x, y)) {
                cells.clear();
                break;
            }
            cells.push_back(PieceData{x, y, dice[static_cast<size_t>(i)].diceType});
        }
        // A drop off the board is a normal move and not an input error: the rules get an empty
        // list, never half a piece.
        rules_.PushPiece(slot, cells);
        placeResult();
    } else if (cmd == "push") {
        // The slot plus one or two pairs of numbers, so 3 or 5 arguments. Unlike place, this takes
        // the cells as given, without applying the rotation or checking them against the board.
        if (argc != 3 && argc != 5) throw DriverInputError("usage: push S X Y [X Y]");
        requirePlay();
        int32_t slot = slotArg(words[1]);
        const int32_t count = data->NowPieceCnt(slot);
        if (count == 0) throw DriverInputError("slot " + words[1] + " holds no piece");
        // With 5 arguments (5 - 1) / 2 gives 2 cells, with 3 it gives 1; the number must equal the
        // dice in the slot.
        if (static_cast<int32_t>((argc - 1) / 2) != count)
            throw DriverInputError("slot " + words[1] + " holds " + std::to_string(count) +
                                   " dice; give one cell per die");
        std::vector<PieceData> cells;
        const auto& dice = data->nowPiece[static_cast<size_t>(slot)];
        // Die i reads words 2 + 2i and 3 + 2i, so the second die takes words[4] and words[5]. The
        // faces come from the slot, so a command can choose cells but not dice.
        for (int32_t i = 0; i < count; ++i)
            cells.push_back(PieceData{IntArg(words[2 + 2 * i], "x"), IntArg(words[3 + 2 * i], "y"),
                                      dice[static_cast<size_t>(i)].diceType});
        // A drop always lands two dice on two cells; one cell twice would lose a die.
        if (cells.size() == 2 && cells[0].Equals(cells[1]))
            throw DriverInputError("the two dice of a piece need two different cells");
        rules_.PushPiece(slot, cells);
        placeResult();
    } else if (cmd == "prop") {
        need(1, 1, "prop universal|skip|bomb");
        auto* props = dynamic_cast<PropModel*>(ModuleMgr::Instance()->GetModel(PropModel::Name));
        PropType type;
        if (words[1] == "universal")
            type = PropType::Universal;
        else if (words[1] == "skip")
            type = PropType::Skip;
        else if (words[1] == "bomb")
            type = PropType::Bomb;
        else
            throw DriverInputError("unknown prop \"" + words[1] + "\"");
        // The click handlers report nothing back, so the outcome is worked out by comparing the
        // count and the crush mode before and after the click.
        const int32_t before = props->GetPropCount(type);
        const bool wasCrush = crushMode_;
        if (type == PropType::Universal) rules_.OnUniversalClick();
        if (type == PropType::Skip) rules_.OnSkipClick();
        if (type == PropType::Bomb) rules_.OnBombClick();
        const int32_t after = props->GetPropCount(type);
        // The video is tested first, since a press that led to a video is reported by its outcome
        // whatever happened to the count. A count going from 2 to 1 means "used"; an unchanged
        // count with crush mode newly on means "crush-mode".
        if (player_->lastVideo)
            status["result"] = *player_->lastVideo ? "video-granted" : "video-failed";
        else if (after < before)
            status["result"] = "used";
        else if (crushMode_ && !wasCrush)
            status["result"] = "crush-mode";
        else
            status["result"] = "ignored";
    } else if (cmd == "crush") {
        need(2, 2, "crush C R");
        requirePlay();
        if (!crushMode_) throw DriverInputError("not in crush mode: press prop bomb first");
        int32_t c = IntArg(words[1], "the column");
        int32_t r = IntArg(words[2], "the row");
        if (!data->InBoard(c, r)) throw DriverInputError("the cell is off the board");
        // After a hit the driver plays the dice entity's part and sends CrushModeOff, and its own
        // subscription then clears crushMode_. A miss sends nothing from here, so another cell can
        // be tried.
        if (rules_.CrushDie(c, r)) {
            Send("DicesEny",
                 [] { GameMsgDispatcher::Instance()->Dispatch(GameMsg::CrushModeOff); });
            status["result"] = "crushed";
        } else {
            status["result"] = "missed";
        }
    } else if (cmd == "crush-exit") {
        need(0, 0, "crush-exit");
        rules_.OnCrushExitClick();
        status["result"] = "crush-mode-off";
    } else if (cmd == "advance") {
        need(1, 1, "advance 0|1|2");
        int32_t mode = IntArg(words[1], "the mode", 0, 2);
        // The top bar has played the oldest step before it reports back.
        if (mode != 0 && !rules_.GiftQueue().empty()) {
            // The step goes back to the pool while front() still refers to it, and only then
            // leaves the queue. Mode 0 and an empty queue skip this.
            GiftPkgDataPool::Release(rules_.MutableGiftQueue().front());
            rules_.MutableGiftQueue().pop_front();
        }
        rules_.AdvanceRewardProgress(mode);
        status["result"] = "advanced";
    } else if (cmd == "finish") {
        need(0, 0, "finish");
        auto stage = rules_.GameOverSequence();
        if (stage != GpPlaySys::GameOverStage::Animating &&
            stage != GpPlaySys::GameOverStage::Waiting)
            throw DriverInputError("no game-over sequence is running");
        if (stage == GpPlaySys::GameOverStage::Animating && view_->gameOverDone) {
            // The callback is moved out and the member emptied before the call, so it cannot run
            // twice, and a callback stored while done runs is not wiped afterwards.
            auto done = std::move(view_->gameOverDone);
            view_->gameOverDone = nullptr;
            done();
        }
        engine_->StepUntil(
            [this] { return rules_.GameOverSequence() == GpPlaySys::GameOverStage::Shown; }, 1000,
            0.05f);
        status["result"] = "finished";
        status["time"] = json::FloatToDouble(engine_->time().time);
    } else if (cmd == "load") {
        // Cut from the raw line and not joined from the words, so blanks inside the saved text
        // survive. The first "load" found is the command itself, since only blanks can stand
        // before it.
        std::string text = line.substr(line.find("load") + 4);
        ChessData::ReadResult read = ChessData::FromJson(text, rules_.Config());
        // Checked before SetData, so a text that cannot be read never replaces the current game.
        if (!read.data) throw DriverInputError("load: the text is no saved game: " + read.reason);
        rules_.SetData(std::move(*read.data));
        status["result"] = "adopted";
    } else if (cmd == "time") {
        need(1, 1, "time T");
        double t = 0;
        try {
            size_t used = 0;
            t = std::stod(words[1], &used);
            // stod stops at the first character it cannot use: "1.5x" gives 1.5 with 3 of 4
            // characters used. The throw is caught just below and becomes the same message as for
            // a word that is no number.
            if (used != words[1].size()) throw std::invalid_argument("trailing text");
        } catch (const std::exception&) {
            throw DriverInputError("the time must be a number of seconds");
        }
        if (t < engine_->time().time)
            throw DriverInputError("the engine time cannot go back (it is " +
                                   std::to_string(engine_->time().time) + ")");
        StepTo(static_cast<float>(t));
        status["result"] = "ok";
        status["time"] = json::FloatToDouble(engine_->time().time);
    } else if (cmd == "add-reward") {
        need(1, 1, "add-reward N");
        // Needs a game but not one still in play, so points can also be added after the game is
        // over.
        requireGame();
        rules_.AddRewardScore(IntArg(words[1], "the points", 0));
        status["result"] = "added";
    } else if (cmd == "restore") {
        need(1, 1, "restore world|lobby");
        if (words[1] != "world" && words[1] != "lobby")
            throw DriverInputError("restore world or restore lobby");
        auto* game = GameMsgDispatcher::Instance();
        if (words[1] == "world") {
            // The board manager's own restore step, on the driver's rules.
            bool resumed = false;
            // Send returns nothing, so the result comes out through the captured reference; the
            // dispatch runs before Send returns, while resumed is still alive.
            Send("GpMgr", [this, &resumed] { resumed = GpMgr::RestoreSavedGame(rules_); });
            status["result"] = resumed ? "resumed" : "hidden";
        } else {
            Send("MainUI", [game] { game->Dispatch(GameMsg::EnterGame); });
            // Looked up after EnterGame has been dispatched, so the listeners have run by then.
            // Without a saved game to resume, a new one is started with the same message that the
            // new command sends.
            std::optional<ChessData> saved = rules_.FindResumableGame();
            if (saved) {
                rules_.SetData(std::move(*saved));
                status["result"] = "resumed";
            } else {
                Send("MainUI", [game] { game->Dispatch(GameMsg::NewGame); });
                status["result"] = "new";
            }
        }
    } else if (cmd == "gifts") {
        need(1, 1, "gifts on|off");
        bool on = OnOff(words[1], "gifts");
        if (on != gifts_) {
            // Set before the message goes out, so a listener that asks IsGiftsSwitchOn gets the
            // new value. Repeating the current setting sends no message.
            gifts_ = on;
            Send("InfoCtrl",
                 [] { CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GiftsSwitchChanged); });
        }
        status["result"] = "ok";
    } else if (cmd == "check") {
        need(0, 0, "check");
        requirePlay();
        rules_.CheckGameOver();
        status["result"] = rules_.IsGameOver() ? "game-over" : "goes-on";
    } else if (cmd == "state") {
        need(0, 0, "state");
        status["result"] = "ok";
        // Gives the stored text as one string, or null if the key is missing, while the record
        // command shows the live game as a JSON tree.
        if (PrefsUtil::HasKey(GpPlaySys::PrefsKey))
            status["state"] = PrefsUtil::ReadString(GpPlaySys::PrefsKey);
        else
            status["state"] = nullptr;
    } else if (cmd == "record") {
        need(0, 0, "record");
        status["result"] = "ok";
        status["record"] = data ? data->ToTree() : json::Json(nullptr);
    } else if (cmd == "board") {
        need(0, 0, "board");
        out = BoardPicture();
        status["result"] = "ok";
    } else if (cmd == "events") {
        need(0, 0, "events");
        // Prints only what was recorded since the last events command. With 5 events and 3 already
        // shown, it prints entries 3 and 4 and reports 2. The count has to be taken before
        // eventsShown_ moves on.
        for (size_t i = eventsShown_; i < events_.size(); ++i) {
            const Event& e = events_[i];
            json::Json j = json::Json::object();
            j["kind"] = e.kind;
            if (e.kind != "DataChange") j["id"] = e.id;
            j["name"] = e.name;
            j["sender"] = e.sender;
            if (e.value) j["value"] = *e.value;
            out.push_back(j.dump());
        }
        status["result"] = "ok";
        status["events"] = events_.size() - eventsShown_;
        eventsShown_ = events_.size();
    } else {
        throw DriverInputError("unknown command \"" + cmd + "\" (see --help)");
    }
    return out;
}

// ---- options ----

std::string UsageText() {
    return R"(pelorim_board: plays the dice board's rules headless, one command per line on standard input.

Options:
  --tables FILE     configuration rows (Common, Dice, Schedule, RewardType) in the client form
  --high-score N    the stored high score at start
  --props U,S,B     counts of Universal, Skip and Bomb
  --gifts on|off    the gifts switch (on)
  --stored FILE     the text under "PrefsKey_ChessData" at start
  --draws FILE      a JSON list of indexes: each weighted or uniform pick takes the next one
                    (a pick among one takes none); running out is an error
  --seed N          seed of the random picks without --draws
  --videos FILE     a JSON list of true/false outcomes of rewarded videos (without it every
                    video pays out); running out is an error

Commands:
  new | rotate S | place S C R | push S X Y [X Y] | prop universal|skip|bomb
  crush C R | crush-exit | advance 0|1|2 | finish | load TEXT | time T | add-reward N
  restore world|lobby | gifts on|off | check | state | record | board | events

place drops slot S with its lower-left cell at column C, row R, by the slot's rotation. advance 1
and 2 first take the oldest step off the gift queue (the top bar played it). Each command is
answered by one JSON status line; board and events print their lines before it.
)";
}

DriverOptions ParseOptions(const std::vector<std::string>& args,
                           const std::filesystem::path& sampleTables) {
    DriverOptions o;
    std::optional<std::string> tables;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value, so the loop goes on with the next option. The reference a still
        // names the option itself, which the error texts rely on.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw DriverInputError(a + " needs a value");
            return args[++i];
        };
        if (a == "--tables") {
            tables = value();
        } else if (a == "--high-score") {
            o.highScore = IntArg(value(), "--high-score", 0);
        } else if (a == "--props") {
            std::string v = value();
            std::vector<std::string> parts;
            // Exactly three parts are needed. "1,2," gives only two, because getline reports no
            // empty part after the last comma; "1,,3" gives three, and IntArg then refuses the
            // empty one.
            std::stringstream in(v);
            for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
            if (parts.size() != 3) throw DriverInputError("--props takes U,S,B");
            for (int k = 0; k < 3; ++k)
                o.props[k] = IntArg(parts[static_cast<size_t>(k)], "--props", 0);
        } else if (a == "--gifts") {
            o.gifts = OnOff(value(), "--gifts");
        } else if (a == "--stored") {
            o.stored = ReadFile(value());
        } else if (a == "--draws") {
            std::string path = value();
            json::Json list = ReadJsonFile(path);
            if (!list.is_array()) throw DriverInputError(path + " is not a JSON list");
            // Created before the loop so that an empty list still counts as given and does not
            // fall back to the default source.
            o.draws.emplace();
            for (const auto& v : list) {
                if (!v.is_number_integer()) throw DriverInputError(path + " holds a non-index");
                o.draws->push_back(v.get<int32_t>());
            }
        } else if (a == "--videos") {
            std::string path = value();
            json::Json list = ReadJsonFile(path);
            if (!list.is_array()) throw DriverInputError(path + " is not a JSON list");
            o.videos.emplace();
            for (const auto& v : list) {
                if (!v.is_boolean()) throw DriverInputError(path + " holds a non-boolean");
                o.videos->push_back(v.get<bool>());
            }
        } else if (a == "--seed") {
            o.seed = static_cast<uint32_t>(IntArg(value(), "--seed", 0));
            o.seeded = true;
        } else {
            throw DriverInputError("unknown option " + a + " (see --help)");
        }
    }
    // A file named with --tables is read even if it is missing, which ends in an error. The sample
    // document is used only if it exists, and with neither the compiled configuration stays in
    // place.
    std::optional<std::string> path = tables;
    if (!path && std::filesystem::exists(sampleTables)) path = sampleTables.string();
    if (path) {
        try {
            o.config = BoardConfig::FromDocument(ReadJsonFile(*path));
        } catch (const JsonError& e) {
            throw DriverInputError(*path + ": " + e.what());
        }
    }
    return o;
}

}  // namespace pelorim::board_driver
