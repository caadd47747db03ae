// SortedInsertUtil: reorders a list by an integer key computed once per element. The key records
// are kept from call to call, so a sort allocates nothing once they are long enough. Main thread
// only. Elements with equal keys may change their order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ranges>
#include <utility>
#include <vector>

namespace pelorim {

class SortedInsertUtil {
  public:
    template <std::ranges::random_access_range C, class KeyOf>
    static void SortByKey(C& items, KeyOf keyOf) {
        using T = std::ranges::range_value_t<C>;
        const auto count = static_cast<size_t>(std::ranges::size(items));
        if (count < 2) return;
        auto& entries = Entries<T>();
        auto first = std::ranges::begin(items);
        for (size_t i = 0; i < count; ++i) {
            auto& item = first[static_cast<std::ptrdiff_t>(i)];
            int32_t key = keyOf(std::as_const(item));
            if (i < entries.size())
                entries[i] = {key, std::move(item)};
            else
                entries.emplace_back(key, std::move(item));
        }
        std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < count; ++i)
            first[static_cast<std::ptrdiff_t>(i)] = std::move(entries[i].second);
    }

  private:
    template <class T>
    static std::vector<std::pair<int32_t, T>>& Entries() {
        static std::vector<std::pair<int32_t, T>> entries;
        return entries;
    }
};

}  // namespace pelorim
