// The engine stand-in: owns the object tree, runs frames, keeps the clocks and delivers the
// application notices. Hosts and tests create one Engine; it is the "current" one until destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/object.h"

namespace engine {

class PrefsStore;
class ResourceFolder;
class RoutineScheduler;

enum class KeyCode { None, Escape, Home, Menu, Space, Return, Backspace, F1, F2, F3, F4, F5 };

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

struct EngineConfig {
    std::filesystem::path persistentDataPath = "pelorim-data";
    std::filesystem::path streamingAssetsPath = "assets/StreamingAssets";
    // The application's own data folder (a project's "Assets" folder when run from a project).
    std::filesystem::path dataPath = "pelorim-data/Assets";
    std::filesystem::path resourcesPath = "assets/Resources";
    // "OSX", "Windows", "iOS", "Android" or "Webgl".
    std::string platform = "Windows";
    bool isEditor = false;
    std::string engineVersion = "2021.3.45f1";
    std::string appVersion = "1.0.0";
    std::string productName = "Pelorim";
    std::string identifier = "com.pelorim.game";
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 420;
    // Wall clock at frame 0 (Unix milliseconds, UTC); 0 takes the system clock.
    int64_t wallClockStartUnixMs = 0;
    // Local time zone offset in minutes from UTC used for local wall-clock readings.
    int timeZoneOffsetMinutes = 0;
    // Real-time mode: the real and wall clocks follow the system's clocks. Test mode (false):
    // both advance by each frame's unscaled delta, so runs are deterministic.
    bool realTime = false;
    bool consoleEcho = true;
};

// Where in a frame a hook runs. The order is that of the enum.
enum class FramePhase {
    EarlyUpdate,  // main-thread queues are drained before game logic sees the frame
    FixedUpdate,  // after every fixed step
    Update,       // after every component's Update: resumed routines, tweens
    LateUpdate,   // after every component's LateUpdate
    EndOfFrame,   // after rendering would happen: end-of-frame waits
};

struct TimeState {
    float time = 0, unscaledTime = 0, deltaTime = 0, unscaledDeltaTime = 0;
    float fixedTime = 0, fixedDeltaTime = 0.02f, fixedUnscaledTime = 0;
    // The fixed step measured in unscaled time: what a fixed step lasts on the unscaled clock at
    // the present time scale (kept from the last scale above 0, when no fixed step runs).
    float fixedUnscaledDeltaTime = 0.02f;
    float timeScale = 1, maximumDeltaTime = 1.0f / 3.0f;
    // Unscaled frame duration smoothed over recent frames.
    float smoothDeltaTime = 0;
    double realtimeSinceStartup = 0;
    int64_t frameCount = 0;
    bool inFixedTimeStep = false;
};

struct AppSettings {
    int targetFrameRate = -1;
    int vSyncCount = 1;
    bool runInBackground = false;
    int sleepTimeout = -2;  // -1 never sleep, -2 system setting
    bool autoSimulation2D = true;
    bool autoSimulation3D = true;
    bool autoSyncTransforms2D = false;
    bool autoSyncTransforms3D = false;
    // The log filter's mask of passing kinds (7: every kind).
    int logFilter = 7;
    float lodBias = 2;
    int antiAliasing = 2;
    bool fullScreen = true;
    int qualityLevel = 0;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string clipboard;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    int quitExitCode = 0;
    bool isFocused = true;
    bool isPaused = false;
    // Plain device vibrations asked for so far.
    int vibrations = 0;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    static Engine& Get();  // throws std::logic_error without an engine

    const EngineConfig& config() const { return config_; }
    TimeState& time() { return time_; }
    AppSettings& app() { return app_; }
    PrefsStore& prefs() { return *prefs_; }
    ResourceFolder& resources() { return *resources_; }
    RoutineScheduler& routines() { return *routines_; }

    // Runs one frame with `unscaledDelta` seconds since the last one.
    void Step(float unscaledDelta);
    void StepFrames(int frames, float unscaledDelta);
    // Steps until `done` answers true or `maxFrames` ran; returns whether it became true.
    bool StepUntil(const std::function<bool()>& done, int maxFrames, float unscaledDelta);
    // Steps until `seconds` of unscaled time have passed.
    void StepSeconds(float seconds, float unscaledDelta);

    // Scenes: unloads every root not kept across loads, then announces the new active scene.
    void LoadScene(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    int AddBeforeSceneLoadHook(std::function<void(const std::string&)> hook);
    int AddAfterSceneLoadHook(std::function<void(const std::string&)> hook);

    // Application notices.
    void SetFocus(bool focused);
    void SetPause(bool paused);
    // Announces quit to every component, then destroys every object.
    void Shutdown();
    bool isShutdown() const { return shutdown_; }
    void PressKey(KeyCode key);  // goes down during the next frame
    bool IsKeyDown(KeyCode key) const { return keysDown_.count(key) != 0; }

    // Hooks of other engine parts (routines, tweens, queues). Returns an id for RemoveFrameHook.
    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);
    // Runs once at the end of the current frame (or the next one, if called after it).
    void CallAtEndOfFrame(std::function<void()> fn);

    // Per-engine state of another engine part or of the layers above (input queues, the profiler,
    // the GUI, the framework's singletons and tables), made on first use (from this engine when T
    // takes one) and destroyed with the engine in reverse order of creation, before the engine's
    // own parts, so nothing of one engine's run reaches the next. A lookup is an index into a
    // table, so hot paths may call it every time.
    template <class T>
    T& Service() {
        const size_t id = ServiceId<T>();
        if (id >= services_.size()) services_.resize(id + 1);
        auto& slot = services_[id];
        if (!slot) {
            std::shared_ptr<T> made;
            if constexpr (std::is_constructible_v<T, Engine&>)
                made = std::make_shared<T>(*this);
            else
                made = std::make_shared<T>();
            // The constructor may itself have made other services and grown the table.
            services_[id] = made;
            serviceOrder_.push_back(id);
            return *made;
        }
        return *static_cast<T*>(slot.get());
    }
    // The service when it has been made, without making it.
    template <class T>
    T* FindService() {
        const size_t id = ServiceId<T>();
        return id < services_.size() ? static_cast<T*>(services_[id].get()) : nullptr;
    }

    // The thread that made the engine: the main thread of its run.
    std::thread::id mainThread() const { return mainThread_; }
    // The application's switch for informational log lines (warnings and errors always go out);
    // on when the engine starts, readable from any thread.
    bool logEnabled() const { return logEnabled_.load(std::memory_order_relaxed); }
    void SetLogEnabled(bool on) { logEnabled_.store(on, std::memory_order_relaxed); }

    // Wall clock readings (Unix milliseconds, UTC) and the local offset.
    int64_t UtcNowMs() const;
    int timeZoneOffsetMinutes() const { return config_.timeZoneOffsetMinutes; }
    void AdvanceWallClock(int64_t ms) { wallOffsetMs_ += ms; }
    // Real seconds since start-up at the moment of the call: the system's steady clock in
    // real-time mode; in test mode the frame's reading plus what AdvanceRealtime added since.
    double RealtimeNow() const;
    // Test mode: real time passes within the current frame (the wall clock follows).
    void AdvanceRealtime(double seconds);

    // Object tree.
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    void AddRoot(std::shared_ptr<GameObject> obj);
    std::shared_ptr<GameObject> DetachRoot(GameObject* obj);
    void ScheduleDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);
    // Every object in the tree, depth first, roots in order.
    std::vector<GameObject*> AllObjects() const;
    // Text picture of the tree, one object a line, indented by depth.
    std::string DumpTree() const;

  private:
    void StartPending();
    template <class Fn>
    void ForEachActiveComponent(Fn&& fn);
    void RunHooks(FramePhase phase);
    void RunDeferredDestroys();
    void DestroyObjectTree(GameObject* obj);

    EngineConfig config_;
    TimeState time_;
    AppSettings app_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<ResourceFolder> resources_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::string activeScene_;
    std::map<int, std::function<void(const std::string&)>> beforeLoad_, afterLoad_;
    std::multimap<FramePhase, std::pair<int, std::function<void()>>> hooks_;
    std::set<int> removedHooks_;
    int nextHookId_ = 1;
    std::vector<std::function<void()>> endOfFrame_;
    struct Pending {
        std::weak_ptr<Object> obj;
        Object* raw;
        float at;
    };
    std::vector<Pending> destroyQueue_;
    std::set<KeyCode> keysDown_, keysNext_;
    int64_t wallStartMs_ = 0;
    int64_t wallOffsetMs_ = 0;
    double realStart_ = 0;
    float fixedAccumulator_ = 0;
    bool shutdown_ = false;
    bool inFrame_ = false;
    std::atomic<bool> logEnabled_{true};
    std::thread::id mainThread_ = std::this_thread::get_id();
    // Services by type id, and the ids in order of creation.
    std::vector<std::shared_ptr<void>> services_;
    std::vector<size_t> serviceOrder_;
    void DestroyServices();

    // A small number per service type, fixed for the process (a type's id, not state).
    static size_t NextServiceId();
    template <class T>
    static size_t ServiceId() {
        static const size_t id = NextServiceId();
        return id;
    }
};

// Static readings of the current engine's clocks, as game code expects them.
struct Time {
    static float time() { return Engine::Get().time().time; }
    static float unscaledTime() { return Engine::Get().time().unscaledTime; }
    static float deltaTime() { return Engine::Get().time().deltaTime; }
    static float unscaledDeltaTime() { return Engine::Get().time().unscaledDeltaTime; }
    static float fixedDeltaTime() { return Engine::Get().time().fixedDeltaTime; }
    static float realtimeSinceStartup() { return static_cast<float>(Engine::Get().RealtimeNow()); }
    static double realtimeSinceStartupAsDouble() { return Engine::Get().RealtimeNow(); }
    static float smoothDeltaTime() { return Engine::Get().time().smoothDeltaTime; }
    static float timeScale() { return Engine::Get().time().timeScale; }
    static void set_timeScale(float s);
    static int64_t frameCount() { return Engine::Get().time().frameCount; }
};

// Input as read by game code during a frame.
struct Input {
    static bool GetKeyDown(KeyCode key) { return Engine::Get().IsKeyDown(key); }
};

}  // namespace engine
