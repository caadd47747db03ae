// The local game server's log lines. The lines one connection causes (its messages without a
// script, its refused requests, its frames that do not decode, ...) are limited per interval, so
// that no client can fill the disk the log shares with the database; what is left out is counted
// and the count written. The program also stamps every line it writes with the time.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace pelorim::server {

// The log budget of one connection: at most `kLinesPerInterval` lines in each `kInterval` (from
// the first line of the interval); the lines beyond are counted, and their count is written before
// the connection's next line that is written, or when it ends. Used on the connection's strand
// only.
class ConnectionLog {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kLinesPerInterval = 20;
    static constexpr std::chrono::seconds kInterval{10};

    explicit ConnectionLog(int session) : session_(session) {}
    int Session() const { return session_; }
    // Whether a line caused at `now` is written. When it is, `leftOut` is the count of lines left
    // out before it and not yet reported (reported by the caller; the count starts again).
    bool Admit(Clock::time_point now, int64_t& leftOut);
    // The lines left out and not yet reported; the count starts again.
    int64_t TakeLeftOut();

  private:
    int session_;
    bool started_ = false;
    Clock::time_point intervalStart_{};
    int written_ = 0;
    int64_t leftOut_ = 0;
};

// While it lives, the lines this thread writes through LogLine are caused by `log`'s connection.
class ConnectionLogScope {
  public:
    explicit ConnectionLogScope(ConnectionLog& log);
    ~ConnectionLogScope();
    ConnectionLogScope(const ConnectionLogScope&) = delete;
    ConnectionLogScope& operator=(const ConnectionLogScope&) = delete;

  private:
    ConnectionLog* previous_;
};

// Writes `line` and a line break to `out`, flushed, unless the connection this thread works for
// (ConnectionLogScope) has spent its lines for the interval; then the line is only counted.
void LogLine(std::ostream& out, std::string_view line);
// Writes the count of `log`'s lines left out and not yet reported, if there are any: at the end of
// its connection.
void LogLeftOut(std::ostream& out, ConnectionLog& log);
// The line that reports lines left out.
std::string LeftOutLine(int session, int64_t count);

// The time as the log writes it: UTC, to the millisecond ("2027-01-01T01:58:04.123Z").
std::string LogTime(std::chrono::system_clock::time_point time);

// For the program, once its output is its log: from then on every line written to standard output
// or standard error through the C++ streams, and every line of the engine log, is written whole
// (lines from several threads never mix) and starts with LogTime and a space.
void StampProgramLog();

}  // namespace pelorim::server
