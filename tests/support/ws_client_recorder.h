// What the WebSocket client tests share: a recorder of everything one client raised (and on which
// threads), and the connect helpers on top of a fixture that can pump the engine.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/net/websocket_client.h"

namespace pelorim::test {

struct WsClientRecorder {
    int opens = 0;
    std::vector<std::string> texts;
    std::vector<Bytes> binaries;
    std::optional<std::pair<uint16_t, std::string>> closed;
    std::optional<WsError> error;
    std::vector<std::thread::id> threads;

    void Attach(WebSocketClient& c) {
        c.OnOpen.Add([this](WebSocketClient&) { Note(), ++opens; });
        c.OnMessage.Add(
            [this](WebSocketClient&, const std::string& t) { Note(), texts.push_back(t); });
        c.OnBinary.Add([this](WebSocketClient&, const Bytes& b) { Note(), binaries.push_back(b); });
        c.OnClosed.Add([this](WebSocketClient&, uint16_t code, const std::string& r) {
            Note(), closed.emplace(code, r);
        });
        c.OnError.Add([this](WebSocketClient&, const WsError& e) { Note(), error = e; });
    }
    void Note() { threads.push_back(std::this_thread::get_id()); }
};

// `Base` is a fixture with Pump(predicate) that steps the engine until the predicate holds.
template <class Base>
class WsClientTest : public Base {
  protected:
    std::shared_ptr<WebSocketClient> Connect(const std::string& url, WsClientRecorder& rec) {
        auto client = std::make_shared<WebSocketClient>(url);
        rec.Attach(*client);
        client->Open();
        return client;
    }
    std::shared_ptr<WebSocketClient> ConnectOpen(const std::string& url, WsClientRecorder& rec) {
        auto client = Connect(url, rec);
        EXPECT_TRUE(this->Pump([&] { return rec.opens == 1 || rec.error; })) << "no open";
        EXPECT_FALSE(rec.error) << rec.error->text;
        client->StartReceive();
        return client;
    }
};

}  // namespace pelorim::test
