// Framework and game state belongs to the engine that runs it. `PerEngine<T>()` is the current
// engine's T (an engine service: made on first use, destroyed with the engine in reverse order of
// creation), so two engines made one after the other share nothing and nothing of one test's run
// reaches the next. Singletons, managers, dispatchers and tables all keep their state this way;
// `X::Instance()` stays the way code reaches them.
//
// Main thread only: a worker thread must not make or look up per-engine state (the table may grow
// under it); it hands its work to the main-thread dispatchers instead.
//
// `DetachedState` is the one store that belongs to the process: it serves code that runs while no
// engine exists (tests of plain helpers), and `DetachedState::Clear` empties it.
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"

namespace pelorim {

class DetachedState {
  public:
    template <class T>
    static T& Get() {
        auto& slots = Slots();
        auto it = slots.find(std::type_index(typeid(T)));
        if (it != slots.end()) return *static_cast<T*>(it->second.get());
        auto made = std::make_shared<T>();
        slots.emplace(std::type_index(typeid(T)), made);
        Order().push_back(std::type_index(typeid(T)));
        return *made;
    }
    // Destroys everything kept, newest first.
    static void Clear();

  private:
    static std::unordered_map<std::type_index, std::shared_ptr<void>>& Slots();
    static std::vector<std::type_index>& Order();
};

template <class T>
T& PerEngine() {
    if (engine::Engine* eng = engine::Engine::Current()) return eng->Service<T>();
    return DetachedState::Get<T>();
}

// One value of type V per engine; `Key` tells apart slots that hold the same type of value.
template <class Key, class V>
struct EngineSlotHolder {
    V value{};
};
template <class Key, class V>
V& EngineSlot() {
    return PerEngine<EngineSlotHolder<Key, V>>().value;
}

// Hands over an object that has just been forgotten (a disposed singleton) but may still be
// running a member function up the call stack: it is freed at the end of the current frame, never
// under its own feet; once the engine has shut down, when the engine's state is destroyed.
class Retired {
  public:
    template <class T>
    static void Keep(std::unique_ptr<T> obj) {
        if (!obj) return;
        std::shared_ptr<T> shared(std::move(obj));
        KeepErased([shared]() mutable { shared.reset(); });
    }

  private:
    static void KeepErased(std::function<void()> release);
};

}  // namespace pelorim
