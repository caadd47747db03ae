// The connection manager against the local game server's scripts on the in-memory network, over
// ws:// and wss:// endpoints, frame by frame; one end-to-end run over real wss:// on loopback.
#include <gtest/gtest.h>

#include <thread>

#include "framework/core/app_const.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/websocket_client.h"
#include "framework/net/ws_net_proxy_mgr.h"
#include "tests/support/ws_net_fixture.h"

namespace pelorim {
namespace {

using server::FrameKind;
using server::ServerAction;
namespace Script = server::Script;
using namespace std::chrono_literals;

// Server messages as they reached their listeners, with the thread they ran on.
struct Deliveries {
    std::vector<NetMessage> messages;
    std::vector<std::thread::id> threads;

    void Listen(const std::string& type) {
        WSNetDispatcher::Instance()->AddListener(
            type, WSNetDispatcher::Handler(this, [this](const NetMessage& m) {
                messages.push_back(m);
                threads.push_back(std::this_thread::get_id());
            }));
    }
};

template <class Base>
class ConnectionTest : public Base {
  protected:
    // Connects and waits for the open; returns how often the connect callback ran.
    int ConnectAndWait() {
        int opened = 0;
        EXPECT_TRUE(this->Net().Connect([&opened] { ++opened; }));
        EXPECT_TRUE(
            this->Pump([&] { return opened > 0 || this->Net().State() == NetState::Exception; }));
        return opened;
    }
};
using WSNetConnectionTest = ConnectionTest<test::MemoryWSNetTest>;
using WSNetOverLoopbackTest = ConnectionTest<test::WSNetTest>;

TEST_F(WSNetConnectionTest, BinaryModeOverWsSendsBeforeLoginOnlyImmediatelyAndReceivesEveryKind) {
    server_->On("C2S_reg_login", Script::Reply({{"uid", "u1"}}, FrameKind::Text));
    server_->On("C2S_info", [](const server::ReceivedMessage&) {
        const std::string reply = R"({"type":"S2C_info","data":{}})";
        return std::vector{ServerAction::Send(reply, FrameKind::Plain),
                           ServerAction::Send(reply, FrameKind::LZ4)};
    });
    UseBases({server_->WsUrl("")});
    Deliveries got;
    got.Listen("S2C_reg_login");
    got.Listen("S2C_info");

    EXPECT_EQ(ConnectAndWait(), 1);
    EXPECT_EQ(events_.states, (std::vector<NetState>{NetState::None, NetState::Connecting,
                                                     NetState::Connected, NetState::Connected}));
    EXPECT_TRUE(events_.Saw(AppMsg::NetConnecting));
    EXPECT_TRUE(events_.Saw(AppMsg::NetConnected));
    EXPECT_EQ(Net().CurrentUrl(), server_->WsUrl("/8056/"));
    EXPECT_FALSE(Net().IsTextMode());

    proto::C2S_info info;
    EXPECT_FALSE(Net().Send(info));
    EXPECT_TRUE(log_.ContainsSubstring("[WSNetMgr]Can't Send: C2S_info \n"));
    proto::C2S_reg_login login;
    login.data.emplace().pg = "com.pelorim.game";
    EXPECT_TRUE(Net().ImmediateSend(login));
    ASSERT_TRUE(Pump([&] { return got.messages.size() == 1; }));

    OnlineState().IsLoggedIn = true;
    EXPECT_TRUE(info.Send());
    ASSERT_TRUE(Pump([&] { return got.messages.size() == 3; }));

    auto received = server_->Received();
    ASSERT_EQ(received.size(), 2u);
    for (const auto& r : received) EXPECT_TRUE(r.binary) << r.json;
    EXPECT_EQ(received[0].type, "C2S_reg_login");
    EXPECT_EQ(received[1].type, "C2S_info");
    EXPECT_EQ(got.messages[0]->type, "S2C_reg_login");
    EXPECT_EQ(got.messages[0]->GetJson(), R"({"type":"S2C_reg_login","data":{"uid":"u1"}})");
    EXPECT_EQ(got.messages[1]->type, "S2C_info");
    EXPECT_EQ(got.messages[2]->type, "S2C_info");
    for (auto id : got.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(WSNetOverLoopbackTest,
       TextModeOverWssTrustsTheTestAuthorityAndKeepsHeartbeatsAndSecretsOut) {
    server_->On("C2S_heartbeat", Script::Reply({{"now", 1709622489}}));
    server_->On("C2S_redeem", Script::Refuse("EMAIL NOT RIGHT"));
    UseBases({server_->WssUrl("localhost", "")});
    Deliveries got;
    got.Listen("S2C_heartbeat");
    got.Listen("S2C_redeem");
    EXPECT_EQ(ConnectAndWait(), 1);
    EXPECT_TRUE(Net().IsTextMode());

    OnlineState().IsLoggedIn = true;
    EXPECT_TRUE(Net().ImmediateSend(proto::C2S_heartbeat()));
    proto::C2S_redeem redeem;
    redeem.data.emplace().redeem_email = "player@example.com";
    EXPECT_TRUE(Net().Send(redeem));
    ASSERT_TRUE(Pump([&] { return got.messages.size() == 2; }));

    for (const auto& r : server_->Received()) EXPECT_FALSE(r.binary) << r.json;
    EXPECT_EQ(got.messages[1]->err, "EMAIL NOT RIGHT");
    EXPECT_FALSE(log_.ContainsSubstring("C2S_heartbeat"));
    EXPECT_FALSE(log_.ContainsSubstring("Response: S2C_heartbeat"));
    EXPECT_TRUE(log_.ContainsSubstring("[WSNetMgr]Send: C2S_redeem\n"));
    EXPECT_TRUE(
        log_.ContainsSubstring("[WSNetDispatcher]Response: S2C_redeem Error: EMAIL NOT RIGHT"));
    EXPECT_FALSE(log_.ContainsSubstring("player@example.com"));
    EXPECT_FALSE(log_.ContainsSubstring(test::TestCodecSettings().aesKey));
}

TEST_F(WSNetConnectionTest, ReleaseBuildsUseTheReleasePortPath) {
    AppConst().IsDebugBuild = false;
    UseBases({server_->WsUrl("")});
    EXPECT_EQ(ConnectAndWait(), 1);
    EXPECT_EQ(Net().Endpoints(), std::vector<std::string>{server_->WsUrl("/8006/")});
}

TEST_F(WSNetConnectionTest, ServerCloseIsAnnouncedWithItsCodeAndLowersTheEndpointScore) {
    UseBases({server_->WsUrl("")});
    ASSERT_EQ(ConnectAndWait(), 1);
    OnlineState().IsLoggedIn = true;
    events_.ids.clear();
    events_.states.clear();
    ASSERT_TRUE(server_->CloseSession(1, 4001, "maintenance"));
    ASSERT_TRUE(Pump([&] { return Net().State() == NetState::Closed; }));

    EXPECT_TRUE(log_.Contains("[WSNetMgr]OnWebSocketClose code:4001 message:maintenance"));
    EXPECT_EQ(events_.states, std::vector<NetState>{NetState::Closed});
    EXPECT_TRUE(events_.Saw(AppMsg::NetClosed));
    EXPECT_FALSE(OnlineState().IsLoggedIn);
    EXPECT_EQ(Net().Socket(), nullptr);
    EXPECT_TRUE(WSNetProxyMgr::Instance()->IsChosenDropped());
    EXPECT_EQ(test::StoredScores(Net().CurrentUrl()), (std::vector<int>{3, -3}));
}

TEST_F(WSNetConnectionTest, ConnectWhileConnectedClosesTheOldSocketFirst) {
    UseBases({server_->WsUrl("")});
    ASSERT_EQ(ConnectAndWait(), 1);
    auto first = Net().Socket();
    events_.ids.clear();
    EXPECT_EQ(ConnectAndWait(), 1);
    EXPECT_EQ(events_.ids[0], AppMsg::NetStateChanged);
    EXPECT_EQ(events_.ids[1], AppMsg::NetClosed);
    EXPECT_EQ(first->State(), WebSocketState::Unknown);
    EXPECT_NE(Net().Socket(), first);
    // A close made here is not a drop.
    EXPECT_FALSE(WSNetProxyMgr::Instance()->IsChosenDropped());
}

TEST_F(WSNetConnectionTest, ConnectDuringASelectionIsRefusedAndTheFirstCallbackRuns) {
    UseBases({ExtraServerBase(200ms)});
    std::vector<int> ran;
    EXPECT_TRUE(Net().Connect([&ran] { ran.push_back(1); }));
    EXPECT_FALSE(Net().Connect([&ran] { ran.push_back(2); }));
    ASSERT_TRUE(Pump([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, std::vector<int>{1});
}

// Each step of connect, handshake and first reply fails once; the state announced says which.
enum class FailingStep { Connect, Tls, FirstReply, ReplyStalled };

struct FailCase {
    const char* name;
    FailingStep step;
    bool opens;
    NetState finalState;
    uint32_t finalMessage;
};

class FailEachStep : public WSNetConnectionTest, public ::testing::WithParamInterface<FailCase> {
  protected:
    std::string Arrange(FailingStep step) {
        switch (step) {
            case FailingStep::Connect:
                return RefusingBase();
            case FailingStep::Tls: {
                // The server's certificate is refused (the real check is the transport's own).
                const uint16_t port = network_->FreePort();
                network_->Listen(port, [](const auto& c) {
                    c->Fail({WsErrorKind::Tls, "tls: certificate verify failed"});
                });
                return "wss://localhost:" + std::to_string(port);
            }
            case FailingStep::FirstReply:
                server_->On("C2S_reg_login", Script::CloseWith(1011, "dropped"));
                return server_->WsUrl("");
            case FailingStep::ReplyStalled:
                // The silence limit (one ping interval) runs out without an answer.
                WebSocketClient::PingSeconds() = 1;
                server_->On("C2S_reg_login", Script::Stall());
                return server_->WsUrl("");
        }
        return {};
    }
};

TEST_P(FailEachStep, AnnouncesTheFailureAndLeavesNothingWaiting) {
    UseBases({Arrange(GetParam().step)});
    Deliveries got;
    got.Listen("S2C_reg_login");
    EXPECT_EQ(ConnectAndWait(), GetParam().opens ? 1 : 0);
    if (GetParam().opens) {
        EXPECT_TRUE(Net().ImmediateSend(proto::C2S_reg_login()));
        ASSERT_TRUE(Pump([&] { return Net().State() == GetParam().finalState; }));
    }
    EXPECT_EQ(Net().State(), GetParam().finalState);
    EXPECT_EQ(events_.ids.back(), GetParam().finalMessage);
    EXPECT_FALSE(Net().IsConnected());
    EXPECT_FALSE(Net().IsConnecting());
    EXPECT_TRUE(got.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(WSNetConnection, FailEachStep,
                         ::testing::Values(FailCase{"ConnectRefused", FailingStep::Connect, false,
                                                    NetState::Exception, AppMsg::NetException},
                                           FailCase{"TlsRefused", FailingStep::Tls, false,
                                                    NetState::Exception, AppMsg::NetException},
                                           FailCase{"FirstReplyDropped", FailingStep::FirstReply,
                                                    true, NetState::Closed, AppMsg::NetClosed},
                                           FailCase{"FirstReplyStalled", FailingStep::ReplyStalled,
                                                    true, NetState::Exception,
                                                    AppMsg::NetException}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelorim
