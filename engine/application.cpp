#include "engine/application.h"

#include <filesystem>

namespace engine {

std::string Application::persistentDataPath() {
    auto p = std::filesystem::absolute(Engine::Get().config().persistentDataPath);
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
    Engine::Get().app().quitRequested = true;
    Engine::Get().app().quitExitCode = exitCode;
}

void Screen::SetResolution(int w, int h) {
    auto& cfg = const_cast<EngineConfig&>(Engine::Get().config());
    cfg.screenWidth = w;
    cfg.screenHeight = h;
}

}  // namespace engine
