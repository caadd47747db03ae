// A report sink for tests that records every analytics event and core-SDK user report.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/user_session_reports.h"

namespace pelorim::test {

// Every report, as one line: "event(IAPGoods_click)", "param(a,b)", "value(a,3,1)",
// "spent(Coin,Coin_Null,-3)", "status(a,b)", "user(e,1)".
class RecordingReports final : public ReportSink {
  public:
    // Grows in call order across all kinds of report, so a test can check the sequence between
    // them as well as the content.
    std::vector<std::string> lines;
    void LogEvent(const std::string& name) override { lines.push_back("event(" + name + ")"); }
    void LogEventParam(const std::string& name, const std::string& value) override {
        lines.push_back("param(" + name + "," + value + ")");
    }
    void LogEventValue(const std::string& name, int64_t value, int32_t flag) override {
        lines.push_back("value(" + name + "," + std::to_string(value) + "," + std::to_string(flag) +
                        ")");
    }
    void LogSpentCredits(const std::string& kind, const std::string& id, double amount) override {
        // The cast drops the fraction: -3.0 is written as "-3", where std::to_string on the double
        // would give "-3.000000". An amount of 2.9 would be recorded as 2.
        lines.push_back("spent(" + kind + "," + id + "," + std::to_string(int64_t(amount)) + ")");
    }
    void logUserStatus(const std::string& name, const std::string& value) override {
        lines.push_back("status(" + name + "," + value + ")");
    }
    void logUserEvent(const std::string& e, int32_t times) override {
        lines.push_back("user(" + e + "," + std::to_string(times) + ")");
    }
    // Matches whole lines exactly, so the argument must be spelled with its kind and brackets, as
    // in "param(a,b)".
    size_t Count(const std::string& line) const {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Call it before the code under test reports anything. The installed sink and the returned
    // pointer are the same object, so the caller reads the lines directly while reports come in.
    static std::shared_ptr<RecordingReports> Install() {
        auto sink = std::make_shared<RecordingReports>();
        ReportSink::Set(sink);
        return sink;
    }
};

}  // namespace pelorim::test
