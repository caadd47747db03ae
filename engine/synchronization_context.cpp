/*
 * Passes closures between threads through one mutex-guarded vector that a frame hook empties. The
 * hook's lambda captures this, so the destructor removes it before the object goes.
 */
#include "engine/synchronization_context.h"

#include <exception>
#include <string>

#include "engine/debug.h"
#include "engine/engine.h"

namespace engine {

SynchronizationContext::SynchronizationContext(Engine& engine) : engine_(engine) {
    hook_ = engine.AddFrameHook(FramePhase::EarlyUpdate, [this] { Drain(); });
}

SynchronizationContext::~SynchronizationContext() {
    engine_.RemoveFrameHook(hook_);
}

SynchronizationContext* SynchronizationContext::Current() {
    Engine* engine = Engine::Current();
    // The thread check precedes the service lookup, so other threads get null without touching the
    // engine's services.
    if (!engine || std::this_thread::get_id() != engine->mainThread()) return nullptr;
    return &engine->Service<SynchronizationContext>();
}

void SynchronizationContext::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

void SynchronizationContext::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Running the batch outside the lock lets work call Post without deadlocking; what it
        // posts lands in the emptied queue_.
        batch.swap(queue_);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("[SynchronizationContext]") + e.what());
        } catch (...) {
            Debug::LogException("[SynchronizationContext]unknown exception");
        }
    }
}

}  // namespace engine
