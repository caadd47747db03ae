#include "framework/core/event_node.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace pelorim {
namespace {

using Calls = std::vector<std::string>;

class EventNodeTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = engine::GameObject::Create("node")->AddComponent<EventNode>();
    }
    EventNodeHandler Recorder(std::string name, bool stop = false) {
        return [this, name, stop](NodeEvent& e) {
            calls.push_back(name);
            if (stop) e.StopPropagation();
        };
    }
    EventNode* node = nullptr;
    Calls calls;
};

TEST_F(EventNodeTest, HigherPrioritiesFirstAndEqualOnesInAttachOrder) {
    node->AttachListener("hit", Recorder("first 5"), 5);
    node->AttachListener("hit", Recorder("10"), 10);
    node->AttachListener("hit", Recorder("second 5"), 5);
    Frame();
    node->QueueEventNow("hit");
    EXPECT_EQ(calls, (Calls{"10", "first 5", "second 5"}));
}

TEST_F(EventNodeTest, AttachmentsWaitForTheNextFramePassAndIntegerTypesAreTheirText) {
    auto h = Recorder("five");
    node->AttachListener(5, h);
    node->QueueEventNow("5");
    EXPECT_FALSE(node->HasListener("5", h));
    EXPECT_TRUE(calls.empty());
    Frame();
    EXPECT_TRUE(node->HasListener("5", h));
    node->QueueEventNow("5");
    node->QueueEvent(5);
    EXPECT_EQ(calls, (Calls{"five", "five"}));
    node->DetachListener("5", h);
    node->QueueEventNow(5);
    EXPECT_EQ(calls.size(), 3u);
    Frame();
    node->QueueEventNow(5);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(EventNodeTest, StopPropagationAndOnceListeners) {
    auto once = Recorder("once");
    node->AttachListener("e", once, 10, true);
    node->AttachListener("e", Recorder("stopper", true), 5);
    auto behind = Recorder("behind once");
    node->AttachListener("e", behind, 1, true);
    Frame();
    node->QueueEventNow("e");
    node->QueueEventNow("e");
    EXPECT_EQ(calls, (Calls{"once", "stopper", "stopper"}));
    EXPECT_FALSE(node->HasListener("e", once));
    EXPECT_TRUE(node->HasListener("e", behind));
}

TEST_F(EventNodeTest, ValueEventsCarryTheirValue) {
    int got = 0;
    node->AttachListener("score", EventNodeHandler([&](NodeEvent& e) {
                             got = static_cast<ValueNodeEvent<int>&>(e).value;
                         }));
    Frame();
    node->QueueEventNow("score", 42);
    EXPECT_EQ(got, 42);
    node->QueueEvent("score", 7);
    EXPECT_EQ(got, 7);
}

TEST_F(EventNodeTest, DuplicatesAreRefusedAndBadDetachesLogged) {
    auto h = Recorder("h");
    node->AttachListener("x", h);
    node->AttachListener("x", h);
    node->DetachListener("x", EventNodeHandler());
    node->DetachListener("never", h);
    node->AttachListener("", h);
    Frame();
    node->QueueEventNow("x");
    EXPECT_EQ(calls, (Calls{"h"}));
    EXPECT_TRUE(log_.Contains("LogicNode, AttachListenerNow: " + h.ToString() +
                              " is already in list for event: x"));
    EXPECT_TRUE(log_.Contains("回调函数或者 事件类型不能为空"));
    EXPECT_NE(h.ToString(), Recorder("other").ToString());
}

TEST_F(EventNodeTest, AListenerMayDeliverAgainFromInsideADelivery) {
    int depth = 0;
    node->AttachListener("outer", EventNodeHandler([&](NodeEvent&) {
                             calls.push_back("outer");
                             if (depth++ == 0) node->QueueEventNow("outer");
                         }),
                         0, true);
    node->AttachListener("outer", Recorder("second"), -1, true);
    Frame();
    node->QueueEventNow("outer");
    // The nested delivery runs both once listeners and detaches them; the outer one stops there.
    EXPECT_EQ(calls, (Calls{"outer", "outer", "second"}));
    node->QueueEventNow("outer");
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(EventNodeTest, ThreadSafeEventsArriveOnTheMainThreadOnTheSecondPass) {
    node->set_threadSafe(true);
    std::vector<std::thread::id> threads;
    node->AttachListener("net", EventNodeHandler([&](NodeEvent&) {
                             threads.push_back(std::this_thread::get_id());
                         }));
    Frame();
    std::thread worker([&] { node->QueueEvent("net"); });
    worker.join();
    EXPECT_TRUE(threads.empty());
    Frame();
    EXPECT_TRUE(threads.empty());
    Frame();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    std::thread now([&] { node->QueueEventNow("net"); });
    now.join();
    EXPECT_EQ(threads.size(), 2u);
}

TEST_F(EventNodeTest, QueuedEventsWaitWhileTheNodeIsInactive) {
    node->set_threadSafe(true);
    node->AttachListener("e", Recorder("e"));
    Frame();
    node->QueueEvent("e");
    node->gameObject()->SetActive(false);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(calls.empty());
    node->gameObject()->SetActive(true);
    Frame();
    Frame();
    EXPECT_EQ(calls, (Calls{"e"}));
}

TEST_F(EventNodeTest, HelperRefusesDuplicatesAndDetachesEverythingItAdded) {
    EventNodeHelper helper;
    auto a = Recorder("a"), b = Recorder("b");
    helper.AddListener(node, a, "t");
    helper.AddListener(node, b, 9);
    Frame();
    helper.AddListener(node, a, "t");
    EXPECT_TRUE(log_.Contains("添加消息失败重复添加消息id=t"));
    node->QueueEventNow("t");
    node->QueueEventNow(9);
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    helper.Detach(node, a, "t");
    helper.DetachAll();
    Frame();
    EXPECT_FALSE(node->HasListener("t", a));
    EXPECT_FALSE(node->HasListener("9", b));
    helper.AddListener(node, a, "t");
    engine::Object::DestroyImmediate(node->gameObject());
    helper.DetachAll();
}

}  // namespace
}  // namespace pelorim
