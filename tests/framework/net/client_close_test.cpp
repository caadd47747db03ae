// A close made by the client itself (network lost, a new login while connected, a failed login,
// a missed heartbeat) still hands the answers the socket had already received to the requests of
// that link, before the link's end is announced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/dispatchers.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/timer.h"
#include "framework/net/heartbeat_ctrl.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

enum class Road { NetworkLost, LoginWhileConnected, FailedLogin, MissedHeartbeat };

struct CloseCase {
    const char* name;
    Road road;
};

class ClientCloseTest : public SessionTest, public ::testing::WithParamInterface<CloseCase> {
  protected:
    void SetUp() override {
        controllers_.reconnect = false;
        SessionTest::SetUp();
    }
    void TearDown() override {
        HeartBeatCtrl::CloseOnMissedHeartbeat = false;
        SessionTest::TearDown();
    }

    // Each road closes from the client without a frame passing in between, so the socket has not
    // raised what it received.
    void CloseBy(Road road) {
        switch (road) {
            case Road::NetworkLost:
                ChannelDispatcher::Instance()->Dispatch(ChannelRawMsg::NetworkDisconnected,
                                                        std::any(false));
                ChannelDispatcher::Instance()->Update();  // the notice's drain, on its own
                break;
            case Road::LoginWhileConnected:
                EXPECT_TRUE(LoginCtrl::Instance()->ConnectLogin());
                break;
            case Road::FailedLogin: {
                // A refused login reply, already taken off the link, is handed out now.
                auto refused = std::make_shared<proto::S2C_reg_login>();
                refused->err = "server busy";
                WSNetDispatcher::Instance()->Dispatch(refused);
                WSNetDispatcher::Instance()->Update();
                break;
            }
            case Road::MissedHeartbeat: {
                HeartBeatCtrl::CloseOnMissedHeartbeat = true;
                HeartBeatCtrl::Instance()->isAnswered = false;
                TimerRecord tick(nullptr, -1, 6.0f, {}, {}, false);
                HeartBeatCtrl::Instance()->OnHeartbeatTick(tick);
                break;
            }
        }
    }
};

TEST_P(ClientCloseTest, AnAnswerAlreadyReceivedReachesItsRequestBeforeTheLinkEnds) {
    server_->On("C2S_update_credit", server::Script::Reply({{"credit", 95}}));
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::LoginSucceeded) == 1; }));
    PumpFrames(5);

    std::vector<std::string> seen;
    AppMsgDispatcher::Instance()->AddListener(
        AppMsg::NetClosed,
        Listener<std::any>(this, [&seen](const std::any&) { seen.push_back("closed"); }));
    ReplyHandlers h;
    h.onReply = [&seen](const NetMessage& m) {
        seen.push_back("accepted:" +
                       std::to_string(dynamic_cast<proto::S2C_update_credit&>(*m).data->credit));
    };
    h.onDropped = [&seen] { seen.push_back("dropped"); };
    proto::C2S_update_credit spend;
    spend.data.emplace().change = -5;
    PendingReply reply = Net().SendExpecting(spend, "S2C_update_credit", h);
    ASSERT_TRUE(reply.IsAwaited());
    ASSERT_EQ(ReceivedOf("C2S_update_credit"), 1u) << "answered at once, not raised yet";

    CloseBy(GetParam().road);
    EXPECT_EQ(seen, (std::vector<std::string>{"accepted:95", "closed"}));
    EXPECT_FALSE(reply.IsOutstanding());
}

INSTANTIATE_TEST_SUITE_P(ClientClose, ClientCloseTest,
                         ::testing::Values(CloseCase{"NetworkLost", Road::NetworkLost},
                                           CloseCase{"LoginWhileConnected",
                                                     Road::LoginWhileConnected},
                                           CloseCase{"FailedLogin", Road::FailedLogin},
                                           CloseCase{"MissedHeartbeat", Road::MissedHeartbeat}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelorim::test
