// Keyed dispatchers whose `Dispatch` may be called from any thread and only queues; the queue is
// drained on the main thread once a frame, in the dispatcher component's frame hook.
//
// - A message is queued only while some listener waits for its key; otherwise it is dropped, and
//   a listener added later does not get it. A dispatch on the main thread is queued too.
// - The drain runs the queue oldest first, until it is empty: messages queued while it runs, by
//   listeners or by other threads, are delivered in the same drain (a listener that keeps
//   dispatching its own key keeps the drain going).
// - A record runs the priority, the normal and then the once listeners of its key, as the keyed
//   dispatchers do; after it the key's once listeners are dropped, so a second queued message of
//   the same key finds none.
// - A failing listener is logged with its key and the drain goes on: the other tables of that
//   record, its once drop and the later records all still run (a queued message has no sender
//   to hand the failure to). Within one table the rules of `BaseDispatcher` hold: a lone
//   listener's failure leaves that table, several listeners each get their call.
// - Listeners added or removed by a listener follow the rules of `BaseDispatcher`.
// The listener tables change on the main thread only, under the queue lock, and `Dispatch`
// tests for a waiting listener under that lock; listeners run outside it.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>

#include "engine/object.h"
#include "framework/core/base_dispatcher.h"
#include "framework/core/frame_objects.h"
#include "framework/core/log_util.h"
#include "framework/core/singleton_mono.h"
#include "framework/core/subscription.h"

namespace pelorim {

template <class T, class Msg, class Param>
class BaseMainThreadDispatcher : public SingletonMono<T> {
  public:
    using ListenerType = Listener<Param>;
    using Arg = typename ListenerType::Arg;

    struct QueuedMessage {
        Msg key;
        Param argument;
    };

    const char* GroupName() const override { return FrameObjectsTable::DispatcherName; }

    void AddPriorityListener(const Msg& key, ListenerType l) {
        Locked([&] { priority_.Add(key, std::move(l)); });
    }
    void AddListener(const Msg& key, ListenerType l) {
        Locked([&] { normal_.Add(key, std::move(l)); });
    }
    void AddOnceListener(const Msg& key, ListenerType l) {
        Locked([&] { once_.Add(key, std::move(l)); });
    }
    void RemovePriorityListener(const Msg& key, const ListenerType& l) {
        Locked([&] { priority_.Remove(key, l); });
    }
    void RemoveListener(const Msg& key, const ListenerType& l) {
        Locked([&] { normal_.Remove(key, l); });
    }
    void RemoveOnceListener(const Msg& key, const ListenerType& l) {
        Locked([&] { once_.Remove(key, l); });
    }

    // Scoped forms of the Add calls (framework/core/subscription.h): the handle removes the
    // listener, and does nothing once the dispatcher's component is gone.
    [[nodiscard]] Subscription SubscribePriority(const Msg& key, ListenerType l) {
        AddPriorityListener(key, l);
        return Subscription(alive_, [this, key, l] { RemovePriorityListener(key, l); });
    }
    [[nodiscard]] Subscription Subscribe(const Msg& key, ListenerType l) {
        AddListener(key, l);
        return Subscription(alive_, [this, key, l] { RemoveListener(key, l); });
    }

    // Any thread: queues the message when a listener waits for the key.
    void Dispatch(const Msg& key, Param argument) {
        std::lock_guard lock(mutex_);
        if (!priority_.Contains(key) && !normal_.Contains(key) && !once_.Contains(key)) return;
        queue_.push_back(QueuedMessage{key, std::move(argument)});
    }
    void Dispatch(const Msg& key) { Dispatch(key, Param{}); }

    // Empties the queue, then the three tables.
    void Clear() {
        Locked([&] { queue_.clear(); });
        Locked([&] { ClearTables(); });
    }

    size_t QueuedCount() const {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

    void Update() override { Drain(); }
    // The tables go with the component; what is queued stays.
    void OnDestroy() override {
        Locked([&] { ClearTables(); });
    }

  private:
    template <class Fn>
    void Locked(Fn&& fn) {
        std::lock_guard lock(mutex_);
        fn();
    }

    void ClearTables() {
        priority_.Clear();
        normal_.Clear();
        once_.Clear();
    }

    void Drain() {
        for (;;) {
            QueuedMessage message;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return;
                message = std::move(queue_.front());
                queue_.pop_front();
            }
            Run(message);
        }
    }

    // Each table runs on its own, so a failure in one leaves the others and the once drop.
    void Run(const QueuedMessage& message) {
        for (auto* table : {&priority_, &normal_, &once_}) {
            try {
                table->Invoke(message.key, message.argument);
            } catch (const std::exception& e) {
                LogUtil::LogErrorFormat("[{0}]Listener of {1} failed: {2}", engine::TypeName<T>(),
                                        message.key, e.what());
            } catch (...) {
                LogUtil::LogErrorFormat("[{0}]Listener of {1} failed", engine::TypeName<T>(),
                                        message.key);
            }
        }
        Locked([&] { once_.DropKey(message.key); });
    }

    mutable std::mutex mutex_;
    std::deque<QueuedMessage> queue_;
    ListenerTable<Msg, Param> priority_, normal_, once_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// Focus and pause notices on their way to the main thread (`MainThreadMsg` ids).
class MainThreadDispatcher final
    : public BaseMainThreadDispatcher<MainThreadDispatcher, uint32_t, std::any> {};

// Native callbacks on their way to the main thread (`ChannelRawMsg` ids and the game's channel
// ids from 10001).
class ChannelDispatcher final
    : public BaseMainThreadDispatcher<ChannelDispatcher, uint32_t, std::any> {};

}  // namespace pelorim
