// Dispatchers whose `Dispatch` may be called from any thread: it only queues, and only when some
// listener waits for the key; the queue is drained once a frame on the main thread, where the
// listeners run (priority, normal, once; see base_dispatcher.h for failures and for changes made
// by listeners). Messages queued while a drain runs are delivered in the same drain.
//
// The queue lock also guards the listener tables against the key test of `Dispatch`: tables
// change on the main thread only, under the lock; listeners run outside it.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <mutex>

#include "framework/kernel/base_dispatcher.h"
#include "framework/kernel/frame_objects.h"
#include "framework/kernel/singleton_mono.h"

namespace pelorim {

template <class T, class Msg, class Param>
class BaseMainThreadDispatcher : public SingletonMono<T> {
  public:
    using ListenerType = Listener<Param>;
    using Arg = typename ListenerType::Arg;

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

    // Any thread. Queues the message when a listener waits for the key; drops it otherwise.
    void Dispatch(const Msg& key, Arg arg) {
        std::lock_guard lock(mutex_);
        if (!priority_.Contains(key) && !normal_.Contains(key) && !once_.Contains(key)) return;
        queue_.push_back({key, Param(arg)});
    }
    void Dispatch(const Msg& key) { Dispatch(key, Param{}); }

    void Clear() {
        std::lock_guard lock(mutex_);
        queue_.clear();
        priority_.Clear();
        normal_.Clear();
        once_.Clear();
    }

    // The drain, once a frame.
    void Update() override {
        while (true) {
            QueuedMessage record;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return;
                record = std::move(queue_.front());
                queue_.pop_front();
            }
            priority_.Invoke(record.key, record.argument);
            normal_.Invoke(record.key, record.argument);
            once_.Invoke(record.key, record.argument);
            Locked([&] { once_.DropKey(record.key); });
        }
    }

    // The tables go with the component; the queue stays.
    void OnDestroy() override {
        Locked([&] {
            priority_.Clear();
            normal_.Clear();
            once_.Clear();
        });
    }

  private:
    struct QueuedMessage {
        Msg key{};
        Param argument{};
    };
    template <class Fn>
    void Locked(Fn&& fn) {
        std::lock_guard lock(mutex_);
        fn();
    }

    std::mutex mutex_;
    std::deque<QueuedMessage> queue_;
    ListenerTable<Msg, Param> priority_, normal_, once_;
};

// Events raised off the main thread (focus and pause notices), keyed by `MainThreadMsg` ids.
class MainThreadDispatcher final
    : public BaseMainThreadDispatcher<MainThreadDispatcher, uint32_t, std::any> {};

}  // namespace pelorim
