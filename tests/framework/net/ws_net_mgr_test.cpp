// The connection manager without a socket: registration, receiving, refusals and states.
#include "framework/net/ws_net_mgr.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "framework/core/app_const.h"
#include "framework/core/compress_util.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/net/net_dispatcher_reset.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/protocol_setup.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/ws_net_fixture.h"

namespace pelorim {
namespace {

class WSNetMgrTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        rec.Attach();
        mgr = WSNetMgr::Instance();
        mgr->Init();
        ProtocolSetup::Setup();
        ProtocolSetup::SetupQuietTypes();
    }

    std::vector<std::string> Delivered(const std::string& type) {
        std::vector<std::string> seen;
        WSNetDispatcher::Instance()->AddListener(
            type, WSNetDispatcher::Handler(
                      this, [&seen](const NetMessage& m) { seen.push_back(m->type); }));
        Frame();
        return seen;
    }

    WSNetMgr* mgr = nullptr;
    test::NetEventLog rec;
};

TEST_F(WSNetMgrTest, DeclaredTypeWithoutListenersIsParsedQueuedAndReachesNobody) {
    mgr->ReceiveProtoMsg(std::string(R"({"type":"S2C_except","data":{"why":1}})"));
    ASSERT_EQ(WSNetDispatcher::Instance()->QueuedCount(), 1u);
    Frame();
    EXPECT_EQ(WSNetDispatcher::Instance()->QueuedCount(), 0u);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), 0u);
}

TEST_F(WSNetMgrTest, UnknownTypeIsDroppedWithAWarning) {
    mgr->ReceiveProtoMsg(std::string(R"({"type":"S2C_nothing","data":{"token":"t0k3n"}})"));
    EXPECT_EQ(WSNetDispatcher::Instance()->QueuedCount(), 0u);
    EXPECT_TRUE(
        log_.Contains("[WSNetMgr]ReceiveProtoMsg: S2C_nothing No Registered Message, Json:\n"
                      "{\"type\":\"S2C_nothing\",\"data\":{\"token\":\"***\"}}"));
    EXPECT_TRUE(rec.ids.empty());
}

TEST_F(WSNetMgrTest, ReceivedMessageKeepsTheWholeTextAndItsErrorAndGoesToItsListeners) {
    const std::string text = R"({"type":"S2C_info","err":"nope","json":"ignored","data":{}})";
    mgr->ReceiveProtoMsg(text);
    NetMessage got;
    WSNetDispatcher::Instance()->AddListener(
        "S2C_info", WSNetDispatcher::Handler(this, [&got](const NetMessage& m) { got = m; }));
    Frame();
    ASSERT_NE(std::dynamic_pointer_cast<proto::S2C_info>(got), nullptr);
    EXPECT_EQ(got->GetJson(), text);
    EXPECT_EQ(got->err, "nope");
}

TEST_F(WSNetMgrTest, FirstRegistrationOfATypeWins) {
    mgr->RegisterS2CProto("S2C_custom", proto::S2CProtoClassOf<proto::S2C_info>());
    mgr->RegisterS2CProto("S2C_custom", proto::S2CProtoClassOf<proto::S2C_heartbeat>());
    mgr->ReceiveProtoMsg(std::string(R"({"type":"S2C_custom"})"));
    NetMessage got;
    WSNetDispatcher::Instance()->AddListener(
        "S2C_custom", WSNetDispatcher::Handler(this, [&got](const NetMessage& m) { got = m; }));
    Frame();
    EXPECT_NE(std::dynamic_pointer_cast<proto::S2C_info>(got), nullptr);
}

struct BadText {
    const char* name;
    std::optional<std::string> text;
    const char* typeShown;
};

class UnparsableText : public WSNetMgrTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(UnparsableText, IsDroppedAndMarksAParseErrorOnlyBeforeStartUpIsDone) {
    mgr->ReceiveProtoMsg(GetParam().text);
    EXPECT_EQ(rec.states, std::vector<NetState>{NetState::PreferencesParseError});
    EXPECT_EQ(rec.ids.back(), AppMsg::PreferencesParseError);
    EXPECT_TRUE(log_.ContainsSubstring(std::string("[WSNetMgr]ReceiveProtoMsg: ") +
                                       GetParam().typeShown + " Exception: "));
    EXPECT_FALSE(log_.ContainsSubstring("s3cret"));
    EXPECT_EQ(WSNetDispatcher::Instance()->QueuedCount(), 0u);

    OnlineState().IsStartUpDone = true;
    rec.states.clear();
    mgr->ReceiveProtoMsg(GetParam().text);
    EXPECT_TRUE(rec.states.empty());
}

INSTANTIATE_TEST_SUITE_P(
    WSNetMgr, UnparsableText,
    ::testing::Values(BadText{"NotJson", std::string(R"({"type":"S2C_info","token":"s3cret")"), ""},
                      BadText{"NoText", std::nullopt, ""},
                      BadText{"NoType", std::string(R"({"data":{"token":"s3cret"}})"), ""},
                      BadText{"DataOfTheWrongKind",
                              std::string(R"({"type":"S2C_info","data":[1],"token":"s3cret"})"),
                              "S2C_info"}),
    [](const auto& info) { return info.param.name; });

TEST_F(WSNetMgrTest, BinaryFramesOfKindZeroAndOneAreQueuedAsMessages) {
    const std::string text = R"({"type":"S2C_heartbeat","data":{"time":5}})";
    Bytes plain{0};
    plain.insert(plain.end(), text.begin(), text.end());
    mgr->DecodeBinaryFrame(plain);
    const Bytes raw(text.begin(), text.end());
    const LZ4Result packed = LZ4Util::CompressToShared(raw);
    ASSERT_TRUE(packed.ok());
    Bytes lz4{1, static_cast<uint8_t>(text.size()), 0, 0, 0};
    lz4.insert(lz4.end(), packed.bytes().begin(), packed.bytes().end());
    mgr->DecodeBinaryFrame(lz4);
    EXPECT_EQ(Delivered("S2C_heartbeat"),
              (std::vector<std::string>{"S2C_heartbeat", "S2C_heartbeat"}));
}

TEST_F(WSNetMgrTest, SendsWithoutASocketAreRefusedAndLoggedWithSecretsMasked) {
    proto::C2S_redeem msg;
    msg.data.emplace().redeem_email = "me@example.com";
    EXPECT_FALSE(mgr->Send(msg));
    EXPECT_FALSE(mgr->ImmediateSend(msg));
    EXPECT_TRUE(
        log_.ContainsSubstring("[WSNetMgr]Can't Send: C2S_redeem \n{\"type\":\"C2S_redeem\""));
    EXPECT_TRUE(log_.ContainsSubstring(
        "[WSNetMgr]Can't ImmediateSend: C2S_redeem | Param: webSocket != null:False "
        "isConnected:False NetConst().IsNetAvailable:True\n"));
    EXPECT_FALSE(log_.ContainsSubstring("me@example.com"));
}

TEST_F(WSNetMgrTest, QuietTypesAndReleaseBuildsRefuseWithoutLogging) {
    EXPECT_FALSE(mgr->ImmediateSend(proto::C2S_heartbeat()));
    AppConst().IsDebugBuild = false;
    EXPECT_FALSE(mgr->Send(proto::C2S_info()));
    EXPECT_FALSE(log_.ContainsSubstring("Can't"));
}

TEST_F(WSNetMgrTest, ConnectWithoutNetworkAnnouncesNoNetwork) {
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(mgr->Connect([] {}));
    EXPECT_TRUE(mgr->IsConnectRequested());
    EXPECT_EQ(mgr->State(), NetState::NoNetwork);
    EXPECT_EQ(rec.states, std::vector<NetState>{NetState::NoNetwork});
    EXPECT_TRUE(log_.Contains(
        "[WSNetMgr]ConnectBefore IsNetAvailable:False isConnecting:False isConnected:False"));
}

TEST_F(WSNetMgrTest, CloseWithoutASocketStillAnnouncesClosedAndClearsTheLogin) {
    OnlineState().IsLoggedIn = true;
    mgr->Close();
    EXPECT_EQ(rec.states, std::vector<NetState>{NetState::Closed});
    EXPECT_EQ(rec.ids, std::vector<uint32_t>{AppMsg::NetStateChanged});
    EXPECT_FALSE(OnlineState().IsLoggedIn);
}

TEST_F(WSNetMgrTest, NetworkLossClosesOnlyAfterAConnectWasAsked) {
    auto* channel = ChannelDispatcher::Instance();
    channel->Dispatch(ChannelRawMsg::NetworkDisconnected, std::any(false));
    Frame();
    EXPECT_TRUE(rec.states.empty());
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    mgr->Connect([] {});
    channel->Dispatch(ChannelRawMsg::NetworkDisconnected, std::any(false));
    Frame();
    EXPECT_EQ(rec.states, (std::vector<NetState>{NetState::NoNetwork, NetState::Closed}));
}

TEST_F(WSNetMgrTest, NoEndpointAtAllEndsInExceptionAndNetException) {
    FrameworkAppConfig().WsEndpoints.clear();
    EXPECT_TRUE(mgr->Connect([] {}));
    EXPECT_EQ(rec.states,
              (std::vector<NetState>{NetState::None, NetState::Connecting, NetState::Exception}));
    EXPECT_EQ(rec.ids.back(), AppMsg::NetException);
    EXPECT_FALSE(mgr->IsConnecting());
    EXPECT_TRUE(log_.Contains("[WSNetMgr]ProxyConnection Fail"));
}

struct ModeCase {
    std::vector<std::string> bases;
    bool text;
};

TEST_F(WSNetMgrTest, TextModeExactlyWhenEveryBaseAddressIsSecure) {
    const ModeCase cases[] = {
        {{"wss://a.example", "wss://b.example"}, true},
        {{"wss://a.example", "ws://b.example"}, false},
        {{}, true},
    };
    for (const auto& c : cases) {
        FrameworkAppConfig().WsEndpoints = c.bases;
        EXPECT_EQ(mgr->IsTextMode(), c.text) << ::testing::PrintToString(c.bases);
    }
}

TEST_F(WSNetMgrTest, DispatchLocalFillsInTheTextAndQueuesLikeAReceipt) {
    auto purchase = std::make_shared<proto::S2C_consume_IAP_item>();
    mgr->DispatchLocal(purchase);
    EXPECT_EQ(Delivered("S2C_consume_IAP_item"), std::vector<std::string>{"S2C_consume_IAP_item"});
    EXPECT_EQ(purchase->GetJson(), purchase->ToJson().dump());
}

TEST_F(WSNetMgrTest, QuitEmptiesEveryDispatcher) {
    int calls = 0;
    WSNetDispatcher::Instance()->AddListener(
        "S2C_info", WSNetDispatcher::Handler(this, [&calls](const NetMessage&) { ++calls; }));
    mgr->ReceiveProtoMsg(std::string(R"({"type":"S2C_info"})"));
    NetDispatcherReset::Instance()->Dispose();
    Frame();
    mgr->SetNetState(NetState::Closed);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(rec.ids.empty());
}

}  // namespace
}  // namespace pelorim
