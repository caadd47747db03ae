#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/game_server.h"
#include "server/login_script.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/file_size_limit.h"

namespace pelorim::test {
namespace {

TEST(LocalServerAccounts, ComeBackAsTheSamePlayerWithTheirRecordsAcrossServerRestarts) {
    TempDir dir;
    const auto file = dir.path() / "accounts.json";
    const json::Json fresh = {{"crypt_info", {{"aid", "dev-1"}, {"uid", nullptr}}}};
    std::string uid;
    {
        server::AccountBook book(file);
        auto first = book.LogIn(fresh);
        uid = first.uid;
        EXPECT_EQ(first.loginCount, 1);
        EXPECT_NE(book.LogIn({{"crypt_info", {{"aid", "dev-2"}}}}).uid, uid);
        EXPECT_FALSE(book.MergeRecord(7, "preferences", {{"level", 2}})) << "not logged in";
        book.BindSession(7, uid);
        EXPECT_TRUE(book.MergeRecord(7, "preferences", {{"level", 2}, {"exp", 1}}));
        EXPECT_TRUE(book.MergeRecord(7, "preferences", {{"level", 3}}));
        EXPECT_FALSE(book.MergeRecord(7, "preferences", json::Json::array()));
    }
    server::AccountBook again(file);
    EXPECT_EQ(again.Count(), 2u);
    EXPECT_EQ(again.Record(uid, "preferences"), (json::Json{{"level", 3}, {"exp", 1}}));
    EXPECT_TRUE(again.Record(uid, "game_data").is_null());
    auto byUid = again.LogIn({{"crypt_info", {{"aid", "other"}, {"uid", uid}}}});
    EXPECT_EQ(byUid.uid, uid);
    EXPECT_EQ(byUid.loginCount, 2);
    EXPECT_EQ(again.LogIn(fresh).uid, uid);  // by device id
    EXPECT_EQ(again.LogIn({{"crypt_info", {{"uid", "forged"}}}}).uid.rfind("u", 0), 0u);
    EXPECT_EQ(again.Count(), 3u);
}

TEST(LocalServerAccounts, AFailedSaveKeepsTheAccountsFile) {
    TempDir dir;
    const auto file = dir.path() / "accounts.json";
    server::AccountBook book(file);
    const auto first = book.LogIn({{"crypt_info", {{"aid", "dev-1"}}}});
    ASSERT_TRUE(first.saved);
    auto read = [&] {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string before = read();
    {
        // Room for less than the grown book, as on a full disk.
        FileSizeLimit full(before.size());
        for (int i = 0; i < 20; ++i)
            EXPECT_FALSE(
                book.LogIn({{"crypt_info", {{"aid", "dev-new-" + std::to_string(i)}}}}).saved);
    }
    EXPECT_EQ(read(), before);
    EXPECT_EQ(server::AccountBook(file).Count(), 1u);
    EXPECT_EQ(book.Count(), 21u) << "the accounts of this run stay in memory";
    EXPECT_TRUE(book.LogIn({{"crypt_info", {{"aid", "dev-1"}}}}).saved);
    EXPECT_EQ(server::AccountBook(file).Count(), 21u);
}

TEST(LocalServerAccounts, ChangesMadeWhileAWriteIsInFlightGoToDiskTogether) {
    TempDir dir;
    const auto file = dir.path() / "accounts.json";
    constexpr int kThreads = 8, kEach = 50;
    {
        server::AccountBook book(file);
        std::vector<std::thread> players;
        for (int t = 0; t < kThreads; ++t)
            players.emplace_back([&book, t] {
                for (int i = 0; i < kEach; ++i) {
                    const std::string device = "dev-" + std::to_string(t) + "-" + std::to_string(i);
                    EXPECT_TRUE(book.LogIn({{"crypt_info", {{"aid", device}}}}).saved);
                }
            });
        for (auto& p : players) p.join();
        EXPECT_LT(book.FlushCount(), static_cast<uint64_t>(kThreads * kEach))
            << "logins waiting on one write share the next";
        EXPECT_GE(book.FlushCount(), static_cast<uint64_t>(kEach))
            << "each thread waits for its own";

        // A change taken without waiting is written by the writer, and its wait ends then.
        const auto login = book.BeginLogIn({{"crypt_info", {{"aid", "late"}}}});
        EXPECT_TRUE(book.WaitDurable(login.ticket));
        EXPECT_FALSE(book.AwaitDurable(login.ticket)) << "nothing left to wait for";
    }
    EXPECT_EQ(server::AccountBook(file).Count(), static_cast<size_t>(kThreads * kEach + 1));
    EXPECT_FALSE(std::filesystem::exists(engine::AtomicWriteTempPath(file)));
}

// A plain-mode server in a child process, killed without warning right after it answered.
class KilledServer {
  public:
    explicit KilledServer(const std::filesystem::path& accounts) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            server::GameServer server(server::GameServerOptions{});
            server::LoginScript::InstallPlain(server,
                                              std::make_shared<server::AccountBook>(accounts));
            server.Start();
            const uint16_t port = server.WsPort();
            if (write(fds[1], &port, sizeof port) != sizeof port) _exit(1);
            for (;;) pause();
        }
        close(fds[1]);
        if (read(fds[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
        close(fds[0]);
    }
    ~KilledServer() { Kill(); }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    uint16_t Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// A blocking WebSocket client with a read time-out.
class SyncClient {
  public:
    explicit SyncClient(uint16_t port) : ws_(ioc_) {
        namespace net = boost::asio;
        ws_.next_layer().connect({net::ip::address_v4::loopback(), port});
        timeval limit{5, 0};
        setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ws_.handshake("127.0.0.1", "/8006/");
    }
    void Send(const json::Json& message) { ws_.write(boost::asio::buffer(message.dump())); }
    json::Json Read() {
        boost::beast::flat_buffer buffer;
        ws_.read(buffer);
        return json::Json::parse(boost::beast::buffers_to_string(buffer.data()));
    }

  private:
    boost::asio::io_context ioc_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
};

TEST(LocalServerAccounts, WhatARepliedToLoginOrUploadChangedSurvivesAKilledServer) {
    TempDir dir;
    const auto file = dir.path() / "accounts.json";
    std::string uid;
    {
        KilledServer server(file);
        ASSERT_NE(server.Port(), 0);
        SyncClient client(server.Port());
        client.Send({{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "dev-k"}}}}}});
        const json::Json reply = client.Read();
        ASSERT_EQ(reply.at("type"), "S2C_reg_login");
        uid = reply.at("data").at("uid");
        // The upload has no reply; the heartbeat's is read only after the upload is on disk.
        client.Send({{"type", "C2S_preferences"}, {"data", {{"highScore", 77}}}});
        client.Send({{"type", "C2S_heartbeat"}, {"data", json::Json::object()}});
        ASSERT_EQ(client.Read().at("type"), "S2C_heartbeat");
        server.Kill();
    }
    server::AccountBook again(file);
    EXPECT_EQ(again.Count(), 1u);
    EXPECT_EQ(again.Record(uid, "preferences"), (json::Json{{"highScore", 77}}));
}

}  // namespace
}  // namespace pelorim::test
