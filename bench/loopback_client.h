// A blocking WebSocket client of the local game server on 127.0.0.1, for the benchmarks that
// drive the server over loopback from one thread per client.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <string>

#include "framework/core/json_record.h"

namespace pelorim::bench {

class LoopbackClient {
  public:
    explicit LoopbackClient(uint16_t port) : ws_(ioc_) {
        ws_.next_layer().connect({boost::asio::ip::address_v4::loopback(), port});
        ws_.handshake("127.0.0.1", "/8006/");
        ws_.read_message_max(64 << 20);
    }
    void Send(const std::string& text) { ws_.write(boost::asio::buffer(text)); }
    std::string ReadText() {
        boost::beast::flat_buffer buffer;
        ws_.read(buffer);
        return boost::beast::buffers_to_string(buffer.data());
    }
    // The next frame as JSON (discarded when it is not).
    json::Json Read() { return json::Json::parse(ReadText(), nullptr, false); }
    // Reads until a reply of `type` arrives, and returns it.
    json::Json ReadUntil(const std::string& type) {
        for (;;) {
            json::Json reply = Read();
            if (reply.is_object() && reply.value("type", "") == type) return reply;
        }
    }
    json::Json LogIn(const std::string& device) {
        Send(json::Json{{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", device}}}}}}
                 .dump());
        return ReadUntil("S2C_reg_login");
    }
    void Close() { ws_.close(boost::beast::websocket::close_code::normal); }

  private:
    boost::asio::io_context ioc_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
};

}  // namespace pelorim::bench
