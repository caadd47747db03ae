/*
 * Checks that MainThreadDispatcher queues messages and hands them to listeners during a later
 * frame, whichever thread sent them. The tests add listeners, run one frame so the component
 * starts, dispatch, then run another frame to drain the queue. Listeners append to a shared list
 * that shows both what arrived and in which order.
 */
#include "framework/kernel/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

class MainThreadQueue : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        d = MainThreadDispatcher::Instance();
    }
    // The address of label is the listener's owner, so callers pass a named string that outlives
    // the listener. The text itself is copied into the lambda. A payload must hold exactly an int,
    // or any_cast throws; a message without one is recorded as the bare label.
    MainThreadDispatcher::ListenerType Record(const std::string& label) {
        return MainThreadDispatcher::ListenerType(&label, [this, label](const std::any& a) {
            heard.push_back(label +
                            (a.has_value() ? "=" + std::to_string(std::any_cast<int>(a)) : ""));
        });
    }
    MainThreadDispatcher* d = nullptr;
    std::vector<std::string> heard;
};

TEST_F(MainThreadQueue, LivesUnderTheDispatcherGroup) {
    EXPECT_EQ(d->gameObject()->parent(), FrameObjects.Dispatcher.get());
    EXPECT_EQ(FrameObjects.Dispatcher->name(), "[Dispatcher]");
}

TEST_F(MainThreadQueue, DeliversInOrderAtTheNextDrainEvenFromTheMainThread) {
    std::string a = "a";
    d->AddListener(1, Record(a));
    d->AddListener(2, Record(a));
    Frame();  // the component starts
    d->Dispatch(1, 10);
    d->Dispatch(2, 20);
    // Back to id 1 after id 2: delivery follows the order of dispatch and is not grouped by id.
    d->Dispatch(1, 30);
    EXPECT_TRUE(heard.empty());
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"a=10", "a=20", "a=30"}));
}

TEST_F(MainThreadQueue, DropsMessagesNobodyWaitsFor) {
    Frame();
    d->Dispatch(1, 1);
    // The listener is added before the drain and still hears nothing, so a message is dropped at
    // Dispatch if nobody is listening then.
    std::string a = "a";
    d->AddListener(1, Record(a));
    Frame();
    EXPECT_TRUE(heard.empty());
}

TEST_F(MainThreadQueue, AcceptsMessagesFromOtherThreads) {
    std::string a = "a";
    d->AddListener(1, Record(a));
    Frame();
    // Joined at once, so the message is certainly queued before the next frame.
    std::thread([this] { d->Dispatch(1, 5); }).join();
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"a=5"}));
}

TEST_F(MainThreadQueue, OnceListenerTakesOnlyTheFirstQueuedMessage) {
    std::string o = "once";
    d->AddOnceListener(1, Record(o));
    Frame();
    d->Dispatch(1, 1);
    // Accepted while the listener is still registered, but the first delivery uses the listener
    // up.
    d->Dispatch(1, 2);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"once=1"}));
}

TEST_F(MainThreadQueue, MessageQueuedByAListenerArrivesInTheSameDrain) {
    std::string b = "b";
    d->AddListener(2, Record(b));
    int owner = 0;
    // Dispatches while the queue is being drained. One Frame call must deliver both the outer
    // message and this one.
    d->AddListener(1, MainThreadDispatcher::ListenerType(
                          &owner, [this](const std::any&) { d->Dispatch(2, 7); }));
    Frame();
    d->Dispatch(1);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"b=7"}));
}

}  // namespace
