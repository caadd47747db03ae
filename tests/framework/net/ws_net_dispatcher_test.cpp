#include "framework/net/ws_net_dispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "framework/core/app_const.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using Handler = WSNetDispatcher::Handler;

NetMessage Info(const std::string& json = R"({"type":"S2C_info"})") {
    auto m = std::make_shared<proto::S2C_info>();
    m->SetJson(json);
    return m;
}

NetMessage Heartbeat(const std::string& err = {}) {
    auto m = std::make_shared<proto::S2C_heartbeat>();
    m->err = err;
    m->SetJson(R"({"type":"S2C_heartbeat"})");
    return m;
}

class WSNetDispatcherTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        d = WSNetDispatcher::Instance();
        d->Init(10, quiet);
    }

    // A handler with an identity of its own that writes its label into the call log.
    Handler Make(const std::string& label, std::function<void(const NetMessage&)> extra = {}) {
        owners.push_back(std::make_unique<int>(0));
        return Handler(owners.back().get(), [this, label, extra](const NetMessage& m) {
            calls.push_back(label);
            if (extra) extra(m);
        });
    }

    WSNetDispatcher* d = nullptr;
    std::shared_ptr<std::vector<std::string>> quiet =
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"S2C_heartbeat"});
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<int>> owners;
};

TEST_F(WSNetDispatcherTest, HandsOutAtMostTenMessagesPerFrameInArrivalOrder) {
    std::vector<int> seen;
    d->AddListener("S2C_info", Handler(this, [&seen](const NetMessage& m) {
                       seen.push_back(std::stoi(m->GetJson()));
                   }));
    for (int i = 0; i < 25; ++i) d->Dispatch(Info(std::to_string(i)));
    std::vector<size_t> perFrame;
    for (int frame = 0; frame < 4; ++frame) {
        size_t before = seen.size();
        Frame();
        perFrame.push_back(seen.size() - before);
    }
    EXPECT_EQ(perFrame, (std::vector<size_t>{10, 10, 5, 0}));
    for (int i = 0; i < 25; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

TEST_F(WSNetDispatcherTest, MessagesQueuedFromOtherThreadsAllArrive) {
    int count = 0;
    d->AddListener("S2C_info", Handler(this, [&count](const NetMessage&) { ++count; }));
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([this] {
            for (int i = 0; i < 10; ++i) d->Dispatch(Info());
        });
    for (auto& s : senders) s.join();
    for (int frame = 0; frame < 4; ++frame) Frame();
    EXPECT_EQ(count, 40);
}

TEST_F(WSNetDispatcherTest, TablesRunPriorityNormalOnceAndOnceListenersServeOneMessage) {
    d->AddOnceListener("S2C_info", Make("once"));
    d->AddListener("S2C_info", Make("normal"));
    d->AddPriorityListener("S2C_info", Make("priority"));
    d->Dispatch(Info());
    d->Dispatch(Info());
    Frame();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"priority", "normal", "once", "priority", "normal"}));
}

TEST_F(WSNetDispatcherTest, MessageWithoutListenersReachesNobodyAndLeavesTheQueue) {
    d->AddListener("S2C_info", Make("info"));
    d->Dispatch(Heartbeat());
    Frame();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(d->QueuedCount(), 0u);
}

TEST_F(WSNetDispatcherTest, LoneFailingListenerSkipsTheRestOfItsMessageOnly) {
    bool thrown = false;
    d->AddPriorityListener("S2C_info", Make("priority", [&thrown](const NetMessage&) {
                               if (!thrown) {
                                   thrown = true;
                                   throw std::runtime_error("broken handler");
                               }
                           }));
    d->AddListener("S2C_info", Make("normal"));
    d->AddOnceListener("S2C_info", Make("once"));
    d->AddListener("S2C_heartbeat", Make("heartbeat"));
    d->Dispatch(Info());
    d->Dispatch(Heartbeat());
    d->Dispatch(Info());
    Frame();
    EXPECT_TRUE(log_.Contains("[WSNetDispatcher]AutoDispatch Exception: broken handler"));
    // The failed delivery kept its once list, so the next message of the type still finds it.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"priority", "heartbeat", "priority", "normal", "once"}));
}

TEST_F(WSNetDispatcherTest, FailingListenerAmongSeveralIsLoggedAndTheOthersRun) {
    d->AddListener("S2C_info", Make("first", [](const NetMessage&) {
                       throw std::runtime_error("first failed");
                   }));
    d->AddListener("S2C_info", Make("second"));
    d->Dispatch(Info());
    Frame();
    EXPECT_TRUE(log_.Contains("[WSNetDispatcher]InvokeMethods Exception: first failed"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(WSNetDispatcherTest, ListenerRemovedDuringDeliveryStillRunsInThatDelivery) {
    Handler second = Make("second");
    d->AddListener("S2C_info", Make("first", [&](const NetMessage&) {
                       d->RemoveListener("S2C_info", second);
                   }));
    d->AddListener("S2C_info", second);
    d->Dispatch(Info());
    d->Dispatch(Info());
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
}

TEST_F(WSNetDispatcherTest, RemovingTheLastHandlerDropsTheTypeAndUnknownRemovalsDoNothing) {
    Handler h = Make("h");
    d->AddListener("S2C_info", h);
    d->RemoveListener("S2C_info", Make("never added"));
    d->RemoveOnceListener("S2C_unknown", h);
    EXPECT_TRUE(d->HasListener("S2C_info"));
    d->RemoveListener("S2C_info", h);
    EXPECT_FALSE(d->HasListener("S2C_info"));
    d->Dispatch(Info());
    Frame();
    EXPECT_TRUE(calls.empty());
}

TEST_F(WSNetDispatcherTest, DebugLogSkipsQuietTypesButNotTheirErrorsAndMasksSecrets) {
    d->Dispatch(Heartbeat());
    d->Dispatch(Heartbeat("server busy"));
    d->Dispatch(Info(R"({"type":"S2C_info","data":{"email":"a@b.c","nick":"zed"}})"));
    Frame();
    EXPECT_FALSE(log_.ContainsSubstring("[WSNetDispatcher]Response: S2C_heartbeat\n"));
    EXPECT_TRUE(
        log_.Contains("[WSNetDispatcher]Response: S2C_heartbeat Error: server "
                      "busy\n{\"type\":\"S2C_heartbeat\"}"));
    EXPECT_TRUE(
        log_.Contains("[WSNetDispatcher]Response: S2C_info\n"
                      "{\"type\":\"S2C_info\",\"data\":{\"email\":\"***\",\"nick\":\"zed\"}}"));
    EXPECT_FALSE(log_.ContainsSubstring("a@b.c"));
}

TEST_F(WSNetDispatcherTest, AReceivedMessageIsLoggedFromItsParsedEnvelope) {
    // The receiver keeps the envelope it parsed; the log line is made from it, not by parsing
    // the text again (which here would not even parse).
    NetMessage m = Info("not parsed again");
    m->SetEnvelope(json::Json::parse(R"({"type":"S2C_info","data":{"email":"a@b.c"}})"));
    d->Dispatch(m);
    Frame();
    EXPECT_TRUE(
        log_.Contains("[WSNetDispatcher]Response: S2C_info\n"
                      "{\"type\":\"S2C_info\",\"data\":{\"email\":\"***\"}}"));
    EXPECT_FALSE(log_.ContainsSubstring("a@b.c"));
}

TEST_F(WSNetDispatcherTest, ReleaseBuildsDoNotLogReceivedMessages) {
    AppConst().IsDebugBuild = false;
    d->Dispatch(Info());
    Frame();
    EXPECT_FALSE(log_.ContainsSubstring("[WSNetDispatcher]Response"));
}

TEST_F(WSNetDispatcherTest, ClearingDropsQueuedMessagesAndListeners) {
    d->AddListener("S2C_info", Make("info"));
    d->Dispatch(Info());
    d->ClearProtoMsg();
    EXPECT_TRUE(log_.Contains("[WSNetDispatcher]ClearProtoMsg"));
    Frame();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(d->HasListener("S2C_info"));

    d->Dispatch(Info());
    d->Clear();
    EXPECT_FALSE(d->HasListener("S2C_info"));
    EXPECT_EQ(d->QueuedCount(), 0u);
}

TEST_F(WSNetDispatcherTest, LivesUnderTheDispatcherGroupAndComesBackEmptyAfterDestruction) {
    MakeSingletonRoot();
    engine::Object::DestroyImmediate(d->gameObject());
    WSNetDispatcher* fresh = WSNetDispatcher::Instance();
    ASSERT_NE(fresh->gameObject()->parent(), nullptr);
    EXPECT_EQ(fresh->gameObject()->parent()->name(), "[Dispatcher]");
    fresh->AddListener("S2C_info", Make("info"));
    fresh->Dispatch(Info());
    engine::Object::DestroyImmediate(fresh->gameObject());
    EXPECT_EQ(WSNetDispatcher::Existing(), nullptr);
    WSNetDispatcher* again = WSNetDispatcher::Instance();
    again->Dispatch(Info());
    Frame();
    EXPECT_TRUE(calls.empty());
}

TEST_F(WSNetDispatcherTest, BatchSizeBelowOneIsRefusedWithAnError) {
    d->Init(0, quiet);
    EXPECT_EQ(d->MaxPerFrame(), 1);
    EXPECT_TRUE(log_.ContainsSubstring("[WSNetDispatcher]Init: maxPerFrame 0 is below 1"));
}

}  // namespace
}  // namespace pelorim
