// Events of the UI toolkit stand-in: the context a handler receives and the listener lists.
//
// A listener list keeps its handlers in order. A handler added with an owner has an identity (the
// owner and the handler's type), so the same owner's same handler can be removed, or added only
// once; `Set` replaces every handler. A call walks a copy: handlers added or removed by a handler
// take effect from the next call.
#pragma once

#include <any>
#include <functional>
#include <typeindex>
#include <vector>

namespace engine::ui {

class UiObject;

struct InputEvent {
    int touchId = 0;
};

class EventContext {
  public:
    UiObject* sender = nullptr;
    InputEvent inputEvent;
    std::any data;

    void StopPropagation() { propagationStopped_ = true; }
    bool isPropagationStopped() const { return propagationStopped_; }

  private:
    bool propagationStopped_ = false;
};

using EventCallback = std::function<void(EventContext&)>;

class EventListener {
  public:
    // An anonymous handler: it cannot be removed on its own.
    void Add(EventCallback fn) { entries_.push_back({nullptr, typeid(void), std::move(fn)}); }
    template <class F>
    void Add(const void* owner, F&& fn) {
        entries_.push_back({owner, typeid(std::decay_t<F>), EventCallback(std::forward<F>(fn))});
    }
    // Removes the handler of that owner and type, if present.
    template <class F>
    void Remove(const void* owner, const F&) {
        RemoveKey(owner, typeid(std::decay_t<F>));
    }
    template <class F>
    bool Contains(const void* owner, const F&) const {
        return Find(owner, typeid(std::decay_t<F>)) != entries_.end();
    }
    void Set(EventCallback fn) {
        entries_.clear();
        Add(std::move(fn));
    }
    void Clear() { entries_.clear(); }
    bool isEmpty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void Call(EventContext& context) const;

  private:
    struct Entry {
        const void* owner;
        std::type_index kind;
        EventCallback fn;
    };
    std::vector<Entry>::const_iterator Find(const void* owner, std::type_index kind) const;
    void RemoveKey(const void* owner, std::type_index kind);
    std::vector<Entry> entries_;
};

}  // namespace engine::ui
