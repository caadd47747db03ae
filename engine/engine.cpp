/*
 * Drives a tree of objects frame by frame: Step advances the clocks, calls frame hooks and
 * component callbacks phase by phase, then carries out due destroys and saves changed preferences.
 * One engine at a time is published through g_current, which is how the static Time and Input
 * readings find it. Component callbacks walk a weak snapshot of the tree, so they may add or
 * destroy objects while the walk goes on. Shutdown ends the run: it destroys the objects, and
 * later calls to Step return at once. The destructor calls it if nobody has, then drops the
 * services while the engine's own parts still exist.
 */
#include "engine/engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <stdexcept>

#include "engine/builtin_prefabs.h"
#include "engine/debug.h"
#include "engine/gui.h"
#include "engine/hook_guard.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/unhandled_exception.h"

namespace engine {

using detail::SafeHook;

namespace {
Engine* g_current = nullptr;

// Monotonic, so differences from realStart_ do not jump when the system's wall clock is changed.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
int64_t SystemUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    if (g_current) throw std::logic_error("only one Engine may exist at a time");
    // Published before the parts below are built, so code they call can already reach this engine
    // through Get().
    g_current = this;
    Debug::SetConsoleEcho(config_.consoleEcho);
    std::error_code ec;
    // The error_code overload reports a failure without throwing, so a directory that cannot be
    // made does not stop construction here.
    std::filesystem::create_directories(config_.persistentDataPath, ec);
    prefs_ = std::make_unique<PrefsStore>(config_.persistentDataPath / "prefs.json");
    resources_ = std::make_unique<ResourceFolder>(config_.resourcesPath, this);
    RegisterBuiltinPrefabs(*resources_);
    wallStartMs_ = config_.wallClockStartUnixMs ? config_.wallClockStartUnixMs : SystemUnixMs();
    realStart_ = SteadySeconds();
    routines_ = std::make_unique<RoutineScheduler>(*this);
}

Engine::~Engine() {
    // An exception leaving a destructor would end the process, so each stage swallows its own and
    // the next stage still runs.
    try {
        if (!shutdown_) Shutdown();
    } catch (...) {
    }
    // While this engine is still the current one, so that a service's destructor that reaches
    // another service finds this engine's and not a stale or absent one.
    DestroyServices();
    // Saved again after Shutdown's own save, because service destructors may have written
    // preferences since.
    try {
        prefs_->Save();
    } catch (...) {
    }
    g_current = nullptr;
}

void Engine::DestroyServices() {
    // Newest first; a destructor that makes a service again appends it, and it goes next.
    while (!serviceOrder_.empty()) {
        const size_t id = serviceOrder_.back();
        serviceOrder_.pop_back();
        // The slot is emptied before the service dies, so a destructor that asks for its own type
        // gets a new instance and not the one being destroyed. Service() may also resize the table
        // meanwhile, which is why no reference into it is held here.
        std::shared_ptr<void> doomed = std::move(services_[id]);
        services_[id].reset();
        try {
            doomed.reset();
        } catch (...) {
        }
    }
}

size_t Engine::NextServiceId() {
    // Shared by the whole process and atomic, since first uses of different types may come from
    // different threads. A later engine finds each type at the same index.
    static std::atomic<size_t> next{0};
    return next++;
}

Engine* Engine::Current() {
    return g_current;
}

Engine& Engine::Get() {
    if (!g_current) throw std::logic_error("no Engine is running");
    return *g_current;
}

int64_t Engine::UtcNowMs() const {
    if (config_.realTime) return SystemUnixMs() + wallOffsetMs_;
    // Test mode derives the wall clock from simulated time: a start of 1000 ms, 2.5 s elapsed and
    // an offset of 500 ms give 4000.
    return wallStartMs_ + static_cast<int64_t>(time_.realtimeSinceStartup * 1000.0) + wallOffsetMs_;
}

double Engine::RealtimeNow() const {
    return config_.realTime ? SteadySeconds() - realStart_ : time_.realtimeSinceStartup;
}

void Engine::AdvanceRealtime(double seconds) {
    if (!config_.realTime && seconds > 0) time_.realtimeSinceStartup += seconds;
}

void Time::set_timeScale(float s) {
    // Zero is allowed and freezes scaled time while unscaled time runs on. A new scale shows in
    // deltaTime from the next Step, because the current frame's value is already computed.
    if (s < 0) throw std::invalid_argument("Time scale must be non-negative");
    Engine::Get().time().timeScale = s;
}

// ---- tree ----

void Engine::AddRoot(std::shared_ptr<GameObject> obj) {
    // LoadScene reads this name later to decide whether the root goes or stays.
    obj->scene_ = activeScene_;
    roots_.push_back(std::move(obj));
}

std::shared_ptr<GameObject> Engine::DetachRoot(GameObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == obj; });
    if (it == roots_.end()) return nullptr;
    // Copied before the erase, so the object outlives its removal and ownership passes to the
    // caller. An object that is not a root gives null.
    auto holder = *it;
    roots_.erase(it);
    return holder;
}

// The raw pointers hold only while the tree is unchanged; callers that run callbacks must take
// weak references first.
std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        out.push_back(g);
        for (auto& ch : g->children_) walk(ch.get());
    };
    for (auto& r : roots_) walk(r.get());
    return out;
}

std::string Engine::DumpTree() const {
    std::ostringstream os;
    std::function<void(const GameObject*, int)> walk = [&](const GameObject* g, int depth) {
        os << std::string(static_cast<size_t>(depth) * 2, ' ') << g->name();
        // Reports the object's own flag, so a child of an inactive parent is not marked by that
        // alone. A line at depth 1 may read "  B (inactive) [X, Y]".
        if (!g->activeSelf()) os << " (inactive)";
        std::string comps;
        for (auto& c : g->components_)
            if (!c->IsDestroyed()) comps += (comps.empty() ? "" : ", ") + TypeNameOf(*c);
        if (!comps.empty()) os << " [" << comps << "]";
        os << "\n";
        for (auto& ch : g->children_) walk(ch.get(), depth + 1);
    };
    for (auto& r : roots_) walk(r.get(), 0);
    return os.str();
}

// Only immediate requests are deduplicated. A delayed one leaves destroyPending_ alone, so the
// object can still be destroyed sooner, and the late entry then finds it gone. Delays count scaled
// time: 0.5 requested at time 2 falls due in the first frame whose time reaches 2.5.
void Engine::ScheduleDestroy(Object* obj, float delay) {
    if (!obj || obj->destroyed_) return;
    if (delay <= 0) {
        if (obj->destroyPending_) return;
        obj->destroyPending_ = true;
    }
    destroyQueue_.push_back({obj->weak_from_this(), obj, time_.time + std::max(0.0f, delay)});
}

void Engine::DestroyObjectTree(GameObject* obj) {
    // Children first, so a parent's destroy hook can still see nothing half-gone below it.
    auto kids = obj->children_;
    // Both lists are walked as copies, because callbacks may change the originals.
    for (auto& ch : kids)
        if (!ch->destroyed_) DestroyObjectTree(ch.get());
    auto comps = obj->components_;
    for (auto& c : comps) {
        if (c->destroyed_) continue;
        // OnDisable goes only to a component whose enable was delivered. The flag is cleared
        // first, so a nested destroy cannot deliver it twice.
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            SafeHook(c.get(), "OnDisable", [&] { c->OnDisable(); });
        }
        // Set before OnDestroy, so a destroy request made from inside that callback returns at
        // once.
        c->destroyed_ = true;
        if (c->awoken_) SafeHook(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
    }
    obj->destroyed_ = true;
}

void Engine::DestroyNow(Object* obj) {
    if (!obj || obj->destroyed_) return;
    // Keeps the object alive to the end of this method even if a callback or the erase below drops
    // its last owner. The object must therefore be owned by a shared_ptr.
    auto keep = obj->shared_from_this();
    if (auto* comp = dynamic_cast<Component*>(obj)) {
        if (comp->enabledCalled_) {
            comp->enabledCalled_ = false;
            SafeHook(comp, "OnDisable", [&] { comp->OnDisable(); });
        }
        comp->destroyed_ = true;
        if (comp->awoken_) SafeHook(comp, "OnDestroy", [&] { comp->OnDestroy(); });
        if (GameObject* owner = comp->owner_) {
            auto& list = owner->components_;
            list.erase(
                std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == comp; }),
                list.end());
        }
        return;
    }
    auto* go = dynamic_cast<GameObject*>(obj);
    if (!go) return;
    DestroyObjectTree(go);
    // Only the top object is unlinked, and only after the callbacks, which can thus still reach
    // the parent.
    if (go->parent_) {
        auto& sib = go->parent_->children_;
        sib.erase(std::remove_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == go; }),
                  sib.end());
        go->parent_ = nullptr;
    } else {
        DetachRoot(go);
    }
}

void Engine::RunDeferredDestroys() {
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : destroyQueue_) (p.at <= time_.time ? due : later).push_back(p);
    // The queue is replaced before any callback runs, so a destroy requested from OnDestroy is
    // queued for a later frame.
    destroyQueue_ = std::move(later);
    for (auto& p : due)
        if (auto alive = p.obj.lock()) DestroyNow(p.raw);
}

// ---- scenes ----

int Engine::AddBeforeSceneLoadHook(std::function<void(const std::string&)> hook) {
    // Scene hooks and frame hooks draw on one counter. Ids grow and the map is ordered by id, so
    // scene hooks run in order of registration.
    int id = nextHookId_++;
    beforeLoad_[id] = std::move(hook);
    return id;
}
int Engine::AddAfterSceneLoadHook(std::function<void(const std::string&)> hook) {
    int id = nextHookId_++;
    afterLoad_[id] = std::move(hook);
    return id;
}

void Engine::LoadScene(const std::string& name) {
    // Hooks run from copies, so one added during a load is first called by the next load. The
    // hooks before see the old active scene, those after see the new one.
    auto before = beforeLoad_;
    for (auto& [id, h] : before) h(name);
    // DestroyNow removes entries from roots_, so the loop needs its own list.
    auto roots = roots_;
    for (auto& r : roots)
        if (r->scene_ != "DontDestroyOnLoad") DestroyNow(r.get());
    activeScene_ = name;
    auto after = afterLoad_;
    for (auto& [id, h] : after) h(name);
}

// ---- notices ----

template <class Fn>
void Engine::ForEachActiveComponent(Fn&& fn) {
    std::vector<std::weak_ptr<Object>> snapshot;
    for (GameObject* g : AllObjects())
        if (g->activeInHierarchy())
            for (auto& c : g->components_) snapshot.push_back(c);
    for (auto& w : snapshot) {
        auto o = w.lock();
        if (!o || o->destroyed_) continue;
        auto* c = static_cast<Component*>(o.get());
        // Checked again at the moment of the call, since an earlier callback may have disabled
        // this component or deactivated its object.
        if (!c->enabled_ || !c->owner_ || !c->owner_->activeInHierarchy() || !c->awoken_) continue;
        fn(c);
    }
}

void Engine::SetFocus(bool focused) {
    app_.isFocused = focused;
    ForEachActiveComponent([&](Component* c) {
        SafeHook(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    });
}

void Engine::SetPause(bool paused) {
    app_.isPaused = paused;
    ForEachActiveComponent([&](Component* c) {
        SafeHook(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    });
    // Comes after the notices, so values written in OnApplicationPause are saved too.
    if (paused) prefs_->Save();
}

void Engine::Shutdown() {
    if (shutdown_) return;
    ForEachActiveComponent(
        [&](Component* c) { SafeHook(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
    // Set between the quit notices and the destruction, so destroy callbacks see isShutdown() as
    // true and a nested Shutdown returns at once.
    shutdown_ = true;
    auto roots = roots_;
    for (auto& r : roots) DestroyNow(r.get());
    roots_.clear();
    destroyQueue_.clear();
    routines_->Clear();
    prefs_->Save();
}

void Engine::PressKey(KeyCode key) {
    keysNext_.insert(key);
}

// ---- frames ----

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    int id = nextHookId_++;
    // A multimap keeps equal keys in insertion order, so the hooks of a phase run in order of
    // registration.
    hooks_.emplace(phase, std::make_pair(id, std::move(hook)));
    return id;
}

void Engine::RemoveFrameHook(int id) {
    for (auto it = hooks_.begin(); it != hooks_.end(); ++it)
        if (it->second.first == id) {
            if (inFrame_) {
                // During a frame the id is only marked: RunHooks skips marked hooks at once, and
                // Step erases them at the end.
                removedHooks_.insert(id);
            } else {
                hooks_.erase(it);
            }
            return;
        }
}

void Engine::RunHooks(FramePhase phase) {
    // The hooks are copied, so one added to the running phase waits for that phase's next run.
    std::vector<std::pair<int, std::function<void()>>> list;
    auto range = hooks_.equal_range(phase);
    for (auto it = range.first; it != range.second; ++it) list.push_back(it->second);
    for (auto& [id, fn] : list) {
        if (removedHooks_.count(id)) continue;
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogException(std::string(e.what()) + " (in a frame hook)");
            UnhandledException::RaiseCurrent("a frame hook");
        }
    }
}

void Engine::CallAtEndOfFrame(std::function<void()> fn) {
    endOfFrame_.push_back(std::move(fn));
}

void Engine::StartPending() {
    ForEachActiveComponent([&](Component* c) {
        if (c->started_) return;
        // Set before the call, so Start is never repeated. Inactive components stay unstarted
        // until a frame finds them active.
        c->started_ = true;
        SafeHook(c, "Start", [&] { c->Start(); });
    });
}

void Engine::Step(float unscaledDelta) {
    if (shutdown_) return;
    inFrame_ = true;
    // 1. Clocks advance first so that everything in the frame reads the same time.
    float dt = std::min(std::max(unscaledDelta, 0.0f), time_.maximumDeltaTime);
    time_.frameCount += 1;
    // A delta of 0.5 is capped at the default maximum of 1/3, while realtimeSinceStartup below
    // still gains the full 0.5 in test mode.
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    // Moves a fifth of the way to the new value: 0.02 followed by a frame of 0.07 gives 0.03.
    time_.smoothDeltaTime =
        time_.frameCount == 1 ? dt : time_.smoothDeltaTime + (dt - time_.smoothDeltaTime) * 0.2f;
    time_.realtimeSinceStartup = config_.realTime
                                     ? SteadySeconds() - realStart_
                                     : time_.realtimeSinceStartup + std::max(unscaledDelta, 0.0f);
    // 2. Input of this frame.
    keysDown_ = std::move(keysNext_);
    // A moved-from set has unspecified contents; clearing it keeps keys from staying down in the
    // next frame.
    keysNext_.clear();
    // 3. Queues filled by other threads are drained before any game logic of the frame, the
    // log lines of the main-thread log callbacks first.
    Debug::DeliverMainThreadLogs();
    RunHooks(FramePhase::EarlyUpdate);
    // 4. Components added since the last frame start before their first update.
    StartPending();
    // 5. Fixed steps catch up with scaled time.
    fixedAccumulator_ += time_.deltaTime;
    if (time_.timeScale > 0) time_.fixedUnscaledDeltaTime = time_.fixedDeltaTime / time_.timeScale;
    // With steps of 0.02, a frame of 0.05 runs two and carries 0.01 over. At most 50 steps run in
    // a frame, and the rest stays in the accumulator.
    int guard = 0;
    while (fixedAccumulator_ >= time_.fixedDeltaTime && guard++ < 50) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.fixedUnscaledTime += time_.fixedUnscaledDeltaTime;
        time_.inFixedTimeStep = true;
        ForEachActiveComponent([&](Component* c) {
            if (c->started_) SafeHook(c, "FixedUpdate", [&] { c->FixedUpdate(); });
        });
        RunHooks(FramePhase::FixedUpdate);
        time_.inFixedTimeStep = false;
    }
    // 6. Per-frame update, then routines and tweens that resume after it.
    ForEachActiveComponent([&](Component* c) {
        if (c->started_) SafeHook(c, "Update", [&] { c->Update(); });
    });
    RunHooks(FramePhase::Update);
    // 7. Late update sees the results of every update.
    ForEachActiveComponent([&](Component* c) {
        if (c->started_) SafeHook(c, "LateUpdate", [&] { c->LateUpdate(); });
    });
    RunHooks(FramePhase::LateUpdate);
    // 7b. The immediate-mode GUI draws over what the frame produced: one pass for each scripted
    // event, then the repaint pass.
    for (EventType event : GUI::TakeFrameEvents()) {
        GUI::BeginPass(event);
        ForEachActiveComponent([&](Component* c) {
            if (c->started_) SafeHook(c, "OnGUI", [&] { c->OnGUI(); });
        });
    }
    // 8. End of frame: waits for the end of the frame resume here.
    RunHooks(FramePhase::EndOfFrame);
    // Taken out before running, so a function queued by one of these waits for the next frame's
    // end.
    auto eof = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& fn : eof) {
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogException(std::string(e.what()) + " (at the end of a frame)");
            UnhandledException::RaiseCurrent("the end of a frame");
        }
    }
    // 9. Deletion goes last, so everything that ran this frame could still use the objects.
    RunDeferredDestroys();
    // Follows the deferred destroys, so hooks removed by OnDestroy callbacks are erased in this
    // sweep too.
    for (int id : removedHooks_) {
        for (auto it = hooks_.begin(); it != hooks_.end(); ++it)
            if (it->second.first == id) {
                hooks_.erase(it);
                break;
            }
    }
    removedHooks_.clear();
    // 10. Preferences changed this frame reach the disk.
    if (prefs_->dirty()) prefs_->Save();
    inFrame_ = false;
}

void Engine::StepFrames(int frames, float unscaledDelta) {
    for (int i = 0; i < frames && !shutdown_; ++i) Step(unscaledDelta);
}

bool Engine::StepUntil(const std::function<bool()>& done, int maxFrames, float unscaledDelta) {
    for (int i = 0; i < maxFrames && !shutdown_; ++i) {
        // Asked before each frame, so a condition that already holds runs no frame; the call after
        // the loop covers the last one.
        if (done()) return true;
        Step(unscaledDelta);
    }
    return done();
}

void Engine::StepSeconds(float seconds, float unscaledDelta) {
    // The small margin absorbs rounding in the summed float clock. Deltas are capped by Step, so
    // from time 0 one second at 0.5 takes three frames by default, not two.
    double end = time_.unscaledTime + seconds - 1e-6;
    // Bounds the loop when the delta is zero or negative and unscaled time never advances.
    int guard = 0;
    while (time_.unscaledTime < end && !shutdown_ && guard++ < 10000000) Step(unscaledDelta);
}

}  // namespace engine
