// Frame-spanning routines: C++20 coroutines that a component hosts and the engine resumes.
//
//   engine::Routine Blink(engine::GameObject* target, int times) {
//       for (int i = 0; i < times; ++i) {
//           target->SetActive(!target->activeSelf());
//           co_await engine::WaitForSeconds(0.5f);
//       }
//   }
//   engine.routines().Start(hostComponent, Blink(obj, 3));
//
// A routine runs at once, inside `Start`, up to its first wait; afterwards the engine resumes it
// at the point of the frame its wait names:
//   WaitForNextFrame           after the next frame's component updates (never the same frame)
//   WaitForEndOfFrame          at the end of this frame (the next one when waiting from there)
//   WaitForFixedUpdate         after the next fixed step
//   WaitForSeconds(s)          the first frame at least s seconds of scaled time later
//   WaitForSecondsRealtime(s)  the same on the real clock, ignoring the time scale
//   WaitUntil(pred)            the first later frame in which pred() answers true (tested each
//                              frame after the component updates)
//
// Ending: a routine ends when its body returns, when it is stopped (one by handle or by routine,
// or all of a host), when its host component is destroyed (it is never resumed again), or when
// its body or its predicate throws: the exception is logged and only that routine ends.
// A routine may stop itself or others while it runs; its frame is freed once it is suspended.
//
// Coroutine bodies must not refer to the captures of a lambda that is gone: write routines as
// functions taking their inputs by value, or keep the lambda alive while the routine runs.
// GCC 12 destroys the temporaries of a co_await expression twice, which is harmless for the plain
// waits but not for a predicate that owns something: name the wait first
// (`engine::WaitUntil wait(pred); co_await wait;`) or poll with WaitForNextFrame.
// Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class Engine;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, EndOfFrame, FixedStep, ScaledSeconds, RealSeconds, Until };
    Kind kind = Kind::None;
    double until = 0;  // clock reading at which a timed wait ends
    std::function<bool()> predicate;
    int64_t frame = 0;      // frame in which the wait began
    int64_t fixedStep = 0;  // fixed steps counted when the wait began
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    // An empty routine (nothing to run).
    Routine() = default;

    bool empty() const { return !frame_; }
    bool done() const { return !frame_ || frame_->handle.done(); }
    // Copies are the same routine: the frame lives while any copy or the scheduler holds it.
    bool operator==(const Routine& o) const { return frame_ == o.frame_; }

  private:
    friend class RoutineScheduler;
    struct Frame {
        explicit Frame(Handle h) : handle(h) {}
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
        ~Frame() {
            if (handle) handle.destroy();
        }
        Handle handle;
        bool started = false;
    };
    explicit Routine(Handle h) : frame_(std::make_shared<Frame>(h)) {}
    std::shared_ptr<Frame> frame_;
};

// Names one started routine; empty when nothing was started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
// The common part of every wait: records it on the routine's promise and suspends.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForNextFrame : detail::WaitAwaiter {
    WaitForNextFrame() { wait.kind = RoutineWait::Kind::NextFrame; }
};
struct WaitForEndOfFrame : detail::WaitAwaiter {
    WaitForEndOfFrame() { wait.kind = RoutineWait::Kind::EndOfFrame; }
};
struct WaitForFixedUpdate : detail::WaitAwaiter {
    WaitForFixedUpdate() { wait.kind = RoutineWait::Kind::FixedStep; }
};
struct WaitForSeconds : detail::WaitAwaiter {
    explicit WaitForSeconds(float seconds);
};
struct WaitForSecondsRealtime : detail::WaitAwaiter {
    explicit WaitForSecondsRealtime(float seconds);
};
struct WaitUntil : detail::WaitAwaiter {
    explicit WaitUntil(std::function<bool()> predicate);
};

// The engine's list of running routines; one per engine (`Engine::routines()`).
class RoutineScheduler {
  public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait on the host. Refused (empty handle, error logged)
    // without a live host, and for an empty routine or one that has already been started.
    RoutineHandle Start(Component* host, Routine routine);
    void Stop(RoutineHandle handle);
    void Stop(const Routine& routine);
    void StopAll(const Component* host);
    // Ends every routine at once (engine shutdown).
    void Clear();
    // Routines of the host that have not ended.
    size_t Count(const Component* host) const;
    bool IsRunning(RoutineHandle handle) const;

    // Fixed steps seen so far; waits for a fixed step compare against it.
    int64_t fixedSteps() const { return fixedSteps_; }

  private:
    struct Entry {
        uint64_t id;
        Ref<Component> host;
        const Component* hostKey;  // compared only, never read: the host may be gone
        std::string hostType;
        Routine routine;
        bool ended = false;
    };
    // Resumes the entry once and records how it came back.
    void Resume(Entry& entry);
    bool IsDue(const Entry& entry, RoutineWait::Kind phase);
    void RunPhase(std::initializer_list<RoutineWait::Kind> kinds);
    void Sweep();

    Engine& engine_;
    std::vector<int> hookIds_;
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int64_t fixedSteps_ = 0;
    int depth_ = 0;  // nesting of resumes; frames are freed only at depth 0
};

}  // namespace engine
