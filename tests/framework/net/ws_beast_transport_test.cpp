// The real transport end to end: Boost.Beast over loopback TCP and TLS against the local game
// server, with the test authority trusted. What the client logic does with its events is tested on
// the in-memory network (websocket_client_test.cpp and the session tests).
#include <gtest/gtest.h>

#include <thread>

#include "framework/net/json_encrypt_util.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/websocket_client.h"
#include "framework/net/ws_socket.h"
#include "tests/support/local_server.h"
#include "tests/support/ws_client_recorder.h"

namespace pelorim {
namespace {

using server::FrameKind;
namespace Script = server::Script;
using namespace std::chrono_literals;

using Recorder = test::WsClientRecorder;

// The helpers are those of the in-memory tests, here over real sockets. Replies take real time, so
// tests wait with Pump on a condition for whatever has to arrive, and pump a fixed number of
// frames to show that something does not.
class WsBeastTransportTest : public test::WsClientTest<test::LocalServerTest> {};

TEST_F(WsBeastTransportTest, ExchangesTextAndBinaryFramesOverWsOnTheMainThread) {
    const auto codec = test::TestCodecSettings();
    server_->On("C2S_heartbeat", Script::Reply({{"time", 1709622489}}));
    // One request gets two replies with the same text, one plain and one compressed with LZ4, so
    // both decoding paths are tested against one expected string.
    server_->On("C2S_info", [](const server::ReceivedMessage& m) {
        json::Json reply = {{"type", "S2C_info"}, {"data", json::Json::object()}};
        return std::vector{server::ServerAction::Send(reply.dump(), FrameKind::Plain),
                           server::ServerAction::Send(reply.dump(), FrameKind::LZ4)};
    });
    Recorder rec;
    auto client = ConnectOpen(server_->WsUrl(), rec);
    EXPECT_EQ(client->State(), WebSocketState::Open);

    client->Send(proto::C2S_heartbeat().ToJson().dump());
    ASSERT_TRUE(Pump([&] { return rec.texts.size() == 1; }));
    // The script supplies just the data; the reply's type is the request's with C2S_ turned into
    // S2C_.
    EXPECT_EQ(rec.texts[0], R"({"type":"S2C_heartbeat","data":{"time":1709622489}})");

    client->Send(JsonEncryptUtil::EncodeBinary(proto::C2S_info(),
                                               proto::C2SProtoClassOf<proto::C2S_info>(), codec));
    ASSERT_TRUE(Pump([&] { return rec.binaries.size() == 2; }));
    // The frame does not have to be told apart by the test: the decoder finds out its kind, using
    // the same codec settings as the sender.
    for (const auto& frame : rec.binaries)
        EXPECT_EQ(JsonEncryptUtil::DecodeBinaryFrame(frame, codec),
                  R"({"type":"S2C_info","data":{}})");

    auto received = server_->Received();
    // The heartbeat is entry 0 and the binary request entry 1. A request without fields arrives
    // with "data":null, not with an empty object.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].type, "C2S_info");
    EXPECT_TRUE(received[1].binary);
    EXPECT_EQ(received[1].json, R"({"type":"C2S_info","data":null})");

    EXPECT_EQ(rec.opens, 1);
    // Socket work happens on an I/O thread, but callbacks must run on the thread that pumps the
    // engine, which is this one.
    for (auto id : rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(WsBeastTransportTest, WssWorksWithTheTrustedAuthorityByNameAndAddress) {
    server_->On("C2S_heartbeat", Script::Reply({{"time", 1}}));
    // A certificate is matched against the host in the URL, by DNS name or by IP address. The
    // server's certificate has to cover both.
    for (const char* host : {"localhost", "127.0.0.1"}) {
        Recorder rec;
        auto client = ConnectOpen(server_->WssUrl(host), rec);
        client->Send(proto::C2S_heartbeat().ToJson().dump());
        ASSERT_TRUE(Pump([&] { return !rec.texts.empty(); })) << host;
        EXPECT_EQ(rec.texts[0], R"({"type":"S2C_heartbeat","data":{"time":1}})");
    }
}

TEST_F(WsBeastTransportTest, ServerCloseCodeAndReasonReachTheClient) {
    server_->On("C2S_logout", Script::CloseWith(4001, "kicked"));
    Recorder rec;
    auto client = ConnectOpen(server_->WsUrl(), rec);
    client->Send(R"({"type":"C2S_logout","data":null})");
    ASSERT_TRUE(Pump([&] { return rec.closed.has_value(); }));
    EXPECT_EQ(rec.closed->first, 4001);
    EXPECT_EQ(rec.closed->second, "kicked");
    EXPECT_EQ(client->State(), WebSocketState::Closed);
    // A close sent by the server is a regular end, reported through the closed callback; the error
    // callback stays silent.
    EXPECT_FALSE(rec.error);
}

TEST_F(WsBeastTransportTest, ConnectFailuresAreReportedAsErrors) {
    // Set before the first Connect and applied at once, so the wait for the silent port lasts 0.1
    // s instead of the standard 6 s.
    WebSocketClient::TimeoutSeconds() = 0.1f;
    WebSocketClient::ApplyTimeouts();
    // A port that accepts the connection but never answers the handshake.
    server_->SetAcceptDelay(1h);
    Recorder silent;
    auto a = Connect(server_->WsUrl(), silent);
    ASSERT_TRUE(Pump([&] { return silent.error.has_value(); }));
    EXPECT_EQ(silent.error->kind, WsErrorKind::Handshake);
    EXPECT_NE(silent.error->text.find("timeout"), std::string::npos) << silent.error->text;

    // A port nobody listens on.
    uint16_t freePort;
    {
        // The probe server is started just to be given a port by the system. It is destroyed at
        // the end of the block, which leaves a port number without a listener.
        server::GameServer probe({});
        probe.Start();
        freePort = probe.WsPort();
    }
    Recorder refused;
    auto b = Connect("ws://127.0.0.1:" + std::to_string(freePort) + "/8006/", refused);
    ASSERT_TRUE(Pump([&] { return refused.error.has_value(); }));
    EXPECT_EQ(refused.error->kind, WsErrorKind::Connect);
    EXPECT_NE(refused.error->text.find("connect: "), std::string::npos) << refused.error->text;

    Recorder invalid;
    auto c = Connect("http://127.0.0.1/", invalid);
    ASSERT_TRUE(Pump([&] { return invalid.error.has_value(); }));
    EXPECT_EQ(*invalid.error, (WsError{WsErrorKind::InvalidUrl, "invalid WebSocket URL"}));
    for (const auto* r : {&silent, &refused, &invalid}) EXPECT_EQ(r->opens, 0);
}

TEST_F(WsBeastTransportTest, TlsRefusesUntrustedAuthorityAndWrongHostName) {
    // The names in this certificate are right and its issuer is not in the trust store, so the
    // issuer alone must cause the refusal.
    test::TestCertificateAuthority stranger("stranger", dir_.path());
    auto& untrusted =
        StartTlsServer(stranger.IssueServerCertificate("untrusted", {"localhost"}, {"127.0.0.1"}));
    // The reverse case: the trusted authority signs, but for another host than the one in the URL.
    auto& misnamed = StartTlsServer(ca_->IssueServerCertificate("misnamed", {"other.example"}, {}));
    for (const std::string& url : {untrusted.WssUrl("localhost"), misnamed.WssUrl("localhost")}) {
        Recorder rec;
        auto client = Connect(url, rec);
        // Waiting for either outcome makes a wrongly accepted certificate fail at the next check,
        // rather than after the full wait.
        ASSERT_TRUE(Pump([&] { return rec.error.has_value() || rec.opens > 0; })) << url;
        ASSERT_TRUE(rec.error) << url;
        EXPECT_EQ(rec.opens, 0) << url;
        EXPECT_EQ(rec.error->kind, WsErrorKind::Tls) << rec.error->text;
        EXPECT_TRUE(rec.error->text.starts_with("tls: ")) << rec.error->text;
    }
    // The refusal comes before the WebSocket handshake, so neither server has counted a client.
    EXPECT_EQ(untrusted.AcceptedCount() + misnamed.AcceptedCount(), 0);
}

TEST_F(WsBeastTransportTest, FramesWaitUntilStartReceive) {
    Recorder rec;
    auto client = Connect(server_->WsUrl(), rec);
    ASSERT_TRUE(Pump([&] { return rec.opens == 1; }));
    // The client may see its open before the server has registered the connection, and Push needs
    // connection 1 to exist.
    ASSERT_TRUE(Pump([&] { return server_->AcceptedCount() == 1; }));
    ASSERT_TRUE(server_->Push(1, R"({"type":"S2C_push","data":1})"));
    test::PumpFrames(eng(), 30);
    EXPECT_TRUE(rec.texts.empty());
    client->StartReceive();
    ASSERT_TRUE(Pump([&] { return rec.texts.size() == 1; }));
}

TEST_F(WsBeastTransportTest, ClientDroppedWhileAReplyIsOnTheWayIsHarmless) {
    server_->On("C2S_x", Script::Delayed(30ms, Script::Reply(nullptr)));
    Recorder rec;
    auto client = ConnectOpen(server_->WsUrl(), rec);
    client->Send(R"({"type":"C2S_x","data":null})");
    // From here the reply is due in 30 ms, so the reset below falls between request and reply, and
    // the frames pumped afterwards cover its arrival.
    ASSERT_TRUE(Pump([&] { return server_->ReceivedCount() == 1; }));
    client.reset();
    test::PumpFrames(eng(), 60);
    EXPECT_TRUE(rec.texts.empty());
}

// The ping and silence watch on the wire, with limits short enough for a test: pongs count as
// received frames, so a quiet but live server is kept; one that stops reading is dropped.
TEST_F(WsBeastTransportTest, SilentServerIsDroppedAfterThePingLimitAndAnAnsweringOneIsKept) {
    server_->On("C2S_stall", Script::Stall());
    // The test uses WsSocket directly because the client wrapper sets ping interval and silence
    // limit from the one PingSeconds value; here they are 100 ms and 150 ms.
    struct Watched {
        std::shared_ptr<WsSocket> socket;
        bool open = false;
        std::optional<WsError> error;
    };
    Watched silent, quiet;
    for (Watched* w : {&silent, &quiet}) {
        w->socket = WsSocket::Create(server_->WsUrl());
        w->socket->SetPingFrequency(100ms);
        w->socket->SetCloseAfterNoMessage(150ms);
        // The handlers keep the pointer w, so both Watched objects must stay in place while their
        // sockets live. The empty entries are events this test does not follow.
        w->socket->SetHandlers(
            {[w] { w->open = true; }, {}, {}, {}, [w](const WsError& e) { w->error = e; }});
        w->socket->Open();
        w->socket->StartReceive();
    }
    // Both links must be open before one is stalled, or the error could come from the handshake
    // instead of the silence watch.
    ASSERT_TRUE(Pump([&] { return silent.open && quiet.open; }));
    silent.socket->Send(std::string(R"({"type":"C2S_stall","data":null})"));
    ASSERT_TRUE(Pump([&] { return silent.error.has_value(); }));
    EXPECT_EQ(*silent.error,
              (WsError{WsErrorKind::Silence, "no message received for 150 ms after a ping"}));
    test::PumpFrames(eng(), 150);  // several ping intervals
    EXPECT_FALSE(quiet.error) << quiet.error.value_or(WsError{}).text;
    EXPECT_EQ(quiet.socket->State(), WebSocketState::Open);
}

TEST_F(WsBeastTransportTest, ReconnectsShareOneTlsContextPerTrustStore) {
    server_->On("C2S_heartbeat", Script::Reply({{"time", 1}}));
    // Counted from here, since the fixture may have loaded a trust store already.
    const int before = WsPackage::TrustStoreLoads();
    for (int i = 0; i < 3; ++i) {
        Recorder rec;
        auto client = ConnectOpen(server_->WssUrl("localhost"), rec);
        client->Send(proto::C2S_heartbeat().ToJson().dump());
        ASSERT_TRUE(Pump([&] { return !rec.texts.empty(); })) << i;
        // Each socket is closed before the next is made, so the shared context must outlive the
        // sockets that use it.
        client->Close();
    }
    EXPECT_EQ(WsPackage::TrustStoreLoads(), before + 1);

    // A trust store that does not load is tried again by the next socket, and still refuses.
    WsPackage::SetTrustStore((dir_.path() / "missing.pem").string());
    for (int i = 0; i < 2; ++i) {
        Recorder rec;
        auto client = Connect(server_->WssUrl("localhost"), rec);
        ASSERT_TRUE(Pump([&] { return rec.error.has_value() || rec.opens > 0; }));
        ASSERT_TRUE(rec.error);
        EXPECT_EQ(rec.error->kind, WsErrorKind::TrustStore);
        EXPECT_TRUE(rec.error->text.starts_with("tls: trust store: ")) << rec.error->text;
    }
    // One load served the three good connections, and the two failed attempts count one each: 1 +
    // 2 = 3. A failure is not remembered, so a file that appears later can still be loaded.
    EXPECT_EQ(WsPackage::TrustStoreLoads(), before + 3);
}

TEST_F(WsBeastTransportTest, TheEngineOwnsThePackageAndDropsItsConnections) {
    Recorder rec;
    auto client = ConnectOpen(server_->WsUrl(), rec);
    ASSERT_TRUE(Pump([&] { return server_->AcceptedCount() == 1; }));
    WsPackage::SetGlobalProxy(HttpProxy{"127.0.0.1", 3128, "", "", false});

    // The next engine starts from the defaults, and the old engine's socket is gone with it
    // (its I/O thread joined), though the client object outlives it.
    RestartEngine();
    EXPECT_FALSE(WsPackage::GlobalProxy());
    EXPECT_EQ(WsPackage::TrustStore(), "");
    EXPECT_EQ(WsPackage::TrustStoreLoads(), 0);
    // Either outcome of Push is accepted: it may find the connection gone, or still write to it.
    // The check fails if the write succeeds and its text then reaches the client within 100 ms.
    EXPECT_FALSE(server_->Push(1, R"({"type":"S2C_push","data":1})") &&
                 Pump([&] { return !rec.texts.empty(); }, 100ms));
    // The client has lost its socket with the old engine, so both calls must do nothing rather
    // than reach for it.
    client->Send("ignored");
    client->Close();
    EXPECT_TRUE(rec.texts.empty());
    // The restart has put the package back to its defaults, so the test transport has to be
    // installed again.
    InstallTransport();
}

TEST(WsUrl, ParsesWhatTheEndpointsUse) {
    auto u = WsUrl::Parse("wss://game.example/8006/");
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->secure);
    EXPECT_EQ(u->host, "game.example");
    EXPECT_EQ(u->port, 443);
    EXPECT_EQ(u->target, "/8006/");
    // The brackets of an IPv6 address are not part of the host, and a query without a path gets
    // "/" in front.
    auto v = WsUrl::Parse("ws://[::1]:9000?x=1");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->host, "::1");
    EXPECT_EQ(v->port, 9000);
    EXPECT_EQ(v->target, "/?x=1");
    // In order: wrong scheme, no host, port 0, a port above 65535, a port with a letter in it,
    // user information, and a bracket that is not closed.
    for (const char* bad : {"http://a/", "ws://", "ws://a:0/", "ws://a:70000/", "ws://a:1x/",
                            "ws://u@a/", "ws://[::1/"})
        EXPECT_FALSE(WsUrl::Parse(bad)) << bad;
}

}  // namespace
}  // namespace pelorim
