// The desktop host: runs the engine stand-in and boots the game inside it through its whole life
// cycle: the entry scene "0_Main", the launcher, the game's entry and application object (its
// managers, registries and start-up), stage 0 with the loading screen, the login against the
// configured game server, the save record and the tables, the lobby; frames, then a clean quit
// (modules, then managers). `pelorim --help` lists the options, the settings and the exit codes
// (kHelp below). Ctrl-C quits cleanly too. The log goes to standard error, the object tree to
// standard output.
#include <any>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui_stage.h"
#include "framework/app/app_facade.h"
#include "framework/app/main_launcher.h"
#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/core/path_util.h"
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

constexpr const char* kHelp = R"(usage: pelorim [OPTION]...

The desktop host: boots the game headless (entry scene, managers, loading screen, login against
the game server, save record, tables, lobby), runs it for a while, then quits cleanly. Run it from
the source folder: it reads the game's resources from assets/ there.

Options:
  --seconds N        stop after N seconds (default 3; wall-clock seconds, or with --fixed-delta
                     the game's clock)
  --frames N         stop after N frames (without --seconds, frames alone bound the run)
  --fixed-delta S    test-time clocks: every frame advances the clocks by S seconds and the host
                     does not wait, so two runs print the same log
  --frame-wait MS    with --fixed-delta: a wall-clock pause after each frame, so that a
                     frame-bound run leaves the network threads time to answer (default 0)
  --data DIR         the persistent-data folder: the save (prefs.json), Log/, Data/Config/
                     (default pelorim-data)
  --play             play the main job once the lobby is open (the lobby's play button) or once
                     a saved game is resumed on the board: a scripted game to game over, the
                     game-over dialog's button, the pause dialog's home button back to the lobby;
                     each step is logged with its frame
  -h, --help         print this help and exit

Settings: the JSON file named by PELORIM_SETTINGS, else assets/settings.dev.json (the development
values, relative to the current folder). Its keys:
  "aesKey", "aesIv"  the key and IV of binary frames, 16 characters each
  "wsEndpoints"      the game server's WebSocket endpoints (a list). All wss:// runs the text
                     frame mode; any ws:// endpoint runs the binary frame mode
  "trustStore"       the PEM file of the authorities that wss:// servers are checked against
                     ("" for the system's store)
  "weakNetwork"      start in the weak-network (offline) mode (true or false)
  "simulatedChannelAnswers"  a test setting: the desktop channel's fake account answers

Environment (each wins over the file's key):
  PELORIM_SETTINGS   the settings file
  PELORIM_AES_KEY, PELORIM_AES_IV
  PELORIM_WS_ENDPOINTS   comma-separated, e.g. ws://127.0.0.1:8006
  PELORIM_TRUST_STORE    e.g. the dev-ca.pem that `game_server --make-dev-ca DIR` makes
  PELORIM_WEAK_NETWORK, PELORIM_SIMULATED_CHANNEL_ANSWERS   true, false, 1 or 0

Example, against a local game server on ws://127.0.0.1:8006:
  PELORIM_WS_ENDPOINTS=ws://127.0.0.1:8006 pelorim --play --seconds 10

Exit status: 0 after a run that logged in (and, with --play, played through); 1 when a --play
step was not reached; 2 for a wrong argument or unusable settings; 3 when the game never logged
in to the game server.
)";

// A wrong argument, named with what is wrong.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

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

double ParseNumber(const std::string& option, const char* text, bool whole, double min,
                   const char* what) {
    errno = 0;
    char* end = nullptr;
    const double value = whole ? double(std::strtol(text, &end, 10)) : std::strtod(text, &end);
    if (!*text || *end || errno == ERANGE || !(value >= min))
        throw UsageError(option + ": '" + text + "' is not " + what);
    return value;
}

// Throws UsageError; answers false for --help.
bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            return argv[++i];
        };
        if (a == "--seconds") {
            o.seconds = ParseNumber(a, value(), false, 0, "a number of seconds (0 or more)");
        } else if (a == "--frames") {
            o.frames = long(ParseNumber(a, value(), true, 0, "a number of frames (0 or more)"));
        } else if (a == "--fixed-delta") {
            o.fixedDelta = float(
                ParseNumber(a, value(), false, 1e-9, "a frame's length in seconds (more than 0)"));
        } else if (a == "--frame-wait") {
            o.frameWaitMs =
                long(ParseNumber(a, value(), true, 0, "a number of milliseconds (0 or more)"));
        } else if (a == "--data") {
            o.dataDir = value();
            if (o.dataDir.empty()) throw UsageError("--data: the folder name is empty");
        } else if (a == "--play") {
            o.play = true;
        } else {
            throw UsageError(a.rfind("-", 0) == 0 ? "unknown option '" + a + "'"
                                                  : "unexpected argument '" + a + "'");
        }
    }
    if (o.frameWaitMs > 0 && !o.fixedDelta)
        throw UsageError("--frame-wait needs --fixed-delta (it pauses between test-time frames)");
    if (!o.seconds && !o.frames) o.seconds = 3.0;
    return true;
}

// The settings and the files they name, checked before the game starts; a message says what to
// do. Answers false when the host cannot run.
bool CheckSettings() {
    const char* named = std::getenv("PELORIM_SETTINGS");
    const bool fromDefault = !named || !*named;
    try {
        pelorim::Settings::Current();
    } catch (const pelorim::SettingsError& e) {
        std::fprintf(stderr, "pelorim: %s\n", e.what());
        std::error_code ec;
        if (fromDefault && !std::filesystem::exists(pelorim::Settings::kDefaultFile, ec))
            std::fprintf(stderr,
                         "pelorim: run pelorim from the source folder (where %s is), or name a "
                         "settings file in PELORIM_SETTINGS (`pelorim --help` lists its keys)\n",
                         pelorim::Settings::kDefaultFile);
        else if (!fromDefault && !std::filesystem::is_regular_file(named, ec))
            std::fprintf(stderr,
                         "pelorim: PELORIM_SETTINGS names that file: point it at a settings file, "
                         "or unset it for %s\n",
                         pelorim::Settings::kDefaultFile);
        return false;
    }
    const pelorim::Settings& settings = pelorim::Settings::Current();
    if (!settings.trustStore.empty()) {
        const char* from = std::getenv("PELORIM_TRUST_STORE") && *std::getenv("PELORIM_TRUST_STORE")
                               ? "PELORIM_TRUST_STORE"
                               : nullptr;
        const std::string origin =
            from ? std::string(from) : "\"trustStore\" in " + settings.source.generic_string();
        if (const std::optional<std::string> why =
                pelorim::FileUtil::WhyUnreadable(settings.trustStore)) {
            std::fprintf(stderr,
                         "pelorim: cannot read the trust store %s (%s): %s; make one with "
                         "`game_server --make-dev-ca DIR` (DIR/dev-ca.pem), or set it to \"\" "
                         "for the system's store\n",
                         settings.trustStore.c_str(), origin.c_str(), why->c_str());
            return false;
        }
    }
    std::error_code ec;
    const engine::EngineConfig defaults;
    if (!std::filesystem::is_directory(defaults.resourcesPath, ec)) {
        std::fprintf(stderr,
                     "pelorim: no %s in the current folder: run pelorim from the source folder\n",
                     defaults.resourcesPath.generic_string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    try {
        if (!ParseOptions(argc, argv, opt)) {
            std::fputs(kHelp, stdout);
            return 0;
        }
    } catch (const UsageError& e) {
        std::fprintf(stderr, "pelorim: %s\nTry 'pelorim --help' for the options.\n", e.what());
        return 2;
    }
    if (!CheckSettings()) return 2;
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
    // Whether the game logged in to the game server (an offline start from the cache does not
    // count), for the run's last word.
    bool loggedIn = false;
    std::vector<pelorim::Subscription> logins;
    for (uint32_t id : {pelorim::CtrlMsg::LoginSucceeded, pelorim::CtrlMsg::ReloginSucceeded})
        logins.push_back(pelorim::CtrlMsgDispatcher::Instance()->Subscribe(
            id, pelorim::Listener<std::any>(&loggedIn,
                                            [&loggedIn](const std::any&) { loggedIn = true; })));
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
    logins.clear();
    std::string endpoints;
    for (const std::string& url : pelorim::Settings::Current().wsEndpoints)
        endpoints += (endpoints.empty() ? "" : ", ") + url;
    eng.Shutdown();
    if (!loggedIn) {
        // Said last, so that it is not lost among the log lines.
        std::fprintf(stderr,
                     "pelorim: the game never logged in to the game server (endpoints: %s); start "
                     "one (scripts/run.sh starts one itself; README: \"The game server alone\") "
                     "and name it in PELORIM_WS_ENDPOINTS, or give it more time (--seconds)\n",
                     endpoints.c_str());
        return 3;
    }
    // A play-through that did not reach its end never reports success.
    if (play && !play->Succeeded()) return 1;
    return eng.app().quitExitCode;
}
