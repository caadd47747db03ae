// The application component. It turns the engine's focus, pause, quit and key notices into
// application messages, and can restart or quit the whole program. The game derives its own
// application object from it and overrides Init (calling this base first) and Enable (calling
// this base after its first hook).
#pragma once

#include <cstdint>

#include "engine/object.h"

namespace pelorim {

class ZCApplication : public engine::Component {
  public:
    // True once the engine has announced quit; never false again.
    static bool IsAppQuit();

    bool IsRestart() const { return isRestart_; }
    int RestartCount() const { return restartCount_; }
    bool IsAppFocus() const { return isAppFocus_; }
    bool IsAppPause() const { return isAppPause_; }
    // The first run after installation; the game's application object answers it.
    virtual bool IsNewInstall() const { return false; }
    // Server time in Unix seconds at the last loss of focus.
    int64_t LastFocusFlaseTime() const { return lastFocusFlaseTime_; }

    // Logs "[Application]Init " and the app name; IsAppFocus = true.
    virtual void Init();
    // Logs "[Application]Enable " and the app name, records the application object and builds
    // "[EngineSingleton]" under the frame root.
    virtual void Enable();
    // Three steps across frames: destroy the scene objects that CanDestroy accepts; dispose the
    // modules and managers and destroy "[EngineSingleton]"; Enable again.
    virtual void Restart();
    // Asks the engine to quit; the quit notice then does the rest.
    virtual void Quit();
    virtual void OnClickAppHome();
    virtual void OnClickAppEscape();

    // The modules, then the managers, then the manager list itself.
    void DisposeAll();
    // False for the frame root and for everything at or under "[Launcher]", "[EngineEventSystem]",
    // "[Application]", "[EngineSingleton]" and the tweening and scheduler roots.
    static bool CanDestroy(const engine::GameObject* obj);
    // Destroys every active object of the scene that CanDestroy accepts.
    static void DestroySceneObjects();

    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    // Keys, once a frame (Android only): Home, then Escape.
    void Update() override;

  private:
    void RestartDisposeStep();
    void RestartEnableStep();

    bool isRestart_ = false;
    int restartCount_ = 0;
    bool isAppFocus_ = false;
    bool isAppPause_ = false;
    int64_t lastFocusFlaseTime_ = 0;
};

}  // namespace pelorim
