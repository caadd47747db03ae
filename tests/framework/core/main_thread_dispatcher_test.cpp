#include "framework/core/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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
    EXPECT_EQ(d->gameObject()->parent(), FrameObjects().Dispatcher.get());
    EXPECT_EQ(FrameObjects().Dispatcher->name(), "[Dispatcher]");
}

TEST_F(MainThreadQueue, DeliversInOrderAtTheNextDrainEvenFromTheMainThread) {
    std::string a = "a";
    d->AddListener(1, Record(a));
    d->AddListener(2, Record(a));
    Frame();  // the component starts
    d->Dispatch(1, 10);
    d->Dispatch(2, 20);
    d->Dispatch(1, 30);
    EXPECT_TRUE(heard.empty());
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"a=10", "a=20", "a=30"}));
}

TEST_F(MainThreadQueue, DropsMessagesNobodyWaitsFor) {
    Frame();
    d->Dispatch(1, 1);
    std::string a = "a";
    d->AddListener(1, Record(a));
    Frame();
    EXPECT_TRUE(heard.empty());
}

TEST_F(MainThreadQueue, AcceptsMessagesFromOtherThreads) {
    std::string a = "a";
    d->AddListener(1, Record(a));
    Frame();
    std::thread([this] { d->Dispatch(1, 5); }).join();
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"a=5"}));
}

TEST_F(MainThreadQueue, OnceListenerTakesOnlyTheFirstQueuedMessage) {
    std::string o = "once";
    d->AddOnceListener(1, Record(o));
    Frame();
    d->Dispatch(1, 1);
    d->Dispatch(1, 2);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"once=1"}));
}

TEST_F(MainThreadQueue, MessageQueuedByAListenerArrivesInTheSameDrain) {
    std::string b = "b";
    d->AddListener(2, Record(b));
    int owner = 0;
    d->AddListener(1, MainThreadDispatcher::ListenerType(
                          &owner, [this](const std::any&) { d->Dispatch(2, 7); }));
    Frame();
    d->Dispatch(1);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"b=7"}));
}

}  // namespace

namespace {

using L = MainThreadDispatcher::ListenerType;
constexpr uint32_t kA = 1, kB = 2, kC = 3;

class MainThreadDispatch : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        d_ = MainThreadDispatcher::Instance();
    }
    // A listener that records "<label>" for each call; each label is its own identity.
    L Record(const std::string& label, std::function<void(const std::any&)> extra = {}) {
        owners_.push_back(std::make_unique<int>(0));
        return L(owners_.back().get(), [this, label, extra](const std::any& arg) {
            calls_.push_back(label);
            if (extra) extra(arg);
        });
    }
    MainThreadDispatcher* d_ = nullptr;
    std::vector<std::string> calls_;
    std::vector<std::unique_ptr<int>> owners_;
};

TEST_F(MainThreadDispatch, WorkerDispatchReachesTheListenerOnTheMainThreadWithTheSameObject) {
    auto payload = std::make_shared<std::string>("focus");
    std::thread::id seenOn;
    std::shared_ptr<std::string> seen;
    d_->AddListener(kA, Record("a", [&](const std::any& arg) {
                        seenOn = std::this_thread::get_id();
                        seen = std::any_cast<std::shared_ptr<std::string>>(arg);
                    }));
    std::thread worker([&] { d_->Dispatch(kA, payload); });
    worker.join();
    EXPECT_TRUE(calls_.empty());
    Frame();
    EXPECT_EQ(seenOn, std::this_thread::get_id());
    EXPECT_EQ(seen.get(), payload.get());
}

TEST_F(MainThreadDispatch, QueuesEvenOnTheMainThreadAndDropsKeysNobodyWaitsFor) {
    d_->AddListener(kA, Record("a"));
    d_->Dispatch(kA);
    d_->Dispatch(kB);  // no listener yet: dropped
    d_->AddListener(kB, Record("b"));
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(d_->QueuedCount(), 1u);
    Frame();
    EXPECT_EQ(calls_, (std::vector<std::string>{"a"}));
}

TEST_F(MainThreadDispatch, KeepsOrderDeliversInnerDispatchesInTheSameDrainAndOnceListenersOnce) {
    d_->AddListener(kA, Record("a", [&](const std::any&) { d_->Dispatch(kC); }));
    d_->AddListener(kB, Record("b"));
    d_->AddListener(kC, Record("c"));
    d_->AddOnceListener(kB, Record("b-once"));
    d_->Dispatch(kA);
    d_->Dispatch(kB);
    d_->Dispatch(kB);
    Frame();
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b", "b-once", "b", "c"}));
}

TEST_F(MainThreadDispatch, AFailingListenerCostsNeitherTheOtherTablesNorTheLaterRecords) {
    d_->AddPriorityListener(
        kA, Record("boom", [](const std::any&) { throw std::runtime_error("bad"); }));
    d_->AddListener(kA, Record("a"));
    d_->AddOnceListener(kA, Record("a-once"));
    d_->AddListener(kB, Record("b"));
    d_->Dispatch(kA);
    d_->Dispatch(kB);
    d_->Dispatch(kA);
    Frame();
    EXPECT_EQ(calls_, (std::vector<std::string>{"boom", "a", "a-once", "b", "boom", "a"}));
    EXPECT_EQ(log_.Count("[MainThreadDispatcher]Listener of 1 failed: bad"), 2u);
    EXPECT_EQ(d_->QueuedCount(), 0u);
}

TEST_F(MainThreadDispatch, ClearEmptiesTheQueueAndTheTables) {
    d_->AddListener(kA, Record("a"));
    d_->Dispatch(kA);
    d_->Clear();
    EXPECT_EQ(d_->QueuedCount(), 0u);
    d_->Dispatch(kA);
    EXPECT_EQ(d_->QueuedCount(), 0u);
    Frame();
    EXPECT_TRUE(calls_.empty());
}

TEST_F(MainThreadDispatch, ManyProducersLoseAndDuplicateNothing) {
    constexpr int kProducers = 4, kEach = 2000;
    std::vector<std::vector<int>> received(kProducers);
    int total = 0;
    d_->AddListener(kA, Record("x", [&](const std::any& arg) {
                        auto [producer, seq] = std::any_cast<std::pair<int, int>>(arg);
                        received[static_cast<size_t>(producer)].push_back(seq);
                        ++total;
                    }));
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([this, p] {
            for (int i = 0; i < kEach; ++i) d_->Dispatch(kA, std::make_pair(p, i));
        });
    ASSERT_TRUE(eng().StepUntil([&] { return total == kProducers * kEach; }, 200000, 0.01f));
    for (auto& t : producers) t.join();
    Frame();
    EXPECT_EQ(total, kProducers * kEach);
    for (auto& list : received) {
        ASSERT_EQ(list.size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(list[static_cast<size_t>(i)], i);
    }
}

}  // namespace
