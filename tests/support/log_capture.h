// Collects engine log lines while alive, for assertions on what the program wrote.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/debug.h"

namespace pelorim::test {

struct LogLine {
    engine::LogType type;
    std::string text;
};

class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts() const;
    bool Contains(const std::string& exact) const;
    bool ContainsSubstring(const std::string& part) const;
    size_t Count(const std::string& exact) const;
    // Index of the first line equal to `exact` at or after `from`, or -1.
    int IndexOf(const std::string& exact, int from = 0) const;
    size_t CountOfType(engine::LogType type) const;
    void Clear();

  private:
    int id_;
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace pelorim::test
