// The board world at 60 frames per second on one core: an idle frame of a shown board with dice
// in every slot and most cells, and the frame of a drop that clears a group (rules, redraw, the
// shrinking copies). The "budget_ms" counter is the frame's share at 60 frames per second; the
// measured time per iteration stays well below it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/board/prop_model.h"
#include "game/board_world/gp_world.h"

namespace {

using namespace pelorim;

class NoGifts final : public BoardPlayer {
  public:
    bool IsGiftsSwitchOn() const override { return false; }
    void WatchVideoSucceed(std::function<void()>) override {}
};

struct DataDir {
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(Path(), ignored);
    }
    static std::filesystem::path Path() {
        return std::filesystem::temp_directory_path() /
               ("pelorim_board_world_bench_" + std::to_string(getpid()));
    }
};

// A board with two 3s waiting at (0,0) and (1,0) for the 3 of slot 0.
ChessData BenchGame(const BoardConfig& config) {
    ChessData data(config, false, config.playDataVer);
    const char* rows[] = {"12.45", "45.12", "21.54", "54.21", "33..."};  // top row first
    for (int r = 0; r < 5; ++r)
        for (int x = 0; x < 5; ++x) {
            char c = rows[r][x];
            if (c != '.') data.pieces[x][4 - r] = Piece{true, static_cast<DiceType>(c - '0')};
        }
    data.nowPiece[0][0] = Piece{true, DiceType::dice_3};
    data.nowPiece[1] = {Piece{true, DiceType::dice_6}, Piece{true, DiceType::dice_2}};
    data.nowPiece[2] = {Piece{true, DiceType::dice_6}, Piece{true, DiceType::dice_5}};
    data.rewardIds = std::vector<int32_t>{1};
    data.rewardType = std::vector<int32_t>{1};
    data.giftInterval = data.allRewardScore = 1000000;
    return data;
}

struct Rig {
    DataDir dataDir;
    engine::Engine eng;
    NoGifts player;
    RandomBoardDraws draws;
    GpWorld* world = nullptr;

    Rig() : eng(Config()) {
        auto model = std::make_shared<PropModel>();
        ModuleMgr::Instance()->AddModel(PropModel::Name, model);
        model->Construct();
        model->Init();
        GpWorldServices s;
        s.config.schedule.push_back({1, 1000000, 1000000, {1}, {1}});
        s.config.rewardTypes.push_back({1, 1, 0, 0});
        s.draws = &draws;
        s.player = &player;
        world = GpWorld::Create(s);
        GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterGame, std::any());
        world->playSys.SetData(BenchGame(world->services.config));
        for (int i = 0; i < 10; ++i) eng.Step(1.0f / 60);
    }
    ~Rig() { world->Dispose(); }
    static engine::EngineConfig Config() {
        engine::EngineConfig c;
        c.persistentDataPath = DataDir::Path();
        c.resourcesPath = std::filesystem::path(PELORIM_SOURCE_DIR) / "assets" / "Resources";
        c.consoleEcho = false;
        return c;
    }
};

void BM_IdleBoardFrame(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) rig.eng.Step(1.0f / 60);
    state.counters["budget_ms"] = 1000.0 / 60;
}
BENCHMARK(BM_IdleBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameWithClear(benchmark::State& state) {
    Rig rig;
    const ChessData start = BenchGame(rig.world->services.config);
    for (auto _ : state) {
        state.PauseTiming();
        rig.world->playSys.SetData(start);
        for (int i = 0; i < 20; ++i) rig.eng.Step(1.0f / 60);  // the previous shrink has ended
        state.ResumeTiming();
        rig.world->playSys.PushPiece(0, {PieceData{2, 0, DiceType::dice_3}});
        rig.eng.Step(1.0f / 60);
    }
    state.counters["budget_ms"] = 1000.0 / 60;
}
BENCHMARK(BM_FrameWithClear)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
