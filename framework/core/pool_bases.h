// Bases of pooled and shared objects: `Poolable` (the items of `ComponentPool`) and
// `RefCounted` (a counter with a hook when the last holder lets go).
#pragma once

#include <cstdint>

#include "engine/object.h"

namespace pelorim {

// An item that stands for one engine object. The pool calls Construct once, Get at every
// hand-out and Release at every return; Dispose when the item is destroyed.
class Poolable {
  public:
    Poolable() = default;
    Poolable(const Poolable&) = delete;
    Poolable& operator=(const Poolable&) = delete;
    virtual ~Poolable() = default;

    bool InUse() const { return inUse_; }
    engine::GameObject* gameObject() const { return gameObject_.get(); }
    void SetGameObject(engine::GameObject* obj) { gameObject_ = obj; }

    virtual void Construct() { OnConstruct(); }
    virtual void Dispose() { OnDispose(); }
    virtual void Get() {
        inUse_ = true;
        OnGet();
    }
    virtual void Release() {
        inUse_ = false;
        OnRelease();
    }
    virtual void OnConstruct() {}
    virtual void OnDispose() {}
    virtual void OnGet() {}
    virtual void OnRelease() {}

  private:
    bool inUse_ = false;
    engine::Ref<engine::GameObject> gameObject_;
};

class RefCounted {
  public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    virtual int32_t RefCount() const { return refCount_; }
    virtual void Retain() { ++refCount_; }
    // OnRefZero runs only when the count goes from 1 to 0, not when it falls further.
    virtual void Release() {
        if (refCount_-- == 1) OnRefZero();
    }
    virtual void OnRefZero() {}

  private:
    int32_t refCount_ = 0;
};

}  // namespace pelorim
