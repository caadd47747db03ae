/*
 * Runs coroutines as routines tied to a host component. A co_await stores a wait in the
 * coroutine's promise, and the engine's frame hooks call RunPhase, which resumes the routines
 * whose wait IsDue accepts. Stopping only marks an entry as ended; Sweep removes it, and only
 * while no routine is being resumed.
 */
#include "engine/routine.h"

#include <algorithm>

#include "engine/debug.h"
#include "engine/engine.h"

namespace engine {

Routine Routine::promise_type::get_return_object() {
    return Routine(Handle::from_promise(*this));
}

// Stamps the wait when the routine suspends, not when the wait object is made, so IsDue can demand
// a later frame or fixed step.
void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    Engine& eng = Engine::Get();
    wait.frame = eng.time().frameCount;
    wait.fixedStep = eng.routines().fixedSteps();
    h.promise().wait = std::move(wait);
}

WaitForSeconds::WaitForSeconds(float seconds) {
    wait.kind = RoutineWait::Kind::ScaledSeconds;
    // The end time is fixed on construction: made at time 2.0 with 0.5 seconds, it is due from 2.5
    // even if it is awaited later.
    wait.until = static_cast<double>(Time::time()) + seconds;
}

WaitForSecondsRealtime::WaitForSecondsRealtime(float seconds) {
    wait.kind = RoutineWait::Kind::RealSeconds;
    wait.until = Engine::Get().RealtimeNow() + seconds;
}

WaitUntil::WaitUntil(std::function<bool()> predicate) {
    wait.kind = RoutineWait::Kind::Until;
    wait.predicate = std::move(predicate);
}

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {
    using K = RoutineWait::Kind;
    hookIds_.push_back(engine_.AddFrameHook(FramePhase::FixedUpdate, [this] {
        // Must come before RunPhase. A wait stamped at step 7 is due once this makes it 8, and a
        // routine that waits again during step 8 is held until step 9.
        ++fixedSteps_;
        RunPhase({K::FixedStep});
    }));
    hookIds_.push_back(engine_.AddFrameHook(FramePhase::Update, [this] {
        RunPhase({K::NextFrame, K::ScaledSeconds, K::RealSeconds, K::Until});
    }));
    hookIds_.push_back(
        engine_.AddFrameHook(FramePhase::EndOfFrame, [this] { RunPhase({K::EndOfFrame}); }));
}

RoutineScheduler::~RoutineScheduler() {
    // The engine goes with its scheduler; its hooks go with it, so they are not removed here.
    entries_.clear();
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    if (!host || host->IsDestroyed()) {
        Debug::LogError("[Routine]Start refused: the host component is missing or destroyed");
        return {};
    }
    if (routine.empty() || routine.frame_->started) {
        Debug::LogError("[Routine]Start refused: the routine is empty or has already been started");
        return {};
    }
    // Set before the first resume, so a second Start of the same routine is refused even from
    // inside it.
    routine.frame_->started = true;
    auto entry = std::make_unique<Entry>(
        Entry{nextId_++, Ref<Component>(host), host, TypeNameOf(*host), std::move(routine)});
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    // The id is saved first, because Sweep frees the entry if the routine ends before its first
    // wait. The routine runs up to that wait before Start returns.
    RoutineHandle handle{e.id};
    Resume(e);
    Sweep();
    return handle;
}

void RoutineScheduler::Resume(Entry& entry) {
    Routine::Handle h = entry.routine.frame_->handle;
    // While depth_ is above 0 Sweep does nothing, so a routine that stops itself, or starts
    // another, is not destroyed while it is still running.
    ++depth_;
    h.resume();
    --depth_;
    auto& promise = h.promise();
    if (promise.error) {
        try {
            // Rethrown only to reach the message; the failure ends this routine and the others go
            // on.
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            Debug::LogException(
                std::string(ex.what()) + " (in a routine on " + entry.hostType + ")",
                entry.host.get());
        } catch (...) {
            Debug::LogException("unknown exception (in a routine on " + entry.hostType + ")",
                                entry.host.get());
        }
        promise.error = nullptr;
        entry.ended = true;
    }
    if (h.done()) entry.ended = true;
}

bool RoutineScheduler::IsDue(const Entry& entry, RoutineWait::Kind phase) {
    const RoutineWait& w = entry.routine.frame_->handle.promise().wait;
    if (w.kind != phase) return false;
    const TimeState& t = engine_.time();
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
            return t.frameCount > w.frame;
        case RoutineWait::Kind::EndOfFrame:
            // Needs no frame check: RunPhase visits each id once, so a routine that waits for the
            // end of frame again resumes in the next frame's phase.
            return true;
        case RoutineWait::Kind::FixedStep:
            return fixedSteps_ > w.fixedStep;
        case RoutineWait::Kind::ScaledSeconds:
            // The frame test makes even a wait of 0 seconds last until a later frame, so a loop
            // around it cannot spin within one.
            return t.frameCount > w.frame && t.time >= w.until;
        case RoutineWait::Kind::RealSeconds:
            return t.frameCount > w.frame && engine_.RealtimeNow() >= w.until;
        case RoutineWait::Kind::Until:
            return t.frameCount > w.frame && (!w.predicate || w.predicate());
        case RoutineWait::Kind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::RunPhase(std::initializer_list<RoutineWait::Kind> kinds) {
    // Walk the ids present at the start: routines started meanwhile wait for their next turn.
    std::vector<uint64_t> ids;
    ids.reserve(entries_.size());
    for (auto& e : entries_) ids.push_back(e->id);
    for (uint64_t id : ids) {
        // Looked up again for each id, because a resumed routine may start others and the growing
        // vector would invalidate a kept iterator.
        auto it =
            std::find_if(entries_.begin(), entries_.end(), [id](auto& e) { return e->id == id; });
        if (it == entries_.end()) continue;
        Entry& e = **it;
        if (e.ended) continue;
        if (!e.host) {
            e.ended = true;
            continue;
        }
        for (RoutineWait::Kind kind : kinds) {
            bool due = false;
            try {
                // May call the user's predicate, so what it throws is caught here and ends just
                // this routine.
                due = IsDue(e, kind);
            } catch (const std::exception& ex) {
                Debug::LogException(std::string(ex.what()) + " (in a routine's wait condition)",
                                    e.host.get());
                e.ended = true;
            }
            if (e.ended) break;
            if (due) {
                Resume(e);
                break;
            }
        }
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (depth_ > 0) return;
    // Freeing a frame runs destructors of its locals, which may stop other routines: loop.
    std::vector<std::unique_ptr<Entry>> ended;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if ((*it)->ended || !(*it)->host) {
            // Entries are moved out first and freed after the walk, so a destructor that calls
            // Stop finds entries_ intact and no iterator in use.
            ended.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ended.clear();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id) e->ended = true;
    Sweep();
}

void RoutineScheduler::Stop(const Routine& routine) {
    for (auto& e : entries_)
        if (e->routine == routine) e->ended = true;
    Sweep();
}

void RoutineScheduler::StopAll(const Component* host) {
    for (auto& e : entries_)
        if (e->hostKey == host) e->ended = true;
    Sweep();
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) e->ended = true;
    Sweep();
}

size_t RoutineScheduler::Count(const Component* host) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [host](auto& e) {
        // Ended entries may linger until the next Sweep, so they are left out here, as in
        // IsRunning.
        return e->hostKey == host && !e->ended && e->host;
    }));
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [handle](auto& e) { return e->id == handle.id && !e->ended && e->host; });
}

}  // namespace engine
