// Pools of reusable objects: the generic stack pool and the process-wide pools of emptied
// collections built on it. Elements are shared handles, so an element keeps its identity while
// it travels between the pool and its users, and a handle kept after a return stays valid.
//
// There is no upper limit: the stack grows with every return and nothing is dropped except by
// `Clear`. Only a repeat of the most recent return is caught ("[ObjectPool]Error: ..."); an
// element returned twice with other returns in between is held twice.
// Main thread only: the shared collection pools are unguarded.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/core/log_util.h"

namespace pelorim {

template <class T>
class ObjectPool {
  public:
    using Element = std::shared_ptr<T>;
    using Action = std::function<void(T&)>;

    ObjectPool() = default;
    ObjectPool(Action actionOnGet, Action actionOnRelease)
        : onGet_(std::move(actionOnGet)), onRelease_(std::move(actionOnRelease)) {}
    ObjectPool(Action actionOnNew, Action actionOnGet, Action actionOnRelease)
        : onNew_(std::move(actionOnNew)),
          onGet_(std::move(actionOnGet)),
          onRelease_(std::move(actionOnRelease)) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    int CountAll() const { return countAll_; }
    int CountInactive() const { return static_cast<int>(stack_.size()); }
    int CountActive() const { return CountAll() - CountInactive(); }

    // The top free element, else a new one (which gets actionOnNew); then actionOnGet.
    Element Get() {
        Element element;
        if (!stack_.empty()) {
            element = std::move(stack_.back());
            stack_.pop_back();
        } else {
            element = std::make_shared<T>();
            ++countAll_;
            if (onNew_) onNew_(*element);
        }
        if (onGet_) onGet_(*element);
        return element;
    }

    // actionOnRelease, then onto the stack; a null element is ignored.
    void Release(Element element) {
        if (!element) return;
        if (!stack_.empty() && stack_.back() == element) {
            LogUtil::LogError(
                "[ObjectPool]Error: Trying to destroy object that is already released to pool!");
            return;
        }
        if (onRelease_) onRelease_(*element);
        stack_.push_back(std::move(element));
    }

    // Drops the free elements; handed-out ones stay with their users.
    void Clear() { stack_.clear(); }
    // Clear, and forget the callbacks.
    void Dispose() {
        Clear();
        stack_.shrink_to_fit();
        onNew_ = nullptr;
        onGet_ = nullptr;
        onRelease_ = nullptr;
    }

  private:
    std::vector<Element> stack_;
    Action onNew_, onGet_, onRelease_;
    int countAll_ = 0;
};

namespace detail {
// One shared pool per collection type; a returned collection is emptied and keeps its capacity.
template <class C>
class CollectionPool {
  public:
    static std::shared_ptr<C> Get() { return Pool().Get(); }
    static void Release(std::shared_ptr<C> collection) { Pool().Release(std::move(collection)); }
    static ObjectPool<C>& Pool() {
        static ObjectPool<C> pool(nullptr, [](C& c) { c.clear(); });
        return pool;
    }
};
}  // namespace detail

template <class T>
class ListPool : public detail::CollectionPool<std::vector<T>> {};

template <class K, class V>
class DictionaryPool : public detail::CollectionPool<std::map<K, V>> {};

// Untyped lists: each item may hold any value.
class ArrayListPool : public detail::CollectionPool<std::vector<std::any>> {};

}  // namespace pelorim
