// EventNode: a per-object event hub. Listeners attach by event type (a text) with a priority and
// an optional once flag; events are delivered in priority order and a listener can stop the
// rest of a delivery. Attaching and detaching take effect at the start of the node's next frame
// pass. In thread-safe mode events may be queued from any thread; the frame pass moves them
// aside and delivers them on the main thread one pass later.
#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object.h"

namespace pelorim {

class NodeEvent {
  public:
    explicit NodeEvent(std::string name) : name_(std::move(name)) {}
    virtual ~NodeEvent() = default;
    // No further listener of the current delivery is called.
    void StopPropagation() { stopped_ = true; }
    bool IsStopped() const { return stopped_; }
    const std::string& name() const { return name_; }

  private:
    bool stopped_ = false;
    std::string name_;
};

template <class T>
class ValueNodeEvent : public NodeEvent {
  public:
    ValueNodeEvent(std::string name, T v) : NodeEvent(std::move(name)), value(std::move(v)) {}
    T value;
};

// A listener with an identity: copies compare equal, two handlers made from the same lambda
// do not. Keep the handler to detach it later.
class EventNodeHandler {
  public:
    EventNodeHandler() = default;
    template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, EventNodeHandler> &&
             std::invocable<F&, NodeEvent&>) EventNodeHandler(F fn)
        : target_(std::make_shared<Target>(
              Target{std::function<void(NodeEvent&)>(std::move(fn)), NextId()})) {}

    void operator()(NodeEvent& e) const { target_->fn(e); }
    explicit operator bool() const { return target_ != nullptr; }
    friend bool operator==(const EventNodeHandler& a, const EventNodeHandler& b) {
        return a.target_ == b.target_;
    }
    // "EventNodeHandler#<n>", numbered in order of creation; "null" for none.
    std::string ToString() const;

  private:
    struct Target {
        std::function<void(NodeEvent&)> fn;
        uint64_t id;
    };
    static uint64_t NextId();
    std::shared_ptr<const Target> target_;
};

// One attachment (pooled).
struct EventNodeListener {
    bool _dispatchOnce = false;
    std::string type;
    EventNodeHandler _listener;
    int32_t _priority = 0;
};

// One pending attach (addOrRe true) or detach (pooled).
struct EventNodeChange {
    bool addOrRe = false;
    std::string eKey;
    std::unique_ptr<EventNodeListener> lis;
};

class EventNode : public engine::Component {
  public:
    // Chooses the thread-safe mode; set before the node is used.
    void set_threadSafe(bool on) { threadSafe_ = on; }
    bool threadSafe() const { return threadSafe_; }

    // The object exists and is active in the tree, and the component is enabled.
    bool IsValid() const;
    // Whether the listener is attached under the type (applied attachments only).
    bool HasListener(std::string_view type, const EventNodeHandler& listener) const;

    // Queued; applied at the start of the next frame pass. An integer type is its decimal text.
    void AttachListener(std::string_view type, EventNodeHandler listener, int32_t priority = 0,
                        bool once = false);
    void AttachListener(int32_t type, EventNodeHandler listener, int32_t priority = 0,
                        bool once = false);
    void DetachListener(std::string_view type, EventNodeHandler listener);
    void DetachListener(int32_t type, EventNodeHandler listener);

    // Thread-safe mode: queued for the frame pass; otherwise delivered at once.
    void QueueEvent(std::shared_ptr<NodeEvent> e);
    void QueueEvent(std::string_view type) {
        QueueEvent(std::make_shared<NodeEvent>(std::string(type)));
    }
    void QueueEvent(int32_t type) { QueueEvent(std::to_string(type)); }
    template <class T>
    void QueueEvent(std::string_view type, T value) {
        QueueEvent(std::make_shared<ValueNodeEvent<T>>(std::string(type), std::move(value)));
    }
    template <class T>
    void QueueEvent(int32_t type, T value) {
        QueueEvent(std::to_string(type), std::move(value));
    }
    // Delivered at once (under the shared event lock in thread-safe mode).
    void QueueEventNow(NodeEvent& e);
    void QueueEventNow(std::string_view type) {
        NodeEvent e{std::string(type)};
        QueueEventNow(e);
    }
    void QueueEventNow(int32_t type) { QueueEventNow(std::to_string(type)); }
    template <class T>
    void QueueEventNow(std::string_view type, T value) {
        ValueNodeEvent<T> e{std::string(type), std::move(value)};
        QueueEventNow(e);
    }

    // The frame pass: changes, then queued events, then OnNodeUpdate.
    void Update() override;

  protected:
    virtual void OnNodeUpdate() {}

  private:
    void ApplyListenerChanges();
    void ProcessQueuedEvents();
    void AttachListenerNow(const std::string& type, const EventNodeHandler& listener,
                           int32_t priority, bool once);
    void DetachListenerNow(const std::string& type, const EventNodeHandler& listener);
    void DispatchEvent(NodeEvent& e);
    void QueueChange(bool add, std::string_view type, EventNodeHandler listener, int32_t priority,
                     bool once);
    bool HasListenerUnlocked(const std::string& type, const EventNodeHandler& listener) const;

    bool threadSafe_ = false;
    std::mutex changeLock_;
    std::deque<std::unique_ptr<EventNodeChange>> changes_;
    std::map<std::string, std::vector<std::unique_ptr<EventNodeListener>>, std::less<>> table_;
    std::deque<std::shared_ptr<NodeEvent>> incoming_, processing_;
};

// Remembers the attachments one owner made, so that they can be detached together.
class EventNodeHelper {
  public:
    // Refused with a warning when the node already holds the listener under the type.
    void AddListener(EventNode* node, EventNodeHandler listener, std::string_view type,
                     int32_t priority = 0, bool once = false);
    void AddListener(EventNode* node, EventNodeHandler listener, int32_t type, int32_t priority = 0,
                     bool once = false);
    void Detach(EventNode* node, const EventNodeHandler& listener, std::string_view type);
    // Detaches every remembered attachment whose node still exists.
    void DetachAll();

  private:
    struct Entry {
        engine::Ref<EventNode> _dis;
        EventNodeHandler _dele;
        std::string _type;
    };
    std::vector<Entry> entries_;
};

}  // namespace pelorim
