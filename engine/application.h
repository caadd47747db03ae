// Application services of the platform, read and set by game code.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

namespace engine {

struct Application {
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
    static std::string dataPath();
    // "OSX", "Windows", "iOS", "Android" or "Webgl".
    static const std::string& platform() { return Engine::Get().config().platform; }
    static bool isEditor() { return Engine::Get().config().isEditor; }
    static const std::string& engineVersion() { return Engine::Get().config().engineVersion; }
    static const std::string& version() { return Engine::Get().config().appVersion; }
    static const std::string& productName() { return Engine::Get().config().productName; }
    static const std::string& identifier() { return Engine::Get().config().identifier; }
    static void Quit(int exitCode = 0);
    static bool isFocused() { return Engine::Get().app().isFocused; }
    static int targetFrameRate() { return Engine::Get().app().targetFrameRate; }
    static void set_targetFrameRate(int fps) { Engine::Get().app().targetFrameRate = fps; }
    static bool runInBackground() { return Engine::Get().app().runInBackground; }
    static void set_runInBackground(bool on) { Engine::Get().app().runInBackground = on; }
    static NetworkReachability internetReachability() { return Engine::Get().app().reachability; }
    static void set_internetReachability(NetworkReachability r) {
        Engine::Get().app().reachability = r;
    }
    static void OpenURL(const std::string& url) { Engine::Get().app().openedUrls.push_back(url); }
    static std::string systemCopyBuffer() { return Engine::Get().app().clipboard; }
    static void set_systemCopyBuffer(const std::string& s) { Engine::Get().app().clipboard = s; }

    // The system's notice that memory runs low. Returns an id for RemoveLowMemoryListener.
    static int AddLowMemoryListener(std::function<void()> listener);
    static void RemoveLowMemoryListener(int id);
    static int lowMemoryListenerCount();
    // The host's side: the system reports low memory; every listener runs at once.
    static void SimulateLowMemory();
};

struct Screen {
    static int width() { return Engine::Get().config().screenWidth; }
    static int height() { return Engine::Get().config().screenHeight; }
    static float dpi() { return Engine::Get().config().dpi; }
    static int sleepTimeout() { return Engine::Get().app().sleepTimeout; }
    static void set_sleepTimeout(int t) { Engine::Get().app().sleepTimeout = t; }
    static void SetResolution(int w, int h);
};

// Device services of a handheld; the stand-in counts what was asked for.
struct Handheld {
    static void Vibrate() { Engine::Get().app().vibrations += 1; }
};

struct QualitySettings {
    static int vSyncCount() { return Engine::Get().app().vSyncCount; }
    static void set_vSyncCount(int n) { Engine::Get().app().vSyncCount = n; }
};

}  // namespace engine
