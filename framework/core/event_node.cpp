/*
 * Keeps a table of listeners per event type and runs events through it. Attach and detach requests
 * wait in changes_ under the node's own lock, and Update moves them into table_ before it looks at
 * queued events. Table access goes through one process-wide event lock in thread-safe mode and
 * through no lock otherwise. Listener and change records come from shared pools and return there
 * cleared. EventNodeHelper sits on top and remembers what one owner attached, so that it can queue
 * the matching detaches.
 */
#include "framework/core/event_node.h"

#include <atomic>
#include <optional>

#include "framework/core/log_util.h"

namespace pelorim {

namespace {

// Records recycled across all nodes; safe from any thread.
template <class T>
class RecordPool {
  public:
    static std::unique_ptr<T> Take() {
        std::lock_guard lock(Mutex());
        auto& free = Free();
        if (free.empty()) return std::make_unique<T>();
        auto record = std::move(free.back());
        free.pop_back();
        return record;
    }
    // The record is cleared before the pool's mutex is taken: dropping a listener can run the
    // destructors of whatever its function captured, and those may come back to this pool, whose
    // mutex is not re-entrant.
    static void Return(std::unique_ptr<T> record) {
        if (!record) return;
        *record = T{};
        std::lock_guard lock(Mutex());
        Free().push_back(std::move(record));
    }

  private:
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::unique_ptr<T>>& Free() {
        static std::vector<std::unique_ptr<T>> free;
        return free;
    }
};

using ListenerPool = RecordPool<EventNodeListener>;
using ChangePool = RecordPool<EventNodeChange>;

// Shared by every node in thread-safe mode; re-entrant so that a listener may queue or deliver
// events on any node.
std::recursive_mutex& EventLock() {
    static std::recursive_mutex lock;
    return lock;
}

// The event lock in thread-safe mode, nothing otherwise.
std::optional<std::lock_guard<std::recursive_mutex>> EventGuard(bool threadSafe) {
    if (!threadSafe) return std::nullopt;
    // The lock guard can be neither copied nor moved, so it is built inside the optional and
    // reaches the caller by guaranteed elision.
    return std::optional<std::lock_guard<std::recursive_mutex>>(std::in_place, EventLock());
}

}  // namespace

// Numbers start at 1 and serve only the text form; equality compares the shared target. The
// counter is atomic because handlers may be made on several threads at once.
uint64_t EventNodeHandler::NextId() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

std::string EventNodeHandler::ToString() const {
    return target_ ? "EventNodeHandler#" + std::to_string(target_->id) : "null";
}

bool EventNode::IsValid() const {
    return !IsDestroyed() && gameObject() && isActiveAndEnabled();
}

bool EventNode::HasListener(std::string_view type, const EventNodeHandler& listener) const {
    auto guard = EventGuard(threadSafe_);
    return HasListenerUnlocked(std::string(type), listener);
}

// Takes no lock itself: the caller holds the event lock in thread-safe mode. It looks the type up
// without creating an entry.
bool EventNode::HasListenerUnlocked(const std::string& type,
                                    const EventNodeHandler& listener) const {
    auto it = table_.find(type);
    if (it == table_.end()) return false;
    for (const auto& record : it->second)
        if (record->_listener == listener) return true;
    return false;
}

void EventNode::AttachListener(std::string_view type, EventNodeHandler listener, int32_t priority,
                               bool once) {
    QueueChange(true, type, std::move(listener), priority, once);
}

void EventNode::AttachListener(int32_t type, EventNodeHandler listener, int32_t priority,
                               bool once) {
    // An integer type shares its list with the equal text, so 42 and "42" reach the same
    // listeners.
    AttachListener(std::to_string(type), std::move(listener), priority, once);
}

void EventNode::DetachListener(std::string_view type, EventNodeHandler listener) {
    QueueChange(false, type, std::move(listener), 0, false);
}

void EventNode::DetachListener(int32_t type, EventNodeHandler listener) {
    DetachListener(std::to_string(type), std::move(listener));
}

void EventNode::QueueChange(bool add, std::string_view type, EventNodeHandler listener,
                            int32_t priority, bool once) {
    auto change = ChangePool::Take();
    change->addOrRe = add;
    change->eKey = type;
    change->lis = ListenerPool::Take();
    change->lis->_listener = std::move(listener);
    change->lis->_priority = priority;
    change->lis->_dispatchOnce = once;
    change->lis->type = type;
    // Only the push needs the lock. The record is filled before that, while no other thread can
    // see it.
    std::lock_guard lock(changeLock_);
    changes_.push_back(std::move(change));
}

void EventNode::QueueEvent(std::shared_ptr<NodeEvent> e) {
    if (!e) return;
    if (!threadSafe_) {
        // Without thread-safe mode the event runs inside this call, so listeners have finished
        // when it returns and incoming_ stays unused.
        DispatchEvent(*e);
        return;
    }
    std::lock_guard lock(EventLock());
    incoming_.push_back(std::move(e));
}

void EventNode::QueueEventNow(NodeEvent& e) {
    auto guard = EventGuard(threadSafe_);
    DispatchEvent(e);
}

void EventNode::Update() {
    ApplyListenerChanges();
    ProcessQueuedEvents();
    OnNodeUpdate();
}

void EventNode::ApplyListenerChanges() {
    // The changes are taken under the change lock and applied under the event lock, which
    // guards the listener table against deliveries from other threads; one lock at a time.
    std::deque<std::unique_ptr<EventNodeChange>> taken;
    {
        // Listeners run under the event lock and may attach or detach, which takes the change
        // lock. Holding the change lock while waiting for the event lock would reverse that order
        // and could deadlock. Changes queued after the swap wait for the next pass.
        std::lock_guard lock(changeLock_);
        taken.swap(changes_);
    }
    if (taken.empty()) return;
    auto guard = EventGuard(threadSafe_);
    for (auto& change : taken) {
        if (change->addOrRe)
            AttachListenerNow(change->eKey, change->lis->_listener, change->lis->_priority,
                              change->lis->_dispatchOnce);
        else
            DetachListenerNow(change->eKey, change->lis->_listener);
        // The listener record goes back first; clearing the change while it still owned the record
        // would free it instead of recycling it.
        ListenerPool::Return(std::move(change->lis));
        ChangePool::Return(std::move(change));
    }
}

void EventNode::ProcessQueuedEvents() {
    // While the node is not valid both queues keep their events, and delivery resumes with the
    // first pass that finds it valid again.
    if (!IsValid()) return;
    {
        auto guard = EventGuard(threadSafe_);
        while (!processing_.empty()) {
            // Taken off the queue before delivery, so the local pointer keeps the event alive
            // while its listeners run.
            std::shared_ptr<NodeEvent> e = std::move(processing_.front());
            processing_.pop_front();
            DispatchEvent(*e);
        }
    }
    auto guard = EventGuard(threadSafe_);
    // processing_ is empty here, so the swap also empties incoming_. An event queued before pass 1
    // is moved aside in pass 1 and delivered in pass 2; one queued by a listener during pass 2 is
    // delivered in pass 3.
    incoming_.swap(processing_);
}

void EventNode::AttachListenerNow(const std::string& type, const EventNodeHandler& listener,
                                  int32_t priority, bool once) {
    if (!listener || type.empty()) return;
    auto& list = table_[type];
    if (HasListenerUnlocked(type, listener)) {
        LogUtil::Log("LogicNode, AttachListenerNow: " + listener.ToString() +
                     " is already in list for event: " + type);
        return;
    }
    auto record = ListenerPool::Take();
    record->type = type;
    record->_listener = listener;
    record->_priority = priority;
    record->_dispatchOnce = once;
    // Inserts before the first lower priority, so equal priorities keep their order of attachment:
    // a new 3 in the list 5, 3, 1 lands between the 3 and the 1.
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const auto& r) { return r->_priority < priority; });
    list.insert(at, std::move(record));
}

void EventNode::DetachListenerNow(const std::string& type, const EventNodeHandler& listener) {
    if (!listener || type.empty()) {
        LogUtil::LogError("回调函数或者 事件类型不能为空");
        return;
    }
    auto it = table_.find(type);
    if (it == table_.end()) return;
    auto& list = it->second;
    // One removal is enough, since AttachListenerNow keeps a handler at most once per type. An
    // emptied list stays in table_, so the reference a DispatchEvent up the stack holds remains
    // valid.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i]->_listener == listener) {
            ListenerPool::Return(std::move(list[i]));
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void EventNode::DispatchEvent(NodeEvent& e) {
    auto it = table_.find(e.name());
    if (it == table_.end()) return;
    auto& list = it->second;
    const size_t count = list.size();
    std::vector<std::pair<std::string, EventNodeHandler>> once;
    // Over the live list: a nested delivery may detach once records meanwhile.
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        const EventNodeListener& record = *list[i];
        if (record._dispatchOnce) once.emplace_back(record.type, record._listener);
        // Copied because the call may lead to a nested delivery that recycles the record; neither
        // the record nor its reference is touched afterwards.
        EventNodeHandler listener = record._listener;
        if (listener) listener(e);
        if (e.IsStopped()) break;
    }
    // Once listeners go only after the loop, so that removals do not shift the indexes it uses.
    // Those behind a stopped event were never reached and stay attached.
    for (auto r = once.rbegin(); r != once.rend(); ++r) DetachListenerNow(r->first, r->second);
}

void EventNodeHelper::AddListener(EventNode* node, EventNodeHandler listener, std::string_view type,
                                  int32_t priority, bool once) {
    if (!node) return;
    if (node->HasListener(type, listener)) {
        LogUtil::LogWarning("添加消息失败重复添加消息id=" + std::string(type));
        return;
    }
    // The entry copies the handler before the next statement moves it away.
    entries_.push_back({node, listener, std::string(type)});
    node->AttachListener(type, std::move(listener), priority, once);
}

void EventNodeHelper::AddListener(EventNode* node, EventNodeHandler listener, int32_t type,
                                  int32_t priority, bool once) {
    AddListener(node, std::move(listener), std::to_string(type), priority, once);
}

void EventNodeHelper::Detach(EventNode* node, const EventNodeHandler& listener,
                             std::string_view type) {
    if (!node || !node->HasListener(type, listener)) return;
    node->DetachListener(type, listener);
    std::erase_if(entries_, [&](const Entry& e) {
        return e._dis.get() == node && e._type == type && e._dele == listener;
    });
}

void EventNodeHelper::DetachAll() {
    // Asks for no applied attachment, unlike Detach: an attach still waiting in the node's queue
    // is followed there by this detach and so is undone in the same pass.
    for (auto& e : entries_)
        if (EventNode* node = e._dis.get()) node->DetachListener(e._type, e._dele);
    entries_.clear();
}

}  // namespace pelorim
