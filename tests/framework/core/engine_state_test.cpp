// State that belongs to the engine: singletons, dispatchers and per-engine values start empty in
// every engine and are gone with it, and scoped subscriptions never reach a listener that has
// ended or a dispatcher that is gone.
#include "framework/core/engine_state.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/dispatchers.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/singleton.h"
#include "framework/core/subscription.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

class Dispatcher final : public BaseDispatcher<Dispatcher, uint32_t, std::any> {};
using L = Dispatcher::ListenerType;
constexpr uint32_t kKey = 3;

struct Counter : Singleton<Counter> {
    int value = 0;
};

// Records its destruction in a log that outlives every engine.
std::vector<std::string>& DestroyLog() {
    static std::vector<std::string> log;
    return log;
}
struct First {
    ~First() { DestroyLog().push_back("first"); }
};
struct Second {
    // Reaches the older service while the engine is being torn down.
    ~Second() {
        DestroyLog().push_back(engine::Engine::Current() &&
                                       engine::Engine::Current()->FindService<First>()
                                   ? "second saw first"
                                   : "second alone");
    }
};

class EngineStateTest : public FrameworkTest {};

TEST_F(EngineStateTest, ANewEngineStartsFromNothing) {
    int calls = 0;
    int owner = 0;
    Dispatcher::Instance()->AddListener(kKey, L(&owner, [&](const std::any&) { ++calls; }));
    Counter::Instance()->value = 5;
    PerEngine<std::string>() = "left over";

    RestartEngine();

    EXPECT_FALSE(Dispatcher::Instance()->HasListener(kKey));
    Dispatcher::Instance()->Dispatch(kKey);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Counter::Instance()->value, 0);
    EXPECT_EQ(PerEngine<std::string>(), "");
}

TEST_F(EngineStateTest, ServicesEndNewestFirstWhileTheEngineIsStillCurrent) {
    DestroyLog().clear();
    PerEngine<First>();
    PerEngine<Second>();
    engine_.reset();
    EXPECT_EQ(DestroyLog(), (std::vector<std::string>{"second saw first", "first"}));
    EXPECT_EQ(engine::Engine::Current(), nullptr);
    engine_ = std::make_unique<engine::Engine>(config_);
}

TEST_F(EngineStateTest, DetachedStateServesCodeWithoutAnEngineUntilCleared) {
    engine_.reset();
    PerEngine<int>() = 7;
    EXPECT_EQ(PerEngine<int>(), 7);
    DetachedState::Clear();
    EXPECT_EQ(PerEngine<int>(), 0);
    engine_ = std::make_unique<engine::Engine>(config_);
    EXPECT_EQ(PerEngine<int>(), 0);
}

TEST_F(EngineStateTest, AnEndedSubscriptionIsNeverReached) {
    Dispatcher& d = *Dispatcher::Instance();
    int calls = 0;
    auto owner = std::make_unique<int>(0);
    {
        Subscription sub = d.Subscribe(kKey, L(owner.get(), [&](const std::any&) { ++calls; }));
        d.Dispatch(kKey);
        EXPECT_EQ(calls, 1);
    }
    d.Dispatch(kKey);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.HasListener(kKey));

    // A list ends all of its subscriptions; a moved handle removes once, from its new place.
    SubscriptionList list;
    Subscription moved = d.SubscribeLate(kKey, L(owner.get(), [&](const std::any&) { ++calls; }));
    Subscription target = std::move(moved);
    moved.Reset();
    d.Dispatch(kKey);
    EXPECT_EQ(calls, 2);
    list += std::move(target);
    list += d.SubscribePriority(kKey, L(&list, [&](const std::any&) { calls += 10; }));
    d.Dispatch(kKey);
    EXPECT_EQ(calls, 13);
    list.Clear();
    d.Dispatch(kKey);
    EXPECT_EQ(calls, 13);
}

TEST_F(EngineStateTest, AHandleThatOutlivesItsDispatcherLetsGoQuietly) {
    int owner = 0;
    Subscription plain = Dispatcher::Instance()->Subscribe(kKey, L(&owner, [](const std::any&) {}));
    EXPECT_TRUE(plain.active());
    Dispatcher::Instance()->Dispose();
    Frame();  // the disposed dispatcher is freed at the end of the frame
    EXPECT_FALSE(plain.active());
    plain.Reset();

    Subscription queued = MainThreadDispatcher::Instance()->Subscribe(
        MainThreadMsg::ApplicationPause, L(&owner, [](const std::any&) {}));
    EXPECT_TRUE(queued.active());
    engine_.reset();  // destroys the dispatcher's component and every service
    EXPECT_FALSE(queued.active());
    queued.Reset();
    engine_ = std::make_unique<engine::Engine>(config_);
}

}  // namespace
}  // namespace pelorim::test
