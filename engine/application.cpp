/*
 * Answers game code's application calls from the engine's config and app state, and keeps the
 * low-memory listeners in an engine service. Listeners are held by id, and SimulateLowMemory calls
 * them in the order they were added.
 */
#include "engine/application.h"

#include <filesystem>
#include <map>

#include "engine/debug.h"

namespace engine {

namespace {
struct LowMemoryNotice {
    std::map<int, std::function<void()>> listeners;
    // Ids start at 1 because AddLowMemoryListener returns 0 for an empty function.
    int nextId = 1;
};
LowMemoryNotice& Notice() {
    return Engine::Get().Service<LowMemoryNotice>();
}
}  // namespace

int Application::AddLowMemoryListener(std::function<void()> listener) {
    if (!listener) return 0;
    auto& notice = Notice();
    int id = notice.nextId++;
    notice.listeners.emplace(id, std::move(listener));
    return id;
}

void Application::RemoveLowMemoryListener(int id) {
    // Removing must not make the notice anew: a manager removes its listener while the engine's
    // state is being torn down, when the notice may already be gone.
    if (auto* notice = Engine::Get().FindService<LowMemoryNotice>()) notice->listeners.erase(id);
}

int Application::lowMemoryListenerCount() {
    return static_cast<int>(Notice().listeners.size());
}

void Application::SimulateLowMemory() {
    // Since the copy is what runs, a listener removed by an earlier one still gets this notice.
    auto listeners = Notice().listeners;  // a listener may remove itself or others
    for (auto& [id, fn] : listeners) {
        // The catch is inside the loop so that one listener's exception does not keep the later
        // ones from running.
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogException(std::string(e.what()) + " (in a low-memory listener)");
        }
    }
}

std::string Application::persistentDataPath() {
    auto p = std::filesystem::absolute(Engine::Get().config().persistentDataPath);
    // With an error code, a failure to create the directory does not throw, and the path is
    // returned all the same.
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return p.generic_string();
}

std::string Application::streamingAssetsPath() {
    return std::filesystem::absolute(Engine::Get().config().streamingAssetsPath).generic_string();
}

std::string Application::dataPath() {
    return std::filesystem::absolute(Engine::Get().config().dataPath).generic_string();
}

void Application::Quit(int exitCode) {
    // This just records the request and returns, so the caller's code goes on after it.
    Engine::Get().app().quitRequested = true;
    Engine::Get().app().quitExitCode = exitCode;
}

void Screen::SetResolution(int w, int h) {
    auto& cfg = const_cast<EngineConfig&>(Engine::Get().config());
    cfg.screenWidth = w;
    cfg.screenHeight = h;
}

}  // namespace engine
