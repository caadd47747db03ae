#include "game/platform/user_session_reports.h"

#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"

namespace pelorim {

namespace {

struct SinkSlot {
    std::shared_ptr<ReportSink> installed;
    ReportSink fallback;
};

}  // namespace

ReportSink& ReportSink::Current() {
    SinkSlot& slot = PerEngine<SinkSlot>();
    return slot.installed ? *slot.installed : slot.fallback;
}

void ReportSink::Set(std::shared_ptr<ReportSink> sink) {
    PerEngine<SinkSlot>().installed = std::move(sink);
}

void ReportSink::LogEvent(const std::string& name) {
    LogUtil::Log("[ChannelMgr]LogEvent " + name);
}

void ReportSink::LogEventParam(const std::string& name, const std::string& value) {
    ChannelMgr::Instance()->LogEventParam(name, value);
}

void ReportSink::LogEventValue(const std::string& name, int64_t value, int32_t) {
    Channel::Current().logEventValue(name, value);
}

void ReportSink::LogSpentCredits(const std::string& kind, const std::string& contentId,
                                 double amount) {
    LogUtil::LogFormat("[AppEventHelper]fb_mobile_spent_credits {0} {1} {2}", kind, contentId,
                       amount);
}

void ReportSink::logUserStatus(const std::string& name, const std::string& value) {
    LogUtil::LogFormat("[BaseCoreSDK]logUserStatus name:{0} value:{1}", name, value);
}

void ReportSink::logUserEvent(const std::string& e, int32_t times) {
    LogUtil::LogFormat("[BaseCoreSDK]logUserEvent e:{0} times:{1}", e, times);
}

}  // namespace pelorim
