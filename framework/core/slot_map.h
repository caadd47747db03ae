// A map that keeps its entries in insertion order, a freed place being taken again by the next new
// entry (the most recently freed first). Keys are found through a hash index, so Find, Put and
// Erase cost O(1) however many entries there are; walking visits the places in order.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pelorim {

template <class K, class V, class Hash = std::hash<K>>
class SlotMap {
  public:
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->second;
    }
    const V* Find(const K& key) const { return const_cast<SlotMap*>(this)->Find(key); }
    bool Contains(const K& key) const { return index_.count(key) != 0; }

    // The place of a present key; the place stays its own until the key is erased.
    size_t PlaceOf(const K& key) const { return index_.at(key); }
    // The key and the value at a place; null when the place is free or out of range.
    const K* KeyAt(size_t place) const {
        return place < slots_.size() && slots_[place] ? &slots_[place]->first : nullptr;
    }
    V* ValueAt(size_t place) {
        return place < slots_.size() && slots_[place] ? &slots_[place]->second : nullptr;
    }

    // Replaces the value of a present key in its place; else takes a freed place or appends.
    V& Put(const K& key, V value) {
        if (V* present = Find(key)) {
            *present = std::move(value);
            return *present;
        }
        size_t place = slots_.size();
        if (!free_.empty()) {
            place = free_.back();
            free_.pop_back();
            slots_[place].emplace(key, std::move(value));
        } else {
            slots_.emplace_back(std::in_place, key, std::move(value));
        }
        index_.emplace(key, place);
        return slots_[place]->second;
    }

    bool Erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        slots_[it->second].reset();
        free_.push_back(it->second);
        index_.erase(it);
        return true;
    }

    void Clear() {
        slots_.clear();
        free_.clear();
        index_.clear();
    }

    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }

    // Calls fn(key, value) for each entry in table order; fn must not add or erase entries.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (auto& slot : slots_)
            if (slot) fn(slot->first, slot->second);
    }

  private:
    std::vector<std::optional<std::pair<K, V>>> slots_;
    std::vector<size_t> free_;
    std::unordered_map<K, size_t, Hash> index_;
};

}  // namespace pelorim
