// Keyed message dispatch: a sender calls `Dispatch(key, argument)` and every listener registered
// for the key runs at once, on the caller's thread, before `Dispatch` returns.
//
// Four tables run in the order priority, normal, late, once; after a dispatch only the dispatched
// key's once listeners are dropped. Adding a listener twice makes it run twice; a remove takes out
// the first equal occurrence.
//
// Failures: a key with a lone listener calls it directly, and its exception reaches the sender
// (the later tables do not run, the once list stays). With two or more listeners each exception is
// written with `LogUtil::LogError` and the others still run.
//
// Changes made by listeners while a dispatch runs:
// - Each table is read when its turn comes, so a listener added by an earlier listener to a later
//   table of the same key (a normal listener adding a once listener) runs in the same dispatch.
// - A table's pass over two or more listeners walks a copy: a listener removed from that list
//   during the pass still runs in it, one added to it runs from the next dispatch on.
// - A lone listener that adds to its own list: the new one runs from the next dispatch on.
// - A once listener added during the once pass is dropped with the list without having run.
// - `Clear` during a pass lets the pass finish over its copy; the later tables are already empty.
// Main thread only, no locks.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/core/listener_list.h"
#include "framework/core/log_util.h"
#include "framework/core/subscription.h"

namespace pelorim {

// Emptied listener lists kept for reuse (per engine), so that steady-state dispatching allocates
// no lists.
template <class Param>
class ListenerListPool {
  public:
    using List = std::vector<Listener<Param>>;

    static List Take() {
        auto& free = Free();
        if (free.empty()) return List{};
        List list = std::move(free.back());
        free.pop_back();
        return list;
    }
    static void Give(List&& list) {
        list.clear();
        auto& free = Free();
        if (free.size() < kMaxKept) free.push_back(std::move(list));
    }

  private:
    static constexpr size_t kMaxKept = 256;
    static std::vector<List>& Free() { return EngineSlot<ListenerListPool, std::vector<List>>(); }
};

// One table: key -> listeners in order. A key is present only while its list is not empty. Adding
// and removing a listener cost O(1) however long the key's list is (see ListenerList).
template <class Msg, class Param>
class ListenerTable {
  public:
    using L = Listener<Param>;
    using Pool = ListenerListPool<Param>;

    void Add(const Msg& key, L listener) {
        auto it = map_.find(key);
        if (it == map_.end()) it = map_.emplace(key, List(Pool::Take())).first;
        it->second.Add(std::move(listener));
    }

    void Remove(const Msg& key, const L& listener) {
        auto it = map_.find(key);
        if (it == map_.end()) return;
        if (it->second.Remove(listener) && it->second.empty()) {
            Pool::Give(it->second.TakeStorage());
            map_.erase(it);
        }
    }

    bool Contains(const Msg& key) const { return map_.count(key) != 0; }
    size_t Count(const Msg& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? 0 : it->second.size();
    }

    // Calls the key's listeners (see the header comment for failures and changes made meanwhile).
    // `errorPrefix` goes in front of the text of each failure that is logged.
    void Invoke(const Msg& key, typename L::Arg arg, std::string_view errorPrefix = {}) {
        auto it = map_.find(key);
        if (it == map_.end()) return;
        auto& list = it->second;
        const size_t count = list.size();
        if (count == 1) {
            // A handle copy keeps the callable alive even if the listener removes itself.
            L lone = list.front();
            lone(arg);
            return;
        }
        auto copy = Pool::Take();
        list.CopyTo(copy);
        for (size_t i = 0; i < count; ++i) {
            try {
                copy[i](arg);
            } catch (const std::exception& e) {
                LogUtil::LogError(std::string(errorPrefix) + e.what());
            } catch (...) {
                LogUtil::LogError(std::string(errorPrefix) + "unknown exception");
            }
        }
        Pool::Give(std::move(copy));
    }

    // Drops the key's list, back to the pool.
    void DropKey(const Msg& key) {
        auto it = map_.find(key);
        if (it == map_.end()) return;
        Pool::Give(it->second.TakeStorage());
        map_.erase(it);
    }

    // Empties the table; the dropped lists do not go back to the pool.
    void Clear() { map_.clear(); }

  private:
    using List = ListenerList<Param>;
    std::unordered_map<Msg, List> map_;
};

// The generic dispatcher; T is the concrete dispatcher class, one singleton per T.
template <class T, class Msg, class Param>
class BaseDispatcher {
  public:
    using ListenerType = Listener<Param>;
    using Arg = typename ListenerType::Arg;

    BaseDispatcher(const BaseDispatcher&) = delete;
    BaseDispatcher& operator=(const BaseDispatcher&) = delete;
    virtual ~BaseDispatcher() = default;

    static T* Instance() {
        auto& slot = Slot();
        if (!slot) slot = std::make_unique<T>();
        return slot.get();
    }

    void AddPriorityListener(const Msg& key, ListenerType l) { priority_.Add(key, std::move(l)); }
    void AddListener(const Msg& key, ListenerType l) { normal_.Add(key, std::move(l)); }
    void AddLateListener(const Msg& key, ListenerType l) { late_.Add(key, std::move(l)); }
    void AddOnceListener(const Msg& key, ListenerType l) { once_.Add(key, std::move(l)); }
    void RemovePriorityListener(const Msg& key, const ListenerType& l) { priority_.Remove(key, l); }
    void RemoveListener(const Msg& key, const ListenerType& l) { normal_.Remove(key, l); }
    void RemoveLateListener(const Msg& key, const ListenerType& l) { late_.Remove(key, l); }
    void RemoveOnceListener(const Msg& key, const ListenerType& l) { once_.Remove(key, l); }

    // Scoped forms of the Add calls: the listener stays until the handle is reset or destroyed
    // (framework/core/subscription.h). For objects that listen for their whole life.
    [[nodiscard]] Subscription SubscribePriority(const Msg& key, ListenerType l) {
        return Scoped(priority_, key, std::move(l));
    }
    [[nodiscard]] Subscription Subscribe(const Msg& key, ListenerType l) {
        return Scoped(normal_, key, std::move(l));
    }
    [[nodiscard]] Subscription SubscribeLate(const Msg& key, ListenerType l) {
        return Scoped(late_, key, std::move(l));
    }

    void Dispatch(const Msg& key, Arg arg) {
        priority_.Invoke(key, arg);
        normal_.Invoke(key, arg);
        late_.Invoke(key, arg);
        once_.Invoke(key, arg);
        once_.DropKey(key);
    }
    void Dispatch(const Msg& key) { Dispatch(key, Param{}); }

    // Whether any table holds the key.
    bool HasListener(const Msg& key) const {
        return priority_.Contains(key) || normal_.Contains(key) || late_.Contains(key) ||
               once_.Contains(key);
    }

    void Clear() {
        priority_.Clear();
        normal_.Clear();
        late_.Clear();
        once_.Clear();
    }

    // Forgets the singleton and empties its tables; the next `Instance` makes a fresh one.
    virtual void Dispose() {
        Clear();
        auto& slot = Slot();
        if (slot.get() == this) Retired::Keep(std::move(slot));
    }

  protected:
    BaseDispatcher() = default;

  private:
    struct SlotKey {};
    static std::unique_ptr<T>& Slot() { return EngineSlot<SlotKey, std::unique_ptr<T>>(); }

    Subscription Scoped(ListenerTable<Msg, Param>& table, const Msg& key, ListenerType l) {
        table.Add(key, l);
        return Subscription(alive_, [&table, key, l] { table.Remove(key, l); });
    }

    ListenerTable<Msg, Param> priority_, normal_, late_, once_;
    // Expires with the dispatcher, so that handles outliving it do nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace pelorim
