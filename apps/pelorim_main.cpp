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
#include "framework/app/app_facade.h"
#include "framework/app/main_launcher.h"
#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/core/settings.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/app/project_application.h"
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
            " [--data DIR]\n",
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
    }
    lobbyShown = {};
    eng.Shutdown();
    return eng.app().quitExitCode;
}
