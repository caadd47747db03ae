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
// --play           plays the main job once the lobby is open (the lobby's play button) or once a
//                  saved game is resumed on the board: a scripted game to game over on the board
//                  world (a board with one hole and the placement that fills it), the game-over
//                  dialog's button, then the pause dialog's home button back to the lobby; each
//                  step is logged with its frame; a step not reached within its frame bound, or
//                  before the run ends, is logged as an error and the host exits with 1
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
// one asked for. The game opens either on the lobby (a new player, or one whose last game ended)
// or on the board of a saved game it resumes; both go to game over and back to the lobby. A step
// not reached within its frame bound (counted from the step before) fails the play-through.
class PlayThrough {
  public:
    void Step(long frame) {
        using pelorim::UIMgr;
        if (state_ == State::Done || failed_) return;
        UIMgr* ui = UIMgr::Instance();
        if (ui) Advance(*ui, frame);
        if (state_ != State::Done && frame - since_ > Bound(state_)) Fail(frame);
    }
    // At the end of the run: a play-through that did not finish fails on the step it waited for.
    void Finish(long frame) {
        if (state_ != State::Done && !failed_) Fail(frame);
    }
    bool Succeeded() const { return state_ == State::Done && !failed_; }

  private:
    enum class State { WaitStart, WaitGame, WaitGameOver, WaitNextGame, WaitPause, WaitBack, Done };

    void Advance(pelorim::UIMgr& ui, long frame) {
        auto reached = [&](const char* what, State next) {
            pelorim::LogUtil::LogFormat("[Pelorim]{0} at frame {1}", what, frame);
            state_ = next;
            since_ = frame;
        };
        switch (state_) {
            case State::WaitStart:
                if (auto lobby =
                        std::dynamic_pointer_cast<pelorim::MainUI>(ui.GetDynamicUI("MainUI"));
                    lobby && lobby->View()) {
                    reached("Lobby open", State::WaitGame);
                    engine::ui::UiStage::inst().Tap(lobby->View()->m_child6);
                } else if (pelorim::GpWorld* world = ResumedBoard(ui)) {
                    reached("Resumed board", State::WaitGameOver);
                    PlayToGameOver(*world);
                }
                break;
            case State::WaitGame:
                if (pelorim::GpWorld* world = pelorim::GpWorld::Me();
                    world && world->playSys.Data() && !ui.IsExistUI("MainUI")) {
                    reached("Game started from the lobby", State::WaitGameOver);
                    PlayToGameOver(*world);
                }
                break;
            case State::WaitGameOver:
                if (auto over = std::dynamic_pointer_cast<pelorim::GameOverUI>(
                        ui.GetDynamicUI("GameOverUI"));
                    over && over->View()) {
                    reached("Game over dialog", State::WaitNextGame);
                    engine::ui::UiStage::inst().Tap(over->View()->m_child3);
                }
                break;
            case State::WaitNextGame:
                if (!ui.IsExistUI("GameOverUI")) {
                    reached("Next game", State::WaitPause);
                    pelorim::UICtrlMsgDispatcher::Instance()->Dispatch(
                        pelorim::UICtrlMsg::OpenPauseUI, std::any());
                }
                break;
            case State::WaitPause:
                if (auto pause =
                        std::dynamic_pointer_cast<pelorim::PauseUI>(ui.GetDynamicUI("PauseUI"));
                    pause && pause->View()) {
                    reached("Pause dialog", State::WaitBack);
                    engine::ui::UiStage::inst().Tap(pause->View()->m_child12);
                }
                break;
            case State::WaitBack:
                if (ui.IsExistUI("MainUI")) reached("Back in the lobby", State::Done);
                break;
            case State::Done:
                break;
        }
    }

    // The board of a resumed game: the world holds a game, its board view is open and neither
    // the lobby nor a dialog of the board is.
    static pelorim::GpWorld* ResumedBoard(pelorim::UIMgr& ui) {
        pelorim::GpWorld* world = pelorim::GpWorld::Me();
        if (!world || !world->playSys.Data() || !ui.IsExistUI("TopUI")) return nullptr;
        for (const char* view : {"MainUI", "GameOverUI", "PauseUI"})
            if (ui.IsExistUI(view)) return nullptr;
        return world;
    }

    // What each state waits for, for the error line, and its bound in frames.
    static const char* Awaited(State s) {
        switch (s) {
            case State::WaitStart:
                return "Lobby open or resumed board";
            case State::WaitGame:
                return "Game started from the lobby";
            case State::WaitGameOver:
                return "Game over dialog";
            case State::WaitNextGame:
                return "Next game";
            case State::WaitPause:
                return "Pause dialog";
            case State::WaitBack:
                return "Back in the lobby";
            case State::Done:
                break;
        }
        return "";
    }
    static long Bound(State s) {
        // The start-up and a game's closing animations take a few hundred frames; a view opens
        // or closes within a few dozen.
        return s == State::WaitStart || s == State::WaitGameOver ? 900 : 120;
    }

    void Fail(long frame) {
        failed_ = true;
        pelorim::LogUtil::LogErrorFormat(
            "[Pelorim]Play-through step '{0}' not reached (frame {1}, waited since frame {2})",
            Awaited(state_), frame, since_);
    }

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

    State state_ = State::WaitStart;
    long since_ = 0;
    bool failed_ = false;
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
            if (play) play->Finish(frames);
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
    if (play) play->Finish(frames);
    lobbyShown = {};
    eng.Shutdown();
    // A play-through that did not reach its end never reports success.
    if (play && !play->Succeeded()) return 1;
    return eng.app().quitExitCode;
}
