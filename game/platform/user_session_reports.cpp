/*
 * Routes reports to one sink per engine: the installed one if there is one, else a built-in
 * fallback that forwards to the channel manager, the app event helper and the core SDK.
 */
#include "game/platform/user_session_reports.h"

#include "framework/core/engine_state.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"
#include "game/platform/analytics_events.h"

namespace pelorim {

namespace {

struct SinkSlot {
    std::shared_ptr<ReportSink> installed;
    ReportSink fallback;
};

}  // namespace

ReportSink& ReportSink::Current() {
    SinkSlot& slot = PerEngine<SinkSlot>();
    // The reference is borrowed from the slot. Set can destroy the sink it replaces, so fetch the
    // sink anew for each report instead of keeping the reference.
    return slot.installed ? *slot.installed : slot.fallback;
}

void ReportSink::Set(std::shared_ptr<ReportSink> sink) {
    PerEngine<SinkSlot>().installed = std::move(sink);
}

void ReportSink::LogEvent(const std::string& name) {
    ChannelMgr::Instance()->LogEvent(name);
}

void ReportSink::LogEventParam(const std::string& name, const std::string& value) {
    ChannelMgr::Instance()->LogEventParam(name, value);
}

void ReportSink::LogEventValue(const std::string& name, int64_t value, int32_t logFlag) {
    // Any non-zero logFlag, a negative one included, becomes true.
    ChannelMgr::Instance()->LogEventValue(name, static_cast<int32_t>(value), logFlag != 0);
}

void ReportSink::LogSpentCredits(const std::string& kind, const std::string& contentId,
                                 double amount) {
    // Only the exact text "Credit" selects the credit currency; any other kind, "credit" included,
    // is reported as Coin.
    AppEventHelper::LogSpentCredits(
        kind == "Credit" ? SpendCurrencyType::Credit : SpendCurrencyType::Coin, contentId, amount);
}

void ReportSink::logUserStatus(const std::string& name, const std::string& value) {
    CoreSDK::Current().logUserStatus(name, value);
}

void ReportSink::logUserEvent(const std::string& e, int32_t times) {
    CoreSDK::Current().logUserEvent(e, times);
}

}  // namespace pelorim
