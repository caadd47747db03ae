// Where the purchase, statistics and user-session reporters send what they report: the channel
// facade's analytics events and the core SDK's user reports. One sink per engine; the default
// sends the events to the channel facade (ChannelMgr, the spent-credits app event through
// AppEventHelper) and the user reports to the active core SDK. Tests install a recording sink.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pelorim {

class ReportSink {
  public:
    ReportSink() = default;
    ReportSink(const ReportSink&) = delete;
    ReportSink& operator=(const ReportSink&) = delete;
    virtual ~ReportSink() = default;

    // Analytics events (the channel facade's LogEvent, LogEventParam and LogEventValue).
    virtual void LogEvent(const std::string& name);
    virtual void LogEventParam(const std::string& name, const std::string& value);
    virtual void LogEventValue(const std::string& name, int64_t value, int32_t logFlag);
    // The standard spent-credits app event: kind "Coin" or "Credit", a content id, the amount.
    virtual void LogSpentCredits(const std::string& kind, const std::string& contentId,
                                 double amount);
    // The core SDK's user reports.
    virtual void logUserStatus(const std::string& name, const std::string& value);
    virtual void logUserEvent(const std::string& e, int32_t times);

    static ReportSink& Current();
    // Installs `sink` for the current engine; null goes back to the default.
    static void Set(std::shared_ptr<ReportSink> sink);
};

}  // namespace pelorim
