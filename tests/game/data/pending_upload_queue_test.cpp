// The pending-upload queue of the record managers: what is queued before the queue's Init is a
// change like any later one.
#include "game/data/pending_upload_queue.h"

#include <gtest/gtest.h>

namespace pelorim::test {
namespace {

using json::Json;

TEST(PendingUploadQueueTest, ChangesMadeBeforeInitSurviveItAndGoUpWithTheFirstDrain) {
    for (auto mode : {PendingUploadQueue::BeforeInit::QueueUnpooled,
                      PendingUploadQueue::BeforeInit::WriteThrough}) {
        SCOPED_TRACE(mode == PendingUploadQueue::BeforeInit::WriteThrough ? "write-through"
                                                                          : "unpooled");
        Json data;
        PendingUploadQueue queue(data, mode, [](const std::string&) { return Json(42); });
        queue.QueueSlow("slow", 1);
        queue.QueueFast("fast", 2);
        queue.QueueSlow("byRef", nullptr, true);
        queue.Init();
        queue.QueueSlow("after", 3);
        queue.DrainAll();
        // The drain writes the fast list first; the order of the keys is not at issue here.
        ASSERT_EQ(data.size(), 4u) << data.dump();
        for (auto [field, value] : {std::pair{"slow", 1}, std::pair{"fast", 2},
                                    std::pair{"byRef", 42}, std::pair{"after", 3}})
            EXPECT_EQ(data.value(field, Json()), Json(value)) << field;
        EXPECT_EQ(queue.SlowCount() + queue.FastCount(), 0u);
    }
}

}  // namespace
}  // namespace pelorim::test
