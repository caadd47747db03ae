// The entry: once the entry scene "0_Main" has loaded, it builds the frame root and the launcher
// and starts the launch, whose continuation calls the application's main. The main is registered
// explicitly by the program (nothing is looked up by a name read from data).
#pragma once

#include <functional>
#include <string>

namespace pelorim {

class MainLauncher {
  public:
    static constexpr const char* EntryScene = "0_Main";
    // The engine version the program is built with; another one is warned about.
    static constexpr const char* BuiltWithEngineVersion = "2021.3";

    // The application's main (the game's AppMain::Main), run by the launch's continuation.
    static void RegisterAppMain(std::function<void()> main);
    // Run by the launch before the frame root exists: the app configuration's pre-launch hook and
    // the SDK holders' pre-initialisation.
    static void RegisterPreLaunch(std::function<void()> preLaunch);
    // Calls SceneMain, then SceneLoadAfter, after every scene load of the current engine (the
    // engine's scene becomes the active one only once its load has begun, so the launch waits for
    // the load).
    static void Install();
    // Acts only in the entry scene: logs "[MainLauncher]SceneMain" and launches, once per run.
    static void SceneMain(const std::string& scene);
    // Only logs "[MainLauncher]SceneLoadAfter", in the entry scene.
    static void SceneLoadAfter(const std::string& scene);

  private:
    static void Main();
};

}  // namespace pelorim
