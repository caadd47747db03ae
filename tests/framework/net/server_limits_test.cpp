// The local game server against clients that misbehave: it accepts again after running out of
// files, caps its connections, closes one that does not log in, refuses a frame over its limit,
// stops reading a client that does not read its replies, and sees every end of a connection.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/game_server.h"
#include "server/plain_mode.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/server_program.h"

namespace pelorim::test {
namespace {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using server::GameServer;
using server::ServerAction;

// A client that can tell a close from a time-out and send without reading.
class LimitsClient {
  public:
    explicit LimitsClient(uint16_t port) : ws_(ioc_) {
        ws_.next_layer().connect({net::ip::address_v4::loopback(), port});
        timeval limit{5, 0};
        setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ws_.read_message_max(64 << 20);
        ws_.handshake("127.0.0.1", "/8006/");
    }
    void Send(const std::string& text) { ws_.write(net::buffer(text)); }
    void LogIn(const std::string& device) {
        Send(json::Json{{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", device}}}}}}
                 .dump());
        EXPECT_EQ(Read().at("err"), "");
    }
    json::Json Read() {
        boost::beast::flat_buffer buffer;
        ws_.read(buffer);
        return json::Json::parse(boost::beast::buffers_to_string(buffer.data()));
    }
    // The close code the server sent, read within the time-out (nullopt: none came).
    std::optional<int> ReadClose() {
        try {
            for (;;) Read();
        } catch (const boost::system::system_error& e) {
            if (e.code() == websocket::error::closed) return int(ws_.reason().code);
            return std::nullopt;
        }
    }
    // Ends the connection with a reset, as a client that vanishes does.
    void Reset() {
        linger now{1, 0};
        setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        ws_.next_layer().close();
    }

  private:
    net::io_context ioc_;
    websocket::stream<net::ip::tcp::socket> ws_;
};

template <class Condition>
bool WaitUntilTrue(Condition condition) {
    for (int i = 0; i < 3000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The sanitizers' runtime opens files of its own to check memory, so a sanitized server with no
// file left reports false faults.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SERVER_LIMITS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SERVER_LIMITS_SANITIZED 1
#endif

TEST(ServerLimits, AcceptsAgainAfterRunningOutOfFiles) {
#ifdef SERVER_LIMITS_SANITIZED
    GTEST_SKIP() << "a sanitized program cannot run out of files";
#endif
    TempDir dir;
    ServerProgram program(dir.path(), {}, {"--max-connections", "1000"}, 64);
    ASSERT_NE(program.Port(), 0) << program.Log();
    {
        // More bare connections than the server has files.
        net::io_context ioc;
        std::vector<std::unique_ptr<net::ip::tcp::socket>> crowd;
        for (int i = 0; i < 120; ++i) {
            crowd.push_back(std::make_unique<net::ip::tcp::socket>(ioc));
            crowd.back()->connect({net::ip::address_v4::loopback(), program.Port()});
        }
        ASSERT_TRUE(WaitUntilTrue([&] {
            return program.Log().find("no file left") != std::string::npos;
        })) << program.Log();
    }
    LimitsClient player(program.Port());
    player.LogIn("after-the-crowd");
}

TEST(ServerLimits, RefusesAConnectionOverTheCapAndClosesOneThatDoesNotLogIn) {
    TempDir dir;
    ServerProgram program(dir.path(), {}, {"--max-connections", "3", "--login-time-limit", "1"});
    ASSERT_NE(program.Port(), 0) << program.Log();
    LimitsClient first(program.Port()), second(program.Port());
    first.LogIn("first");
    second.LogIn("second");
    auto silent = std::make_unique<LimitsClient>(program.Port());
    EXPECT_ANY_THROW(LimitsClient(program.Port())) << "one over the cap";
    EXPECT_TRUE(WaitUntilTrue([&] {
        return program.Log().find("connection(s) refused") != std::string::npos;
    })) << program.Log();
    // The silent one answers the server's pings as it reads, and is closed all the same.
    EXPECT_EQ(silent->ReadClose(), int(websocket::close_code::policy_error));
    EXPECT_NE(program.Log().find("not logged in within 1 s"), std::string::npos) << program.Log();
    silent.reset();
    // Its place is free again; the logged-in ones stay past the limit.
    std::unique_ptr<LimitsClient> next;
    ASSERT_TRUE(WaitUntilTrue([&] {
        try {
            next = std::make_unique<LimitsClient>(program.Port());
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }));
    next->LogIn("next");
    first.Send(R"({"type":"C2S_heartbeat","data":{}})");
    EXPECT_EQ(first.Read().at("type"), "S2C_heartbeat");
}

TEST(ServerLimits, AFrameOverTheLimitClosesItsConnectionWithTooBig) {
    GameServer server(server::GameServerOptions{});
    server.On("C2S_heartbeat", server::Script::Reply(json::Json::object()));
    server.Start();
    const std::string heartbeat = R"({"type":"C2S_heartbeat","data":{}})";
    {
        LimitsClient client(server.WsPort());
        client.Send(heartbeat + std::string(GameServer::kMaxFrameBytes - heartbeat.size(), ' '));
        EXPECT_EQ(client.Read().at("type"), "S2C_heartbeat") << "a frame of the limit is served";
    }
    LimitsClient client(server.WsPort());
    client.Send(heartbeat + std::string(GameServer::kMaxFrameBytes + 1 - heartbeat.size(), ' '));
    EXPECT_EQ(client.ReadClose(), int(websocket::close_code::too_big));
    server.Stop();
}

TEST(ServerLimits, AClientThatDoesNotReadIsNoLongerReadAndItsRepliesStayBounded) {
    TempDir dir;
    auto book = std::make_shared<server::AccountBook>(dir.path() / "pelorim.db");
    server::GameServerOptions options;
    options.keepReceived = 0;
    GameServer server(options);
    server::InstallPlainMode(server, book, json::Json());
    server.Start();
    LimitsClient client(server.WsPort());
    client.LogIn("hoarder");
    // A record of about 90 KB: each login reply carries it.
    json::Json record = json::Json::object();
    for (int i = 0; i < 100; ++i) record["field" + std::to_string(i)] = std::string(900, 'x');
    client.Send(json::Json{{"type", "C2S_preferences"}, {"data", record}}.dump());
    const std::string relogin =
        json::Json{{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "hoarder"}}}}}}
            .dump();
    constexpr int kRelogins = 400;
    for (int i = 0; i < kRelogins; ++i) client.Send(relogin);

    ASSERT_TRUE(WaitUntilTrue([&] { return server.Stats().heldForUnsent == 1; }))
        << "the connection is no longer read";
    const server::GameServerStats held = server.Stats();
    EXPECT_LE(held.unsentBytes, GameServer::kMaxUnsentBytes + GameServer::kMaxFrameBytes);
    EXPECT_LE(held.readBufferBytes, 64u * 1024) << "the upload's read room was given back";
    EXPECT_LT(server.ReceivedCount(), size_t(kRelogins));

    // Once the client reads, every request is answered.
    client.Read();  // the first login's reply was read; this is the first re-login's
    for (int i = 1; i < kRelogins; ++i) {
        const json::Json reply = client.Read();
        ASSERT_EQ(reply.at("type"), "S2C_reg_login");
        ASSERT_EQ(reply.at("data").at("preferences").size(), 100u);
    }
    EXPECT_EQ(server.Stats().heldForUnsent, 0);
    server.Stop();
}

TEST(ServerLimits, AWriteErrorDuringAWaitStillEndsTheConnectionOnce) {
    GameServer server(server::GameServerOptions{});
    std::mutex mutex;
    std::vector<std::function<void()>> resumes;
    auto held = [&](std::function<void()> resume) {
        std::lock_guard lock(mutex);
        resumes.push_back(std::move(resume));
    };
    server.On("C2S_hold", [&](const server::ReceivedMessage&) {
        return std::vector{ServerAction::Await(held), ServerAction::Send(R"({"type":"S2C_x"})"),
                           ServerAction::Await(held)};
    });
    std::atomic<int> closes{0};
    server.OnClosed([&](int) { ++closes; });
    server.Start();
    auto resumed = [&](size_t n) {
        return WaitUntilTrue([&] {
            std::lock_guard lock(mutex);
            return resumes.size() >= n;
        });
    };
    LimitsClient client(server.WsPort());
    client.Send(R"({"type":"C2S_hold"})");
    ASSERT_TRUE(resumed(1));
    client.Reset();
    resumes[0]();
    ASSERT_TRUE(resumed(2));
    // Writes to the vanished client fail while the second wait holds the connection.
    ASSERT_TRUE(WaitUntilTrue([&] { return !server.Push(1, R"({"type":"S2C_push"})"); }));
    EXPECT_EQ(closes, 0) << "not before its last action";
    resumes[1]();
    EXPECT_TRUE(WaitUntilTrue([&] { return closes == 1 && server.Stats().connections == 0; }));
    server.Stop();
    EXPECT_EQ(closes, 1);
}

TEST(ServerLimits, LogLinesCarryClientTextsCutAndEscaped) {
    EXPECT_EQ(server::Script::LogText("C2S_heartbeat"), "C2S_heartbeat");
    EXPECT_EQ(server::Script::LogText("a\nb\r\x01"), "a\\nb\\r\\x01");
    const std::string cut = server::Script::LogText(std::string(5000, 'y'));
    EXPECT_EQ(cut, std::string(GameServer::kLogTextMax, 'y') + "...");

    server::ReceivedMessage m;
    m.type = "C2S_" + std::string(3000, 'z') + "\nfake: line";
    m.json = json::Json{{"type", m.type}}.dump();
    testing::internal::CaptureStderr();
    server::Script::Handle(
        [](const server::ReceivedMessage&) -> std::vector<ServerAction> {
            throw std::runtime_error("no");
        },
        m);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
    EXPECT_LT(log.size(), 200u);
}

}  // namespace
}  // namespace pelorim::test
