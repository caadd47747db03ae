#include <gtest/gtest.h>

#include "framework/net/websocket_client.h"
#include "server/game_server.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/local_server.h"

namespace pelorim::test {
namespace {

// The server's record of received messages keeps only the newest ones it is told to keep, while
// its count goes on: a long run's memory stays steady.
class LocalServerRecord : public EngineTest {};

TEST_F(LocalServerRecord, KeepsOnlyTheLastMessagesItIsToldTo) {
    for (size_t keep : {size_t{0}, size_t{2}, size_t{10}}) {
        SCOPED_TRACE(keep);
        server::GameServerOptions options;
        options.keepReceived = keep;
        server::GameServer server(options);
        server.SetDefaultHandler(server::Script::Reply(json::Json::object()));
        server.Start();
        auto client = std::make_shared<WebSocketClient>(server.WsUrl());
        int opens = 0;
        size_t replies = 0;
        client->OnOpen.Add([&](WebSocketClient&) { ++opens; });
        client->OnMessage.Add([&](WebSocketClient&, const std::string&) { ++replies; });
        client->Open();
        ASSERT_TRUE(PumpUntil(eng(), [&] { return opens == 1; }));
        client->StartReceive();
        constexpr int kSent = 5;
        // One at a time, so the server receives them in this order.
        for (int i = 0; i < kSent; ++i) {
            client->Send(json::Json{{"type", "C2S_n" + std::to_string(i)}}.dump());
            ASSERT_TRUE(PumpUntil(eng(), [&] { return replies == size_t(i + 1); }));
        }
        EXPECT_EQ(server.ReceivedCount(), size_t{kSent});
        const auto record = server.Received();
        ASSERT_EQ(record.size(), std::min(keep, size_t{kSent}));
        for (size_t i = 0; i < record.size(); ++i)
            EXPECT_EQ(record[i].type, "C2S_n" + std::to_string(kSent - record.size() + i));
        client->Close();
        client.reset();
        server.Stop();
    }
}

}  // namespace
}  // namespace pelorim::test
