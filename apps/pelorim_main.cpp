// The desktop host: runs the engine stand-in in real time and boots the game inside it.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "framework/kernel/log_util.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    float seconds = 3.0f;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::strtof(argv[++i], nullptr);
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    engine::EngineConfig cfg;
    cfg.realTime = true;
    engine::Engine eng(cfg);
    eng.LoadScene("0_Main");
    pelorim::LogUtil::Log("[Pelorim]Host started");
    auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (!g_stop && !eng.app().quitRequested) {
        auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<float>(now - start).count() >= seconds) break;
        eng.Step(std::chrono::duration<float>(now - last).count());
        last = now;
        int fps = eng.app().targetFrameRate > 0 ? eng.app().targetFrameRate : 60;
        std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / fps));
    }
    std::fputs(eng.DumpTree().c_str(), stdout);
    eng.Shutdown();
    return 0;
}
