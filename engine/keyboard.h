// Keys held down, beside the engine's keys pressed in one frame (`Engine::PressKey`): the Android
// back key held as Escape, and the Delete key, which text editing reads while the player deletes.
// A key held goes down from the next frame on and stays down until released; a release takes
// effect from the next frame on, so every reader of one frame sees the same keys. Per engine;
// main thread only.
#pragma once

#include <set>

#include "engine/engine.h"

namespace engine {

enum class HeldKey { Escape, Delete };

class Keyboard {
  public:
    explicit Keyboard(Engine& engine);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    static void Hold(HeldKey key) { Get().next_.insert(key); }
    static void Release(HeldKey key) { Get().next_.erase(key); }
    // Whether the key is held in this frame.
    static bool IsHeld(HeldKey key) { return Get().held_.count(key) != 0; }

  private:
    static Keyboard& Get() { return Engine::Get().Service<Keyboard>(); }
    Engine& engine_;
    int hook_ = 0;
    std::set<HeldKey> held_, next_;
};

}  // namespace engine
