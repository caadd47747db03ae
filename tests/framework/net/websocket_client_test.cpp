// The client wrapper on the in-memory network: its one-shot open, its callbacks and their end, its
// settings as the transport receives them, and the frames it hands over, frame by frame.
#include "framework/net/websocket_client.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/memory_server_fixture.h"
#include "tests/support/ws_client_recorder.h"

namespace pelorim {
namespace {

namespace Script = server::Script;
using namespace std::chrono_literals;

using Recorder = test::WsClientRecorder;

// Besides the game server of the in-memory fixture, tests here can use a bare port where they
// accept, deliver, close and fail the link by hand.
class WebSocketClientTest : public test::WsClientTest<test::MemoryServerTest> {
  protected:
    // A port whose connections the test drives itself.
    std::string ScriptedUrl(std::vector<std::shared_ptr<test::MemoryConnection>>& seen) {
        // The listener keeps a reference to seen, so the vector must outlive the network's use of
        // this port. Tests declare it before the client for that reason.
        const uint16_t port = network_->FreePort();
        // The connection is stored while the client opens, which is why tests can use seen[0]
        // right after Connect without pumping a frame.
        network_->Listen(port, [&seen](const auto& c) { seen.push_back(c); });
        return "ws://127.0.0.1:" + std::to_string(port) + "/8006/";
    }
};

TEST_F(WebSocketClientTest, OpenRunsOnceAndNothingRunsAfterClearOrClose) {
    std::vector<std::shared_ptr<test::MemoryConnection>> seen;
    Recorder rec;
    auto client = Connect(ScriptedUrl(seen), rec);
    ASSERT_EQ(seen.size(), 1u);
    seen[0]->Accept();
    seen[0]->Raise({WsEvent::Kind::Open, {}, {}, 0, {}});  // the package reports open twice
    int lateOpens = 0;
    // The accept and the repeated open are both waiting by now, so this one frame would show a
    // double callback as opens == 2.
    PumpFrames(1);
    client->OnOpen.Add([&](WebSocketClient&) { ++lateOpens; });  // the one open is gone
    seen[0]->Raise({WsEvent::Kind::Open, {}, {}, 0, {}});
    PumpFrames(1);
    EXPECT_EQ(rec.opens, 1);
    EXPECT_EQ(lateOpens, 0);
    EXPECT_EQ(client->State(), WebSocketState::Open);

    client->StartReceive();
    // Receiving has been started first, so the silence below comes from the cleared callbacks and
    // not from frames still being held back.
    client->ClearCallbacks();
    seen[0]->DeliverText("after the clear");
    seen[0]->DeliverClose(1000);
    PumpFrames(2);
    EXPECT_TRUE(rec.texts.empty());
    EXPECT_FALSE(rec.closed);

    client->Close();
    // A close by the client ends in Unknown, while a close by the server or a transport error ends
    // in Closed.
    EXPECT_EQ(client->State(), WebSocketState::Unknown);
    // After Close a send is dropped without an error; the empty Written() below proves that
    // nothing reached the connection.
    client->Send("ignored");
    client->Close();
    EXPECT_TRUE(seen[0]->Written().empty());
}

TEST_F(WebSocketClientTest, FramesReachTheirCallbacksInOrderOnceReceivingStarts) {
    std::vector<std::shared_ptr<test::MemoryConnection>> seen;
    Recorder rec;
    auto client = Connect(ScriptedUrl(seen), rec);
    // Sent before the handshake is done, so the text has to be queued. It is written by Accept
    // itself, as the check that follows runs without a frame in between.
    client->Send("written once open");
    seen[0]->Accept();
    EXPECT_EQ(seen[0]->Written(),
              (std::vector<std::pair<std::string, bool>>{{"written once open", true}}));
    seen[0]->DeliverText("one");
    seen[0]->DeliverBinary(Bytes{0x00, 0x7B});
    seen[0]->DeliverClose(4001, "kicked");
    // Open does not depend on StartReceive, but text, binary and close do: five frames bring the
    // open and nothing else.
    PumpFrames(5);
    EXPECT_EQ(rec.opens, 1);
    EXPECT_TRUE(rec.texts.empty()) << "frames wait until StartReceive";
    EXPECT_FALSE(seen[0]->IsReceiving());

    client->StartReceive();
    // One frame is enough for the whole backlog, the close included, and the close comes after the
    // data that preceded it.
    PumpFrames(1);
    EXPECT_EQ(rec.texts, std::vector<std::string>{"one"});
    EXPECT_EQ(rec.binaries, std::vector<Bytes>{Bytes({0x00, 0x7B})});
    ASSERT_TRUE(rec.closed);
    EXPECT_EQ(*rec.closed, (std::pair<uint16_t, std::string>{4001, "kicked"}));
    EXPECT_EQ(client->State(), WebSocketState::Closed);
    EXPECT_FALSE(rec.error);

    // Nothing follows a close, whatever the transport still reports.
    seen[0]->Raise({WsEvent::Kind::Text, "late", {}, 0, {}});
    PumpFrames(1);
    EXPECT_EQ(rec.texts.size(), 1u);
}

TEST_F(WebSocketClientTest, ACloseFromTheClientStillHandsOverTheFramesReceivedBeforeIt) {
    std::vector<std::shared_ptr<test::MemoryConnection>> seen;
    Recorder rec;
    auto client = Connect(ScriptedUrl(seen), rec);
    seen[0]->Accept();
    PumpFrames(1);
    client->StartReceive();
    std::vector<std::string> order;
    // This handler runs beside the recorder's own, so "one" and "two" show up in both lists. Its
    // Close is a nested call, made while the outer Close is still handing frames over.
    client->OnMessage.Add([&](WebSocketClient& c, const std::string& text) {
        order.push_back(text);
        c.Close();  // a callback that closes again changes nothing
    });
    client->OnBinary.Add([&](WebSocketClient&, const Bytes&) { order.push_back("binary"); });
    // Received by the transport, not raised yet; the server's close and what follows it are not
    // frames of the link any more.
    seen[0]->DeliverText("one");
    seen[0]->DeliverBinary(Bytes{0x01});
    seen[0]->DeliverText("two");
    seen[0]->DeliverClose(4001, "kicked");
    seen[0]->Raise({WsEvent::Kind::Text, "after the close", {}, 0, {}});
    // No frame is pumped after the deliveries, so Close itself must hand over what is waiting
    // before it returns. It stops at the server's close: "one", binary and "two" pass, "after the
    // close" does not.
    client->Close();
    EXPECT_EQ(order, (std::vector<std::string>{"one", "binary", "two"}));
    EXPECT_EQ(rec.texts, (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(rec.closed) << "the client closed it; no close is raised";
    EXPECT_EQ(client->State(), WebSocketState::Unknown);
    seen[0]->Raise({WsEvent::Kind::Text, "late", {}, 0, {}});
    PumpFrames(2);
    EXPECT_EQ(rec.texts.size(), 2u);
}

TEST_F(WebSocketClientTest, TransportErrorsArriveTypedAndEndTheSocket) {
    std::vector<std::shared_ptr<test::MemoryConnection>> seen;
    Recorder refused;
    // FreePort gives a port without a listener, so this attempt is refused. It still counts as a
    // connection and takes index 0, which puts the open client b at index 1.
    auto a = Connect("ws://127.0.0.1:" + std::to_string(network_->FreePort()) + "/", refused);
    Recorder broken;
    auto b = ConnectOpen(server_->WsUrl(), broken);
    ASSERT_EQ(network_->Connections().size(), 2u);
    network_->Connections()[1]->Fail({WsErrorKind::Read, "read: Connection reset by peer"});
    Recorder invalid;
    auto c = Connect("http://127.0.0.1/", invalid);
    PumpFrames(1);

    EXPECT_EQ(refused.error, (WsError{WsErrorKind::Connect, "connect: Connection refused"}));
    EXPECT_EQ(broken.error, (WsError{WsErrorKind::Read, "read: Connection reset by peer"}));
    EXPECT_EQ(invalid.error, (WsError{WsErrorKind::InvalidUrl, "invalid WebSocket URL"}));
    // The broken client is left out of the sum because it did open before its link failed.
    EXPECT_EQ(refused.opens + invalid.opens, 0);
    for (auto* client : {a.get(), b.get(), c.get()})
        EXPECT_EQ(client->State(), WebSocketState::Closed);
}

TEST_F(WebSocketClientTest, TheGameSettingsReachTheTransport) {
    Recorder rec;
    auto standard = Connect(server_->WsUrl(), rec);
    WebSocketClient::TimeoutSeconds() = 0.5f;
    WebSocketClient::PingSeconds() = 2;
    // Needed for a changed TimeoutSeconds to take effect. PingSeconds alone works without it, as
    // the silence test below shows.
    WebSocketClient::ApplyTimeouts();
    auto changed = Connect(server_->WsUrl(), rec);
    ASSERT_EQ(network_->Connections().size(), 2u);

    // The first connection keeps the values it was opened with, 6 s and 15 s, although the
    // settings have changed since. The second has 0.5 s as 500 ms for both timeouts and 2 s as
    // 2000 ms for both ping and silence.
    const auto& a = network_->Connections()[0]->Config();
    EXPECT_EQ(a.connectTimeout, 6000ms);
    EXPECT_EQ(a.requestTimeout, 6000ms);
    EXPECT_EQ(a.pingEvery, 15000ms);
    EXPECT_EQ(a.silenceLimit, 15000ms);
    EXPECT_EQ(a.url.port, server_->WsPort());
    EXPECT_EQ(a.url.target, "/8006/");
    const auto& b = network_->Connections()[1]->Config();
    EXPECT_EQ(b.connectTimeout, 500ms);
    EXPECT_EQ(b.requestTimeout, 500ms);
    EXPECT_EQ(b.pingEvery, 2000ms);
    EXPECT_EQ(b.silenceLimit, 2000ms);
}

TEST_F(WebSocketClientTest, NewClientsCopyTheGlobalProxy) {
    // Built before the global proxy is set. The proxy is taken in the constructor, so clients made
    // earlier stay without one.
    auto before = std::make_shared<WebSocketClient>(server_->WsUrl());
    EXPECT_FALSE(before->PackageSocket()->Proxy());
    WsPackage::SetGlobalProxy(HttpProxy{"127.0.0.1", 3128, "ann", "pw", true});
    auto client = std::make_shared<WebSocketClient>(server_->WsUrl());
    const auto& proxy = client->PackageSocket()->Proxy();
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->host, "127.0.0.1");
    EXPECT_EQ(proxy->port, 3128);
    EXPECT_EQ(proxy->user, "ann");
    EXPECT_EQ(proxy->password, "pw");
    // This flag is not carried over: the global proxy was given true, the client's copy must read
    // false.
    EXPECT_FALSE(proxy->isTransparent);
    client->Open();
    ASSERT_EQ(network_->Connections().size(), 1u);
    ASSERT_TRUE(network_->Connections()[0]->Config().proxy);
    EXPECT_EQ(network_->Connections()[0]->Config().proxy->user, "ann");
}

// The silence watch on the engine's clock: a ping every PingSeconds, and a link whose ping goes
// unanswered for that long is dropped; a peer that answers is kept however quiet it is.
TEST_F(WebSocketClientTest, SilentPeerIsDroppedAfterThePingLimitAndAnAnsweringOneIsKept) {
    WebSocketClient::PingSeconds() = 1;
    server_->On("C2S_stall", Script::Stall());
    Recorder silent, quiet;
    auto a = ConnectOpen(server_->WsUrl(), silent);
    auto b = ConnectOpen(server_->WsUrl(), quiet);
    a->Send(R"({"type":"C2S_stall","data":null})");
    // Time is read from the network's clock, not the wall clock, so the two seconds below do not
    // depend on the speed of the machine.
    const double start = network_->Now();
    ASSERT_TRUE(Pump([&] { return silent.error.has_value(); }));
    EXPECT_EQ(*silent.error,
              (WsError{WsErrorKind::Silence, "no message received for 1000 ms after a ping"}));
    // The first ping goes out after 1 s, the limit runs out 1 s later.
    EXPECT_NEAR(network_->Now() - start, 2.0, 0.05);

    // A minute holds many ping rounds of 1 s. The quiet client gets no message in that time, so
    // the answers to its pings are what keeps it open.
    eng().StepSeconds(60, 0.25f);
    EXPECT_FALSE(quiet.error);
    EXPECT_EQ(b->State(), WebSocketState::Open);
}

TEST_F(WebSocketClientTest, UnansweredHandshakeTimesOut) {
    WebSocketClient::TimeoutSeconds() = 0.5f;
    WebSocketClient::ApplyTimeouts();
    // The hour is far beyond the 0.5 s limit, so the client's own timeout must end the wait. The
    // link itself is made, hence a Handshake error and not a Connect error.
    server_->SetAcceptDelay(1h);
    Recorder rec;
    auto client = Connect(server_->WsUrl(), rec);
    ASSERT_TRUE(Pump([&] { return rec.error.has_value(); }));
    EXPECT_EQ(rec.error->kind, WsErrorKind::Handshake);
    EXPECT_EQ(rec.opens, 0);
}

TEST_F(WebSocketClientTest, HandlerMayDropTheLastOwner) {
    server_->On("C2S_bye", Script::CloseWith(1000));
    Recorder rec;
    auto client = ConnectOpen(server_->WsUrl(), rec);
    bool closed = false;
    // The handler drops the test's owner and then still uses c, and it clears the callback list it
    // is running from. Whoever raises the event must therefore keep both the client and this
    // closure alive until the handler returns; the write to closed after ClearCallbacks relies on
    // that.
    client->OnClosed.Add([&](WebSocketClient& c, uint16_t, const std::string&) {
        client.reset();  // the manager forgets its socket inside the close callback
        c.ClearCallbacks();
        closed = true;
    });
    client->Send(R"({"type":"C2S_bye","data":null})");
    ASSERT_TRUE(Pump([&] { return closed; }));
}

TEST_F(WebSocketClientTest, ClientDroppedWhileAReplyIsOnTheWayClosesItsConnection) {
    server_->On("C2S_x", Script::Delayed(30ms, Script::Reply(nullptr)));
    Recorder rec;
    auto client = ConnectOpen(server_->WsUrl(), rec);
    client->Send(R"({"type":"C2S_x","data":null})");
    // The request must have reached the server before the client goes, otherwise there would be no
    // reply on its way.
    ASSERT_TRUE(Pump([&] { return server_->ReceivedCount() == 1; }));
    client.reset();
    PumpFrames(60);
    EXPECT_TRUE(rec.texts.empty());
    EXPECT_TRUE(network_->Connections()[0]->IsEnded());
    // No Close was called: dropping the last owner ends the connection with the normal code 1000.
    EXPECT_EQ(network_->Connections()[0]->ClientCloseCode(), 1000);
}

TEST_F(WebSocketClientTest, IndexedCloseRunsItsActionsFirstAndOnce) {
    auto client = std::make_shared<IndexedWebSocketClient>(2, server_->WsUrl());
    EXPECT_EQ(client->Index(), 2);
    std::vector<WebSocketState> seen;
    client->AddCloseAction([&](IndexedWebSocketClient& c) { seen.push_back(c.State()); });
    // Actions may be added from another thread. The join before Close makes the order certain: the
    // main thread's action is first, this one second.
    std::thread other([&] {
        client->AddCloseAction(
            [&](IndexedWebSocketClient&) { seen.push_back(WebSocketState::Unknown); });
    });
    other.join();
    client->Close();
    client->Close();
    // Connecting is what the first action read, so actions run before Close changes the state.
    // Unknown is a plain marker pushed by the second action, not a state it read. Two entries
    // after two calls of Close show that the actions are not run again.
    EXPECT_EQ(seen, (std::vector{WebSocketState::Connecting, WebSocketState::Unknown}));
}

}  // namespace
}  // namespace pelorim
