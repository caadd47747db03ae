// The listeners of one dispatcher key, in the order they were added, duplicates included.
//
// A short list is a plain vector: finding a listener walks at most kIndexFrom entries. A list
// that grows longer gets an index from each listener identity to its occurrences in order, so
// that removing the first equal occurrence costs O(1): the entry is only marked removed (its
// callable is let go at once), and the marked entries are squeezed out once they outnumber the
// live ones, which keeps a removal O(1) amortised. The storage vector comes from the caller and
// goes back to it by TakeStorage, so that emptied vectors can be pooled.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/listener.h"

namespace pelorim {

template <class Param>
class ListenerList {
  public:
    using L = Listener<Param>;
    using Storage = std::vector<L>;

    // A list stays a plain vector up to this many entries.
    static constexpr size_t kIndexFrom = 16;

    explicit ListenerList(Storage storage) : list_(std::move(storage)) { list_.clear(); }

    size_t size() const { return list_.size() - (index_ ? index_->removed : 0); }
    bool empty() const { return size() == 0; }

    void Add(L listener) {
        list_.push_back(std::move(listener));
        if (index_)
            index_->Append(list_, list_.size() - 1);
        else if (list_.size() > kIndexFrom)
            BuildIndex();
    }

    // Takes out the first listener equal to `listener`; false when there is none.
    bool Remove(const L& listener) {
        if (!index_) {
            auto pos = std::find(list_.begin(), list_.end(), listener);
            if (pos == list_.end()) return false;
            list_.erase(pos);
            return true;
        }
        if (!index_->Erase(list_, listener)) return false;
        if (index_->removed > size()) Compact();
        return true;
    }

    // The first live listener; the list must not be empty. Marked entries never outnumber the
    // live ones, so this walks at most one marked entry for each live one.
    const L& front() const {
        if (!index_) return list_.front();
        size_t i = 0;
        while (index_->entries[i].removed) ++i;
        return list_[i];
    }

    // Replaces the contents of `out` with the live listeners in order.
    void CopyTo(Storage& out) const {
        if (!index_) {
            out.assign(list_.begin(), list_.end());
            return;
        }
        out.clear();
        out.reserve(size());
        for (size_t i = 0; i < list_.size(); ++i)
            if (!index_->entries[i].removed) out.push_back(list_[i]);
    }

    // The storage vector, for reuse; the list is empty afterwards.
    Storage TakeStorage() {
        index_.reset();
        Storage out = std::move(list_);
        list_.clear();
        return out;
    }

  private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    using Identity = typename L::Identity;
    struct Hash {
        size_t operator()(const Identity& id) const { return id.Hash(); }
    };

    // Per entry: whether it was removed, and where the next occurrence of the same listener is.
    // Per identity: its first live and its last occurrence.
    struct Index {
        struct Entry {
            size_t nextSame = kNone;
            bool removed = false;
        };
        struct Chain {
            size_t first, last;
        };
        std::vector<Entry> entries;
        std::unordered_map<Identity, Chain, Hash> chains;
        size_t removed = 0;

        void Append(const Storage& list, size_t at) {
            entries.emplace_back();
            auto [it, fresh] = chains.try_emplace(list[at].identity(), Chain{at, at});
            if (!fresh) {
                entries[it->second.last].nextSame = at;
                it->second.last = at;
            }
        }

        bool Erase(Storage& list, const L& listener) {
            auto it = chains.find(listener.identity());
            if (it == chains.end()) return false;
            const size_t at = it->second.first;
            entries[at].removed = true;
            ++removed;
            if (at == it->second.last)
                chains.erase(it);
            else
                it->second.first = entries[at].nextSame;
            list[at].ReleaseCallable();
            return true;
        }
    };

    void BuildIndex() {
        index_ = std::make_unique<Index>();
        index_->entries.reserve(list_.capacity());
        index_->chains.reserve(list_.size());
        for (size_t i = 0; i < list_.size(); ++i) index_->Append(list_, i);
    }

    // Squeezes out the removed entries; a list that has become short drops its index.
    void Compact() {
        size_t kept = 0;
        for (size_t i = 0; i < list_.size(); ++i)
            if (!index_->entries[i].removed) {
                if (kept != i) list_[kept] = std::move(list_[i]);
                ++kept;
            }
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(kept), list_.end());
        index_.reset();
        if (list_.size() > kIndexFrom / 2) BuildIndex();
    }

    Storage list_;
    std::unique_ptr<Index> index_;
};

}  // namespace pelorim
