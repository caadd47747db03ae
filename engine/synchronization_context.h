// The main thread's synchronisation context: work posted to it from any thread runs on the
// engine's main thread at the start of the next frame, in posting order. Only the main thread has
// one; other threads have none (Current() is null there).
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Engine;

class SynchronizationContext {
  public:
    explicit SynchronizationContext(Engine& engine);
    ~SynchronizationContext();
    SynchronizationContext(const SynchronizationContext&) = delete;
    SynchronizationContext& operator=(const SynchronizationContext&) = delete;

    // The calling thread's context: the current engine's on its main thread, else null.
    static SynchronizationContext* Current();

    // Any thread. Work posted while the queue runs waits for the next frame; an exception of one
    // piece of work is logged and the rest still runs.
    void Post(std::function<void()> work);

  private:
    void Drain();

    Engine& engine_;
    int hook_ = 0;
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
