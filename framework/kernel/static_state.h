// Process-wide state of the framework (singletons, flags, static tables) lives as long as the
// process, while engines come and go: every test runs on a fresh engine. Each kind of state
// registers how to return to its start, and `StaticState::ResetAll` runs all of them, so that no
// singleton, listener or flag of one engine's run reaches the next.
//
// `Retire` hands over an object that has just been forgotten (a disposed singleton) but may still
// be running a member function up the call stack: it is freed at the end of the current frame,
// never under its own feet.
#pragma once

#include <functional>
#include <memory>

namespace pelorim {

class StaticState {
  public:
    // Registers a reset; resets run in reverse order of registration.
    static void OnReset(std::function<void()> reset);
    static void ResetAll();

    template <class T>
    static void Retire(std::unique_ptr<T> obj) {
        if (!obj) return;
        std::shared_ptr<T> shared(std::move(obj));
        RetireErased([shared]() mutable { shared.reset(); });
    }

  private:
    static void RetireErased(std::function<void()> release);
};

}  // namespace pelorim
