// A small map that keeps its entries in insertion order, a freed place being taken again by the
// next new entry (the most recently freed first), and that finds keys by a linear walk. The
// timers walk it once a frame and hold few entries, so it favours walking over looking up.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace pelorim {

template <class K, class V>
class SlotMap {
  public:
    V* Find(const K& key) {
        for (auto& slot : slots_)
            if (slot && slot->first == key) return &slot->second;
        return nullptr;
    }
    const V* Find(const K& key) const { return const_cast<SlotMap*>(this)->Find(key); }
    bool Contains(const K& key) const { return Find(key) != nullptr; }

    // Replaces the value of a present key in its place; else takes a freed place or appends.
    V& Put(const K& key, V value) {
        if (V* present = Find(key)) {
            *present = std::move(value);
            return *present;
        }
        ++count_;
        if (!free_.empty()) {
            size_t index = free_.back();
            free_.pop_back();
            slots_[index].emplace(key, std::move(value));
            return slots_[index]->second;
        }
        slots_.emplace_back(std::in_place, key, std::move(value));
        return slots_.back()->second;
    }

    bool Erase(const K& key) {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i] && slots_[i]->first == key) {
                slots_[i].reset();
                free_.push_back(i);
                --count_;
                return true;
            }
        return false;
    }

    void Clear() {
        slots_.clear();
        free_.clear();
        count_ = 0;
    }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Calls fn(key, value) for each entry in table order; fn must not add or erase entries.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (auto& slot : slots_)
            if (slot) fn(slot->first, slot->second);
    }

  private:
    std::vector<std::optional<std::pair<K, V>>> slots_;
    std::vector<size_t> free_;
    size_t count_ = 0;
};

}  // namespace pelorim
