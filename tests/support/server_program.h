// The local game server for end-to-end tests: a blocking WebSocket client with a read time-out,
// and the server in a child process (the real program, or a server made in the child), killed
// without warning at the latest at its end. Header-only: the program's path comes from the test
// target (PELORIM_GAME_SERVER_BINARY).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/json_record.h"

namespace pelorim::test {

class SyncClient {
  public:
    explicit SyncClient(uint16_t port) : ws_(ioc_) {
        namespace net = boost::asio;
        ws_.next_layer().connect({net::ip::address_v4::loopback(), port});
        timeval limit{5, 0};
        setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ws_.handshake("127.0.0.1", "/8006/");
    }
    void Send(const json::Json& message) { SendText(message.dump()); }
    void SendText(const std::string& text) { ws_.write(boost::asio::buffer(text)); }
    json::Json Read() {
        boost::beast::flat_buffer buffer;
        ws_.read(buffer);
        return json::Json::parse(boost::beast::buffers_to_string(buffer.data()));
    }

  private:
    boost::asio::io_context ioc_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
};

class ChildServer {
  public:
    ChildServer() = default;
    ChildServer(const ChildServer&) = delete;
    ChildServer& operator=(const ChildServer&) = delete;
    ~ChildServer() { Kill(); }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    uint16_t Port() const { return port_; }

  protected:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// The run command's server program on a free port, with its database (by default pelorim.db) and
// log in `dir`. It is waited for until it is listening or has ended.
class ServerProgram : public ChildServer {
  public:
    struct Options {
        std::string database;       // "" : `dir`/pelorim.db
        bool inDir = false;         // run in `dir` (for a database named relative to it)
        bool unprivileged = false;  // when run as root, as the user "nobody"
    };
    explicit ServerProgram(const std::filesystem::path& dir) : ServerProgram(dir, Options{}) {}
    // `args`: more options for the program; `openFiles`: its open-file limit (0: this process's).
    ServerProgram(const std::filesystem::path& dir, const Options& options,
                  const std::vector<std::string>& args = {}, rlim_t openFiles = 0)
        : log_(dir / "game_server.log") {
        const auto ready = dir / "port";
        std::filesystem::remove(ready);
        const std::string database = options.database.empty() ? (dir / "pelorim.db").string()
                                                              : options.database,
                          port = ready.string(), log = log_.string(), home = dir.string();
        // Made before the fork: the child only calls what is safe after it.
        std::vector<const char*> argv = {
            PELORIM_GAME_SERVER_BINARY, "--port",       "0",         "--database",
            database.c_str(),           "--ready-file", port.c_str()};
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            if (!freopen(log.c_str(), "a", stdout) || !freopen(log.c_str(), "a", stderr))
                _exit(126);
            if (options.inDir && chdir(home.c_str()) != 0) _exit(126);
            if (options.unprivileged && geteuid() == 0 &&
                (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(126);
            if (openFiles != 0) {
                rlimit files{openFiles, openFiles};
                if (setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(126);
            }
            execv(PELORIM_GAME_SERVER_BINARY, const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        for (int i = 0; i < 200 && port_ == 0; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(ready);
            int value = 0;
            if (in >> value) port_ = uint16_t(value);
        }
    }
    // The program's exit code when it ended before it was listening.
    std::optional<int> ExitCode() const { return exitCode_; }
    std::string Log() const {
        std::ifstream in(log_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path log_;
    std::optional<int> exitCode_;
};

}  // namespace pelorim::test
