// Plain lazily made singletons, and the component that remembers the last of its kind.
#pragma once

#include <memory>

#include "engine/object.h"
#include "framework/core/engine_state.h"

namespace pelorim {

// One object of T, made with T's parameterless constructor on first `Instance`, forgotten by
// `Dispose`; the next `Instance` makes a new one. A disposed object is freed at the end of the
// frame, so a `Dispose` that runs inside one of the object's own calls is safe.
template <class T>
class Singleton {
  public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    virtual ~Singleton() = default;

    static T* Instance() {
        auto& slot = Slot();
        if (!slot) slot = std::make_unique<T>();
        return slot.get();
    }
    // The instance when one exists, without making it.
    static T* Existing() { return Slot().get(); }

    virtual void Dispose() { Forget(static_cast<T*>(this)); }

  protected:
    Singleton() = default;

    static void Forget(T* self) {
        auto& slot = Slot();
        if (slot.get() == self) Retired::Keep(std::move(slot));
    }

  private:
    struct SlotKey {};
    static std::unique_ptr<T>& Slot() { return EngineSlot<SlotKey, std::unique_ptr<T>>(); }
};

// A component whose static `Instance` is the one made last; it never makes anything, and the
// destruction of any of them clears the instance.
template <class T>
class SingletonMonoSimple : public engine::Component {
  public:
    static T* Instance() { return Slot().get(); }

    void Awake() override { Slot() = engine::Ref<T>(static_cast<T*>(this)); }
    void OnDestroy() override { Slot().reset(); }

  private:
    struct SlotKey {};
    static engine::Ref<T>& Slot() { return EngineSlot<SlotKey, engine::Ref<T>>(); }
};

}  // namespace pelorim
