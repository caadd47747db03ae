// The desktop host: runs the engine stand-in and boots the development application inside it
// through the whole life cycle: entry, launcher, application Init and Enable, the managers'
// start-up, frames, then a clean quit (modules, then managers).
//
//   pelorim [--seconds N] [--frames N] [--fixed-delta S] [--data DIR]
//
// --seconds N      stop after N seconds (default 3; wall-clock seconds in real time)
// --frames N       stop after N frames (without --seconds, frames alone bound the run)
// --fixed-delta S  test-time clocks: every frame advances the clocks by S seconds and the host
//                  does not wait, so two runs print the same log
// --data DIR       the persistent-data folder (default pelorim-data)
// Ctrl-C quits cleanly too. The log goes to standard error, the object tree to standard output.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "framework/kernel/app_const.h"
#include "framework/kernel/app_facade.h"
#include "framework/kernel/frame_objects.h"
#include "framework/kernel/framework_app_config.h"
#include "framework/kernel/global_mgr.h"
#include "framework/kernel/log_util.h"
#include "framework/kernel/main_launcher.h"
#include "framework/kernel/settings.h"
#include "framework/kernel/time_mgr.h"
#include "framework/kernel/zc_application.h"
#include "framework/res/version_info_mgr.h"
#include "framework/ui/module_mgr.h"
#include "framework/util/engine_object_util.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

// The development application: the framework's managers, without the game.
class DevApplication : public pelorim::ZCApplication {
  public:
    static DevApplication* Instance() {
        if (IsAppQuit()) return nullptr;
        if (!instance_) {
            auto* obj = engine::GameObject::Create(pelorim::FrameObjectsTable::ApplicationName);
            pelorim::EngineObjectUtil::SetParent(obj, pelorim::FrameObjects.FrameRoot.get());
            pelorim::FrameObjects.Application = obj;
            instance_ = obj->AddComponent<DevApplication>();
        }
        return instance_.get();
    }

    void Enable() override {
        using namespace pelorim;
        AppFacade::InvokeEnableHook();
        ZCApplication::Enable();
        AppConst.Init();
        GlobalMgr* g = GlobalMgr::Instance();
        g->AddMgr(ModuleMgr::Instance());
        g->AddMgr(TimeMgr::Instance());
        g->AddMgr(VersionInfoMgr::Instance());
        AppFacade::InvokeSetupHook();
        g->StartUp();
        AppConst.Refresh();
        LogUtil::Log("[Application]StartUpGameMain");
    }

  private:
    static inline engine::Ref<DevApplication> instance_;
};

void DevAppMain() {
    using namespace pelorim;
    LogUtil::LogFormat("[AppMain]Main Time: {0}", engine::Time::realtimeSinceStartup());
    FrameworkAppConfig.ApplySettings(Settings::Current());
    AppConst.PackageName = FrameworkAppConfig.PackageName;
    AppConst.ConfigVersion = "20210219180455";
    AppConst.WssConfigVersionBuiltIn = "20210219180455";
    AppFacade::SetApplication(DevApplication::Instance());
}

struct Options {
    std::optional<double> seconds;
    std::optional<long> frames;
    std::optional<float> fixedDelta;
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
        } else if (a == "--data" && hasValue) {
            o.dataDir = argv[++i];
        } else {
            return false;
        }
    }
    if (!o.seconds && !o.frames) o.seconds = 3.0;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseOptions(argc, argv, opt)) {
        std::fputs("usage: pelorim [--seconds N] [--frames N] [--fixed-delta S] [--data DIR]\n",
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
    pelorim::MainLauncher::RegisterAppMain(DevAppMain);
    pelorim::MainLauncher::Install();
    eng.LoadScene(pelorim::MainLauncher::EntryScene);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    long frames = 0;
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
        } else {
            auto now = Clock::now();
            eng.Step(std::chrono::duration<float>(now - last).count());
            last = now;
            int fps = eng.app().targetFrameRate > 0 ? eng.app().targetFrameRate : 60;
            std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / fps));
        }
        ++frames;
    }
    eng.Shutdown();
    return eng.app().quitExitCode;
}
