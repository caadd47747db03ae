// Engine-object singletons: a component T on an object named after T, made on first `Instance`
// and hung under a group object below "[EngineSingleton]".
#pragma once

#include <string>

#include "engine/object.h"
#include "framework/core/engine_state.h"

namespace pelorim {

namespace detail {
// Places a new singleton's object under "[EngineSingleton]" (and its group, made on demand and
// recorded in FrameObjects for the framework's groups); leaves it where it is without that root.
void PlaceSingletonObject(engine::GameObject* obj, const char* groupName);
}  // namespace detail

// Each T keeps its own quit flag: set by its live instance's quit notice, after which `Instance`
// answers null for T. A type that has not seen the quit is still made on demand. A destroyed
// instance counts as missing, so the next `Instance` makes a new one.
template <class T>
class SingletonMono : public engine::Component {
  public:
    static T* Instance() {
        if (QuitFlag()) return nullptr;
        if (T* live = Slot().get()) return live;
        engine::GameObject* obj = engine::GameObject::Create(engine::TypeName<T>());
        T* inst = obj->AddComponent<T>();
        Slot() = engine::Ref<T>(inst);
        detail::PlaceSingletonObject(obj, inst->GroupName());
        inst->Construct();
        return inst;
    }
    // The live instance, without making one.
    static T* Existing() { return Slot().get(); }
    static bool IsQuitting() { return QuitFlag(); }

    // The group object under "[EngineSingleton]" that holds the instance; null: directly under it.
    virtual const char* GroupName() const { return nullptr; }
    // Runs once right after creation.
    virtual void Construct() {}
    // Forgets the instance; the engine object stays.
    virtual void Dispose() {
        if (Slot().get() == this) Slot().reset();
    }

    // An override must call this base first.
    void OnApplicationQuit() override {
        if (Slot().get() == this) QuitFlag() = true;
        engine::Object::Destroy(gameObject());
    }

  private:
    struct SlotKey {};
    struct QuitKey {};
    static engine::Ref<T>& Slot() { return EngineSlot<SlotKey, engine::Ref<T>>(); }
    static bool& QuitFlag() { return EngineSlot<QuitKey, bool>(); }
};

}  // namespace pelorim
