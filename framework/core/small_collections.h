// Small general containers: a fixed array of bits, a bit mask, a map that makes missing values on
// demand, a list whose additions and removals wait for Apply, and helpers over int arrays.
// Plain objects owned by their creator, main thread only.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "framework/core/math_util.h"

namespace pelorim {

class BitArrayWrapper {
  public:
    BitArrayWrapper(size_t length, bool defaultValue) : bits_(length, defaultValue) {}
    // Throws std::out_of_range outside the array.
    void Set(size_t index, bool value) { bits_.at(index) = value; }
    bool Get(size_t index) const { return bits_.at(index); }
    // True when every bit is set (also for an empty array).
    bool AllSet() const {
        for (bool b : bits_)
            if (!b) return false;
        return true;
    }

  private:
    std::vector<bool> bits_;
};

class BitFlags {
  public:
    BitFlags() = default;
    explicit BitFlags(int64_t mask) : mask_(mask) {}
    int64_t Value() const { return mask_; }
    int64_t Add(int64_t bits) { return mask_ |= bits; }
    // Clears the bits when `clear` is true, else sets them.
    int64_t Set(bool clear, int64_t bits) { return mask_ = clear ? mask_ & ~bits : mask_ | bits; }
    // Whether any of the bits is set.
    bool Has(int64_t bits) const { return (mask_ & bits) != 0; }

  private:
    int64_t mask_ = 0;
};

template <class K, class V>
class LazyDictionary {
  public:
    using Factory = std::function<V(const K&)>;
    using Map = std::unordered_map<K, V>;

    explicit LazyDictionary(Factory onNewValueObjFunc)
        : factory_(std::move(onNewValueObjFunc)), map_(std::make_unique<Map>()) {}

    // The stored value, or a new one from the factory, stored first. A failure of the factory
    // reaches the caller and stores nothing. Throws std::logic_error after Dispose.
    V& Get(const K& key) {
        Map& map = Live();
        auto it = map.find(key);
        if (it == map.end()) it = map.emplace(key, factory_(key)).first;
        return it->second;
    }
    Map& Dictionary() { return Live(); }
    void Dispose() {
        map_.reset();
        factory_ = nullptr;
    }

  private:
    Map& Live() {
        if (!map_) throw std::logic_error("LazyDictionary is used after Dispose");
        return *map_;
    }
    Factory factory_;
    std::unique_ptr<Map> map_;
};

// Elements are pointer-like handles to objects with the ECS component flag Enabled, which
// marks an element for removal here.
template <class T>
concept DeferredListElement = requires(T item) {
    { item->Enabled() } -> std::convertible_to<bool>;
    item->SetEnabled(true);
};

template <DeferredListElement T>
class DeferredList {
  public:
    const std::vector<T>& Items() const { return items_; }
    size_t Count() const { return items_.size(); }
    const T& operator[](size_t index) const { return items_.at(index); }

    void DeferredAdd(T item) {
        pending_.push_back(std::move(item));
        additionsPending_ = true;
    }
    void DeferredRemove(const T& item) {
        item->SetEnabled(true);
        removalsPending_ = true;
    }
    // Removes the first element equal to the one at `index` (std::out_of_range outside).
    void RemoveAt(size_t index) {
        T item = items_.at(index);
        items_.erase(std::find(items_.begin(), items_.end(), item));
    }
    // Removals first (keeping order), then additions: an element both added and marked in the
    // same round stays.
    void Apply() {
        if (removalsPending_) {
            std::erase_if(items_, [](const T& item) { return static_cast<bool>(item->Enabled()); });
            removalsPending_ = false;
        }
        if (additionsPending_) {
            items_.insert(items_.end(), std::make_move_iterator(pending_.begin()),
                          std::make_move_iterator(pending_.end()));
            pending_.clear();
            additionsPending_ = false;
        }
    }

  private:
    std::vector<T> items_;
    std::vector<T> pending_;
    bool additionsPending_ = false;
    bool removalsPending_ = false;
};

class IntArrayUtil {
  public:
    static std::vector<int32_t> Append(std::span<const int32_t> array, int32_t value) {
        std::vector<int32_t> out(array.begin(), array.end());
        out.push_back(value);
        return out;
    }
    // Stores only inside the array.
    static void SetAt(std::span<int32_t> array, size_t index, int32_t value) {
        if (index < array.size()) array[index] = value;
    }
    static int32_t IndexOf(std::span<const int32_t> array, int32_t value) {
        for (size_t i = 0; i < array.size(); ++i)
            if (array[i] == value) return static_cast<int32_t>(i);
        return -1;
    }
    // False outside the array.
    static bool IsAt(std::span<const int32_t> array, size_t index, int32_t value) {
        return index < array.size() && array[index] == value;
    }
    static void Shuffle(std::span<int32_t> array) { MathUtil::Shuffle(array); }
};

}  // namespace pelorim
