// The local game server against clients that misbehave: it accepts again after running out of
// files, caps its connections, closes one that does not log in (pings answered or not), refuses a
// frame over its limit, stops reading a client that does not read its replies, sees every end of
// a connection, and bounds the log lines a connection causes.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cctype>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/game_server.h"
#include "server/plain_mode.h"
#include "server/server_log.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/server_program.h"

namespace pelorim::test {
namespace {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using server::ConnectionLog;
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
        ws_.control_callback([this](websocket::frame_type kind, boost::beast::string_view) {
            pings_ += kind == websocket::frame_type::ping;
        });
    }
    void Send(const std::string& text) {
        ws_.text(true);
        ws_.write(net::buffer(text));
    }
    void SendBinary(const std::string& bytes) {
        ws_.binary(true);
        ws_.write(net::buffer(bytes));
    }
    // The server's pings this client answered (as it reads).
    int Pings() const { return pings_; }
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
    int pings_ = 0;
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
    // Keep-alive pings after three seconds of silence, so that two come within the login time
    // limit (at about 3 and 6 s), and none as it ends: a pong the server has not read when it
    // closes the socket turns the close into a reset. The silent client answers them only once
    // it reads, after the refused connection's log line (written once a second at most): the
    // idle time-out leaves it room for that.
    ServerProgram program(
        dir.path(), {},
        {"--max-connections", "3", "--login-time-limit", "7", "--idle-timeout", "6"});
    ASSERT_NE(program.Port(), 0) << program.Log();
    LimitsClient first(program.Port()), second(program.Port());
    first.LogIn("first");
    second.LogIn("second");
    const auto opened = std::chrono::steady_clock::now();
    auto silent = std::make_unique<LimitsClient>(program.Port());
    EXPECT_ANY_THROW(LimitsClient(program.Port())) << "one over the cap";
    EXPECT_TRUE(WaitUntilTrue([&] {
        return program.Log().find("connection(s) refused") != std::string::npos;
    })) << program.Log();
    // The logged-in ones go on talking meanwhile, each on a thread of its own.
    std::atomic<bool> done{false};
    std::atomic<int> answered[2] = {0, 0};
    auto talk = [&](LimitsClient& client, std::atomic<int>& count) {
        return std::async(std::launch::async, [&] {
            while (!done) {
                client.Send(R"({"type":"C2S_heartbeat","data":{}})");
                if (client.Read().at("type") != "S2C_heartbeat") return;
                ++count;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    };
    auto firstTalks = talk(first, answered[0]), secondTalks = talk(second, answered[1]);
    // The silent one answers the server's pings as it reads, and is closed all the same.
    EXPECT_EQ(silent->ReadClose(), int(websocket::close_code::policy_error));
    EXPECT_GE(std::chrono::steady_clock::now() - opened, std::chrono::milliseconds(6900))
        << "not before its time";
    EXPECT_GE(silent->Pings(), 2) << "pinged and answering, and still not logged in";
    EXPECT_NE(program.Log().find("not logged in within 7 s"), std::string::npos) << program.Log();
    const int before[2] = {answered[0], answered[1]};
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
    EXPECT_TRUE(WaitUntilTrue([&] { return answered[0] > before[0] && answered[1] > before[1]; }));
    done = true;
    firstTalks.get();
    secondTalks.get();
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

TEST(ServerLimits, AConnectionsLogLinesAreLimitedPerIntervalAndTheLeftOutCounted) {
    ConnectionLog log(7);
    const ConnectionLog::Clock::time_point t0{std::chrono::hours(1)};
    int64_t leftOut = -1;
    struct Step {
        std::chrono::milliseconds at;
        int lines;
        int written;
        int64_t reported;  // left-out lines reported with the first written one
    };
    const int kMax = ConnectionLog::kLinesPerInterval;
    const auto interval = std::chrono::milliseconds(ConnectionLog::kInterval);
    for (const Step& step : std::vector<Step>{{std::chrono::milliseconds(0), kMax + 5, kMax, 0},
                                              {interval - std::chrono::milliseconds(1), 3, 0, 0},
                                              {interval, kMax + 1, kMax, 8},
                                              {interval * 3, 1, 1, 1}}) {
        SCOPED_TRACE(step.at.count());
        int written = 0;
        int64_t reported = 0;
        for (int i = 0; i < step.lines; ++i)
            if (log.Admit(t0 + step.at, leftOut)) {
                ++written;
                reported += leftOut;
            }
        EXPECT_EQ(written, step.written);
        EXPECT_EQ(reported, step.reported);
    }
    EXPECT_EQ(log.TakeLeftOut(), 0);
    EXPECT_EQ(server::LogTime(
                  std::chrono::system_clock::time_point(std::chrono::milliseconds(1798767484123))),
              "2027-01-01T01:38:04.123Z");
}

// The lines of the program's log: each starts with its time; a connection's lines and the counts
// of those left out.
struct ProgramLog {
    size_t lines = 0, unstamped = 0;
    int64_t connectionLines = 0, leftOut = 0;
    std::string firstUnstamped;

    // "2027-01-01T01:38:04.123Z ": its length, when `line` starts with one.
    static size_t StampLength(const std::string& line) {
        static const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ ";
        if (line.size() < shape.size()) return 0;
        for (size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i]))
                                : line[i] != shape[i])
                return 0;
        return shape.size();
    }

    ProgramLog(const std::string& text, int session) {
        const std::string tag = "[" + std::to_string(session) + "] ";
        const std::string counted = "game_server: " + tag;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++lines;
            const size_t stamp = StampLength(line);
            if (stamp == 0 && ++unstamped == 1) firstUnstamped = line;
            const std::string_view rest = std::string_view(line).substr(stamp);
            if (rest.starts_with(counted) && rest.find(" log line(s) left out") != rest.npos)
                leftOut += std::stoll(std::string(rest.substr(counted.size())));
            else if (rest.starts_with(tag) || rest.starts_with(counted))
                ++connectionLines;
        }
    }
};

TEST(ServerLimits, AFloodOfUndecodableFramesWritesABoundedNumberOfLinesEachWithItsTime) {
    TempDir dir;
    ServerProgram program(dir.path());
    ASSERT_NE(program.Port(), 0) << program.Log();
    // Each frame makes two lines: it does not decode, and its message is unreadable.
    constexpr int kFrames = 20000, kLinesEach = 2;
    const auto start = std::chrono::steady_clock::now();
    {
        LimitsClient flooder(program.Port());
        for (int i = 0; i < kFrames; ++i) flooder.SendBinary(std::string(1, '\x05'));
        flooder.Send(R"({"type":"C2S_heartbeat","data":{}})");
        EXPECT_EQ(flooder.Read().at("type"), "S2C_heartbeat");
    }
    // Its end reports what was left out since its last line.
    EXPECT_TRUE(WaitUntilTrue([&] {
        const ProgramLog log(program.Log(), 1);
        return log.connectionLines + log.leftOut >= int64_t(kFrames) * kLinesEach;
    })) << program.Log().substr(0, 4000);
    const auto intervals = (std::chrono::steady_clock::now() - start) /
                               std::chrono::seconds(ConnectionLog::kInterval) +
                           1;
    const ProgramLog log(program.Log(), 1);
    EXPECT_EQ(log.connectionLines + log.leftOut, int64_t(kFrames) * kLinesEach)
        << "every line caused is written or counted";
    // The connection's lines and left-out counts in each interval, its end's count, and the
    // program's own few lines.
    EXPECT_LE(log.lines, size_t(intervals * (ConnectionLog::kLinesPerInterval + 1) + 1 + 10))
        << program.Log().substr(0, 4000);
    EXPECT_EQ(log.unstamped, 0u) << log.firstUnstamped;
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
