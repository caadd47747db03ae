// The desktop host: runs the engine stand-in and boots the game inside it through its whole life
// cycle: the entry scene "0_Main", the launcher, the game's entry and application object (its
// managers, registries and start-up), stage 0 with the loading screen, the login against the
// configured game server, the save record and the tables, the lobby; frames, then a clean quit
// (modules, then managers).
//
//   pelorim [--seconds N] [--frames N] [--fixed-delta S [--frame-wait MS]] [--data DIR]
//
// --seconds N      stop after N seconds (default 3; wall-clock seconds in real time)
// --frames N       stop after N frames (without --seconds, frames alone bound the run)
// --fixed-delta S  test-time clocks: every frame advances the clocks by S seconds and the host
//                  does not wait, so two runs print the same log
// --frame-wait MS  with --fixed-delta: a wall-clock pause after each frame, so that a frame-bound
//                  run leaves the network threads time to answer (default 0)
// --data DIR       the persistent-data folder (default pelorim-data)
// --play           plays the main job once the lobby is open: the lobby's play button, a scripted
//                  game to game over on the board world (a board with one hole and the placement
//                  that fills it), the game-over dialog's button, then the pause dialog's home
//                  button back to the lobby; each step is logged with its frame
// Ctrl-C quits cleanly too. The log goes to standard error, the object tree to standard output.
#include <any>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/ui/ui_stage.h"
#include "framework/app/app_facade.h"
#include "framework/app/main_launcher.h"
#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/core/settings.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_mgr.h"
#include "game/app/project_application.h"
#include "game/board_ui/game_over_ui.h"
#include "game/board_ui/pause_ui.h"
#include "game/board_world/gp_world.h"
#include "game/lobby/main_ui.h"
#include "game/platform/sdk_bootstrap.h"
#include "game/shell/app_config.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

struct Options {
    std::optional<double> seconds;
    std::optional<long> frames;
    std::optional<float> fixedDelta;
    long frameWaitMs = 0;
    std::string dataDir = "pelorim-data";
    bool play = false;
};

// The scripted play-through of --play: one step per state, each waiting for what the previous
// one asked for.
class PlayThrough {
  public:
    void Step(long frame) {
        using pelorim::UIMgr;
        UIMgr* ui = UIMgr::Instance();
        if (!ui || state_ == State::Done) return;
        auto log = [frame](const char* what) {
            pelorim::LogUtil::LogFormat("[Pelorim]{0} at frame {1}", what, frame);
        };
        switch (state_) {
            case State::WaitLobby:
                if (auto lobby =
                        std::dynamic_pointer_cast<pelorim::MainUI>(ui->GetDynamicUI("MainUI"));
                    lobby && lobby->View()) {
                    log("Lobby open");
                    engine::ui::UiStage::inst().Tap(lobby->View()->m_child6);
                    state_ = State::WaitGame;
                }
                break;
            case State::WaitGame:
                if (pelorim::GpWorld* world = pelorim::GpWorld::Me();
                    world && world->playSys.Data() && !ui->IsExistUI("MainUI")) {
                    log("Game started from the lobby");
                    PlayToGameOver(*world);
                    state_ = State::WaitGameOver;
                }
                break;
            case State::WaitGameOver:
                if (auto over = std::dynamic_pointer_cast<pelorim::GameOverUI>(
                        ui->GetDynamicUI("GameOverUI"));
                    over && over->View()) {
                    log("Game over dialog");
                    engine::ui::UiStage::inst().Tap(over->View()->m_child3);
                    state_ = State::WaitNextGame;
                }
                break;
            case State::WaitNextGame:
                if (!ui->IsExistUI("GameOverUI")) {
                    log("Next game");
                    pelorim::UICtrlMsgDispatcher::Instance()->Dispatch(
                        pelorim::UICtrlMsg::OpenPauseUI, std::any());
                    state_ = State::WaitPause;
                }
                break;
            case State::WaitPause:
                if (auto pause =
                        std::dynamic_pointer_cast<pelorim::PauseUI>(ui->GetDynamicUI("PauseUI"));
                    pause && pause->View()) {
                    log("Pause dialog");
                    engine::ui::UiStage::inst().Tap(pause->View()->m_child12);
                    state_ = State::WaitBack;
                }
                break;
            case State::WaitBack:
                if (ui->IsExistUI("MainUI")) {
                    log("Back in the lobby");
                    state_ = State::Done;
                }
                break;
            case State::Done:
                break;
        }
    }

  private:
    enum class State { WaitLobby, WaitGame, WaitGameOver, WaitNextGame, WaitPause, WaitBack, Done };

    // A board of alternating faces with one hole at (1, 0), and the one-die piece that fills it:
    // no group clears, nothing fits afterwards, so the game ends.
    static void PlayToGameOver(pelorim::GpWorld& world) {
        using pelorim::DiceType;
        pelorim::ChessData game = *world.playSys.Data();
        const char* rows[] = {"12121", "21212", "12121", "21212", "1.121"};
        for (int r = 0; r < 5; ++r)
            for (int x = 0; x < 5; ++x) {
                const char c = rows[r][x];
                game.pieces[static_cast<size_t>(x)][static_cast<size_t>(4 - r)] =
                    c == '.' ? pelorim::Piece{}
                             : pelorim::Piece{true, static_cast<DiceType>(c - '0')};
            }
        const char* slots[] = {"3", "34", "56"};
        for (size_t s = 0; s < 3 && s < game.nowPiece.size(); ++s)
            for (size_t k = 0; k < game.nowPiece[s].size(); ++k)
                game.nowPiece[s][k] =
                    k < std::string(slots[s]).size()
                        ? pelorim::Piece{true, static_cast<DiceType>(slots[s][k] - '0')}
                        : pelorim::Piece{};
        game.score = 40;
        world.playSys.SetData(game);
        world.playSys.PushPiece(0, {pelorim::PieceData{1, 0, DiceType::dice_3}});
    }

    State state_ = State::WaitLobby;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        char* end = nullptr;
        if (a == "--seconds" && hasValue) {
            o.seconds = std::strtod(argv[++i], &end);
            if (*end || *o.seconds < 0) return false;
        } else if (a == "--frames" && hasValue) {
            o.frames = std::strtol(argv[++i], &end, 10);
            if (*end || *o.frames < 0) return false;
        } else if (a == "--fixed-delta" && hasValue) {
            o.fixedDelta = std::strtof(argv[++i], &end);
            if (*end || *o.fixedDelta <= 0) return false;
        } else if (a == "--frame-wait" && hasValue) {
            o.frameWaitMs = std::strtol(argv[++i], &end, 10);
            if (*end || o.frameWaitMs < 0) return false;
        } else if (a == "--data" && hasValue) {
            o.dataDir = argv[++i];
        } else if (a == "--play") {
            o.play = true;
        } else {
            return false;
        }
    }
    if (o.frameWaitMs > 0 && !o.fixedDelta) return false;
    if (!o.seconds && !o.frames) o.seconds = 3.0;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseOptions(argc, argv, opt)) {
        std::fputs(
            "usage: pelorim [--seconds N] [--frames N] [--fixed-delta S [--frame-wait MS]]"
            " [--data DIR] [--play]\n",
            stderr);
        return 2;
    }
    try {
        pelorim::Settings::Current();
    } catch (const pelorim::SettingsError& e) {
        std::fprintf(stderr, "pelorim: %s\n", e.what());
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    engine::EngineConfig cfg;
    cfg.realTime = !opt.fixedDelta;
    cfg.persistentDataPath = opt.dataDir;
    engine::Engine eng(cfg);
    // A desktop: the base channel, the desktop platform OS and the base core SDK.
    pelorim::AppConfig().SdkObjects = pelorim::SDKBootstrap::DesktopSdkObjects();
    pelorim::MainLauncher::RegisterPreLaunch(pelorim::AppMain::PreLaunch);
    pelorim::MainLauncher::RegisterAppMain(pelorim::AppMain::Main);
    pelorim::MainLauncher::Install();

    long frames = 0;
    // The frame at which the start-up reached the lobby stage, for the whole-client checks.
    pelorim::Subscription lobbyShown = pelorim::CtrlMsgDispatcher::Instance()->Subscribe(
        pelorim::CtrlMsg::LaunchEnterLobby,
        pelorim::Listener<std::any>(&frames, [&frames](const std::any&) {
            pelorim::LogUtil::LogFormat("[Pelorim]Lobby stage at frame {0}", frames);
        }));
    eng.LoadScene(pelorim::MainLauncher::EntryScene);
    std::optional<PlayThrough> play;
    if (opt.play) play.emplace();

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    auto limitReached = [&] {
        if (opt.frames && frames >= *opt.frames) return true;
        if (!opt.seconds) return false;
        double elapsed = opt.fixedDelta
                             ? eng.time().unscaledTime
                             : std::chrono::duration<double>(Clock::now() - start).count();
        return elapsed >= *opt.seconds - 1e-6;
    };
    while (!eng.app().quitRequested) {
        if (g_stop || limitReached()) {
            pelorim::LogUtil::LogFormat("[Pelorim]Quit after {0} frames", frames);
            std::fputs(eng.DumpTree().c_str(), stdout);
            std::fflush(stdout);
            pelorim::AppFacade::Quit();
            break;
        }
        if (opt.fixedDelta) {
            eng.Step(*opt.fixedDelta);
            if (opt.frameWaitMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(opt.frameWaitMs));
        } else {
            auto now = Clock::now();
            eng.Step(std::chrono::duration<float>(now - last).count());
            last = now;
            int fps = eng.app().targetFrameRate > 0 ? eng.app().targetFrameRate : 60;
            std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / fps));
        }
        ++frames;
        if (play) play->Step(frames);
    }
    lobbyShown = {};
    eng.Shutdown();
    return eng.app().quitExitCode;
}
