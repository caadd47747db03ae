// The heartbeat over a login to the local game server's scripts (in memory): one request
// outstanding at a time, the loop on the unscaled clock, error replies ignored, and the loop's end
// with the socket.
#include "framework/net/heartbeat_ctrl.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/time_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_ctrl.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

constexpr const char* kHeartbeat = "C2S_heartbeat";

class HeartBeatCtrlTest : public SessionTest {
  protected:
    void SetUp() override {
        controllers_.reconnect = false;  // a closed socket stays closed
        SessionTest::SetUp();
    }
    void TearDown() override {
        engine::Time::set_timeScale(1);
        SessionTest::TearDown();
    }

    // Logs in and waits for the heartbeat sent when the socket opened.
    void LogIn() {
        ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
        ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::LoginSucceeded) == 1; }));
        ASSERT_TRUE(Pump([&] { return ReceivedOf(kHeartbeat) == 1; }));
    }
    // Waits until the server has seen `n` heartbeats; afterwards a few more frames show that no
    // further one is on its way.
    void ExpectHeartbeats(size_t n) {
        EXPECT_TRUE(Pump([&] { return ReceivedOf(kHeartbeat) >= n; }));
        PumpFrames(20);
        EXPECT_EQ(ReceivedOf(kHeartbeat), n);
    }
    static void Reply(const std::string& err, int64_t time) {
        auto reply = std::make_shared<proto::S2C_heartbeat>();
        reply->ReadEnvelope(
            json::Json{{"type", "S2C_heartbeat"}, {"err", err}, {"data", {{"time", time}}}});
        HeartBeatCtrl::Instance()->OnHeartbeatResp(reply);
    }
    HeartBeatCtrl& Ctrl() { return *HeartBeatCtrl::Instance(); }
};

TEST_F(HeartBeatCtrlTest, AnsweredHeartbeatsGoOutEverySixSecondsEvenWithTheGamePaused) {
    LogIn();
    ASSERT_TRUE(Pump([&] { return Ctrl().isAnswered; }));
    EXPECT_EQ(TimeMgr::Instance()->GetSyncedServerSeconds(), kServerNow + 6);

    engine::Time::set_timeScale(0);
    StepSeconds(5.5f);
    ExpectHeartbeats(1);
    StepSeconds(0.6f);  // the first tick, 6 s after the start, on the unscaled clock
    ExpectHeartbeats(2);
    ASSERT_TRUE(Pump([&] { return Ctrl().isAnswered; }));
    StepSeconds(6.0f);
    ExpectHeartbeats(3);
}

TEST_F(HeartBeatCtrlTest, AnUnansweredHeartbeatHoldsBackTheNextAndKeepsTheLinkOpen) {
    server_->On(kHeartbeat, [](const server::ReceivedMessage&) {
        return std::vector<server::ServerAction>{};  // never answers
    });
    LogIn();
    StepSeconds(20.0f);  // three ticks
    ExpectHeartbeats(1);
    EXPECT_FALSE(Ctrl().isAnswered);
    EXPECT_TRUE(Net().IsConnected());
    EXPECT_TRUE(Ctrl().IsLoopRunning());

    // An answer lets the next tick send again, and only one.
    Reply("", kServerNow + 100);
    EXPECT_TRUE(Ctrl().isAnswered);
    StepSeconds(6.0f);
    ExpectHeartbeats(2);
    StepSeconds(12.0f);
    ExpectHeartbeats(2);
}

TEST_F(HeartBeatCtrlTest, AnErrorReplyIsNoAnswerAndLeavesTheServerTimeAlone) {
    server_->On(kHeartbeat,
                [](const server::ReceivedMessage&) { return std::vector<server::ServerAction>{}; });
    LogIn();
    const int64_t before = TimeMgr::Instance()->GetSyncedServerSeconds();
    const size_t synced = CtrlCount(CtrlMsg::HeartbeatNotice);
    Reply("SERVER BUSY", kServerNow + 5000);
    EXPECT_FALSE(Ctrl().isAnswered);
    EXPECT_EQ(CtrlCount(CtrlMsg::HeartbeatNotice), synced);
    EXPECT_EQ(TimeMgr::Instance()->GetSyncedServerSeconds(), before);
    StepSeconds(7.0f);
    ExpectHeartbeats(1);

    Reply("", kServerNow + 5000);
    EXPECT_EQ(CtrlCount(CtrlMsg::HeartbeatNotice), synced + 1);
    EXPECT_EQ(TimeMgr::Instance()->GetSyncedServerSeconds(), kServerNow + 5000);
}

TEST_F(HeartBeatCtrlTest, AReplyWithoutDataIsAnAnswerThatLeavesTheServerTimeAlone) {
    server_->On(kHeartbeat,
                [](const server::ReceivedMessage&) { return std::vector<server::ServerAction>{}; });
    LogIn();
    const int64_t before = TimeMgr::Instance()->GetSyncedServerSeconds();
    ASSERT_GT(before, kServerNow - 10) << "the login set the clock";
    const size_t synced = CtrlCount(CtrlMsg::HeartbeatNotice);
    auto reply = std::make_shared<proto::S2C_heartbeat>();
    reply->ReadEnvelope(json::Json{{"type", "S2C_heartbeat"}, {"err", ""}});
    ASSERT_FALSE(reply->data);
    Ctrl().OnHeartbeatResp(reply);
    EXPECT_TRUE(Ctrl().isAnswered);
    EXPECT_EQ(TimeMgr::Instance()->GetSyncedServerSeconds(), before) << "not 1970";
    EXPECT_EQ(CtrlCount(CtrlMsg::HeartbeatNotice), synced);
}

TEST_F(HeartBeatCtrlTest, RepliesWithoutTheirTimeLeaveTheServerTimeAlone) {
    server_->On(kHeartbeat,
                [](const server::ReceivedMessage&) { return std::vector<server::ServerAction>{}; });
    LogIn();
    const int64_t before = TimeMgr::Instance()->GetSyncedServerSeconds();
    ASSERT_GT(before, kServerNow - 10) << "the login set the clock";
    const size_t synced = CtrlCount(CtrlMsg::HeartbeatNotice);

    // A heartbeat answer whose data names no time is an answer all the same.
    auto reply = std::make_shared<proto::S2C_heartbeat>();
    reply->ReadEnvelope(
        json::Json{{"type", "S2C_heartbeat"}, {"err", ""}, {"data", json::Json::object()}});
    ASSERT_TRUE(reply->data);
    Ctrl().OnHeartbeatResp(reply);
    EXPECT_TRUE(Ctrl().isAnswered);
    EXPECT_EQ(TimeMgr::Instance()->GetSyncedServerSeconds(), before) << "not 1970";
    EXPECT_EQ(CtrlCount(CtrlMsg::HeartbeatNotice), synced);

    // A relogin whose reply has no "now": neither the new connection nor the login moves it.
    server_->On("C2S_reg_login", [this](const server::ReceivedMessage& m) {
        auto actions =
            server::LoginScript::Accept(book_, json::Json::object(), [] { return kServerNow; })(m);
        for (server::ServerAction& action : actions) {
            if (action.kind != server::ServerAction::Kind::Send) continue;
            json::Json envelope = json::Json::parse(action.json);
            envelope["data"].erase("now");
            action.json = envelope.dump();
        }
        return actions;
    });
    Net().Close();
    ASSERT_TRUE(Pump([&] { return events_.Saw(AppMsg::NetClosed); }));
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == 1; }));
    EXPECT_EQ(TimeMgr::Instance()->GetSyncedServerSeconds(), before) << "not 1970";
}

TEST_F(HeartBeatCtrlTest, NetClosedStopsTheLoopAndTheNextConnectionStartsANewOne) {
    LogIn();
    ASSERT_TRUE(Ctrl().IsLoopRunning());
    Net().Close();
    ASSERT_TRUE(Pump([&] { return events_.Saw(AppMsg::NetClosed); }));
    EXPECT_FALSE(Ctrl().IsLoopRunning());
    StepSeconds(13.0f);
    ExpectHeartbeats(1);

    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == 1; }));
    ExpectHeartbeats(2);  // at once on connecting
    EXPECT_TRUE(Ctrl().IsLoopRunning());
    ASSERT_TRUE(Pump([&] { return Ctrl().isAnswered; }));
    StepSeconds(6.1f);
    ExpectHeartbeats(3);
}

}  // namespace
}  // namespace pelorim::test
