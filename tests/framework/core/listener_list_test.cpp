// Long listener lists keep the order and the remove-first-equal rule of short ones: a table under
// a long run of adds, duplicate adds and removals calls exactly what a plain vector would.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "framework/core/base_dispatcher.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using test::FrameworkTest;
using L = Listener<int>;

class ListenerLists : public FrameworkTest {};

TEST_F(ListenerLists, LongListsCallWhatAPlainVectorWould) {
    constexpr int kIdentities = 120;
    std::vector<char> owners(kIdentities);
    std::vector<int> calls;
    auto make = [&](int id) {
        return L(&owners[size_t(id)], [&calls, id](int) { calls.push_back(id); });
    };

    ListenerTable<int, int> table;
    std::vector<std::vector<int>> model(3);  // per key, the identities in order
    std::mt19937 rng(5);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    for (int step = 0; step < 20000; ++step) {
        const int key = pick(3);
        auto& list = model[size_t(key)];
        // Lists grow to a few hundred entries (with duplicates), then shrink to nothing, then
        // grow again, so that they pass the indexing and squeezing points both ways.
        const bool growing = (step / 2500) % 2 == 0;
        const int id = pick(kIdentities);
        if (pick(100) < (growing ? 70 : 25)) {
            table.Add(key, make(id));
            list.push_back(id);
        } else {
            // Mostly listeners that are there, by a second handle made the same way.
            const int victim =
                !list.empty() && pick(4) != 0 ? list[size_t(pick(int(list.size())))] : id;
            table.Remove(key, make(victim));
            if (auto it = std::find(list.begin(), list.end(), victim); it != list.end())
                list.erase(it);
        }
        ASSERT_EQ(table.Count(key), list.size()) << "step " << step;
        ASSERT_EQ(table.Contains(key), !list.empty());
        if (step % 97 == 0 || list.size() == 1) {
            calls.clear();
            table.Invoke(key, 0);
            ASSERT_EQ(calls, list) << "step " << step;
        }
    }
}

TEST_F(ListenerLists, ARemovedListenerOfALongListLetsGoOfItsCallable) {
    std::vector<char> owners(40);
    ListenerTable<int, int> table;
    auto held = std::make_shared<int>(0);
    auto make = [&](size_t i) { return L(&owners[i], [held](int) {}); };
    for (size_t i = 0; i < owners.size(); ++i) table.Add(1, make(i));
    EXPECT_EQ(held.use_count(), 41);
    table.Remove(1, make(3));
    table.Remove(1, make(20));
    EXPECT_EQ(held.use_count(), 39);
    EXPECT_EQ(table.Count(1), 38u);
}

}  // namespace
}  // namespace pelorim
