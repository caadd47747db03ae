// The static lookups shared by the input listeners and connectors: get the component on an
// object, adding it when missing, optionally after giving the object a box collider for hits.
#pragma once

#include "engine/collider.h"
#include "engine/object.h"

namespace pelorim {

template <class T>
class ComponentLookup {
  public:
    static T* Get(engine::GameObject* obj) { return obj ? obj->GetOrAddComponent<T>() : nullptr; }
    static T* Get(engine::Component* c) { return c ? Get(c->gameObject()) : nullptr; }
};

template <class T>
class ListenerLookup : public ComponentLookup<T> {
  public:
    using ComponentLookup<T>::Get;

    // Gives the object a 2D box collider when it has none (and `addCollider` is true), then Get.
    static T* GetForm2D(engine::GameObject* obj, bool addCollider = true) {
        return WithCollider<engine::BoxCollider2D>(obj, addCollider);
    }
    static T* GetForm2D(engine::Component* c, bool addCollider = true) {
        return c ? GetForm2D(c->gameObject(), addCollider) : nullptr;
    }
    static T* GetForm3D(engine::GameObject* obj, bool addCollider = true) {
        return WithCollider<engine::BoxCollider>(obj, addCollider);
    }
    static T* GetForm3D(engine::Component* c, bool addCollider = true) {
        return c ? GetForm3D(c->gameObject(), addCollider) : nullptr;
    }

  private:
    template <class Collider>
    static T* WithCollider(engine::GameObject* obj, bool addCollider) {
        if (!obj) return nullptr;
        if (addCollider && !obj->GetComponent<Collider>()) obj->AddComponent<Collider>();
        return Get(obj);
    }
};

// The listeners' collider caches: the cached collider while it lives, else a new one added to the
// listener's object (without looking for one already there).
template <class Collider>
Collider* CachedCollider(engine::Component& owner, engine::Ref<Collider>& cache) {
    if (Collider* c = cache.get()) return c;
    Collider* added = owner.gameObject()->AddComponent<Collider>();
    cache = added;
    return added;
}

// Destroys the object's component of type T when it has one.
template <class T>
void RemoveComponentOf(engine::GameObject* obj) {
    if (!obj) return;
    if (T* c = obj->GetComponent<T>()) engine::Object::Destroy(c);
}

}  // namespace pelorim
