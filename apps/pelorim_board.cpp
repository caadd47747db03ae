// pelorim_board: the dice board's rules headless, one command per line on standard input, one
// JSON status line per command on standard output (see --help).
//
// SIGINT and SIGTERM end the run as the end of the input does: the command under way finishes,
// the driver removes its temporary folder, and the program then ends by that signal.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "apps/board_driver/board_driver.h"

#ifndef PELORIM_SAMPLE_TABLES
#define PELORIM_SAMPLE_TABLES ""
#endif

namespace {

volatile std::sig_atomic_t g_signal = 0;

void OnSignal(int signal) {
    g_signal = signal;
}

// Standard input line by line, waking up every tenth of a second to see whether a signal came.
class LineReader {
  public:
    // False at the end of the input or once a signal came.
    bool Next(std::string& line) {
        for (;;) {
            if (g_signal) return false;
            if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            if (eof_) {
                if (buffer_.empty()) return false;
                line = std::move(buffer_);
                buffer_.clear();
                return true;
            }
            pollfd in{STDIN_FILENO, POLLIN, 0};
            const int ready = ::poll(&in, 1, 100);
            if (ready < 0 && errno != EINTR) return false;
            if (ready <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0)
                eof_ = true;
            else
                buffer_.append(chunk, size_t(n));
        }
    }

  private:
    std::string buffer_;
    bool eof_ = false;
};

int Run(pelorim::board_driver::DriverOptions options) {
    pelorim::board_driver::BoardDriver driver(std::move(options));
    LineReader input;
    for (std::string line; input.Next(line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const std::string& out : driver.Execute(line)) std::cout << out << "\n";
        std::cout.flush();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pelorim::board_driver;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << UsageText();
            return 0;
        }
    }
    DriverOptions options;
    try {
        options = ParseOptions(args, PELORIM_SAMPLE_TABLES);
    } catch (const DriverInputError& e) {
        std::cerr << "pelorim_board: " << e.what() << "\n";
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    const int status = Run(std::move(options));  // the driver's folder is gone when it returns
    if (const int signal = g_signal) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}
