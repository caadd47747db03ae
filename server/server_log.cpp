/*
 * Limits the log lines one connection may cause and stamps what the process prints. LogLine asks
 * the connection bound to the calling thread for admission, and a thread with none bound writes
 * without limit. After StampProgramLog, the standard streams pass through buffers that gather a
 * line per thread and stream, then write it under a lock shared by both descriptors.
 */
#include "server/server_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <streambuf>

#include "engine/debug.h"

namespace pelorim::server {

// An interval opens with the first line at least kInterval after the last one opened, so it
// follows the traffic and not the clock. Of 25 lines in three seconds, 20 are admitted and 5
// counted; the next line, once ten seconds have passed since the first, is admitted with leftOut =
// 5.
bool ConnectionLog::Admit(Clock::time_point now, int64_t& leftOut) {
    leftOut = 0;
    if (!started_ || now - intervalStart_ >= kInterval) {
        started_ = true;
        intervalStart_ = now;
        // Only the written count restarts; leftOut_ carries over, or the lines dropped in the last
        // interval would go unreported.
        written_ = 0;
    }
    if (written_ >= kLinesPerInterval) {
        ++leftOut_;
        return false;
    }
    ++written_;
    leftOut = TakeLeftOut();
    return true;
}

int64_t ConnectionLog::TakeLeftOut() {
    const int64_t count = leftOut_;
    leftOut_ = 0;
    return count;
}

namespace {
thread_local ConnectionLog* connectionOfThisThread = nullptr;
}  // namespace

// Keeping the pointer it replaces lets scopes nest; they must end on the thread that opened them,
// innermost first.
ConnectionLogScope::ConnectionLogScope(ConnectionLog& log) : previous_(connectionOfThisThread) {
    connectionOfThisThread = &log;
}

ConnectionLogScope::~ConnectionLogScope() {
    connectionOfThisThread = previous_;
}

std::string LeftOutLine(int session, int64_t count) {
    return "game_server: [" + std::to_string(session) + "] " + std::to_string(count) +
           " log line(s) left out (at most " + std::to_string(ConnectionLog::kLinesPerInterval) +
           " per connection every " + std::to_string(ConnectionLog::kInterval.count()) + " s)";
}

void LogLine(std::ostream& out, std::string_view line) {
    if (ConnectionLog* log = connectionOfThisThread) {
        int64_t leftOut = 0;
        if (!log->Admit(ConnectionLog::Clock::now(), leftOut)) return;
        // The report does not count against the budget, so an interval can hold 21 lines. It needs
        // no flush, since the line after it flushes both.
        if (leftOut > 0) out << LeftOutLine(log->Session(), leftOut) << '\n';
    }
    out << line << std::endl;
}

// Does not ask Admit, so the last count comes out even when the interval's lines are spent.
void LogLeftOut(std::ostream& out, ConnectionLog& log) {
    if (const int64_t count = log.TakeLeftOut(); count > 0)
        out << LeftOutLine(log.Session(), count) << std::endl;
}

std::string LogTime(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    const std::time_t seconds = std::time_t(ms.count() / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", int(ms.count() % 1000));
    return text;
}

namespace {

// A stream buffer that writes whole lines, each stamped with the time, to a file descriptor. Each
// thread gathers its own line, so that lines written from several threads at once never mix, and
// the lines of both streams are written in the order they ended.
class StampedLines final : public std::streambuf {
  public:
    StampedLines(int fd, int index) : fd_(fd), index_(index) {}

  protected:
    // No put area is set, so single characters arrive here, among them the line break of
    // std::endl.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        Put(&ch, 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        Put(s, size_t(n));
        return n;
    }

  private:
    // For "ab\ncd" this writes "ab\n", after what was pending, and keeps "cd" until a later line
    // break; a flush does not push it out.
    void Put(const char* s, size_t n) {
        std::string& pending = Pending();
        while (n > 0) {
            const auto* end = static_cast<const char*>(std::memchr(s, '\n', n));
            if (!end) {
                pending.append(s, n);
                return;
            }
            const size_t taken = size_t(end - s) + 1;
            pending.append(s, taken);
            Write(pending);
            pending.clear();
            s += taken;
            n -= taken;
        }
    }
    std::string& Pending() {
        // A thread_local is shared by all objects of the class on a thread, so index_ must differ
        // per object and stay below 2.
        thread_local std::string lines[2];
        return lines[index_];
    }
    void Write(const std::string& line) {
        const std::string out = LogTime(std::chrono::system_clock::now()) + " " + line;
        static std::mutex writing;
        std::lock_guard lock(writing);
        for (size_t at = 0; at < out.size();) {
            const ssize_t n = ::write(fd_, out.data() + at, out.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // nowhere left to write the log to
            at += size_t(n);
        }
    }

    int fd_;
    int index_;
};

}  // namespace

void StampProgramLog() {
    // Never freed: the standard streams flush through them until the very end of the process.
    static auto* const out = new StampedLines(STDOUT_FILENO, 0);
    static auto* const err = new StampedLines(STDERR_FILENO, 1);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    std::clog.rdbuf(err);
    // The engine log's lines (the framework's, e.g. a frame codec's) take the same road.
    engine::Debug::SetConsoleEcho(false);
    engine::Debug::AddLogCallback(
        [](const std::string& text, const std::string&, engine::LogType type) {
            const char* prefix = type == engine::LogType::Log       ? ""
                                 : type == engine::LogType::Warning ? "[W] "
                                                                    : "[E] ";
            // Goes straight to std::cerr and not through LogLine, so engine lines are not charged
            // to a connection's budget.
            std::cerr << prefix << text << std::endl;
        });
}

}  // namespace pelorim::server
