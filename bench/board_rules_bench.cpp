// The board rules on one core: a placement that clears a group (search, clear, score, reward
// step, save) and the game-over test, beside naive versions of the search and the test (a fresh
// flood fill over sets of cells; trying every offered piece in every rotation at every cell).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/engine.h"
#include "framework/ui/module_mgr.h"
#include "game/board/gp_play_sys.h"
#include "game/board/prop_model.h"

namespace {

using namespace pelorim;

class NullView final : public GpBoardView {
  public:
    void ShowOfferedPieces(const ChessData&) override {}
    void ShowOfferedPiece(int32_t, const std::vector<Piece>&, int32_t, int32_t) override {}
    void DrawBoard(const std::vector<std::vector<Piece>>&) override {}
    void DrawDie(int32_t, int32_t, DiceType) override {}
    void RequestRotate(int32_t, int32_t, int32_t, Done done) override { done(); }
    void DiceBack(int32_t, int32_t, int32_t, Done done) override { done(); }
    void PlayMergeAnim(const DiceMergeData&, Done done) override { done(); }
    void GameOver(const std::vector<PieceData>&, Done) override {}
    void NoReward() override {}
    void DicesCrush(int32_t, int32_t) override {}
    void ShowPropButtons(const PropButtons&) override {}
    void PlayGameAudio(const std::string&) override {}
    void PlayOnceEffect(const std::string&) override {}
};

class NoGifts final : public BoardPlayer {
  public:
    bool IsGiftsSwitchOn() const override { return false; }
    void WatchVideoSucceed(std::function<void()>) override {}
};

// A board of mixed faces with room to play: two 3s wait at (0,0) and (1,0) for a third.
ChessData BenchGame(const BoardConfig& config) {
    ChessData data(config, false, config.playDataVer);
    const char* rows[] = {"12.45", "45.12", "21.54", "54.21", "33..."};  // top row first
    for (int r = 0; r < 5; ++r)
        for (int x = 0; x < 5; ++x) {
            char c = rows[r][x];
            if (c != '.') data.pieces[x][4 - r] = Piece{true, static_cast<DiceType>(c - '0')};
        }
    data.nowPiece[0][0] = Piece{true, DiceType::dice_3};
    data.nowPiece[1][0] = Piece{true, DiceType::dice_6};
    data.nowPiece[2][0] = Piece{true, DiceType::dice_6};
    data.nowPiece[2][1] = Piece{true, DiceType::dice_5};
    data.rewardIds = std::vector<int32_t>{1};
    data.rewardType = std::vector<int32_t>{1};
    data.giftInterval = data.allRewardScore = 1000000;
    return data;
}

// Removes the bench's preference folder once the engine (declared after it) has gone.
struct DataDir {
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(Path(), ignored);
    }
    // A folder of this process's own, so that two runs at once do not share a preference store.
    static std::filesystem::path Path() {
        return std::filesystem::temp_directory_path() /
               ("pelorim_board_bench_" + std::to_string(getpid()));
    }
};

struct Rig {
    DataDir dataDir;
    engine::Engine eng;
    NullView view;
    NoGifts player;
    RandomBoardDraws draws;
    GpPlaySys rules;
    BoardConfig config = BoardConfig::Compiled();

    Rig() : eng(Config()) {
        auto model = std::make_shared<PropModel>();
        ModuleMgr::Instance()->AddModel(PropModel::Name, model);
        model->Construct();
        model->Init();
        config.schedule.push_back({1, 1000000, 1000000, {1}, {1}});
        config.rewardTypes.push_back({1, 1, 0, 0});
        rules.Init(&view, config, &draws, &player);
    }
    ~Rig() { rules.Dispose(); }
    static engine::EngineConfig Config() {
        engine::EngineConfig c;
        c.persistentDataPath = DataDir::Path();
        c.consoleEcho = false;
        return c;
    }
};

void BM_PlacementWithClear(benchmark::State& state) {
    Rig rig;
    const ChessData start = BenchGame(rig.config);
    for (auto _ : state) {
        state.PauseTiming();
        rig.rules.SetData(start);
        state.ResumeTiming();
        rig.rules.PushPiece(0, {PieceData{2, 0, DiceType::dice_3}});
        benchmark::DoNotOptimize(rig.rules.GetScore());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlacementWithClear);

void BM_GroupSearch(benchmark::State& state) {
    Rig rig;
    rig.rules.SetData(BenchGame(rig.config));
    std::vector<PieceData> waiting, found;
    const PieceData start{2, 0, DiceType::dice_3};
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.rules.SearchGroup(start, waiting, found));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GroupSearch);

// Naive: a flood fill that copies its sets at every step.
size_t NaiveGroup(const ChessData& data, int x0, int y0, DiceType face) {
    std::set<std::pair<int, int>> seen{{x0, y0}};
    std::vector<std::pair<int, int>> frontier{{x0, y0}};
    while (!frontier.empty()) {
        std::vector<std::pair<int, int>> next;
        for (auto [x, y] : frontier) {
            for (auto [dx, dy] :
                 std::array<std::pair<int, int>, 4>{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}}) {
                int nx = x + dx, ny = y + dy;
                if (!data.InBoard(nx, ny)) continue;
                const Piece& p = data.pieces[nx][ny];
                if (!p.has || (p.diceType != face && p.diceType != DiceType::dice_B)) continue;
                if (seen.insert({nx, ny}).second) next.push_back({nx, ny});
            }
        }
        frontier = next;
    }
    return seen.size();
}

void BM_GroupSearchNaive(benchmark::State& state) {
    Rig rig;
    const ChessData data = BenchGame(rig.config);
    for (auto _ : state) benchmark::DoNotOptimize(NaiveGroup(data, 2, 0, DiceType::dice_3));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GroupSearchNaive);

// The game-over test on the open bench board (0) and on a board whose only holes are isolated
// while every offered piece has two dice (1): the case where nothing fits and every cell is seen.
ChessData GameOverBoard(const BoardConfig& config, int64_t which) {
    ChessData data = BenchGame(config);
    if (which == 0) return data;
    const char* rows[] = {"12121", "21.12", "12121", "2.212", "12121"};  // top row first
    for (int r = 0; r < 5; ++r)
        for (int x = 0; x < 5; ++x) {
            char c = rows[r][x];
            data.pieces[x][4 - r] = Piece{c != '.', static_cast<DiceType>(c == '.' ? 0 : c - '0')};
        }
    for (auto& slot : data.nowPiece)
        slot = {Piece{true, DiceType::dice_1}, Piece{true, DiceType::dice_2}};
    return data;
}

void BM_GameOverTest(benchmark::State& state) {
    Rig rig;
    const ChessData data = GameOverBoard(rig.config, state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(GpPlaySys::LongestEmptyRun(data));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameOverTest)->Arg(0)->Arg(1);

// Naive: does any offered piece fit anywhere in any rotation?
bool NaiveAnyFit(const ChessData& data) {
    static constexpr int kOffsets[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (size_t s = 0; s < data.nowPiece.size(); ++s) {
        const int count = data.NowPieceCnt(static_cast<int>(s));
        if (count == 0) continue;
        for (int x = 0; x < data.Cols(); ++x)
            for (int y = 0; y < data.Rows(); ++y) {
                if (data.pieces[x][y].has) continue;
                if (count == 1) return true;
                for (const auto& o : kOffsets) {
                    int nx = x + o[0], ny = y + o[1];
                    if (data.InBoard(nx, ny) && !data.pieces[nx][ny].has) return true;
                }
            }
    }
    return false;
}

void BM_GameOverTestNaive(benchmark::State& state) {
    Rig rig;
    const ChessData data = GameOverBoard(rig.config, state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(NaiveAnyFit(data));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameOverTestNaive)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
